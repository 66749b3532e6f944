#!/usr/bin/env python3
"""Runs the programs of two builds side by side on the same user files and command lines, and
reports every case where standard output, standard error, a file left in the directory or the
exit code differ (a spreadsheet compared by its members unzipped, a page with its nonce as one
word). For a change meant to leave behaviour as it was:

    tests/tools/comparebuilds.py OLD_BUILD NEW_BUILD

Each build is a build directory holding tools/{sarnet,pellom,dravik}/<program>. Exit status 0
when every case is identical, 1 otherwise."""
import io
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import zipfile

RECORD = 240
SAMPLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "sample", "USER.BBS")


def mutated(template, rng, names):
    record = bytearray(template)
    for _ in range(rng.randrange(0, 40)):
        at = rng.randrange(0, RECORD)
        if at != 161:  # the stride byte of record 0 stays as the sample has it
            record[at] = rng.randrange(256)
    name = rng.choice(names)
    record[0:36] = (name + b"\0" * 36)[:36]
    return bytes(record)


def userfiles(rng):
    sample = open(SAMPLE, "rb").read()
    stride = len(sample) // 20 if len(sample) % 20 == 0 else RECORD
    base = [sample[i:i + RECORD] for i in range(0, len(sample) - RECORD + 1, stride)]
    hostile = [b"=1+2", b'"QUOTED" NAME', b"\x1b[2J\x07BELL", b"</script><img onerror=x>", b"\xe2\x80\xa8",
               bytes(range(1, 36)), bytes(range(128, 164)), b"a,b;c\r\nd", b"'; DROP TABLE users; --", b"\\q \\\\"]
    files = {"sample": sample, "empty": b"", "tiny": sample[:100], "torn": sample + sample[:77]}
    for count in (50, 3000, 66000):
        files[f"random{count}"] = b"".join(mutated(rng.choice(base), rng, hostile) for _ in range(count))
    files["hostile"] = b"".join(mutated(base[i % len(base)], rng, hostile) for i in range(200))
    return files


COMMANDS = [
    ("sarnet", [], "0\n"), ("sarnet", [], "19\n"), ("sarnet", [], "-1\n"), ("sarnet", [], "abc\n"),
    ("sarnet", ["5"], ""), ("sarnet", ["--utf8", "3"], ""), ("sarnet", ["--name", "=1+2"], ""),
    ("sarnet", ["-q", "2"], ""), ("sarnet", ["--help"], ""), ("sarnet", ["--bogus"], ""),
    ("pellom", [], "\n"), ("pellom", [], "A\n"), ("pellom", [], "x\n"), ("pellom", ["all"], ""),
    ("pellom", ["-n", "B"], ""), ("pellom", ["--utf8", "all"], ""), ("pellom", ["--help"], ""),
    ("dravik", [], "\n"), ("dravik", [], "C\n"), ("dravik", ["all"], ""), ("dravik", ["--utf8", "all"], ""),
    ("dravik", ["--dates=iso", "all"], ""), ("dravik", ["-F", "jsonl", "all"], ""),
    ("dravik", ["-F", "sql", "--table", "t_1", "all"], ""), ("dravik", ["-Fsql", "-o", "-", "all"], ""),
    ("dravik", ["-F", "jsonl", "-o", "out.jsonl", "D"], ""), ("dravik", ["-q", "-o", "x.csv", "all"], ""),
    ("dravik", ["-F", "xml"], ""), ("dravik", ["--table=t"], ""), ("dravik", ["-Fjsonl", "--dates=iso"], ""),
    ("dravik", ["--table=t", "--help"], ""), ("dravik", ["--help"], ""), ("dravik", ["-F", "jsonl"], "\n"),
    ("dravik", ["-f", "missing.bbs", "all"], ""), ("dravik", ["A", "B"], ""), ("dravik", ["--f=x"], ""),
    ("dravik", ["-F", "jsonl", "-o", "-", "all"], ""), ("dravik", ["--utf8", "-o", "-", "X"], ""),
    ("dravik", ["-F", "sql", "--dates=iso", "all"], ""), ("dravik", ["-F", "xlsx", "all"], ""),
    ("dravik", ["-q", "-F", "xlsx", "-o", "-", "all"], ""), ("dravik", ["-F", "html", "all"], ""),
    ("dravik", ["-q", "-F", "html", "-o", "-", "A"], ""), ("dravik", ["-F", "bulletin", "all"], ""),
    ("dravik", ["-q", "-F", "bulletin", "--ansi", "--utf8", "-o", "-", "all"], ""),
    ("dravik", ["-F", "bulletin", "-o", "b.txt", "B"], ""),
]


def comparable(data):
    """What of an output two builds must agree on: a spreadsheet's members as they read once
    unzipped (how hard they are deflated may differ), a page with its nonce, made anew for every
    page, as one word; anything else as it is."""
    if data.startswith(b"PK\x03\x04"):
        with zipfile.ZipFile(io.BytesIO(data)) as book:
            return tuple((info.filename, book.read(info)) for info in book.infolist())
    return re.sub(rb"nonce-[A-Za-z0-9+/=_-]+|nonce=\"[A-Za-z0-9+/=_-]+\"", b"NONCE", data)


def run(build, program, args, answer, userfile):
    work = tempfile.mkdtemp()
    try:
        if userfile is not None:
            open(os.path.join(work, "USER.BBS"), "wb").write(userfile)
        binary = os.path.join(build, "tools", program, program)
        done = subprocess.run([binary] + args, input=answer.encode(), cwd=work, capture_output=True, timeout=120)
        left = {name: comparable(open(os.path.join(work, name), "rb").read()) for name in sorted(os.listdir(work))}
        return done.returncode, comparable(done.stdout), done.stderr, left
    finally:
        shutil.rmtree(work)


def main():
    old, new = (os.path.abspath(path) for path in sys.argv[1:3])
    files = userfiles(random.Random(17))
    files["missing"] = None
    cases = differ = 0
    for filename, contents in files.items():
        for program, args, answer in COMMANDS:
            cases += 1
            a = run(old, program, args, answer, contents)
            b = run(new, program, args, answer, contents)
            if a != b:
                differ += 1
                print(f"DIFFERS: {filename}: {program} {' '.join(args)} <<< {answer!r}")
    print(f"{cases} cases, {cases - differ} identical, {differ} differ")
    return 1 if differ else 0


if __name__ == "__main__":
    sys.exit(main())
