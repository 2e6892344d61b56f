"""Authenticode signatures on setup.exe, made with Debian's osslsigncode.

Signing checks the certificate first, so that a file that is not a PKCS#12 certificate, a wrong
password or a certificate not made for code signing each get their own message, and it writes
the signed copy beside the output and renames it into place, so a failure leaves no output file.
The password reaches openssl and osslsigncode through a private file, never a command line.
The uninstaller an installer carries is signed first, by the same signer, and the signed copy
carries it signed (packed again), so the product's uninstaller verifies like its installer.
"""
import collections
import os
import shutil
import struct
import subprocess
import tempfile

import pe_resources

# What the signature's description and link show in Windows' signature details.
PRODUCT_NAME = "Quillo屏幕录制"
PRODUCT_WEB_PAGE = "https://www.quillo.example/"

CODE_SIGNING_PURPOSE = "Code Signing"
# The uninstaller setup.exe carries, packed as a 7z archive of the one program.
UNINSTALLER_RESOURCE = ("ZIPRES", "IDR_UNINSTALLER")
UNINSTALLER_NAME = "Unstall.exe"
_SCRIPTS = os.path.dirname(os.path.abspath(__file__))
_SECURITY_DIRECTORY = 4


class SigningError(Exception):
    pass


# A code-signing certificate (.pfx file), its password ("" for none) and the RFC 3161 time-stamp
# service (None for no time stamp).
Signer = collections.namedtuple("Signer", "certificate password timestamp_url")


def signer_from_environment(certificate):
    """The signer for a certificate file, with the password in QUILLO_SIGN_PASS and the time-stamp
    service in QUILLO_SIGN_TIMESTAMP_URL, so neither shows on a command line."""
    return Signer(certificate, os.environ.get("QUILLO_SIGN_PASS", ""),
                  os.environ.get("QUILLO_SIGN_TIMESTAMP_URL") or None)


def is_signed(path):
    """True when the file is a PE image whose security directory holds a certificate table."""
    with open(path, "rb") as f:
        dos = f.read(64)
        if len(dos) < 64 or dos[:2] != b"MZ":
            return False
        (pe_offset,) = struct.unpack_from("<I", dos, 0x3C)
        f.seek(pe_offset)
        headers = f.read(4 + 20 + 2)
        if len(headers) < 26 or headers[:4] != b"PE\0\0":
            return False
        (magic,) = struct.unpack_from("<H", headers, 24)
        # The data directories follow the optional header's fixed part: 96 bytes in PE32, 112 in PE32+.
        directories = {0x10B: 96, 0x20B: 112}.get(magic)
        if directories is None:
            return False
        f.seek(pe_offset + 24 + directories + 8 * _SECURITY_DIRECTORY)
        entry = f.read(8)
        if len(entry) < 8:
            return False
        address, size = struct.unpack("<II", entry)
        return address != 0 and size != 0


def _tool(name):
    path = shutil.which(name)
    if path is None:
        raise SigningError(f"{name} is not installed (make host installs it)")
    return path


def _run(command):
    return subprocess.run(command, capture_output=True, text=True, errors="replace")


class _PasswordFile:
    """The password in a file only this user can read, removed on exit."""

    def __init__(self, password):
        self.password = password or ""

    def __enter__(self):
        self.folder = tempfile.TemporaryDirectory(prefix="quillo-sign-")
        self.path = os.path.join(self.folder.name, "password")
        with open(os.open(self.path, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o600), "w") as f:
            f.write(self.password)
        return self

    def openssl_source(self):
        # openssl cannot read an empty password from a file.
        return f"file:{self.path}" if self.password else "pass:"

    def osslsigncode_options(self):
        return ["-readpass", self.path] if self.password else []

    def __exit__(self, *exc):
        self.folder.cleanup()


def _check_certificate(certificate, password_file):
    if not os.path.isfile(certificate):
        raise SigningError(f"the certificate file {certificate} does not exist")
    openssl = _tool("openssl")
    # Certificates exported by older Windows use ciphers OpenSSL 3 keeps in its legacy provider.
    for legacy in ([], ["-legacy"]):
        read = _run([openssl, "pkcs12", "-in", certificate, "-passin", password_file.openssl_source(),
                     "-nokeys", "-clcerts", *legacy])
        if read.returncode == 0:
            break
        if "invalid password" in read.stderr or "mac verify failure" in read.stderr:
            raise SigningError(f"the password does not open the certificate file {certificate}")
    else:
        raise SigningError(f"{certificate} is not a PKCS#12 (.pfx) certificate file")
    if "BEGIN CERTIFICATE" not in read.stdout:
        raise SigningError(f"{certificate} holds no certificate for its private key")
    usage = subprocess.run([openssl, "x509", "-noout", "-ext", "extendedKeyUsage"], input=read.stdout,
                           capture_output=True, text=True, errors="replace")
    purposes = [line.strip() for line in usage.stdout.splitlines()[1:]]
    if usage.returncode != 0 or not any(CODE_SIGNING_PURPOSE in line.split(", ") for line in purposes):
        raise SigningError(f"the certificate in {certificate} is not made for code signing"
                           f" (its extended key usage lacks \"{CODE_SIGNING_PURPOSE}\")")


def _output_folder(output):
    folder = os.path.dirname(os.path.abspath(output))
    if not os.path.isdir(folder):
        raise SigningError(f"the folder of {output} does not exist")
    return folder


def _sign_file(source, signed, signer, password_file):
    command = [_tool("osslsigncode"), "sign", "-pkcs12", signer.certificate, *password_file.osslsigncode_options(),
               "-h", "sha256", "-n", PRODUCT_NAME, "-i", PRODUCT_WEB_PAGE]
    if signer.timestamp_url:
        command += ["-ts", signer.timestamp_url]
    result = _run(command + ["-in", source, "-out", signed])
    if result.returncode != 0 or not os.path.isfile(signed):
        raise SigningError(f"osslsigncode could not sign {source}: {_last_lines(result)}")


def _with_signed_uninstaller(source, scratch, signer, password_file):
    """The installer to sign: source itself, or, when the uninstaller it carries (packed) is not
    signed yet, a copy of it carrying that uninstaller signed by the same signer and packed again —
    what the installer installs must be as trustworthy as the installer."""
    with open(source, "rb") as f:
        image = f.read()
    try:
        packed = pe_resources.read_resource(image, *UNINSTALLER_RESOURCE)
    except pe_resources.ResourceError:
        return source
    unpacked, package = os.path.join(scratch, "uninstaller"), os.path.join(scratch, "uninstaller-signed")
    archive = os.path.join(scratch, "uninstaller.7z")
    with open(archive, "wb") as f:
        f.write(packed)
    listing = _run([_tool("7zz"), "x", "-y", f"-o{unpacked}", archive])
    program = os.path.join(unpacked, UNINSTALLER_NAME)
    if listing.returncode != 0 or os.listdir(unpacked) != [UNINSTALLER_NAME]:
        raise SigningError(f"the uninstaller {source} carries cannot be unpacked: {_last_lines(listing)}")
    if is_signed(program):
        return source
    os.makedirs(package)
    _sign_file(program, os.path.join(package, UNINSTALLER_NAME), signer, password_file)
    repacked = os.path.join(scratch, "uninstaller-signed.7z")
    packing = _run([os.path.join(_SCRIPTS, "make-payload.sh"), package, repacked])
    if packing.returncode != 0:
        raise SigningError(f"the signed uninstaller could not be packed: {_last_lines(packing)}")
    if is_signed(source):
        remove_signature(source, os.path.join(scratch, "unsigned.exe"))
        with open(os.path.join(scratch, "unsigned.exe"), "rb") as f:
            image = f.read()
    with open(repacked, "rb") as f:
        try:
            image = pe_resources.replace_resource(image, *UNINSTALLER_RESOURCE, f.read())
        except pe_resources.ResourceError as e:
            raise SigningError(f"the signed uninstaller cannot be put into {source}: {e}") from e
    carrying = os.path.join(scratch, "with-signed-uninstaller.exe")
    with open(carrying, "wb") as f:
        f.write(image)
    return carrying


def sign(source, output, signer):
    """Writes output as source with the signer's SHA-256 Authenticode signature, replacing any
    signature source already has. An uninstaller source carries unsigned is signed first, by the
    same signer, and the copy carries it signed."""
    _tool("osslsigncode")
    folder = _output_folder(output)
    if not os.path.isfile(source):
        raise SigningError(f"{source} does not exist")
    if os.path.exists(output) and os.path.samefile(source, output):
        raise SigningError("the output is the input: the signature goes into a copy")
    with _PasswordFile(signer.password) as password_file:
        _check_certificate(signer.certificate, password_file)
        with tempfile.TemporaryDirectory(dir=folder, prefix=".sign-") as scratch:
            signed = os.path.join(scratch, "signed.exe")
            _sign_file(_with_signed_uninstaller(source, scratch, signer, password_file), signed, signer, password_file)
            os.chmod(signed, os.stat(source).st_mode & 0o777)
            os.replace(signed, output)


def remove_signature(source, output):
    """Writes output as source without its signature (the image as it was before signing)."""
    result = _run([_tool("osslsigncode"), "remove-signature", "-in", source, "-out", output])
    if result.returncode != 0 or not os.path.isfile(output):
        raise SigningError(f"osslsigncode could not remove the signature of {source}: {_last_lines(result)}")


def _last_lines(result):
    lines = [line for line in (result.stderr + result.stdout).splitlines() if line.strip()]
    return " / ".join(lines[-3:]) or f"exit code {result.returncode}"
