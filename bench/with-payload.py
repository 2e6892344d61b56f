#!/usr/bin/env python3
"""Writes a copy of setup.exe whose payload is another archive: the installer a build with that
payload would make (its code, skin and uninstaller as they are), without building it again.

    with-payload.py <setup.exe> <archive.7z> <output.exe>
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.realpath(__file__))), "scripts"))
from pe_resources import ResourceError, replace_resource  # noqa: E402


def main(argv):
    if len(argv) != 4:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    setup, archive, output = argv[1:4]
    try:
        with open(setup, "rb") as f:
            image = f.read()
        with open(archive, "rb") as f:
            payload = f.read()
        replaced = replace_resource(image, "ZIPRES", "IDR_STEP7ZRES", payload)
        with open(output + ".tmp", "wb") as f:
            f.write(replaced)
        os.replace(output + ".tmp", output)
    except (OSError, ResourceError) as error:
        print(f"with-payload: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
