#!/usr/bin/env python3
"""The ANSI bulletin of the bundled sample as a caller's 80x25 terminal shows it: dravik makes
the file, the terminal emulator pyte plays its bytes (code page 437) on a screen of 80 columns
and 25 lines, and the screen is drawn as an SVG picture in the VGA's colours, each word in its
cells. The picture kept in
docs/ must be that drawing, so that it never shows an older bulletin; the whole bulletin must
be on the screen, its title on the top lines and the last line left for the board's prompt.

usage: bulletin_picture.py DRAVIK SAMPLE PICTURE [--write]
--write puts the drawing in PICTURE instead of comparing. Exit 77 (skipped) without pyte."""
import os
import shutil
import subprocess
import sys
import tempfile

try:
    import pyte
except ImportError:
    print("SKIPPED: python3-pyte, the terminal emulator that draws the picture, is not installed")
    sys.exit(77)

COLUMNS, LINES = 80, 25
CELL_WIDTH, CELL_HEIGHT = 9, 16
# The VGA's sixteen colours, as a DOS terminal shows ANSI's eight and their bright forms.
NORMAL = {"black": "#000000", "red": "#aa0000", "green": "#00aa00", "brown": "#aa5500", "blue": "#0000aa",
          "magenta": "#aa00aa", "cyan": "#00aaaa", "white": "#aaaaaa", "default": "#aaaaaa"}
BRIGHT = {"black": "#555555", "red": "#ff5555", "green": "#55ff55", "brown": "#ffff55", "blue": "#5555ff",
          "magenta": "#ff55ff", "cyan": "#55ffff", "white": "#ffffff", "default": "#ffffff"}


def bulletin(dravik, sample):
    work = tempfile.mkdtemp(prefix="vornpicture-")
    try:
        shutil.copy(sample, os.path.join(work, "USER.BBS"))
        subprocess.run([dravik, "-q", "--ansi", "-F", "bulletin", "all"], cwd=work, check=True)
        with open(os.path.join(work, "BULLETIN.TXT"), "rb") as f:
            return f.read()
    finally:
        shutil.rmtree(work, ignore_errors=True)


def escaped(text):
    return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


def drawing(screen):
    """The screen as SVG: a black ground, and each word of one colour where it stands, as wide as
    its cells."""
    width, height = COLUMNS * CELL_WIDTH, LINES * CELL_HEIGHT
    out = ['<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d" role="img">'
           % (width, height, width, height),
           "<title>The sample's ANSI bulletin on an 80x25 terminal</title>",
           '<rect width="100%" height="100%" fill="#000000"/>',
           '<g font-family="DejaVu Sans Mono, Consolas, monospace" font-size="14">']
    for y in range(LINES):
        line = screen.buffer[y]
        colours = [(BRIGHT if line[x].bold else NORMAL)[line[x].fg] for x in range(COLUMNS)]
        x = 0
        while x < COLUMNS:
            if line[x].data == " ":
                x += 1
                continue
            end = x
            while end < COLUMNS and line[end].data != " " and colours[end] == colours[x]:
                end += 1
            word = "".join(line[i].data for i in range(x, end))
            out.append('<text x="%d" y="%d" fill="%s" textLength="%d">%s</text>'
                       % (x * CELL_WIDTH, y * CELL_HEIGHT + 12, colours[x], (end - x) * CELL_WIDTH, escaped(word)))
            x = end
    out += ["</g>", "</svg>", ""]
    return "\n".join(out)


def main():
    dravik, sample, picture = os.path.abspath(sys.argv[1]), sys.argv[2], sys.argv[3]
    write = "--write" in sys.argv[4:]
    screen = pyte.Screen(COLUMNS, LINES)
    pyte.Stream(screen).feed(bulletin(dravik, sample).decode("cp437"))
    failures = []
    if "THE BOARD'S CALLERS" not in screen.display[1]:
        failures.append("the title is not on the screen's second line: %r" % screen.display[1])
    if screen.cursor.y != LINES - 1 or screen.cursor.x != 0:
        failures.append("the board's prompt would not start on the last line, but at %d,%d"
                        % (screen.cursor.y, screen.cursor.x))
    made = drawing(screen)
    if write:
        with open(picture, "w", encoding="utf-8") as f:
            f.write(made)
    else:
        with open(picture, encoding="utf-8") as f:
            if f.read() != made:
                failures.append("%s is not the sample's bulletin as it is now: run this test with --write "
                                "(tests/bulletin_picture.py DRAVIK SAMPLE PICTURE --write)" % picture)
    print("\n".join(screen.display))
    for failure in failures:
        print("FAIL: " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
