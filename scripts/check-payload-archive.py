#!/usr/bin/env python3
"""Refuses a payload archive the installer could not unpack, before it is embedded.

    check-payload-archive.py <archive.7z>

Accepted: a 7z archive, solid or not, whose every folder uses only methods the installer's
archive library decodes (ACCEPTED_METHODS), with no encryption of data or headers, whose
headers and data pass 7-Zip's own test, and which the installer's 32-bit process has room to
unpack: the archive is mapped with the program's image and the decoder's memory comes beside it
(ADDRESS_SPACE_LIMIT). Anything else fails the build with a message naming the cause, for
example "the method PPMD-X is not supported" or "its data are encrypted (7zAES)". An archive
above LARGE_PAYLOAD is accepted with a warning.
Exit status: 0 accepted, 1 refused, 2 usage or tool error.
"""
import math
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

MB = 1 << 20
# The installer is a large-address-aware 32-bit program: 64-bit Windows gives it 4 GB of address
# space, of which the system's libraries, the stacks and the heaps take their share. The mapped
# archive and the decoder's largest need must fit in what is left.
ADDRESS_SPACE_LIMIT = 3072 * MB
# The program's own image, heaps, stacks and the system libraries, beside the payload.
PROGRAM_ROOM = 64 * MB
# Above this a payload is warned about: a 32-bit Windows gives the installer only 2 GB in all.
LARGE_PAYLOAD = 1024 * MB
# The archive library's decoding budget in a 32-bit process: 17/32 of the memory it counts on,
# which it caps at 1.75 GB there. Within it, LZMA2 decodes independent blocks on several threads,
# each with buffers of its own; beyond it, one thread with the whole dictionary.
DECODER_BUDGET = (7 << 28) // 32 * 17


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


def size_value(text):
    """A size as 7-Zip's listing writes it in a method: "25" is 2^25 bytes, "1536m", "768k", "100b"."""
    if text.isdigit():
        return 1 << int(text)
    units = {"b": 1, "k": 1 << 10, "m": 1 << 20, "g": 1 << 30}
    if text[:-1].isdigit() and text[-1:] in units:
        return int(text[:-1]) * units[text[-1]]
    return None


def lzma2_decoder_memory(dictionary):
    """The most the library's LZMA2 decoder takes for `dictionary`, however many processors."""
    single = dictionary + MB  # the dictionary and the input buffer
    block = min(max(dictionary * 4, MB), 256 * MB)
    block = (max(block, dictionary) + MB - 1) // MB * MB
    per_thread = block + block + block // 16 + (1 << 18) + (1 << 16)  # output, input, overhead
    threads = DECODER_BUDGET // per_thread
    return max(single, threads * per_thread if threads >= 2 else 0)


def coder_memory(token):
    """The memory one coder of a method string ("LZMA2:25", "PPMD:o6:mem24", "BCJ2") decodes with."""
    name, *options = token.split(":")
    if name == "LZMA2" and options:
        dictionary = size_value(options[0])
        return lzma2_decoder_memory(dictionary) if dictionary else 0
    if name == "LZMA" and options:
        dictionary = size_value(options[0])
        return dictionary + MB if dictionary else 0
    if name == "PPMD":
        for option in options:
            if option.startswith("mem") and size_value(option[3:]):
                return size_value(option[3:])
    return 0  # filters and the other methods use a few megabytes at most


def block_needs(listing):
    """{block number: (decoder memory, method)} from a `7zz l -slt` listing's items."""
    needs = {}
    for item in listing.split("\n\n"):
        fields = dict(line.partition(" = ")[::2] for line in item.splitlines() if " = " in line)
        if "Block" in fields and "Method" in fields and "Path" in fields:
            method = fields["Method"].strip()
            needs[fields["Block"].strip()] = (sum(coder_memory(t) for t in method.split()), method)
    return needs


def megabytes(size):
    return f"{math.ceil(size / MB):,} MB"


def address_space_refusal(archive, listing):
    """None when the installer has room to unpack the archive, otherwise why it has not."""
    archive_size = os.path.getsize(archive)
    needs = block_needs(listing)
    decoder, method = max(needs.values(), default=(0, ""))
    total = archive_size + PROGRAM_ROOM + decoder
    if total > ADDRESS_SPACE_LIMIT:
        return (f"unpacking it may need up to {megabytes(total)} of the installer's address space "
                f"({megabytes(archive_size)} archive mapped with the program, {megabytes(PROGRAM_ROOM)} for the "
                f"program, {megabytes(decoder)} for the decoder of {method}), more than the "
                f"{megabytes(ADDRESS_SPACE_LIMIT)} a 32-bit process can count on; pack it with a smaller "
                f"dictionary or split the product")
    return None


def large_payload_warning(archive):
    size = os.path.getsize(archive)
    if size <= LARGE_PAYLOAD:
        return None
    return (f"the payload archive {archive} is {megabytes(size)}, above {megabytes(LARGE_PAYLOAD)}: it installs "
            f"on 64-bit Windows, but on 32-bit Windows the installer has only 2 GB of address space for it, "
            f"its program and its decoder")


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
    too_big = address_space_refusal(archive, listing.stdout)
    if too_big:
        return too_big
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
    warning = large_payload_warning(archive)
    if warning:
        print(f"warning: {warning}", file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
