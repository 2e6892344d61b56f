#!/usr/bin/env python3
"""Writes the SHA-256 of a payload archive as 32 raw bytes, the resource setup.exe checks the
bytes it reads from its own file against."""
import hashlib
import sys

if len(sys.argv) != 3:
    sys.exit("usage: payload-digest.py <archive> <digest-file>")
digest = hashlib.sha256()
with open(sys.argv[1], "rb") as archive:
    for block in iter(lambda: archive.read(1 << 20), b""):
        digest.update(block)
with open(sys.argv[2], "wb") as out:
    out.write(digest.digest())
