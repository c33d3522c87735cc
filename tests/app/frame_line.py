#!/usr/bin/env python3
"""Checks a screenshot of the main window for the frame of the group "操作":
its top line runs across the box at about half the caption's height, nothing
is drawn above it, the caption stands in a gap of the line at the left, and
the left line runs down from the top line.
Usage: frame_line.py SCREENSHOT.ppm (binary PPM of the whole window)"""
import sys

CLIENT_HEIGHT = 806             # the menu bar takes the rest of the window
BOX_X, BOX_Y, BOX_WIDTH = 344, 16, 208  # "操作" in the client area
FIRST_CHILD_Y = 14              # the group "转换" starts there inside the box
CAPTION_END = 40                # the caption lies left of this, right of x 5


def read_ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    fields, at = [], 0
    while len(fields) < 4:  # P6, width, height, maximum; comments never occur here
        while data[at:at + 1].isspace():
            at += 1
        end = at
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[at:end])
        at = end
    if fields[0] != b"P6" or fields[3] != b"255":
        sys.exit(f"{path}: not an 8-bit binary PPM")
    width, height = int(fields[1]), int(fields[2])
    pixels = data[at + 1:]

    def gray(x, y):
        i = 3 * (y * width + x)
        return (pixels[i] + pixels[i + 1] + pixels[i + 2]) // 3

    return width, height, gray


def main():
    width, height, gray = read_ppm(sys.argv[1])
    menu_bar = height - CLIENT_HEIGHT
    left, top = BOX_X, BOX_Y + menu_bar
    face = gray(left + BOX_WIDTH // 2, top)  # the box's top row is the face colour

    def is_line(x, y):
        return gray(x, y) <= face - 40

    across = range(left + CAPTION_END, left + BOX_WIDTH - 3)
    rows = [y for y in range(top, top + FIRST_CHILD_Y) if all(is_line(x, y) for x in across)]
    if len(rows) != 1:
        sys.exit(f"expected one top line in the first {FIRST_CHILD_Y} rows of the box, found {len(rows)}"
                 f" (face colour {face})")
    line = rows[0]
    row = line - top
    if not 2 <= row <= 10:
        sys.exit(f"the top line is at row {row} of the box, not at about half the caption's height")
    above = [y - top for y in range(top, line) for x in across if abs(gray(x, y) - face) > 8]
    if above:
        sys.exit(f"something is drawn above the top line, in row {above[0]} of the box")
    if not all(is_line(x, line) for x in range(left, left + 5)):
        sys.exit("the top line does not start at the box's left edge")
    caption = range(left + 5, left + CAPTION_END)
    if all(is_line(x, line) for x in caption):
        sys.exit("the top line runs through the caption")
    if not any(gray(x, y) < 100 for y in range(top, top + FIRST_CHILD_Y) for x in caption):
        sys.exit("no caption ink at the left of the top line")
    if not all(is_line(left, y) for y in range(line, line + 30)):
        sys.exit("the left line does not run down from the top line")
    print(f"操作: top line at row {row} of the box (gray {gray(left + 100, line)} on face {face}),"
          f" caption in its gap at the left")


main()
