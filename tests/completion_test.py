#!/usr/bin/env python3
"""The bash completion as a user meets it: an interactive bash on a pseudo-terminal, with the
completion file sourced, is given a line and a Tab, and the line it then shows is read back.
Unlike a test that fills COMP_WORDS by hand, this sees the line parted as bash parts it (at "="
among other places). It waits for what bash shows, not for a time, so a busy machine only makes
it slower.

usage: completion_test.py COMPLETION_FILE
Exit 1 at the first line that does not complete as it should."""
import os
import pty
import re
import select
import sys
import time

# What is typed before the Tab, and the line bash must show after it.
CASES = [
    ("dravik --format=j", "dravik --format=jsonl "),
    ("dravik --format=x", "dravik --format=xlsx "),
    ("dravik -F s", "dravik -F sql "),
    ("dravik --dates=", "dravik --dates=iso "),
    ("dravik --for", "dravik --format="),
    ("pellom --nu", "pellom --numbers "),
    ("dravik --file=compl", "dravik --file=completion-target.bbs "),
]


def shown_after_tab(completion, typed, workdir):
    """The line bash shows once a Tab after typed is done: the keys after the Tab take the
    completed line to the start of an echo between brackets, so that bash prints it whole once
    readline has done with the Tab, however long that takes."""
    pid, fd = pty.fork()
    if pid == 0:
        os.chdir(workdir)
        os.environ.update({"PS1": "$ ", "TERM": "dumb", "INPUTRC": "/dev/null", "HOME": workdir})
        os.execvp("bash", ["bash", "--norc", "--noprofile", "-i"])
    try:
        seen = b""

        def read_until(pattern, seconds=60):
            nonlocal seen
            end = time.time() + seconds
            while time.time() < end:
                found = re.search(pattern, seen)
                if found:
                    seen = seen[found.end():]
                    return found
                ready, _, _ = select.select([fd], [], [], 0.2)
                if ready:
                    try:
                        seen += os.read(fd, 4096)
                    except OSError:
                        break
            return None
        read_until(rb"\$ ")
        os.write(fd, ("source '%s'; echo sourced\n" % completion).encode())
        read_until(rb"\nsourced\r\n\$ ")
        # Tab, then Ctrl-A (the line's start), then Ctrl-E (its end) around the brackets.
        os.write(fd, typed.encode() + b"\t\x01echo \"[\x05]\"\n")
        shown = read_until(rb"\n\[([^\r\n]*)\]\r\n")
        os.write(fd, b"exit\n")
        return shown.group(1).decode(errors="replace") if shown else "(nothing within a minute)"
    finally:
        os.close(fd)
        os.waitpid(pid, 0)


def main():
    completion = os.path.abspath(sys.argv[1])
    work = os.path.join(os.environ.get("TMPDIR", "/tmp"), "vorn-completion-%d" % os.getpid())
    os.makedirs(work)
    open(os.path.join(work, "completion-target.bbs"), "w").close()
    failed = 0
    try:
        for typed, want in CASES:
            got = shown_after_tab(completion, typed, work)
            if got != want:
                print("FAIL: %r and Tab show %r, not %r" % (typed, got, want))
                failed = 1
    finally:
        for name in os.listdir(work):
            os.remove(os.path.join(work, name))
        os.rmdir(work)
    print("completion in an interactive bash: %s" % ("ok" if not failed else "FAILED"))
    return failed


if __name__ == "__main__":
    sys.exit(main())
