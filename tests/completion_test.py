#!/usr/bin/env python3
"""The bash completion as a user meets it: an interactive bash on a pseudo-terminal, with the
completion file sourced, is given a line and a Tab, and the line it then shows is read back.
Unlike a test that fills COMP_WORDS by hand, this sees the line parted as bash parts it (at "="
among other places).

usage: completion_test.py COMPLETION_FILE
Exit 1 at the first line that does not complete as it should."""
import os
import pty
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
    pid, fd = pty.fork()
    if pid == 0:
        os.chdir(workdir)
        os.environ.update({"PS1": "$ ", "TERM": "dumb", "INPUTRC": "/dev/null", "HOME": workdir})
        os.execvp("bash", ["bash", "--norc", "--noprofile", "-i"])
    try:
        def read_until(marker, seconds=10):
            seen = b""
            end = time.time() + seconds
            while marker not in seen and time.time() < end:
                ready, _, _ = select.select([fd], [], [], 0.2)
                if ready:
                    try:
                        seen += os.read(fd, 4096)
                    except OSError:
                        break
            return seen
        read_until(b"$ ")
        os.write(fd, ("source '%s'; echo sourced\n" % completion).encode())
        read_until(b"sourced\r\n$ ")
        os.write(fd, typed.encode() + b"\t")
        time.sleep(0.5)
        shown = read_until(b"\x07", 1.0)
        os.write(fd, b"\x15exit\n")  # Ctrl-U empties the line
        # What bash echoed: the typed line, then what the Tab added to it.
        return typed + shown.decode(errors="replace").split(typed, 1)[-1].replace("\x07", "")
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
