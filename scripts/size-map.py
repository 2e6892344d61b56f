#!/usr/bin/env python3
"""Prints what each library and each of our own layers adds to a program, from its link map.

    size-map.py <program.map> [<title>]

The map is the linker's (-Wl,-Map=...): every input section the link kept, with its size and
the object (or library member) it came from. Sections are summed by where they came from: our
layers (src/<layer>), each third-party library, the C++ and C runtimes, and the import tables of
system DLLs. Sizes are as linked, before any packing; sections that take no room in the file
(.bss) are left out. "resources" are the skin, icon, manifest, the packed uninstaller and the
payload.
"""
import collections
import os
import re
import sys

# An input section: " .name  0xaddress  0xsize  file", the name alone on its line when long.
SECTION = re.compile(r"^ (\S+)\s+0x([0-9a-f]+)\s+0x([0-9a-f]+)\s+(.+)$")
NAME_ONLY = re.compile(r"^ (\S+)$")
CONTINUATION = re.compile(r"^\s+0x([0-9a-f]+)\s+0x([0-9a-f]+)\s+(.+)$")
# Output sections that occupy no bytes of the file, or are not part of the image.
NOT_IN_FILE = (".bss", ".debug", ".stab", ".comment", ".note")

THIRD_PARTY = {  # file name of the library -> what it is
    "libcrypto.a": "OpenSSL (libcrypto)", "libssl.a": "OpenSSL (libssl)", "libcurl.a": "curl",
    "libcryptopp.a": "Crypto++", "lib7zxr.a": "7-Zip", "libminizip.a": "minizip", "libz.a": "zlib",
    "libstdc++.a": "C++ runtime (libstdc++)", "libsupc++.a": "C++ runtime (libstdc++)",
    "libgcc.a": "GCC runtime", "libgcc_eh.a": "GCC runtime", "libwinpthread.a": "threads (winpthreads)",
    "libmingw32.a": "C runtime (MinGW)", "libmingwex.a": "C runtime (MinGW)", "libmsvcrt.a": "C runtime (MinGW)",
}


def component(source):
    """Where an input section came from, as one name per library or layer."""
    if source == "dll stuff":
        return "base relocations"
    if source.startswith(("LONG ", "SHORT ", "BYTE ", "QUAD ")):
        return "linker tables"
    archive = re.match(r"(.+?)\((.+)\)$", source)
    path = archive.group(1) if archive else source
    if source.endswith(".res)") or source.endswith(".res"):
        return "resources"
    name = os.path.basename(path)
    layer = re.match(r"libquillo_(\w+)\.a$", name)
    if layer:
        return f"ours: {layer.group(1)}"
    folder = re.search(r"CMakeFiles/(?:quillo_)?([\w]+)\.dir/", path)
    if folder:
        owner = folder.group(1)
        return "ours: reporting" if owner.startswith("statistics_url") else f"ours: {owner} (entry)"
    if name in THIRD_PARTY:
        return THIRD_PARTY[name]
    if name.endswith(".o") and "/gcc/" in path or name in ("crt2.o", "crtbegin.o", "crtend.o"):
        return "C runtime (MinGW)"
    if name.endswith(".a") or "delayload" in path:
        return "system DLL imports"
    return "other"


def read_map(path):
    sizes = collections.Counter()
    output_section = None
    in_memory_map = False
    pending_name = None
    with open(path, errors="replace") as f:
        for line in f:
            line = line.rstrip("\n")
            if line.startswith("Linker script and memory map"):
                in_memory_map = True
                continue
            if not in_memory_map:
                continue
            if line and not line[0].isspace():
                output_section = line.split()[0]
                pending_name = None
                continue
            if output_section is None or output_section.startswith(NOT_IN_FILE):
                continue
            if pending_name is not None:
                follow = CONTINUATION.match(line)
                pending_name = None
                if follow:
                    sizes[component(follow.group(3))] += int(follow.group(2), 16)
                continue
            match = SECTION.match(line)
            if match:
                if not match.group(1).startswith("*"):
                    sizes[component(match.group(4))] += int(match.group(3), 16)
                continue
            alone = NAME_ONLY.match(line)
            if alone and not alone.group(1).startswith("*"):
                pending_name = alone.group(1)
    return sizes


def main(argv):
    if len(argv) not in (2, 3):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    try:
        sizes = read_map(argv[1])
    except OSError as error:
        print(f"size-map: {error}", file=sys.stderr)
        return 2
    total = sum(sizes.values())
    title = argv[2] if len(argv) == 3 else os.path.basename(argv[1])
    print(f"{title}: {total:,} bytes of code and data as linked, by origin")
    ours = sum(size for name, size in sizes.items() if name.startswith("ours"))
    for name, size in sorted(sizes.items(), key=lambda item: -item[1]):
        print(f"  {name:<32}{size:>10,}  {100 * size / total:5.1f} %")
    print(f"  {'(all of ours)':<32}{ours:>10,}  {100 * ours / total:5.1f} %")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
