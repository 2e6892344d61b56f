#!/usr/bin/env python3
"""Runs a command and measures it: wall time, processor time and two memory peaks.

    measure.py <result-file> <command> [arguments...]

Appends one line to <result-file>: wall seconds, peak working set (KiB), user seconds, system
seconds, peak private memory (KiB). A Windows program under Wine runs inside one Linux process
(or a few, for programs it starts), so:
  - the working set is the process's resident set: its peak is the kernel's own record (the
    largest of the command's processes, as GNU time's %M reports it);
  - private memory is what Wine reports as the process's private bytes: its anonymous resident
    pages plus what of them went to swap. The kernel keeps no peak of it, so it is sampled every
    few milliseconds in each of the command's processes; the peak is the largest one seen (again
    the largest of the processes, like the working set's).
Mapped files (the program's image, the payload in it) count in the working set, not as private.
The command's exit status is this script's.
"""
import os
import subprocess
import sys
import time

SAMPLE_SECONDS = 0.005


def descendants(pid):
    """The processes below `pid` (its children, theirs, ...)."""
    found, pending = [], [pid]
    while pending:
        parent = pending.pop()
        try:
            tasks = os.listdir(f"/proc/{parent}/task")
        except OSError:
            continue
        for task in tasks:
            try:
                with open(f"/proc/{parent}/task/{task}/children") as f:
                    children = [int(c) for c in f.read().split()]
            except OSError:
                continue
            found.extend(children)
            pending.extend(children)
    return found


def private_kib(pid):
    total = 0
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith(("RssAnon:", "VmSwap:")):
                    total += int(line.split()[1])
    except (OSError, ValueError):
        return 0
    return total


def main(argv):
    if len(argv) < 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    result_file, command = argv[1], argv[2:]
    start = time.monotonic()
    child = subprocess.Popen(command)
    peak_private = 0
    while True:
        pid, status, usage = os.wait4(child.pid, os.WNOHANG)
        if pid != 0:
            break
        # The command itself is a shell script that execs Wine's loader, so it counts too.
        for process in [child.pid, *descendants(child.pid)]:
            peak_private = max(peak_private, private_kib(process))
        time.sleep(SAMPLE_SECONDS)
    wall = time.monotonic() - start
    with open(result_file, "a") as f:
        f.write(f"{wall:.2f} {usage.ru_maxrss} {usage.ru_utime:.2f} {usage.ru_stime:.2f} {peak_private}\n")
    return os.waitstatus_to_exitcode(status)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
