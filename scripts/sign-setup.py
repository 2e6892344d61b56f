#!/usr/bin/env python3
"""Writes a copy of setup.exe with an Authenticode signature (SHA-256).

usage: sign-setup.py CERT SETUP OUT

CERT is a PKCS#12 (.pfx) file holding a code-signing certificate and its private key; its
password, if it has one, is read from the environment variable QUILLO_SIGN_PASS. The signature
is time-stamped by the RFC 3161 service at QUILLO_SIGN_TIMESTAMP_URL when that is set, and not
at all otherwise. A signature SETUP already has is replaced. The uninstaller SETUP carries is
signed first (unless it is signed already) and the copy carries the signed one.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import authenticode  # noqa: E402


def main(argv):
    if len(argv) != 4:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    certificate, setup, output = argv[1:]
    try:
        authenticode.sign(setup, output, authenticode.signer_from_environment(certificate))
    except (authenticode.SigningError, OSError) as e:
        print(f"sign-setup: {e}", file=sys.stderr)
        return 1
    print(f"signed {setup} into {output}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
