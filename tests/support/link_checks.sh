# Sourced by the scripts that plant links in the test prefix from the host: a count of failed
# checks, and what a tree is down to every entry, so that a tree a link leads to can be shown
# unchanged.
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }
# Every entry's name, kind, mode, size, time and link target, and every file's checksum.
state_of() { (cd "$1" && find . -printf '%p %y %m %s %T@ %l\n' | sort && find . -type f -exec md5sum {} + | sort); }
