#!/usr/bin/env python3
"""Fails when a file under src/ includes a header of a layer it may not use.

Each folder of src/ is a layer and may include only its own headers and those of the layers
below it (the same direction the libraries link in, see src/CMakeLists.txt). Prints one line per
crossing, naming the file, the include and the rule, and exits 1 when there is any.

usage: check-layers.py [<src-folder>]
"""
import pathlib
import re
import sys

# What each layer may use directly; a layer may also use whatever those use.
USES = {
    "base": [],
    "system": ["base"],
    "params": ["system"],
    "payload": ["params"],
    "registration": ["payload"],
    "reporting": ["payload"],
    "frame": ["registration"],
    "engine": ["registration", "reporting", "frame"],
    "uninstall": ["registration", "reporting", "frame"],
    "toolkit": ["base"],
    "wizard": ["engine", "toolkit"],
    "shell": ["wizard", "uninstall"],
    "uninstaller": ["uninstall", "toolkit"],
}

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def allowed(layer):
    """The layer itself and every layer below it."""
    seen, pending = {layer}, list(USES[layer])
    while pending:
        below = pending.pop()
        if below not in seen:
            seen.add(below)
            pending.extend(USES[below])
    return seen


def rule(layer):
    below = sorted(allowed(layer) - {layer})
    return f"{layer} may use only {', '.join(below)}" if below else f"{layer} uses no other layer"


def crossings(src):
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp") or not path.is_file():
            continue
        layer = path.relative_to(src).parts[0]
        shown = path.relative_to(src.parent)
        if layer not in USES:
            yield f"{shown}: folder '{layer}' is no layer; add it to scripts/check-layers.py"
            continue
        may_use = allowed(layer)
        text = path.read_text(encoding="utf-8", errors="replace")
        for number, line in enumerate(text.splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            target = match.group(1).split("/")[0]
            # Headers outside our layers (the archive library's CPP/..., ones beside the file).
            if target not in USES or target in may_use:
                continue
            yield f"{shown}:{number}: includes \"{match.group(1)}\": {rule(layer)}"


def main():
    src = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent / "src").resolve()
    found = list(crossings(src))
    for line in found:
        print(line)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
