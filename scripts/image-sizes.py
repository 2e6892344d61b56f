#!/usr/bin/env python3
"""Prints what a setup.exe's bytes are spent on, and optionally enforces a size limit.

    image-sizes.py [--limit BYTES [--without-payload]] <setup.exe>

Parts: code (.text), unwind tables (.eh_frame), data (every other section but the resources),
resources other than the payload and the uninstaller (manifest, skin), the uninstaller the
installer carries (packed), the payload archive, and the PE headers.
With --limit the exit status is 1 when the file is larger than BYTES; --without-payload applies
the limit to the file less its payload archive (for a build with a product's own payload).
"""
import argparse
import struct
import sys

PAYLOAD = ("ZIPRES", "IDR_STEP7ZRES")
SKIN = ("ZIPRES", "IDR_ZIPRES")
UNINSTALLER = ("ZIPRES", "IDR_UNINSTALLER")


class ImageError(Exception):
    pass


def unpack(fmt, data, offset):
    if offset < 0 or offset + struct.calcsize(fmt) > len(data):
        raise ImageError(f"truncated image at offset {offset}")
    return struct.unpack_from(fmt, data, offset)


def sections(data):
    """(name, file size, virtual address, virtual size, file offset) per section, and the resources' address."""
    if data[:2] != b"MZ":
        raise ImageError("not a PE image (no MZ header)")
    (pe,) = unpack("<I", data, 0x3C)
    if data[pe:pe + 4] != b"PE\0\0":
        raise ImageError("not a PE image (no PE signature)")
    count, optional_size = unpack("<H", data, pe + 6)[0], unpack("<H", data, pe + 20)[0]
    optional = pe + 24
    (magic,) = unpack("<H", data, optional)
    directories = optional + (96 if magic == 0x10B else 112)
    (resource_rva,) = unpack("<I", data, directories + 2 * 8)
    table = optional + optional_size
    found = []
    for index in range(count):
        entry = table + 40 * index
        name = data[entry:entry + 8].rstrip(b"\0").decode("ascii", "replace")
        virtual_size, address, raw_size, raw_offset = unpack("<IIII", data, entry + 8)
        found.append((name, raw_size, address, virtual_size, raw_offset))
    return found, resource_rva


def resources(data, section_list, resource_rva):
    """{(type, name): size} for every resource with a string type and name (ids as '#n')."""
    def file_offset(rva):
        for _, raw_size, address, virtual_size, raw_offset in section_list:
            if address <= rva < address + max(raw_size, virtual_size):
                return raw_offset + rva - address
        raise ImageError(f"resource address {rva:#x} lies in no section")

    base = file_offset(resource_rva)

    def label(entry_name):
        if entry_name & 0x80000000:
            offset = base + (entry_name & 0x7FFFFFFF)
            (length,) = unpack("<H", data, offset)
            return data[offset + 2:offset + 2 + 2 * length].decode("utf-16-le").upper()
        return f"#{entry_name}"

    def entries(directory):
        named, ids = unpack("<HH", data, base + directory + 12)
        for index in range(named + ids):
            yield unpack("<II", data, base + directory + 16 + 8 * index)

    sizes = {}
    for type_name, type_dir in entries(0):
        for res_name, name_dir in entries(type_dir & 0x7FFFFFFF):
            total = 0
            for _, leaf in entries(name_dir & 0x7FFFFFFF):
                _, size = unpack("<II", data, base + (leaf & 0x7FFFFFFF))
                total += size
            sizes[(label(type_name), label(res_name))] = total
    return sizes


def mb(size):
    return f"{size:>10,} bytes  {size / 1e6:6.2f} MB"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--limit", type=int)
    parser.add_argument("--without-payload", action="store_true")
    parser.add_argument("image")
    args = parser.parse_args()
    try:
        with open(args.image, "rb") as f:
            data = f.read()
        section_list, resource_rva = sections(data)
        named = resources(data, section_list, resource_rva) if resource_rva else {}
    except (OSError, ImageError) as error:
        print(f"image-sizes: {args.image}: {error}", file=sys.stderr)
        return 2

    parts = {"code": 0, "unwind tables": 0, "data": 0, "resources": 0}
    for name, raw_size, *_ in section_list:
        if name == ".text":
            parts["code"] += raw_size
        elif name.startswith(".eh_fram"):  # section names are cut to 8 characters
            parts["unwind tables"] += raw_size
        elif name == ".rsrc":
            parts["resources"] += raw_size
        else:
            parts["data"] += raw_size
    payload = named.get(PAYLOAD, 0)
    skin = named.get(SKIN, 0)
    uninstaller = named.get(UNINSTALLER, 0)
    parts["resources"] -= payload + uninstaller
    parts["uninstaller"] = uninstaller
    first_section = min((s[4] for s in section_list if s[1]), default=len(data))
    parts["headers"] = first_section

    print(f"{args.image}: {mb(len(data))}")
    for part, size in parts.items():
        extra = f"  (skin {skin:,})" if part == "resources" and skin else ""
        print(f"  {part:<14}{mb(size)}{extra}")
    print(f"  {'payload':<14}{mb(payload)}")

    if args.limit is not None:
        measured = len(data) - payload if args.without_payload else len(data)
        what = "without its payload" if args.without_payload else "in all"
        if measured > args.limit:
            print(f"error: {args.image} is {measured:,} bytes {what}, over the limit of {args.limit:,}",
                  file=sys.stderr)
            return 1
        print(f"  within the limit: {measured:,} of {args.limit:,} bytes {what}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
