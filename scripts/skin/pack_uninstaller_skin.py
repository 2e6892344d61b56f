#!/usr/bin/env python3
"""Packs the uninstaller's skin: its own layouts with the wizard's images they name, as a plain zip.

The uninstaller carries no cipher, so its skin is stored as it is. Every file of the layouts
folder goes in, and every image a layout names ("img/<name>.png") is taken from the wizard's skin
folder with each of its scaled drawings ("img/<name>@<scale>.png"), so the window is as sharp as
the wizard at every display scale. Entries are sorted and time-stamped alike, so the same input
always gives the same bytes. A named image the skin lacks is refused.

usage: pack_uninstaller_skin.py <layouts folder> <wizard skin folder> <output file>
"""

import os
import re
import sys
import zipfile

FIXED_TIME = (1980, 1, 1, 0, 0, 0)
IMAGE_NAME = re.compile(r"img/([A-Za-z0-9_\-]+)\.png")


def layout_files(folder):
    return sorted(name for name in os.listdir(folder)
                  if not name.startswith(".") and os.path.isfile(os.path.join(folder, name)))


def named_images(folder, names):
    images = set()
    for name in names:
        with open(os.path.join(folder, name), encoding="utf-8") as layout:
            images.update(IMAGE_NAME.findall(layout.read()))
    return sorted(images)


def image_files(skin, images):
    """Archive names of each image and its scaled drawings; the images missing from the skin."""
    folder = os.path.join(skin, "img")
    present = set(os.listdir(folder)) if os.path.isdir(folder) else set()
    found, missing = [], []
    for image in images:
        if f"{image}.png" not in present:
            missing.append(f"img/{image}.png")
            continue
        scaled = re.compile(re.escape(image) + r"(@[0-9]+)?\.png")
        found.extend(f"img/{name}" for name in sorted(present) if scaled.fullmatch(name))
    return found, missing


def main(argv):
    if len(argv) != 4:
        sys.stderr.write(__doc__)
        return 2
    layouts, skin, output = argv[1], argv[2], os.path.abspath(argv[3])
    names = layout_files(layouts) if os.path.isdir(layouts) else []
    if "res.xml" not in names:
        sys.stderr.write(f"pack_uninstaller_skin: {layouts} holds no res.xml\n")
        return 1
    images, missing = image_files(skin, named_images(layouts, names))
    if missing:
        sys.stderr.write(f"pack_uninstaller_skin: {skin} lacks {', '.join(missing)}\n")
        return 1
    entries = [(name, os.path.join(layouts, name)) for name in names]
    entries += [(name, os.path.join(skin, name)) for name in images]
    os.makedirs(os.path.dirname(output), exist_ok=True)
    with zipfile.ZipFile(output + ".tmp", "w") as archive:
        for name, path in sorted(entries):
            info = zipfile.ZipInfo(name, date_time=FIXED_TIME)
            info.compress_type = zipfile.ZIP_DEFLATED
            info.external_attr = 0o644 << 16
            with open(path, "rb") as source:
                archive.writestr(info, source.read(), compresslevel=9)
    os.replace(output + ".tmp", output)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
