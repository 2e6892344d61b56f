#!/usr/bin/env python3
"""Packs a skin folder into the enciphered archive that setup.exe carries as "IDR_ZIPRES".

The folder's files go into a zip archive (deflated, sorted by name, fixed time stamps, so the
same folder always gives the same bytes), which is then enciphered with the resource key:
AES-256 in CFB mode with full-block feedback, through the host's openssl.

usage: pack_skin.py <skin folder> <output file>
"""

import os
import subprocess
import sys
import zipfile

# The resource key and IV; the program assembles the same values when it deciphers the skin.
RESOURCE_KEY = "76953c903806b65a7b7d2e1f1724f84e6a3acc86171b85ba202775e9fd66d866"
RESOURCE_IV = "8d1b895d1385fea5e2209d7d3f67476f"

FIXED_TIME = (1980, 1, 1, 0, 0, 0)


def skin_files(folder):
    """Relative names (forward slashes) of every file the skin holds, hidden ones left out."""
    names = []
    for root, dirs, files in os.walk(folder):
        dirs[:] = [d for d in dirs if not d.startswith(".")]
        for name in files:
            if name.startswith("."):
                continue
            path = os.path.join(root, name)
            names.append(os.path.relpath(path, folder).replace(os.sep, "/"))
    return sorted(names)


def write_zip(folder, names, path):
    with zipfile.ZipFile(path, "w") as archive:
        for name in names:
            info = zipfile.ZipInfo(name, date_time=FIXED_TIME)
            info.compress_type = zipfile.ZIP_DEFLATED
            info.external_attr = 0o644 << 16
            with open(os.path.join(folder, name), "rb") as source:
                archive.writestr(info, source.read(), compresslevel=9)


def main(argv):
    if len(argv) != 3:
        sys.stderr.write(__doc__)
        return 2
    folder, output = argv[1], os.path.abspath(argv[2])
    if not os.path.isdir(folder):
        sys.stderr.write(f"pack_skin: no such skin folder: {folder}\n")
        return 1
    names = skin_files(folder)
    missing = [n for n in ("res.xml", "DlgMain.xml") if n not in names]
    if missing:
        sys.stderr.write(f"pack_skin: {folder} lacks {', '.join(missing)}\n")
        return 1
    os.makedirs(os.path.dirname(output), exist_ok=True)
    plain = output + ".zip.tmp"
    try:
        write_zip(folder, names, plain)
        subprocess.run(["openssl", "enc", "-aes-256-cfb", "-K", RESOURCE_KEY, "-iv", RESOURCE_IV,
                        "-in", plain, "-out", output + ".tmp"], check=True)
        os.replace(output + ".tmp", output)
    finally:
        for leftover in (plain, output + ".tmp"):
            if os.path.exists(leftover):
                os.remove(leftover)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
