#!/usr/bin/env python3
"""Signing the installer and stamping signed copies, with a throwaway certificate authority.

usage: signing_test.py SETUP LOOPBACK OUTDIR

SETUP is the built setup.exe and LOOPBACK the built setup_loopback.exe. The signed copies the
install tests run are left in OUTDIR: setup_signed.exe (SETUP signed), channel_signed.exe
(LOOPBACK signed, then stamped with channel "signed01" and signed again) and
channel_signature_stamped.exe (such a copy stamped with channel "sig-stamp" in its signature,
without the key), with the certificate of the authority that signed them, trusted-authority.pem.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPTS = os.path.join(HERE, "..", "..", "scripts")
sys.path.insert(0, SCRIPTS)
import pe_resources  # noqa: E402

UNINSTALLER = ("ZIPRES", "IDR_UNINSTALLER")
SIGN_TOOL = os.path.join(SCRIPTS, "sign-setup.py")
STAMP_TOOL = os.path.join(SCRIPTS, "stamp-channel.py")
if len(sys.argv) != 4:
    sys.exit(__doc__)
SETUP, LOOPBACK, OUTDIR = sys.argv[1:]
del sys.argv[1:]

PASSWORD = "correct horse"
CHANNEL = "signed01"
SIGNATURE_CHANNEL = "sig-stamp"


def openssl(*args):
    subprocess.run(["openssl", *args], check=True, capture_output=True)


class Authority:
    """A self-signed CA and certificates it issues, as PKCS#12 files protected by PASSWORD."""

    def __init__(self, folder, name):
        self.folder = folder
        self.key = os.path.join(folder, f"{name}-ca.key")
        self.certificate = os.path.join(folder, f"{name}-ca.pem")
        openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", self.key, "-out", self.certificate,
                "-days", "2", "-subj", f"/CN={name} test authority",
                "-addext", "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign,cRLSign")

    def issue(self, name, extended_key_usage):
        base = os.path.join(self.folder, name)
        extensions = base + ".ext"
        with open(extensions, "w") as f:
            f.write(f"basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\n"
                    f"extendedKeyUsage={extended_key_usage}\n")
        openssl("req", "-newkey", "rsa:2048", "-nodes", "-keyout", base + ".key", "-out", base + ".csr",
                "-subj", "/CN=Quillo Software")
        openssl("x509", "-req", "-in", base + ".csr", "-CA", self.certificate, "-CAkey", self.key,
                "-CAcreateserial", "-days", "2", "-extfile", extensions, "-out", base + ".pem")
        openssl("pkcs12", "-export", "-inkey", base + ".key", "-in", base + ".pem", "-certfile", self.certificate,
                "-out", base + ".pfx", "-passout", f"pass:{PASSWORD}")
        return base + ".pfx"


def run(tool, *args, certificate=None, password=PASSWORD):
    environment = {k: v for k, v in os.environ.items() if not k.startswith("QUILLO_SIGN_")}
    environment["QUILLO_SIGN_PASS"] = password
    if certificate:
        environment["QUILLO_SIGN_CERT"] = certificate
    return subprocess.run([sys.executable, tool, *args], capture_output=True, text=True, env=environment)


def verify(path, authority):
    return subprocess.run(["osslsigncode", "verify", "-CAfile", authority.certificate, "-in", path],
                          capture_output=True, text=True, errors="replace")


def signer_of(verified):
    """Subject, issuer and serial number of the signer osslsigncode names."""
    found = re.search(r"Signer's certificate:\s*-+\s*Signer #0:\s*Subject: (.*)\n\s*Issuer : (.*)\n\s*Serial : (.*)\n",
                      verified.stdout)
    return found.groups() if found else None


def read(path):
    with open(path, "rb") as f:
        return f.read()


def changes_besides_checksum(original, changed):
    """The offsets where two images of the same length differ, leaving out the PE checksum, which
    signing and removing a signature recompute."""
    checksum = int.from_bytes(original[0x3C:0x40], "little") + 24 + 64
    return [i for i in range(len(original)) if original[i] != changed[i] and not checksum <= i < checksum + 4]


def with_built_uninstaller(image, built):
    """The image with the uninstaller the built image carries in place of the signed one."""
    return pe_resources.replace_resource(image, *UNINSTALLER, pe_resources.read_resource(built, *UNINSTALLER))


def unsigned_bytes(path, scratch):
    unsigned = os.path.join(scratch, "unsigned-" + os.path.basename(path))
    subprocess.run(["osslsigncode", "remove-signature", "-in", path, "-out", unsigned], check=True,
                   capture_output=True)
    return read(unsigned)


class Signing(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.mkdtemp(prefix="quillo-signing-")
        cls.authority = Authority(cls.scratch, "trusted")
        cls.stranger = Authority(cls.scratch, "stranger")
        cls.code_signing = cls.authority.issue("code-signing", "codeSigning")
        cls.web_server = cls.authority.issue("web-server", "serverAuth")
        cls.not_a_certificate = os.path.join(cls.scratch, "not-a-certificate.pfx")
        with open(cls.not_a_certificate, "wb") as f:
            f.write(b"-----BEGIN NOTHING-----\n")
        cls.signed_loopback = os.path.join(cls.scratch, "setup_loopback_signed.exe")
        result = run(SIGN_TOOL, cls.code_signing, LOOPBACK, cls.signed_loopback)
        assert result.returncode == 0, result.stderr
        os.makedirs(OUTDIR, exist_ok=True)
        shutil.copyfile(cls.authority.certificate, os.path.join(OUTDIR, "trusted-authority.pem"))

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.scratch)

    def test_signed_copy_verifies_against_its_authority_and_names_the_product(self):
        signed = os.path.join(OUTDIR, "setup_signed.exe")
        result = run(SIGN_TOOL, self.code_signing, SETUP, signed)
        self.assertEqual(result.returncode, 0, result.stderr)
        verified = verify(signed, self.authority)
        self.assertEqual(verified.returncode, 0, verified.stdout + verified.stderr)
        self.assertIn("Quillo屏幕录制", verified.stdout)
        self.assertIn("https://www.quillo.example/", verified.stdout)
        self.assertIn("sha256", verified.stdout.lower())
        self.assertNotEqual(verify(signed, self.stranger).returncode, 0, "verified against an authority it never met")
        # The signature is added to the image, which is otherwise the one that was built but for
        # the uninstaller it carries, now signed.
        original = read(SETUP)
        unsigned = with_built_uninstaller(unsigned_bytes(signed, self.scratch), original)
        self.assertEqual(len(original), len(unsigned))
        self.assertEqual(changes_besides_checksum(original, unsigned), [])

    def test_signed_copy_carries_its_uninstaller_signed_by_the_same_signer(self):
        signed = os.path.join(self.scratch, "setup_signed_uninstaller.exe")
        self.assertEqual(run(SIGN_TOOL, self.code_signing, SETUP, signed).returncode, 0)
        for name, image in (("built", SETUP), ("signed", signed)):
            folder = os.path.join(self.scratch, f"uninstaller-{name}")
            archive = folder + ".7z"
            with open(archive, "wb") as f:
                f.write(pe_resources.read_resource(read(image), *UNINSTALLER))
            subprocess.run(["7zz", "x", "-y", f"-o{folder}", archive], check=True, capture_output=True)
            self.assertEqual(os.listdir(folder), ["Unstall.exe"])
        self.assertNotEqual(verify(os.path.join(self.scratch, "uninstaller-built", "Unstall.exe"), self.authority).returncode, 0)
        verified = verify(os.path.join(self.scratch, "uninstaller-signed", "Unstall.exe"), self.authority)
        self.assertEqual(verified.returncode, 0, verified.stdout + verified.stderr)
        self.assertIn("Quillo屏幕录制", verified.stdout)

    def test_bad_certificates_and_outputs_are_refused_and_write_nothing(self):
        missing_folder = os.path.join(self.scratch, "no such folder", "setup-signed.exe")
        cases = [
            ("not a certificate", self.not_a_certificate, PASSWORD, None, "is not a PKCS#12"),
            ("wrong password", self.code_signing, "wrong", None, "password does not open"),
            ("no password", self.code_signing, "", None, "password does not open"),
            ("not for code signing", self.web_server, PASSWORD, None, "not made for code signing"),
            ("missing certificate", os.path.join(self.scratch, "absent.pfx"), PASSWORD, None, "does not exist"),
            ("output folder missing", self.code_signing, PASSWORD, missing_folder, "does not exist"),
        ]
        for name, certificate, password, output, message in cases:
            with self.subTest(name):
                folder = tempfile.mkdtemp(dir=self.scratch)
                output = output or os.path.join(folder, "setup-signed.exe")
                result = run(SIGN_TOOL, certificate, LOOPBACK, output, password=password)
                self.assertEqual(result.returncode, 1, result.stdout)
                self.assertIn("sign-setup:", result.stderr)
                self.assertIn(message, result.stderr)
                self.assertFalse(os.path.exists(output))
                self.assertEqual(os.listdir(folder), [], "a partial file was left behind")

    def test_stamp_in_the_signature_keeps_it_valid_for_the_same_signer(self):
        # A copy stamped in its resource marker and signed again, then stamped in its signature
        # without the key (which the installer reads first): once, and again over another stamp.
        signed = os.path.join(self.scratch, "marker_signed.exe")
        result = run(STAMP_TOOL, CHANNEL, self.signed_loopback, signed, certificate=self.code_signing)
        self.assertEqual(result.returncode, 0, result.stderr)
        once = os.path.join(OUTDIR, "channel_signature_stamped.exe")
        first, again = os.path.join(self.scratch, "stamped_first.exe"), os.path.join(self.scratch, "stamped_again.exe")
        for channel, source, output in ((SIGNATURE_CHANNEL, signed, once), ("first", signed, first),
                                        (SIGNATURE_CHANNEL, first, again)):
            result = run(STAMP_TOOL, channel, source, output)
            self.assertEqual(result.returncode, 0, result.stderr)
            self.assertIn("in its signature", result.stdout)
        self.assertEqual(read(again), read(once), "a stamp over a stamp differs from one stamp")

        before, after = verify(signed, self.authority), verify(once, self.authority)
        self.assertEqual(after.returncode, 0, after.stdout + after.stderr)
        self.assertIn("Signature verification: ok", after.stdout)
        self.assertNotIn("invalid PE checksum", after.stdout)
        self.assertIsNotNone(signer_of(after))
        self.assertEqual(signer_of(after), signer_of(before))
        self.assertNotEqual(verify(once, self.stranger).returncode, 0, "verified against an authority it never met")
        # Without their signatures the two are the same image: nothing the signature covers moved.
        original, stamped = unsigned_bytes(signed, self.scratch), unsigned_bytes(once, self.scratch)
        self.assertEqual(len(original), len(stamped))
        self.assertEqual(changes_besides_checksum(original, stamped), [])

    def test_stamping_with_a_bad_certificate_writes_nothing(self):
        output = os.path.join(self.scratch, "refused.exe")
        for certificate in (self.web_server, self.not_a_certificate):
            with self.subTest(certificate=os.path.basename(certificate)):
                result = run(STAMP_TOOL, CHANNEL, self.signed_loopback, output, certificate=certificate)
                self.assertEqual(result.returncode, 1, result.stdout)
                self.assertFalse(os.path.exists(output))

    def test_stamped_copy_is_signed_again_and_differs_only_in_the_stamp(self):
        # A signed input loses its signature before the stamp; an unsigned one is signed after it.
        for name, source in (("channel_signed.exe", self.signed_loopback), ("channel_unsigned_input.exe", LOOPBACK)):
            with self.subTest(input=os.path.basename(source)):
                output = os.path.join(OUTDIR if name == "channel_signed.exe" else self.scratch, name)
                result = run(STAMP_TOOL, CHANNEL, source, output, certificate=self.code_signing)
                self.assertEqual(result.returncode, 0, result.stderr)
                verified = verify(output, self.authority)
                self.assertEqual(verified.returncode, 0, verified.stdout + verified.stderr)

                original = read(LOOPBACK)
                stamped = with_built_uninstaller(unsigned_bytes(output, self.scratch), original)
                self.assertEqual(len(original), len(stamped))
                field = original.index(b"qstart:c121764ed09c:qend") + len(b"qstart:")
                differing = changes_besides_checksum(original, stamped)
                self.assertTrue(differing and all(field <= i < field + 12 for i in differing))
                self.assertEqual(stamped.count(b"qstart:signed01####:qend"), 1)


if __name__ == "__main__":
    unittest.main()
