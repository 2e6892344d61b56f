#!/usr/bin/env python3
"""The channel stamping tool, on small files and on the built installer.

usage: stamp_channel_test.py [SETUP]   (SETUP: a built setup.exe, stamped into a scratch copy)
"""
import importlib.util
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
TOOL = os.path.join(HERE, "..", "..", "scripts", "stamp-channel.py")
SETUP = sys.argv.pop(1) if len(sys.argv) > 1 else None

MARKER = b"qstart:c121764ed09c:qend"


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
        for channel in ["", "abcdefghijklm", "ab:cd", "ab#cd", "caf\u00e9", "a b", "a\tb", "c121764ed09c"]:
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


if __name__ == "__main__":
    unittest.main()
