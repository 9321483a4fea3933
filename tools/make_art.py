#!/usr/bin/env python3
"""Builds the door's default artwork.

  python3 tools/make_art.py            writes art/VORLIN.ANS and art/VOEDIT.ANS
  python3 tools/make_art.py --cpp      prints the logo and picture tables for
                                       liner/artwork.cpp

Everything is code page 437. The wall screen keeps rows 2-21, columns 1-50
empty for the wall, puts the top-ten panel at columns 57-78 of rows 3-12,
leaves room for the line count (row 19, last digit in column 78) and the
writers' share (row 20, last digit in column 56, then "%"), and writes only
rows 1-24 without ever touching column 80 of row 24, so nothing scrolls.
The editor screen leaves row 12, columns 16-64 for the door's input field.
"""
import os
import sys

ESC = "\x1b"

# ---------------------------------------------------------------- helpers

def cp437(text):
    """Unicode text of the artwork -> code page 437 bytes."""
    return text.encode("cp437")


class Screen:
    """An 80 x 24 grid of (character, attribute) cells, later sent as ANSI."""

    def __init__(self):
        self.cells = [[(" ", 7) for _ in range(80)] for _ in range(24)]

    def put(self, col, row, text, attr):
        for i, ch in enumerate(text):
            c = col + i
            if 1 <= c <= 80 and 1 <= row <= 24:
                self.cells[row - 1][c - 1] = (ch, attr)

    def ansi(self):
        """Rows separated by CR LF, blanks on black skipped with cursor-forward,
        the last row without a line end (a line end there would scroll)."""
        out = [ESC + "[0m" + ESC + "[2J" + ESC + "[H"]
        cur = 7
        for r, row in enumerate(self.cells):
            last = 80
            while last > 0 and row[last - 1] == (" ", 7):
                last -= 1
            c = 0
            while c < last:
                ch, attr = row[c]
                if ch == " " and (attr & 0x70) == 0:
                    run = c
                    while run < last and row[run][0] == " " and (row[run][1] & 0x70) == 0:
                        run += 1
                    n = run - c
                    out.append(" " * n if n < 4 else ESC + "[%dC" % n)
                    c = run
                    continue
                if attr != cur:
                    out.append(sgr(attr))
                    cur = attr
                out.append(ch)
                c += 1
            if r < 23:
                out.append("\r\n")
        out.append(sgr(7) if cur != 7 else "")
        return "".join(out)


ANSI_COLOUR = [0, 4, 2, 6, 1, 5, 3, 7]


def sgr(attr):
    fg = attr & 7
    parts = ["0"]
    if attr & 8:
        parts.append("1")
    if attr & 0x80:
        parts.append("5")
    parts.append(str(30 + ANSI_COLOUR[fg]))
    parts.append(str(40 + ANSI_COLOUR[(attr >> 4) & 7]))
    return ESC + "[" + ";".join(parts) + "m"


# ---------------------------------------------------------------- wall screen

def wall_screen():
    s = Screen()
    H, V = "\u2550", "\u2551"
    # Row 1: the heading. The title flash writes VORLIN at column 17 and V1.10
    # at column 30, so the same words stand there already.
    s.put(1, 1, H * 15, 8)
    s.put(16, 1, " ", 7)
    s.put(17, 1, "VORLIN", 15)
    s.put(23, 1, " \u00b7\u00b7\u00b7\u00b7\u00b7 ", 8)
    s.put(30, 1, "V1.10", 15)
    s.put(35, 1, " " + H * 15, 8)
    s.put(51, 1, "\u2566", 8)
    s.put(52, 1, H * 27, 8)
    # The wall's own column: a rule beside the text area.
    for row in range(2, 22):
        s.put(51, row, V, 8)
    # The top-ten panel: a heading on row 2, places 1 to 10 on rows 3 to 12.
    s.put(53, 2, "\u2219 ", 8)
    s.put(55, 2, "TOP TEN WRiTERS", 11)
    s.put(71, 2, " \u2219\u2219\u2219\u2219\u2219\u2219", 8)
    for place in range(1, 11):
        s.put(53, place + 2, "%2d" % place, 3 if place > 1 else 11)
        s.put(55, place + 2, "\u00b7", 8)
    s.put(52, 13, "\u2500" * 27, 8)
    # The menu keys.
    keys = [("Y", "write a line"), ("W", "who wrote what"), ("I", "info & help"), ("N", "leave the wall")]
    for i, (key, text) in enumerate(keys):
        row = 14 + i
        s.put(53, row, "[", 8)
        s.put(54, row, key, 15)
        s.put(55, row, "]", 8)
        s.put(57, row, text, 7)
    s.put(52, 18, "\u2500" * 27, 8)
    # Row 19: the line count, last digit in column 78.
    s.put(53, 19, "lines on the wall", 3)
    s.put(70, 19, "\u00b7\u00b7\u00b7", 8)
    # Row 20: the writers' share, last digit in column 56, "%" in column 57.
    s.put(53, 20, "", 7)
    s.put(57, 20, "%", 7)
    s.put(59, 20, "of callers wrote", 3)
    # Bottom frame and the key line.
    s.put(1, 22, H * 50, 8)
    s.put(51, 22, "\u2569", 8)
    s.put(52, 22, H * 27, 8)
    line = [("Y", "es, write"), ("N", "o, leave"), ("W", "ho wrote"), ("I", "nfo")]
    col = 3
    for key, rest in line:
        s.put(col, 23, key, 15)
        s.put(col + 1, 23, rest, 7)
        col += 1 + len(rest) + 4
    s.put(54, 23, "vorlin \u00b7 one-line wall", 8)
    return s


def edit_screen():
    s = Screen()
    H = "\u2550"
    s.put(12, 8, "\u2554" + H * 55 + "\u2557", 8)
    s.put(12, 9, "\u2551", 8)
    s.put(68, 9, "\u2551", 8)
    s.put(27, 9, "write your line on the wall", 11)
    s.put(12, 10, "\u255f" + "\u2500" * 55 + "\u2562", 8)
    for row in (11, 12, 13):
        s.put(12, row, "\u2551", 8)
        s.put(68, row, "\u2551", 8)
    # Row 12, columns 16 to 64: the door's quotes and dots.
    s.put(12, 14, "\u255a" + H * 55 + "\u255d", 8)
    s.put(15, 16, "Enter", 15)
    s.put(21, 16, "stores the line", 7)
    s.put(38, 16, "Esc", 15)
    s.put(42, 16, "cancels", 7)
    s.put(51, 16, "Backspace", 15)
    s.put(61, 16, "erases", 7)
    s.put(21, 18, "at most 47 characters \u00b7 be nice to each other", 8)
    return s


# ---------------------------------------------------------------- logo

LOGO = [
    "   \u00b0   .    o        .       O     \u00b0      .        o       .    \u00b0      O   .",
    "             __   __   ______   ______   __      __   __   __",
    "            |%%| |%%| |%%%%%%| |%%%%%%\\ |%%|    |%%| |%%\\ |%%|     o",
    "            |%%| |%%| |%%||%%| |%%|_|%%||%%|    |%%| |%%%\\|%%|   \u00b0   .",
    "             \\%%\\|%%| |%%||%%| |%%%%%%: |%%|    |%%| |%%|\\%%%|       :",
    "              \\%%%%%| |%%|_%%| |%%| \\%%\\|%%|___ |%%| |%%| \\%%|    O",
    "               \\%%%%| :%%%%%%: |%%|  \\%%\\%%%%%%||%%| |%%|  \\%|  . :\u2502",
]


def logo_lines():
    lines = ["@X07" + LOGO[0]] + LOGO[1:]
    # The separator: dark-grey double rules with small light-grey pieces of
    # the letters' lower edge.
    H = "\u2550"
    sep = (" @X08" + H * 14 + "@X07\\_|" + "@X08" + H * 6 + "@X07:_:" + "@X08" + H * 6 + "@X07|_|" +
           "@X08" + H * 12 + "@X07|_|" + "@X08" + H * 5 + "@X07|_|" + "@X08" + H * 6 + "@X07\\_|" +
           "@X08" + H * 7 + "@X07")
    return lines, sep


# ---------------------------------------------------------------- picture
# A dusk over the sea: stars, a sun half under the horizon between two dark
# mountains, its red trail on the water and a brown shore.

PALETTE = {"a": "03", "b": "04", "c": "06", "d": "07", "e": "08", "f": "0B",
           "g": "0C", "h": "0F", "i": "38", "j": "3B", "k": "68", "l": "6C"}
LIGHT, MEDIUM, DARK, FULL = "\u2591", "\u2592", "\u2593", "\u2588"
LOWER, LEFT, RIGHT, UPPER = "\u2584", "\u258c", "\u2590", "\u2580"
SQUARE, DOT = "\u25a0", "\u2219"


def picture():
    W, Hh = 50, 20
    ch = [[" "] * W for _ in range(Hh)]
    col = [["d"] * W for _ in range(Hh)]
    stars = [(0, 4), (0, 19), (0, 33), (0, 46), (1, 11), (1, 27), (1, 40), (2, 2), (2, 16),
             (2, 36), (3, 8), (3, 44), (4, 13), (4, 38)]
    for i, (r, c) in enumerate(stars):
        ch[r][c] = DOT if i % 3 else SQUARE
        col[r][c] = "h" if i % 2 else "d"
    # Sky: a cyan glow growing towards the horizon (rows 5-9).
    for r in range(5, 10):
        for c in range(W):
            if r == 5:
                if c % 4 == 1:
                    ch[r][c], col[r][c] = LIGHT, "a"
            elif r == 6:
                ch[r][c], col[r][c] = (LIGHT if c % 2 else " "), "a"
            elif r == 7:
                ch[r][c], col[r][c] = MEDIUM, "a"
            elif r == 8:
                ch[r][c], col[r][c] = MEDIUM, "i"
            else:
                ch[r][c], col[r][c] = LIGHT, "j"
    # The sun: an ellipse centred on column 25, row 10 (half under the horizon).
    for r in range(3, 10):
        for c in range(W):
            dx, dy = (c - 24.5) / 2.0, (r - 10.0)
            d = (dx * dx + dy * dy) ** 0.5
            if d < 3.6:
                ch[r][c], col[r][c] = FULL, "g"
            elif d < 5.0:
                ch[r][c], col[r][c] = MEDIUM, "l"
            elif d < 6.2:
                ch[r][c], col[r][c] = " ", "l"
            elif d < 6.9:
                ch[r][c], col[r][c] = LOWER if r < 6 else LIGHT, "c"
    # Mountains: dark silhouettes, lit brown on the side facing the sun.
    left = [5, 5, 6, 6, 7, 7, 6, 6, 7, 8, 8, 9]
    right = [9, 8, 8, 7, 6, 6, 7, 7, 6, 5, 6, 6, 7]
    for i, top in enumerate(left):
        for r in range(top, 10):
            lit = i + 1 < len(left) and left[i + 1] > r
            ch[r][i], col[r][i] = (MEDIUM, "k") if lit else (FULL, "e")
        ch[top][i], col[top][i] = LOWER, "e"
    for i, top in enumerate(right):
        c = W - len(right) + i
        for r in range(top, 10):
            lit = i > 0 and right[i - 1] > r
            ch[r][c], col[r][c] = (MEDIUM, "k") if lit else (FULL, "e")
        ch[top][c], col[top][c] = LOWER, "e"
    # The horizon and the sea (rows 10-16), with the sun's trail.
    for c in range(W):
        ch[10][c], col[10][c] = UPPER, ("g" if 19 <= c <= 30 else "f")
    for r in range(11, 17):
        for c in range(W):
            wave = (c * 7 + r * 11) % 9
            if wave < 3:
                ch[r][c], col[r][c] = LOWER if r % 2 else UPPER, "a"
            elif wave == 4 and r > 12:
                ch[r][c], col[r][c] = DOT, "f"
            else:
                ch[r][c], col[r][c] = LIGHT if (c + r) % 5 == 0 else " ", "a"
        width = 7 - (r - 11)
        for c in range(25 - width, 25 + width):
            if (c + r) % 3 == 0:
                continue
            inner = abs(c - 24.5) < width / 2
            ch[r][c] = UPPER if r % 2 else LOWER
            col[r][c] = "g" if inner else "b"
        if r in (12, 14):
            ch[r][24], col[r][24] = SQUARE, "h"
    # The shore (rows 17-19) with a few rocks.
    for r in range(17, 20):
        for c in range(W):
            if r == 17:
                ch[r][c], col[r][c] = (LOWER, "c") if (c // 5) % 3 else (LOWER, "e")
            else:
                ch[r][c] = DARK if (c + r) % 3 else MEDIUM
                col[r][c] = "c" if r == 19 or (c // 6) % 2 else "k"
    for r, c in [(18, 6), (18, 7), (18, 8), (18, 40), (18, 41)]:
        ch[r][c], col[r][c] = FULL, "e"
    ch[18][20], col[18][20] = SQUARE, "e"
    ch[19][33], col[19][33] = SQUARE, "e"

    def half(r, a, b):
        out, cur = [], None
        for c in range(a, b):
            if col[r][c] != cur:
                cur = col[r][c]
                out.append("@X" + PALETTE[cur])
            out.append(ch[r][c])
        return "".join(out)

    return [half(r, 0, 25) for r in range(Hh)], [half(r, 25, 50) for r in range(Hh)]


# ---------------------------------------------------------------- output

def cpp_literal(text):
    b = cp437(text)
    out, prev_hex = ['"'], False
    for byte in b:
        c = chr(byte)
        if byte >= 0x80 or byte < 0x20:
            out.append("\\x%02X" % byte)
            prev_hex = True
            continue
        if prev_hex and c in "0123456789abcdefABCDEF":
            out.append('" "')
        prev_hex = False
        out.append("\\\\" if c == "\\" else ('\\"' if c == '"' else c))
    out.append('"')
    return "".join(out)


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    if "--cpp" in sys.argv:
        lines, sep = logo_lines()
        print("const std::string_view kLogo[kLogoLines] = {")
        for line in lines:
            print("    " + cpp_literal(line) + ",")
        print("};")
        print("const std::string_view kLogoSeparator =\n    " + cpp_literal(sep) + ";")
        left, right = picture()
        for name, rows in (("kPictureLeft", left), ("kPictureRight", right)):
            print("const std::string_view %s[kPictureRows] = {" % name)
            for row in rows:
                print("    " + cpp_literal(row) + ",")
            print("};")
        return
    art = os.path.join(root, "art")
    os.makedirs(art, exist_ok=True)
    for name, screen in (("VORLIN.ANS", wall_screen()), ("VOEDIT.ANS", edit_screen())):
        with open(os.path.join(art, name), "wb") as f:
            f.write(cp437(screen.ansi()))


if __name__ == "__main__":
    main()
