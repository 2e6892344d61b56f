#!/usr/bin/env python3
"""Writes a distribution channel id into a copy of setup.exe.

usage: stamp-channel.py CHANNEL SETUP [OUT]

The copy carries "qstart:" + the id padded with "#" to 12 characters + ":qend" where setup.exe
has its unstamped channel marker; every other byte is the same. OUT defaults to setup_<CHANNEL>.exe
beside SETUP (characters unsafe in a file name become "_"). The installer reads the id up to the
first "#", so the id itself may not hold "#", nor ":" which separates the marker's fields.

The stamp changes bytes an Authenticode signature covers. When the environment variable
QUILLO_SIGN_CERT names a code-signing certificate (.pfx; password in QUILLO_SIGN_PASS, time-stamp
service in QUILLO_SIGN_TIMESTAMP_URL), the stamped copy is signed with it, after any signature
SETUP has is removed. A signed SETUP without a certificate is refused: its stamped copy would
carry a broken signature.
"""
import os
import re
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import authenticode  # noqa: E402

PLACEHOLDER = b"c121764ed09c"
MARKER = b"qstart:" + PLACEHOLDER + b":qend"
ID_LENGTH = len(PLACEHOLDER)


class StampError(Exception):
    pass


def check_channel(channel):
    if not channel:
        raise StampError("the channel id is empty")
    if len(channel) > ID_LENGTH:
        raise StampError(f"the channel id {channel!r} is longer than {ID_LENGTH} characters")
    for c in channel:
        if c in ":#":
            raise StampError(f"the channel id {channel!r} holds {c!r}, which the marker reserves")
        # Printable ASCII only: the installer reads the id through the ANSI code page, and a
        # control character or a NUL would cut or garble it.
        if not ("!" <= c <= "~"):
            raise StampError(f"the channel id {channel!r} holds {c!r}: only printable ASCII characters are allowed")
    if channel.encode("ascii") == PLACEHOLDER:
        raise StampError("the channel id is the placeholder itself, which reads as unstamped")


def stamped_bytes(data, channel):
    count = data.count(MARKER)
    if count != 1:
        raise StampError(f"the file holds the unstamped channel marker {count} times, not once")
    field = channel.encode("ascii").ljust(ID_LENGTH, b"#")
    return data.replace(MARKER, b"qstart:" + field + b":qend")


def default_output(setup, channel):
    safe = re.sub(r"[^A-Za-z0-9._-]", "_", channel)
    return os.path.join(os.path.dirname(setup), f"setup_{safe}.exe")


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
    if signed:
        raise StampError(f"{setup} is signed, and the stamp would break its signature: give a certificate"
                         " (make stamp CERT=<file.pfx> [PASS=<password>]) to sign the stamped copy again")
    stamped = stamped_bytes(data, channel)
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
    except (StampError, authenticode.SigningError, OSError) as e:
        print(f"stamp-channel: {e}", file=sys.stderr)
        return 1
    print(f"stamped channel {argv[1]!r} into {output}" + (" and signed it" if signer else ""))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
