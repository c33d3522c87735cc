#!/usr/bin/python3
"""Finds the window in a screenshot of a desktop and checks its frame: the
window is the one light rectangle on the dark desktop, its title bar holds
one box at its right (the close box, no minimise or maximise box) and a
title in its middle; with SIZE, the window is that size (its logical size
times the scale, within a pixel).
Usage: frame_boxes.py SCREENSHOT.png SCALE [WIDTHxHEIGHT]"""
import subprocess
import sys


def read_image(path):
    ppm = subprocess.run(["convert", path, "-depth", "8", "ppm:-"], capture_output=True, check=True).stdout
    fields, at = [], 0
    while len(fields) < 4:  # P6, width, height, maximum
        while ppm[at:at + 1].isspace():
            at += 1
        end = at
        while not ppm[end:end + 1].isspace():
            end += 1
        fields.append(ppm[at:end])
        at = end
    width, height = int(fields[1]), int(fields[2])
    return width, height, ppm[at + 1:]


def find_window(path, scale):
    """The window's left, top, right and bottom pixels in the screenshot, and
    a reader of gray levels."""
    width, height, pixels = read_image(path)

    def rgb(x, y):
        i = 3 * (y * width + x)
        return pixels[i], pixels[i + 1], pixels[i + 2]

    def gray(x, y):
        return sum(rgb(x, y)) // 3

    def light(x, y):
        r, g, b = rgb(x, y)
        return min(r, g, b) > 170 and max(r, g, b) - min(r, g, b) < 40

    # the window: the rows and columns where the light pixels are many
    step = 2
    rows = [y for y in range(0, height, step) if sum(light(x, y) for x in range(0, width, 4)) > 40 / scale]
    if not rows:
        sys.exit(f"{path}: no window on the desktop")
    top, bottom = rows[0], rows[-1]
    middle = (top + bottom) // 2
    columns = [x for x in range(width) if light(x, middle)]
    left, right = columns[0], columns[-1]
    # the exact top edge: the first light row at the window's middle column
    centre = (left + right) // 2
    top = next(y for y in range(max(0, top - step), bottom) if light(centre, y) or light(centre + 3, y))
    bottom = next(y for y in range(min(height - 1, bottom + step), top, -1) if light(centre, y) or light(centre + 3, y))
    return left, top, right, bottom, gray


def main():
    path, scale = sys.argv[1], float(sys.argv[2])
    left, top, right, bottom, gray = find_window(path, scale)
    found = f"window at {left},{top}, {right - left + 1}x{bottom - top + 1} px"
    if len(sys.argv) > 3:
        w, h = (round(int(v) * scale) for v in sys.argv[3].split("x"))
        if abs(right - left + 1 - w) > 2 or abs(bottom - top + 1 - h) > 2:
            sys.exit(f"{path}: expected the window {w}x{h} px, found {found}")

    # the title bar's band, below its top edge, above the menu bar's text
    band = range(top + round(3 * scale), top + round(33 * scale))
    face = sorted(gray(x, y) for y in band for x in range(left + 2, right - 2, 7))[len(band) * (right - left) // 14]
    ink_columns = [x for x in range(left + 1, right) if any(gray(x, y) < face - 60 for y in band)]

    def clusters(xs, gap):
        out = []
        for x in xs:
            if out and x - out[-1][1] <= gap:
                out[-1][1] = x
            else:
                out.append([x, x])
        return out

    groups = clusters(ink_columns, round(4 * scale))
    width_px = right - left
    at_right = [g for g in groups if g[0] > left + 0.7 * width_px]
    in_middle = [g for g in groups if left + 0.25 * width_px < g[0] < left + 0.7 * width_px]
    said = (f"{found}; title bar ink in columns "
            f"{', '.join(f'{a - left}-{b - left}' for a, b in groups)} (face {face})")
    if len(at_right) != 1:
        sys.exit(f"{path}: expected one box at the title bar's right, found {len(at_right)}: {said}")
    if right - at_right[0][1] > 40 * scale:
        sys.exit(f"{path}: the box at the right stands away from the window's edge: {said}")
    if not in_middle:
        sys.exit(f"{path}: no title in the middle of the title bar: {said}")
    print(f"one box at the right of the title bar: {said}")


if __name__ == "__main__":
    main()
