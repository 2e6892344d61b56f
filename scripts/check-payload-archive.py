#!/usr/bin/env python3
"""Refuses a payload archive the installer could not unpack, before it is embedded.

    check-payload-archive.py <archive.7z>

Accepted: a 7z archive, solid or not, whose every folder uses only methods the installer's
archive library decodes (ACCEPTED_METHODS), with no encryption of data or headers, and whose
headers and data pass 7-Zip's own test. Anything else fails the build with a message naming
the cause, for example "the method PPMD-X is not supported" or "its data are encrypted (7zAES)".
Exit status: 0 accepted, 1 refused, 2 usage or tool error.
"""
import os
import re
import subprocess
import sys

# The coders the installer's archive library registers, by the names 7-Zip's listing gives them.
# Extend it together with the decoders built into that library (scripts/deps/sevenzip.sh).
ACCEPTED_METHODS = {
    "Copy", "LZMA", "LZMA2", "PPMD", "BZip2", "Deflate", "Deflate64",
    "BCJ", "BCJ2", "ARM", "ARMT", "ARM64", "PPC", "SPARC", "IA64", "RISCV", "Delta",
    "Swap2", "Swap4",
}
ENCRYPTION_METHODS = {"7zAES", "AES256CBC"}


def run_7zz(*args):
    # A password is given so that 7-Zip never waits for one on an encrypted archive.
    return subprocess.run(["7zz", *args, "-p-", "-bd"], stdin=subprocess.DEVNULL,
                          capture_output=True, text=True, errors="replace")


def error_lines(result):
    """7-Zip's own words for what went wrong, without its counters and headings."""
    picked = []
    for line in (result.stdout + result.stderr).splitlines():
        line = line.strip()
        if not any(word in line for word in ("ERROR", "Error", "Wrong password", "Unsupported")):
            continue
        if re.fullmatch(r"(?:Sub items )?Errors: \d+|ERRORS:|Archives with Errors: \d+|ERROR: (.*) : \1", line):
            continue
        picked.append(line.removeprefix("ERROR: "))
    return "; ".join(dict.fromkeys(picked)) or f"7-Zip exit status {result.returncode}"


def item_methods(listing):
    """Every method name of every item in a `7zz l -slt` listing (after the archive's own block)."""
    names = set()
    encrypted = False
    in_items = False
    for line in listing.splitlines():
        if line.startswith("----------"):
            in_items = True
            continue
        if not in_items:
            continue
        key, _, value = line.partition(" = ")
        if key == "Method":
            names.update(token.split(":", 1)[0] for token in value.split())
        elif key == "Encrypted" and value.strip() == "+":
            encrypted = True
    return names, encrypted


def refusal(archive):
    """None when the archive is accepted, otherwise why it is refused."""
    if not os.path.isfile(archive):
        return "there is no such file"
    listing = run_7zz("l", "-slt", archive)
    if listing.returncode != 0:
        text = error_lines(listing)
        if "encrypted" in text.lower() or "password" in text.lower():
            return "its headers are encrypted (the installer has no password)"
        return f"it is not a readable 7z archive ({text})"
    if "Type = 7z" not in listing.stdout:
        return "it is not a 7z archive"
    methods, encrypted = item_methods(listing.stdout)
    ciphers = sorted(methods & ENCRYPTION_METHODS)
    if encrypted or ciphers:
        return f"its data are encrypted ({', '.join(ciphers) or 'encrypted items'}; the installer has no password)"
    unsupported = sorted(methods - ACCEPTED_METHODS)
    if unsupported:
        plural = "s" if len(unsupported) > 1 else ""
        return f"the method{plural} {', '.join(unsupported)} {'are' if plural else 'is'} not supported"
    test = run_7zz("t", archive)
    if test.returncode != 0:
        return f"it is damaged ({error_lines(test)})"
    return None


def main(argv):
    if len(argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    archive = argv[1]
    try:
        reason = refusal(archive)
    except FileNotFoundError:
        print("check-payload-archive: 7zz (Debian package 7zip) is not installed", file=sys.stderr)
        return 2
    if reason:
        print(f"error: the payload archive {archive} cannot be unpacked by the installer: {reason}. "
              f"Accepted: 7z archives without encryption using {', '.join(sorted(ACCEPTED_METHODS))}.",
              file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
