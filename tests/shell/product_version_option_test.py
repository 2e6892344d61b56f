#!/usr/bin/env python3
"""The version a build is given (make PRODUCT_VERSION=...) is taken only as four dot-separated
numbers below 65536, the form a version resource holds; anything else stops the configuration
with a message naming the version.

usage: product_version_option_test.py <ProductVersion.cmake>
"""
import subprocess
import sys

CASES = [
    ("1.6.2.2111", "1, 6, 2, 2111"),
    ("1.6.3.2200", "1, 6, 3, 2200"),
    ("0.0.0.0", "0, 0, 0, 0"),
    ("65535.65535.65535.65535", "65535, 65535, 65535, 65535"),
    ("1.6.2", None),
    ("1.6.2.2111.5", None),
    ("1.6.2.65536", None),
    ("1.6.2.0065536", None),
    ("1.6.2.99999999999999999999", None),
    ("1.6.2.x", None),
    ("1..2.3", None),
    ("-1.6.2.2111", None),
    (" 1.6.2.2111", None),
    ("1.6.2.2111;2", None),
    ("", None),
]


def main():
    script = sys.argv[1]
    failures = []
    for version, commas in CASES:
        run = subprocess.run(["cmake", f"-DPRODUCT_VERSION={version}", "-P", script],
                             capture_output=True, text=True)
        output = run.stdout + run.stderr
        if commas is None:
            if run.returncode == 0 or f'"{version}"' not in output:
                failures.append(f"{version!r} was not refused by name: {output.strip()}")
        elif run.returncode != 0 or commas not in output:
            failures.append(f"{version!r} should give {commas!r}: {output.strip()}")
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
