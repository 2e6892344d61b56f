#!/usr/bin/env python3
"""The resource editor the signing uses, on the built setup.exe.

usage: pe_resources_test.py SETUP
"""
import os
import struct
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
import pe_resources  # noqa: E402

if len(sys.argv) != 2:
    sys.exit(__doc__)
SETUP = sys.argv.pop(1)
UNINSTALLER = ("ZIPRES", "IDR_UNINSTALLER")
OTHERS = [("ZIPRES", "IDR_STEP7ZRES"), ("ZIPRES", "IDR_ZIPRES")]


def checksum_offset(image):
    return struct.unpack_from("<I", image, 0x3C)[0] + 24 + 64


def without_checksum(image):
    at = checksum_offset(image)
    return image[:at] + image[at + 4:]


class ReplaceResource(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        with open(SETUP, "rb") as f:
            cls.image = f.read()
        cls.built = pe_resources.read_resource(cls.image, *UNINSTALLER)

    def test_replaced_bytes_read_back_and_the_rest_stays(self):
        # Longer by less than a page, by several pages, shorter, and of an odd length.
        for name, replacement in (("a little longer", self.built + b"s" * 3000),
                                  ("pages longer", self.built + b"s" * 70001),
                                  ("shorter", self.built[:1001]),
                                  ("same", self.built)):
            with self.subTest(name):
                changed = pe_resources.replace_resource(self.image, *UNINSTALLER, replacement)
                self.assertEqual(pe_resources.read_resource(changed, *UNINSTALLER), replacement)
                for other in OTHERS:
                    self.assertEqual(pe_resources.read_resource(changed, *other),
                                     pe_resources.read_resource(self.image, *other))
                # Put back, the image is the built one but for its checksum.
                back = pe_resources.replace_resource(changed, *UNINSTALLER, self.built)
                self.assertEqual(without_checksum(back), without_checksum(self.image))

    def test_what_it_cannot_change_is_refused(self):
        signed = bytearray(self.image)
        directories = struct.unpack_from("<I", signed, 0x3C)[0] + 24 + 96
        struct.pack_into("<II", signed, directories + 8 * 4, len(signed), 8)
        cases = (("signed image", bytes(signed), UNINSTALLER, "signed"),
                 ("no such resource", self.image, ("ZIPRES", "IDR_NOTHING"), "0 resources"),
                 ("not an image", b"not a program at all", UNINSTALLER, "not a PE image"))
        for name, image, resource, message in cases:
            with self.subTest(name):
                with self.assertRaisesRegex(pe_resources.ResourceError, message):
                    pe_resources.replace_resource(image, *resource, b"x")


if __name__ == "__main__":
    unittest.main()
