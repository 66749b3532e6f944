#!/usr/bin/env python3
"""Ctrl-C on Windows, under Wine on a pseudo-terminal: each program waits at its prompt, the key
goes in as Ctrl-C, and the program must end at once with exit status 255, pellom and dravik
showing "^C" and a line end. Wine turns the terminal's Ctrl-C into the console's Ctrl-C event.

usage: windows_break_test.py WINE SARNET.EXE PELLOM.EXE DRAVIK.EXE
"""
import os
import pty
import select
import sys
import tempfile
import time


def run_at_prompt(wine, program, prompt):
    with tempfile.TemporaryDirectory() as work:
        pid, fd = pty.fork()
        if pid == 0:
            os.chdir(work)
            os.environ["WINEDEBUG"] = "-all"
            os.execvp(wine, [wine, program])
        shown = b""

        def read_until(done, seconds):
            nonlocal shown
            end = time.time() + seconds
            while time.time() < end and not done():
                ready, _, _ = select.select([fd], [], [], 0.1)
                if ready:
                    try:
                        shown += os.read(fd, 4096)
                    except OSError:
                        return

        read_until(lambda: prompt in shown, 60)
        if prompt not in shown:
            os.kill(pid, 9)
            os.waitpid(pid, 0)
            return None, shown
        time.sleep(1.5)  # let it, and Wine's console, settle into the wait for the answer
        os.write(fd, b"\x03")
        read_until(lambda: False, 10)
        ended, status = os.waitpid(pid, os.WNOHANG)
        if ended == 0:  # still waiting at its prompt: the Ctrl-C was lost
            os.kill(pid, 9)
            os.waitpid(pid, 0)
            return None, shown
        return os.waitstatus_to_exitcode(status), shown


def main():
    wine, sarnet, pellom, dravik = sys.argv[1:5]
    failures = []
    for program, prompt, caret in ((sarnet, b"Enter User Number to Read?", False),
                                   (pellom, b"List what key?", True),
                                   (dravik, b"List what key?", True)):
        name = os.path.basename(program)
        # On a loaded machine Wine's console now and then starts too slowly to pass the key
        # on; a second run tells that from a program that does not stop.
        for attempt in (1, 2):
            code, shown = run_at_prompt(wine, program, prompt)
            if code == 255 and (not caret or b"^C" in shown):
                break
            print("%s, run %d: exit status %r after Ctrl-C, shown %r" % (name, attempt, code, shown))
        else:
            failures.append(name)
    if failures:
        print("Ctrl-C did not stop: " + ", ".join(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
