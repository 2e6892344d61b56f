#!/usr/bin/env python3
"""Writes a distribution channel id into a copy of setup.exe.

usage: stamp-channel.py CHANNEL SETUP [OUT]

OUT defaults to setup_<CHANNEL>.exe beside SETUP (characters unsafe in a file name become "_").
How the id goes in depends on SETUP and on whether a certificate is given:

- A signed SETUP without a certificate is stamped in its signature: the id goes into an extra,
  unsigned certificate of the signature's certificate set (signature_stamp.py). Every byte the
  signature covers stays as it was, so the copy verifies with the same signer, and no signing key
  is needed. Stamping such a copy again replaces its stamp.
- With a certificate (the environment variable QUILLO_SIGN_CERT names a code-signing .pfx file;
  its password in QUILLO_SIGN_PASS, a time-stamp service in QUILLO_SIGN_TIMESTAMP_URL), any
  signature SETUP has is removed, the id written into the resource marker as below, and the copy
  signed with the certificate.
- An unsigned SETUP without a certificate gets the id in its resource marker: the copy carries
  "qstart:" + the id padded with "#" to 12 characters + ":qend" where setup.exe has its
  unstamped channel marker, and every other byte is the same. The installer reads the id up to
  the first "#", so the id itself may not hold "#", nor ":" which separates the marker's fields.
"""
import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import authenticode  # noqa: E402
import signature_stamp  # noqa: E402
from channel_id import ID_LENGTH, PLACEHOLDER, StampError, check_channel, file_name_safe  # noqa: E402

MARKER = b"qstart:" + PLACEHOLDER + b":qend"


def stamped_bytes(data, channel):
    count = data.count(MARKER)
    if count != 1:
        raise StampError(f"the file holds the unstamped channel marker {count} times, not once")
    field = channel.encode("ascii").ljust(ID_LENGTH, b"#")
    return data.replace(MARKER, b"qstart:" + field + b":qend")


def default_output(setup, channel):
    return os.path.join(os.path.dirname(setup), f"setup_{file_name_safe(channel)}.exe")


def read_unsigned(setup, scratch):
    """The bytes of setup without any signature it has."""
    try:
        if authenticode.is_signed(setup):
            unsigned = os.path.join(scratch, "unsigned.exe")
            authenticode.remove_signature(setup, unsigned)
            setup = unsigned
        with open(setup, "rb") as f:
            return f.read()
    except OSError as e:
        raise StampError(f"cannot read {setup}: {e.strerror}")


def stamp_and_sign(channel, setup, output, signer):
    with tempfile.TemporaryDirectory(prefix="quillo-stamp-") as scratch:
        stamped = os.path.join(scratch, "stamped.exe")
        with open(stamped, "wb") as f:
            f.write(stamped_bytes(read_unsigned(setup, scratch), channel))
        os.chmod(stamped, os.stat(setup).st_mode & 0o777)
        authenticode.sign(stamped, output, signer)


def stamp(channel, setup, output=None, signer=None):
    check_channel(channel)
    output = output or default_output(setup, channel)
    if os.path.exists(output) and os.path.samefile(setup, output):
        raise StampError("the output is the input: the stamp goes into a copy")
    folder = os.path.dirname(os.path.abspath(output))
    if not os.path.isdir(folder):
        raise StampError(f"the folder of {output} does not exist")
    if signer:
        stamp_and_sign(channel, setup, output, signer)
        return output
    try:
        signed = authenticode.is_signed(setup)
        with open(setup, "rb") as f:
            data = f.read()
    except OSError as e:
        raise StampError(f"cannot read {setup}: {e.strerror}")
    stamped = signature_stamp.stamp_signature(data, channel) if signed else stamped_bytes(data, channel)
    # Written beside the output and renamed over it, so a failed write leaves no half file.
    handle, temporary = tempfile.mkstemp(dir=folder, prefix=".stamp-")
    try:
        with os.fdopen(handle, "wb") as f:
            f.write(stamped)
        os.chmod(temporary, os.stat(setup).st_mode & 0o777)
        os.replace(temporary, output)
    except OSError as e:
        os.unlink(temporary)
        raise StampError(f"cannot write {output}: {e.strerror}")
    return output


def main(argv):
    if len(argv) not in (3, 4):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    certificate = os.environ.get("QUILLO_SIGN_CERT")
    signer = authenticode.signer_from_environment(certificate) if certificate else None
    try:
        output = stamp(argv[1], argv[2], argv[3] if len(argv) == 4 else None, signer)
        how = " and signed it" if signer else " (in its signature)" if authenticode.is_signed(output) else ""
    except (StampError, authenticode.SigningError, OSError) as e:
        print(f"stamp-channel: {e}", file=sys.stderr)
        return 1
    print(f"stamped channel {argv[1]!r} into {output}{how}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
