#!/usr/bin/env python3
"""The channel stamping tool, on small files and on the built installer; the stamp in a signature
and the download server's application, on images shaped like signed ones (nothing in them
verifies, which the stamp does not need; signing_test.py stamps really signed copies).

usage: stamp_channel_test.py [SETUP]   (SETUP: a built setup.exe, stamped into a scratch copy)
"""
import http.client
import os
import struct
import subprocess
import sys
import tempfile
import threading
import unittest
import urllib.parse
import wsgiref.simple_server
import wsgiref.validate

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPTS = os.path.join(HERE, "..", "..", "scripts")
TOOL = os.path.join(SCRIPTS, "stamp-channel.py")
SETUP = sys.argv.pop(1) if len(sys.argv) > 1 else None
sys.path.insert(0, SCRIPTS)
import channel_download  # noqa: E402
import signature_stamp  # noqa: E402
from channel_id import StampError  # noqa: E402

MARKER = b"qstart:c121764ed09c:qend"
BAD_IDS = ["", "abcdefghijklm", "ab:cd", "ab#cd", "caf\u00e9", "a b", "a\tb", "c121764ed09c"]


def run_tool(*args):
    return subprocess.run([sys.executable, TOOL, *args], capture_output=True, text=True)


class StampChannel(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)

    def file_with(self, content, name="setup.exe"):
        path = os.path.join(self.folder.name, name)
        with open(path, "wb") as f:
            f.write(content)
        return path

    def read(self, path):
        with open(path, "rb") as f:
            return f.read()

    def test_writes_the_padded_id_in_place_and_changes_nothing_else(self):
        original = b"MZ\x00head" + MARKER + b"\x00tail\xff" * 3
        setup = self.file_with(original)
        for channel, field in [("abcd", b"abcd########"), ("abcdefghijkl", b"abcdefghijkl"), ("A", b"A###########")]:
            with self.subTest(channel=channel):
                out = os.path.join(self.folder.name, "out.exe")
                result = run_tool(channel, setup, out)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(self.read(out), original.replace(MARKER, b"qstart:" + field + b":qend"))
                self.assertEqual(self.read(setup), original)

    def test_default_output_is_named_after_the_channel_beside_the_input(self):
        setup = self.file_with(MARKER)
        self.assertEqual(run_tool("ab/c", setup).returncode, 0)
        self.assertEqual(self.read(os.path.join(self.folder.name, "setup_ab_c.exe")), b"qstart:ab/c########:qend")

    def test_refuses_bad_ids_and_writes_nothing(self):
        setup = self.file_with(MARKER)
        for channel in BAD_IDS:
            with self.subTest(channel=channel):
                out = os.path.join(self.folder.name, "refused.exe")
                result = run_tool(channel, setup, out)
                self.assertEqual(result.returncode, 1)
                self.assertIn("stamp-channel:", result.stderr)
                self.assertFalse(os.path.exists(out))

    def test_refuses_files_without_the_unstamped_marker_exactly_once(self):
        cases = {
            "none": b"MZ nothing here",
            "twice": MARKER + b"\x00" + MARKER,
            "already stamped": b"qstart:abcd########:qend",
            "cut short": MARKER[:-1],
        }
        for name, content in cases.items():
            with self.subTest(file=name):
                out = os.path.join(self.folder.name, "refused.exe")
                result = run_tool("abcd", self.file_with(content, "in.exe"), out)
                self.assertEqual(result.returncode, 1)
                self.assertFalse(os.path.exists(out))

    def test_refuses_an_output_folder_that_does_not_exist(self):
        # This ended in a Python traceback from the temporary file beside the output.
        out = os.path.join(self.folder.name, "missing", "out.exe")
        result = run_tool("abcd", self.file_with(MARKER), out)
        self.assertEqual(result.returncode, 1)
        self.assertIn("does not exist", result.stderr)
        self.assertNotIn("Traceback", result.stderr)

    def test_refuses_to_stamp_the_input_itself(self):
        setup = self.file_with(MARKER)
        self.assertEqual(run_tool("abcd", setup, setup).returncode, 1)
        self.assertEqual(self.read(setup), MARKER)

    @unittest.skipUnless(SETUP, "no built setup.exe given")
    def test_stamps_the_built_installer(self):
        out = os.path.join(self.folder.name, "setup_stamped.exe")
        result = run_tool("chan01", SETUP, out)
        self.assertEqual(result.returncode, 0, result.stderr)
        original, stamped = self.read(SETUP), self.read(out)
        self.assertEqual(len(original), len(stamped))
        differing = [i for i in range(len(original)) if original[i] != stamped[i]]
        field = original.index(MARKER) + len(b"qstart:")
        self.assertTrue(differing and all(field <= i < field + 12 for i in differing))
        self.assertEqual(stamped.count(b"qstart:chan01######:qend"), 1)


# Images shaped like signed ones, and reading them back.

def tlv(tag, content):
    length = len(content)
    if length < 0x80:
        return bytes([tag, length]) + content
    return bytes([tag, 0x82]) + length.to_bytes(2, "big") + content


def children(data):
    """[(tag, element bytes, content)] of the DER elements in data, up to zero padding."""
    found, at = [], 0
    while at < len(data) and data[at] != 0:
        tag, length, header = data[at], data[at + 1], 2
        if length & 0x80:
            count = length & 0x7F
            length, header = int.from_bytes(data[at + 2:at + 2 + count], "big"), 2 + count
        found.append((tag, data[at:at + header + length], data[at + header:at + header + length]))
        at += header + length
    return found


SIGNED_DATA_OID = tlv(0x06, bytes.fromhex("2a864886f70d010702"))
PE_AT, TABLE_ENTRY_AT = 0x80, 0x80 + 24 + 96 + 8 * 4
CHECKSUM_AT = 0x80 + 24 + 64


def dummy_certificate(filler):
    """A certificate-shaped element of the set; its size decides where DER order puts it."""
    return tlv(0x30, tlv(0x30, tlv(0x02, b"\x05") + tlv(0x04, filler)))


def signature(certificates, content_type=SIGNED_DATA_OID):
    certificate_set = tlv(0xA0, b"".join(certificates)) if certificates is not None else b""
    signed_data = (tlv(0x02, b"\x01") + tlv(0x31, tlv(0x30, tlv(0x06, b"\x60\x86\x48\x01\x65\x03\x04\x02\x01")))
                   + tlv(0x30, b"\x06\x01\x2a") + certificate_set + tlv(0x31, tlv(0x30, tlv(0x02, b"\x01"))))
    return tlv(0x30, content_type + tlv(0xA0, tlv(0x30, signed_data)))


def win_certificate(signature_bytes, revision=0x0200, kind=2, length=None):
    padded = signature_bytes + bytes(-(len(signature_bytes) + 8) % 8)
    return struct.pack("<IHH", length if length is not None else 8 + len(padded), revision, kind) + padded


def image_with_table(table, body=b"\x90\xcc" * 300):
    """A PE32 image: headers, a body, and `table` as its certificate table at the end."""
    headers = bytearray(0x200)
    headers[:2] = b"MZ"
    struct.pack_into("<I", headers, 0x3C, PE_AT)
    headers[PE_AT:PE_AT + 4] = b"PE\0\0"
    struct.pack_into("<H", headers, PE_AT + 24, 0x10B)
    struct.pack_into("<I", headers, PE_AT + 24 + 92, 16)
    struct.pack_into("<I", headers, CHECKSUM_AT, 0x12345)  # stale: the stamp writes the right one
    offset = len(headers) + len(body)
    struct.pack_into("<II", headers, TABLE_ENTRY_AT, offset if table else 0, len(table))
    return bytes(headers) + body + table


def signed_image(certificates=(dummy_certificate(b"signer" * 60),)):
    return image_with_table(win_certificate(signature(list(certificates))))


def table_of(image):
    offset, size = struct.unpack_from("<II", image, TABLE_ENTRY_AT)
    return image[offset:offset + size]


def certificates_of(image):
    table = table_of(image)
    (length,) = struct.unpack_from("<I", table)
    [(_, _, content_info)] = children(table[8:length])
    [_, (_, _, explicit)] = children(content_info)
    [(_, _, signed_data)] = children(explicit)
    [certificate_set] = [content for tag, _, content in children(signed_data) if tag == 0xA0]
    return [element for _, element, _ in children(certificate_set)]


def pe_checksum(image):
    """The PE checksum as the system computes it: 16-bit words added with end-around carry (the
    checksum field counted as zero), then the file length."""
    total = 0
    for at in range(0, len(image), 2):
        if CHECKSUM_AT <= at < CHECKSUM_AT + 4:
            continue
        total += int.from_bytes(image[at:at + 2], "little")
        total = (total & 0xFFFF) + (total >> 16)
    return (total + len(image)) & 0xFFFFFFFF


class SignatureStamp(unittest.TestCase):
    def test_stamp_goes_into_the_certificate_set_and_nothing_signed_changes(self):
        original = signed_image()
        stamped = signature_stamp.stamp_signature(original, "abcd")
        table = table_of(stamped)
        offset, size = struct.unpack_from("<II", stamped, TABLE_ENTRY_AT)
        self.assertEqual(offset + size, len(stamped), "the table ends the file")
        self.assertEqual(size % 8, 0)
        self.assertEqual(struct.unpack_from("<IHH", table), (size, 0x0200, 2))
        # The signed bytes: everything before the table but the checksum and the table's entry.
        unsigned_fields = list(range(CHECKSUM_AT, CHECKSUM_AT + 4)) + list(range(TABLE_ENTRY_AT, TABLE_ENTRY_AT + 8))
        kept = bytearray(stamped[:offset])
        for at in unsigned_fields:
            kept[at] = original[at]
        self.assertEqual(bytes(kept), original[:offset])
        self.assertEqual(struct.unpack_from("<I", stamped, CHECKSUM_AT)[0], pe_checksum(stamped))
        self.assertEqual(certificates_of(stamped), [signature_stamp.stamp_certificate("abcd")] + certificates_of(original))
        # Independent readers: the lengths up the tree are whole DER, and the stamp is a certificate.
        (length,) = struct.unpack_from("<I", table)
        [(_, signature_bytes, _)] = children(table[8:length])
        parsed = subprocess.run(["openssl", "asn1parse", "-inform", "DER"], input=signature_bytes, capture_output=True)
        self.assertEqual(parsed.returncode, 0, parsed.stderr)
        self.assertIn(b"pkcs7-signedData", parsed.stdout)
        certificate = subprocess.run(["openssl", "x509", "-inform", "DER", "-noout", "-text"],
                                     input=certificates_of(stamped)[0], capture_output=True)
        self.assertEqual(certificate.returncode, 0, certificate.stderr)
        self.assertIn(signature_stamp.STAMP_SUBJECT.encode(), certificate.stdout)
        self.assertIn(signature_stamp.STAMP_EXTENSION_OID.encode(), certificate.stdout)

    def test_stamping_a_stamped_copy_gives_the_bytes_of_one_stamp(self):
        original = signed_image()
        once = signature_stamp.stamp_signature(original, "second")
        self.assertEqual(signature_stamp.stamp_signature(signature_stamp.stamp_signature(original, "first"), "second"), once)
        self.assertEqual(signature_stamp.stamp_signature(once, "second"), once)

    def test_the_certificate_set_keeps_der_order(self):
        # DER sorts a SET OF by the elements' encodings: the stamp goes between a shorter and a longer one.
        small, large = dummy_certificate(b"s"), dummy_certificate(b"L" * 400)
        for certificates in ([small, large], [small], [large], []):
            with self.subTest(certificates=len(certificates)):
                stamped = signature_stamp.stamp_signature(signed_image(certificates), "abcd")
                found = certificates_of(stamped)
                self.assertEqual(found, sorted(found))
                self.assertEqual(len(found), len(certificates) + 1)

    def test_a_signature_without_a_certificate_set_gets_one(self):
        stamped = signature_stamp.stamp_signature(image_with_table(win_certificate(signature(None))), "abcd")
        self.assertEqual(certificates_of(stamped), [signature_stamp.stamp_certificate("abcd")])

    def test_refuses_what_it_cannot_stamp(self):
        good = signature(list((dummy_certificate(b"x"),)))
        cases = [
            ("not a PE image", b"MZ" + bytes(100), "not a PE image"),
            ("unsigned", image_with_table(b""), "not signed"),
            ("data after the table", signed_image() + b"\0" * 8, "does not end the file"),
            ("revision 1", image_with_table(win_certificate(good, revision=0x0100)), "Authenticode"),
            ("X.509 entry", image_with_table(win_certificate(good, kind=1)), "Authenticode"),
            ("length past the table", image_with_table(win_certificate(good, length=0x10000)), "does not fit"),
            ("two entries", image_with_table(win_certificate(good) + win_certificate(good)), "more than the one"),
            ("bytes after the signature", image_with_table(win_certificate(good + b"\x01")), "other than zeros"),
            ("not signed data", image_with_table(win_certificate(signature([], tlv(0x06, b"\x55\x1d\x13")))),
             "not a PKCS#7 SignedData"),
            ("length past its parent", image_with_table(win_certificate(b"\x30\x84\x7f\xff\xff\xff" + good)), "longer than"),
            ("indefinite length", image_with_table(win_certificate(b"\x30\x80" + good[2:] + b"\0\0")), "DER does not allow"),
            ("cut short", image_with_table(win_certificate(good[:-20])), "longer than"),
        ]
        for name, image, message in cases:
            with self.subTest(name):
                with self.assertRaises(StampError) as refused:
                    signature_stamp.stamp_signature(image, "abcd")
                self.assertIn(message, str(refused.exception))

    def test_refuses_bad_ids(self):
        image = signature_stamp.SignedImage(signed_image())
        for channel in BAD_IDS:
            with self.subTest(channel=channel):
                self.assertRaises(StampError, image.stamped, channel)

    def test_the_tool_stamps_a_signed_copy_in_its_signature(self):
        folder = tempfile.mkdtemp()
        self.addCleanup(lambda: subprocess.run(["rm", "-rf", folder]))
        setup, out = os.path.join(folder, "setup.exe"), os.path.join(folder, "out.exe")
        with open(setup, "wb") as f:
            f.write(signed_image())
        result = run_tool("abcd", setup, out)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("in its signature", result.stdout)
        with open(out, "rb") as f:
            self.assertEqual(f.read(), signature_stamp.stamp_signature(signed_image(), "abcd"))
        # A damaged signature is refused with the reason, and nothing is written.
        with open(setup, "wb") as f:
            f.write(image_with_table(win_certificate(b"\x31\x00", kind=2)))
        os.unlink(out)
        result = run_tool("abcd", setup, out)
        self.assertEqual(result.returncode, 1)
        self.assertIn("stamp-channel: the signature is not a PKCS#7 SignedData", result.stderr)
        self.assertFalse(os.path.exists(out))


class ChannelDownload(unittest.TestCase):
    """The download server's application behind Python's reference server, checked by its WSGI
    validator, over real HTTP on the loopback."""

    @classmethod
    def setUpClass(cls):
        cls.image = signed_image()
        application = wsgiref.validate.validator(channel_download.make_application(cls.image))
        cls.server = wsgiref.simple_server.make_server("127.0.0.1", 0, application, handler_class=QuietHandler)
        cls.thread = threading.Thread(target=cls.server.serve_forever)
        cls.thread.start()

    @classmethod
    def tearDownClass(cls):
        cls.server.shutdown()
        cls.thread.join()
        cls.server.server_close()

    def request(self, target, method="GET"):
        connection = http.client.HTTPConnection("127.0.0.1", self.server.server_port, timeout=10)
        self.addCleanup(connection.close)
        connection.request(method, target)
        response = connection.getresponse()
        return response, response.read()

    def test_serves_a_copy_stamped_with_the_channel_and_named_after_it(self):
        for channel, name in (("abcd", "abcd.exe"), ("a/b?\"c", "a_b__c.exe"), ("abcdefghijkl", "abcdefghijkl.exe")):
            with self.subTest(channel=channel):
                response, body = self.request("/setup.exe?channel=" + urllib.parse.quote(channel, safe=""))
                self.assertEqual(response.status, 200)
                self.assertEqual(body, signature_stamp.stamp_signature(self.image, channel))
                self.assertEqual(response.getheader("Content-Type"), "application/octet-stream")
                self.assertEqual(response.getheader("Content-Length"), str(len(body)))
                self.assertEqual(response.getheader("Content-Disposition"), f'attachment; filename="{name}"')

    def test_refuses_bad_and_missing_ids(self):
        for query in ("channel=abcdefghijklm", "channel=a%20b", "channel=ab%23", "channel=", "", "other=abcd",
                      "channel=ab&channel=cd"):
            with self.subTest(query=query):
                response, body = self.request("/setup.exe?" + query)
                self.assertEqual(response.status, 400)
                self.assertTrue(body.strip())

    def test_answers_other_paths_and_methods(self):
        self.assertEqual(self.request("/other.exe?channel=abcd")[0].status, 404)
        self.assertEqual(self.request("/setup.exe?channel=abcd", "POST")[0].status, 405)
        response, body = self.request("/setup.exe?channel=abcd", "HEAD")
        self.assertEqual((response.status, body), (200, b""))
        self.assertEqual(response.getheader("Content-Length"), str(len(signature_stamp.stamp_signature(self.image, "abcd"))))

    def test_refuses_an_unsigned_file(self):
        self.assertRaises(StampError, channel_download.make_application, image_with_table(b""))


class QuietHandler(wsgiref.simple_server.WSGIRequestHandler):
    def log_message(self, *args):
        pass


if __name__ == "__main__":
    unittest.main()
