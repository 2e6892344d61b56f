#!/usr/bin/env python3
"""A signed setup.exe installs an uninstaller that verifies against the authority that signed it.

usage: signed_uninstaller_test.py WINE_DIR SIGNED_DIR

SIGNED_DIR holds what the signing test leaves: setup_signed.exe and trusted-authority.pem. The
installer runs silently under Wine in the build tree's prefix (WINE_DIR/prefix); the installed
Unstall.exe is checked on the host with osslsigncode, as shipped files are.
"""
import os
import shutil
import subprocess
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
RUN = os.path.join(HERE, "..", "..", "scripts", "wine", "run.sh")
if len(sys.argv) != 3:
    sys.exit(__doc__)
WINE_DIR, SIGNED_DIR = sys.argv[1:]
del sys.argv[1:]
PARENT = "quillo-signed-uninstaller"


class SignedUninstaller(unittest.TestCase):
    def setUp(self):
        self.parent = os.path.join(WINE_DIR, "prefix", "drive_c", PARENT)
        shutil.rmtree(self.parent, ignore_errors=True)
        self.addCleanup(shutil.rmtree, self.parent, True)

    def test_installed_uninstaller_verifies(self):
        installed = subprocess.run([RUN, WINE_DIR, os.path.join(SIGNED_DIR, "setup_signed.exe"), "/silent",
                                    f"/dir=C:\\{PARENT}"], capture_output=True, text=True, errors="replace",
                                   timeout=240)
        self.assertEqual(installed.returncode, 0, installed.stdout + installed.stderr)
        uninstaller = os.path.join(self.parent, "ZEVudedEdudev", "Unstall.exe")
        verified = subprocess.run(["osslsigncode", "verify", "-CAfile",
                                   os.path.join(SIGNED_DIR, "trusted-authority.pem"), "-in", uninstaller],
                                  capture_output=True, text=True, errors="replace")
        self.assertEqual(verified.returncode, 0, verified.stdout + verified.stderr)
        self.assertIn("Quillo屏幕录制", verified.stdout)


if __name__ == "__main__":
    unittest.main()
