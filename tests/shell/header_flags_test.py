#!/usr/bin/env python3
"""The programs we ship carry the header flags they are built with, and what the no-SEH flag
promises holds for their code.

usage: header_flags_test.py <objdump> <program.exe>...

Each program must be large-address-aware (64-bit Windows then gives it 4 GB), marked for address
randomisation, data execution prevention and terminal servers, and without structured exception
handlers. That last mark is true only while no code in the image registers a handler frame (a
write to fs:[0], the head of the thread's handler chain): Windows would refuse to call such a
handler and end the process on the first exception it should have caught.
"""
import re
import struct
import subprocess
import sys

LARGE_ADDRESS_AWARE = 0x0020  # file header characteristics
DLL_FLAGS = {
    "dynamic base (ASLR)": 0x0040,
    "NX compatible (DEP)": 0x0100,
    "no SEH": 0x0400,
    "terminal server aware": 0x8000,
}
HANDLER_FRAME_WRITE = re.compile(r",%fs:(?:0x0)?\s*$")


def header_flags(path):
    with open(path, "rb") as f:
        data = f.read(4096)
    (pe,) = struct.unpack_from("<I", data, 0x3C)
    if data[pe:pe + 4] != b"PE\0\0":
        raise ValueError("no PE signature")
    (characteristics,) = struct.unpack_from("<H", data, pe + 22)
    optional = pe + 24
    (magic,) = struct.unpack_from("<H", data, optional)
    if magic != 0x10B:
        raise ValueError("not a 32-bit image")
    (dll_characteristics,) = struct.unpack_from("<H", data, optional + 70)
    return characteristics, dll_characteristics


def handler_frame_writes(objdump, path):
    listing = subprocess.run([objdump, "-d", path], capture_output=True, text=True, check=True).stdout
    return [line.strip() for line in listing.splitlines() if HANDLER_FRAME_WRITE.search(line)]


def main(argv):
    if len(argv) < 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    objdump, programs = argv[1], argv[2:]
    failures = 0
    for path in programs:
        characteristics, dll_characteristics = header_flags(path)
        missing = [] if characteristics & LARGE_ADDRESS_AWARE else ["large address aware"]
        missing += [name for name, bit in DLL_FLAGS.items() if not dll_characteristics & bit]
        if missing:
            print(f"FAIL: {path} lacks: {', '.join(missing)}")
            failures += 1
        writes = handler_frame_writes(objdump, path)
        if writes:
            print(f"FAIL: {path} is marked without SEH but registers handler frames:")
            print("\n".join(f"  {line}" for line in writes[:10]))
            failures += 1
    if failures == 0:
        print(f"header flags: all {len(programs)} programs pass")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
