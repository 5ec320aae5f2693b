#!/usr/bin/env python3
"""Writes the SVG sources of the program's icons, logo and splash image into
svg/ beside this script and renders each to ComicDesktop/Resources/<name>.png
with rsvg-convert (Debian package librsvg2-bin).

The rendered PNGs are committed, so building the program needs no renderer;
run this script only after changing a drawing:  python3 make_icons.py
"""

import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
SVG_DIR = os.path.join(HERE, "svg")
PNG_DIR = os.path.join(HERE, "..", "Resources")

# One palette for every drawing.
GREEN = "#2e8b57"
GREEN_DARK = "#1d5e3a"
BLUE = "#2f73c0"
BLUE_DARK = "#1f4f86"
RED = "#d64541"
RED_DARK = "#9e2a27"
ORANGE = "#f0932b"
ORANGE_DARK = "#b8661a"
YELLOW = "#f6c343"
YELLOW_DARK = "#c4921c"
SLATE = "#455a64"
SLATE_DARK = "#263238"
PAPER = "#fdfdfb"
PAPER_EDGE = "#78909c"
PURPLE = "#7b5ea7"
PURPLE_DARK = "#52397a"


def svg(body, w=32, h=32, vw=None, vh=None, defs=""):
    vw = vw or w
    vh = vh or h
    return (
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" '
        f'viewBox="0 0 {vw} {vh}">'
        + (f"<defs>{defs}</defs>" if defs else "")
        + body
        + "</svg>\n"
    )


def disc(fill, edge):
    return f'<circle cx="16" cy="16" r="14" fill="{fill}" stroke="{edge}" stroke-width="1.5"/>'


def stroke(d, color="#ffffff", width=3.2, extra=""):
    return (
        f'<path d="{d}" fill="none" stroke="{color}" stroke-width="{width}" '
        f'stroke-linecap="round" stroke-linejoin="round" {extra}/>'
    )


def page(x, y, w, h, fold=6, fill=PAPER, edge=PAPER_EDGE):
    """A sheet of paper with a folded top-right corner."""
    d = (
        f"M{x},{y} h{w - fold} l{fold},{fold} v{h - fold} h{-w} z"
    )
    corner = f"M{x + w - fold},{y} v{fold} h{fold}"
    return (
        f'<path d="{d}" fill="{fill}" stroke="{edge}" stroke-width="1.5" stroke-linejoin="round"/>'
        f'<path d="{corner}" fill="#e3e8eb" stroke="{edge}" stroke-width="1.2" stroke-linejoin="round"/>'
    )


def text_lines(x, y, w, n, gap=3.5, color="#b0bec5"):
    return "".join(
        f'<rect x="{x}" y="{y + i * gap}" width="{w if i % 3 != 2 else w * 0.65}" height="1.6" rx="0.8" fill="{color}"/>'
        for i in range(n)
    )


def arrow_head(points, color):
    return f'<polygon points="{points}" fill="{color}"/>'


def screen(inner):
    """A monitor with a stand, for the fit commands."""
    return (
        f'<rect x="2" y="4" width="28" height="20" rx="2.5" fill="{SLATE}" stroke="{SLATE_DARK}" stroke-width="1.2"/>'
        f'<rect x="4.5" y="6.5" width="23" height="15" rx="1" fill="#e8f1fa"/>'
        f'<rect x="12" y="24" width="8" height="3" fill="{SLATE}"/>'
        f'<rect x="8" y="27" width="16" height="2.5" rx="1.2" fill="{SLATE_DARK}"/>'
        + inner
    )


def double_arrow(x1, y1, x2, y2, color=BLUE, width=2.4, head=3.2):
    """A line with arrow heads at both ends (axis-aligned)."""
    body = stroke(f"M{x1},{y1} L{x2},{y2}", color, width)
    if y1 == y2:
        heads = arrow_head(f"{x1 - 1},{y1} {x1 + head},{y1 - head} {x1 + head},{y1 + head}", color)
        heads += arrow_head(f"{x2 + 1},{y2} {x2 - head},{y2 - head} {x2 - head},{y2 + head}", color)
    else:
        heads = arrow_head(f"{x1},{y1 - 1} {x1 - head},{y1 + head} {x1 + head},{y1 + head}", color)
        heads += arrow_head(f"{x2},{y2 + 1} {x2 - head},{y2 - head} {x2 + head},{y2 - head}", color)
    return body + heads


def circular_arrow(color, clockwise=True, width=3.2):
    """Three quarters of a circle ending in an arrow head, centred at (16, 16)."""
    if clockwise:
        arc = "M26,16 A10,10 0 1 1 16,6"
        head = arrow_head("16,1.5 21.5,6 16,10.5", color)
    else:
        arc = "M6,16 A10,10 0 1 0 16,6"
        head = arrow_head("16,1.5 10.5,6 16,10.5", color)
    return stroke(arc, color, width) + head


def tray(color=SLATE):
    return stroke("M5,19 V26 H27 V19", color, 3)


def gear_path(cx, cy, r_out, r_in, teeth):
    import math

    pts = []
    for i in range(teeth * 4):
        a = 2 * math.pi * i / (teeth * 4) - math.pi / 2
        r = r_out if i % 4 in (0, 1) else r_in
        pts.append(f"{cx + r * math.cos(a):.2f},{cy + r * math.sin(a):.2f}")
    return "M" + " L".join(pts) + " Z"


def star_points(cx, cy, r_out, r_in, spikes):
    import math

    pts = []
    for i in range(spikes * 2):
        a = math.pi * i / spikes - math.pi / 2
        r = r_out if i % 2 == 0 else r_in
        pts.append(f"{cx + r * math.cos(a):.1f},{cy + r * math.sin(a):.1f}")
    return " ".join(pts)


def mark_body():
    """The product mark on a 256 x 256 canvas: a white speech balloon whose
    tail makes it a "Q", with a yellow burst behind it."""
    outline = "#134a2c"
    balloon = '<ellipse cx="118" cy="128" rx="84" ry="72"/><path d="M146,186 L204,230 L186,168 Z"/>'
    return (
        f'<polygon points="{star_points(190, 70, 50, 26, 9)}" fill="{YELLOW}" '
        f'stroke="{YELLOW_DARK}" stroke-width="4" stroke-linejoin="round"/>'
        f'<g fill="{outline}" stroke="{outline}" stroke-width="16" stroke-linejoin="round">{balloon}</g>'
        f'<g fill="#ffffff">{balloon}</g>'
        '<ellipse cx="118" cy="128" rx="40" ry="34" fill="none" stroke="#1d5e3a" stroke-width="20"/>'
        '<path d="M136,146 L166,174" stroke="#1d5e3a" stroke-width="20" stroke-linecap="round"/>'
    )


def logo_mark(size):
    return svg(
        '<rect x="4" y="4" width="248" height="248" rx="52" fill="url(#bg)" stroke="#134a2c" stroke-width="6"/>'
        + mark_body(),
        size,
        size,
        256,
        256,
        defs='<linearGradient id="bg" x1="0" y1="0" x2="0" y2="1">'
        '<stop offset="0" stop-color="#3aa86b"/><stop offset="1" stop-color="#1d6e42"/></linearGradient>',
    )


def splash():
    return svg(
        '<rect width="520" height="300" fill="url(#sky)"/>'
        # halftone dots along the bottom, the printed-comic look
        + "".join(
            f'<circle cx="{x}" cy="{y}" r="{2 + (y - 200) / 25:.1f}" fill="#ffffff" opacity="0.12"/>'
            for y in range(210, 300, 18)
            for x in range(10 + (y // 18 % 2) * 9, 520, 18)
        )
        + '<g transform="translate(28,56) scale(0.72)">'
        + mark_body()
        + "</g>"
        '<text x="236" y="146" font-family="DejaVu Sans" font-weight="bold" font-size="40" '
        'fill="#ffffff" stroke="#134a2c" stroke-width="1.5">Quorvanta</text>'
        '<text x="238" y="178" font-family="DejaVu Sans" font-size="17" fill="#e8f5e9">'
        "Comic reader and organiser</text>"
        '<rect x="238" y="192" width="236" height="4" rx="2" fill="#f6c343"/>',
        520,
        300,
        defs='<linearGradient id="sky" x1="0" y1="0" x2="0" y2="1">'
        '<stop offset="0" stop-color="#3aa86b"/><stop offset="1" stop-color="#154d2e"/></linearGradient>',
    )


def book_spines(specs):
    out = ""
    for x, w, h, fill, edge in specs:
        out += (
            f'<rect x="{x}" y="{27 - h}" width="{w}" height="{h}" rx="1" fill="{fill}" stroke="{edge}" stroke-width="1.2"/>'
            f'<rect x="{x + 1.2}" y="{27 - h + 3}" width="{w - 2.4}" height="1.5" fill="#ffffff" opacity="0.7"/>'
        )
    return out


def archive_file(color, edge, stripes):
    body = page(6, 2, 20, 28)
    body += f'<rect x="12" y="2.8" width="6" height="26.5" fill="{color}" stroke="{edge}" stroke-width="1"/>'
    for i in range(stripes):
        y = 5 + i * 3.3
        body += f'<rect x="{12 if i % 2 else 15}" y="{y}" width="3" height="1.8" fill="#ffffff" opacity="0.85"/>'
    body += f'<rect x="11.5" y="20" width="7" height="6" rx="1.2" fill="{color}" stroke="{edge}" stroke-width="1.2"/>'
    body += '<rect x="13.5" y="22" width="3" height="2" fill="#ffffff"/>'
    return body


ICONS = {
    # pages and layout
    "1": svg(page(8, 3, 16, 26, 5) + text_lines(11, 11, 10, 4)),
    "2": svg(page(2, 5, 13, 22, 4) + page(17, 5, 13, 22, 4) + text_lines(4.5, 12, 7, 3) + text_lines(19.5, 12, 7, 3)),
    "Browse": svg(
        "".join(
            f'<rect x="{3 + c * 9.5}" y="{4 + r * 13}" width="7.5" height="11" rx="1" fill="{PAPER}" stroke="{PAPER_EDGE}" stroke-width="1.3"/>'
            f'<rect x="{4.5 + c * 9.5}" y="{6 + r * 13}" width="4.5" height="4" fill="{BLUE if (r + c) % 2 else GREEN}"/>'
            for r in range(2)
            for c in range(3)
        )
    ),
    # navigation
    "Back": svg(disc(GREEN, GREEN_DARK) + stroke("M22,16 H10 M15,10 L9,16 L15,22")),
    "Forward": svg(disc(GREEN, GREEN_DARK) + stroke("M10,16 H22 M17,10 L23,16 L17,22")),
    "ForwardNext": svg(disc(BLUE, BLUE_DARK) + stroke("M8,10 L14,16 L8,22 M15,10 L21,16 L15,22") + stroke("M24,10 V22")),
    "Up": svg(stroke("M6,21 L16,11 L26,21", SLATE, 4.5)),
    "Down": svg(stroke("M6,11 L16,21 L26,11", SLATE, 4.5)),
    "Home": svg(
        f'<path d="M16,3 L2.5,15.5 H7 V28 H25 V15.5 H29.5 Z" fill="{ORANGE}" stroke="{ORANGE_DARK}" stroke-width="1.5" stroke-linejoin="round"/>'
        '<rect x="13" y="18" width="6" height="10" fill="#ffffff"/>'
        f'<rect x="21.5" y="5" width="3.5" height="7" fill="{ORANGE_DARK}"/>'
    ),
    # files and folders
    "Open": svg(
        f'<path d="M2,7 H11 L14,10 H26 V26 H2 Z" fill="{YELLOW_DARK}" stroke="{YELLOW_DARK}" stroke-width="1.2" stroke-linejoin="round"/>'
        f'<path d="M5,14 H31 L27,27 H2 Z" fill="{YELLOW}" stroke="{YELLOW_DARK}" stroke-width="1.5" stroke-linejoin="round"/>'
    ),
    "File": svg(page(6, 2, 20, 28) + text_lines(9.5, 12, 13, 5)),
    "FileImage": svg(
        page(6, 2, 20, 28)
        + f'<rect x="9" y="11" width="14" height="14" fill="#dbeefb" stroke="{BLUE}" stroke-width="1"/>'
        + f'<circle cx="19" cy="15" r="2" fill="{YELLOW}"/>'
        + f'<path d="M9.5,24.5 L14,17.5 L17,21 L19,19 L22.5,24.5 Z" fill="{GREEN}"/>'
    ),
    "FileZip": svg(archive_file(GREEN, GREEN_DARK, 5)),
    "FileRar": svg(archive_file(PURPLE, PURPLE_DARK, 5)),
    "Save": svg(
        f'<path d="M4,4 H24 L28,8 V28 H4 Z" fill="{BLUE}" stroke="{BLUE_DARK}" stroke-width="1.5" stroke-linejoin="round"/>'
        '<rect x="9" y="4" width="13" height="8" fill="#e3edf7"/>'
        f'<rect x="17.5" y="5.5" width="3" height="5" fill="{BLUE_DARK}"/>'
        '<rect x="8" y="17" width="16" height="11" fill="#ffffff"/>'
        + text_lines(10, 20, 12, 2, 3.5)
    ),
    "Export": svg(
        page(3, 3, 18, 26)
        + text_lines(6, 12, 9, 4)
        + stroke("M15,18 H27", GREEN, 3.4)
        + arrow_head("31,18 25,12.5 25,23.5", GREEN)
    ),
    "In": svg(tray() + stroke("M16,3 V17", GREEN, 3.6) + arrow_head("16,22 9.5,14.5 22.5,14.5", GREEN)),
    "Out": svg(tray() + stroke("M16,21 V8", BLUE, 3.6) + arrow_head("16,2.5 9.5,10 22.5,10", BLUE)),
    # libraries and bookmarks
    "Libraries": svg(
        book_spines([
            (3, 5, 20, RED, RED_DARK),
            (8.5, 6, 23, BLUE, BLUE_DARK),
            (15, 5, 18, GREEN, GREEN_DARK),
            (20.5, 6, 21, ORANGE, ORANGE_DARK),
        ])
        + f'<rect x="1.5" y="27" width="29" height="3" rx="1" fill="{SLATE}"/>'
        + f'<rect x="26" y="9" width="4" height="18" rx="1" fill="{PURPLE}" stroke="{PURPLE_DARK}" stroke-width="1.2" transform="rotate(12 28 27)"/>'
    ),
    "Library": svg(
        book_spines([
            (4, 7, 22, BLUE, BLUE_DARK),
            (12.5, 7, 19, GREEN, GREEN_DARK),
            (21, 7, 23, RED, RED_DARK),
        ])
        + f'<rect x="2" y="27" width="28" height="3" rx="1" fill="{SLATE}"/>'
    ),
    "Bookmark": svg(
        f'<path d="M8,2.5 H24 V29 L16,22 L8,29 Z" fill="{RED}" stroke="{RED_DARK}" stroke-width="1.5" stroke-linejoin="round"/>'
        '<path d="M11.5,6 H20.5" stroke="#ffffff" stroke-width="1.8" stroke-linecap="round" opacity="0.8"/>'
    ),
    "New": svg(disc(GREEN, GREEN_DARK) + stroke("M16,9 V23 M9,16 H23", width=3.6)),
    "Delete": svg(disc(RED, RED_DARK) + stroke("M9,16 H23", width=3.6)),
    "Update": svg(
        page(3, 3, 18, 26)
        + text_lines(6, 11, 10, 4)
        + '<g transform="rotate(45 22 18)">'
        f'<rect x="19" y="6" width="6" height="17" fill="{ORANGE}" stroke="{ORANGE_DARK}" stroke-width="1.2"/>'
        f'<rect x="19" y="3.5" width="6" height="3" fill="{RED}" stroke="{RED_DARK}" stroke-width="1"/>'
        f'<polygon points="19,23 25,23 22,28.5" fill="#f3d9b1" stroke="{ORANGE_DARK}" stroke-width="1"/>'
        "</g>"
    ),
    "Revert": svg(
        stroke("M8,12 H20 A7,7 0 0 1 20,26 H12", BLUE, 3.6) + arrow_head("2.5,12 10,5.5 10,18.5", BLUE)
    ),
    "Refresh": svg(circular_arrow(GREEN)),
    "RotateRight": svg(page(11, 12, 11, 15, 3) + circular_arrow(BLUE, True, 2.8)),
    "RotateLeft": svg(page(10, 12, 11, 15, 3) + circular_arrow(BLUE, False, 2.8)),
    "Information": svg(
        disc(BLUE, BLUE_DARK) + '<circle cx="16" cy="9.5" r="2.2" fill="#ffffff"/>' + stroke("M16,14.5 V23", width=3.8)
    ),
    "Magnify": svg(
        '<circle cx="13" cy="13" r="9" fill="#dbeefb" stroke="#37474f" stroke-width="3"/>'
        + stroke("M19.5,19.5 L28,28", SLATE_DARK, 5)
        + '<path d="M8.5,11 A5,5 0 0 1 12,7.5" stroke="#ffffff" stroke-width="2" fill="none" stroke-linecap="round"/>'
    ),
    "Recent": svg(
        '<circle cx="16" cy="16" r="13" fill="#ffffff" stroke="#37474f" stroke-width="2.5"/>'
        + "".join(
            f'<rect x="15.2" y="4.5" width="1.6" height="3" fill="{SLATE}" transform="rotate({a} 16 16)"/>'
            for a in range(0, 360, 90)
        )
        + stroke("M16,16 V9", SLATE_DARK, 2.6)
        + stroke("M16,16 L21,19", RED, 2.4)
        + '<circle cx="16" cy="16" r="1.6" fill="#37474f"/>'
    ),
    "Gear": svg(
        f'<path d="{gear_path(16, 16, 14.5, 11, 8)}" fill="{SLATE}" stroke="{SLATE_DARK}" stroke-width="1.2" stroke-linejoin="round"/>'
        '<circle cx="16" cy="16" r="4.5" fill="#ffffff"/>'
    ),
    # window and view
    # full screen: a light screen with four arrows pushing its corners outwards
    "Background": svg(
        f'<rect x="2.5" y="4.5" width="27" height="23" rx="2.5" fill="#e8f1fa" stroke="{SLATE_DARK}" stroke-width="1.5"/>'
        + arrow_head("5,7 13,7 5,15", BLUE)
        + arrow_head("27,7 19,7 27,15", BLUE)
        + arrow_head("27,25 19,25 27,17", BLUE)
        + arrow_head("5,25 13,25 5,17", BLUE)
        + stroke("M8,10 L12,13.5 M24,10 L20,13.5 M24,22 L20,18.5 M8,22 L12,18.5", BLUE, 3)
    ),
    "ScreenFitWidth": svg(screen(double_arrow(7.5, 14, 24.5, 14))),
    "ScreenFitHeight": svg(screen(double_arrow(16, 8.5, 16, 19.5))),
    "ScreenFitWidthHeight": svg(screen(double_arrow(7.5, 14, 24.5, 14, GREEN) + double_arrow(16, 8.5, 16, 19.5))),
    "Close": svg(disc(RED, RED_DARK) + stroke("M11,11 L21,21 M21,11 L11,21", width=3.6)),
    "Cross": svg(stroke("M9,9 L23,23 M23,9 L9,23", SLATE, 4)),
    # version check states
    "Check": svg(disc(GREEN, GREEN_DARK) + stroke("M9,16.5 L14,21.5 L23,11", width=3.8)),
    "Checking": svg(
        disc(BLUE, BLUE_DARK)
        + stroke("M9.5,13.5 A7,7 0 0 1 22,12", width=2.8)
        + arrow_head("24.5,8 24.5,15 18,13", "#ffffff")
        + stroke("M22.5,18.5 A7,7 0 0 1 10,20", width=2.8)
        + arrow_head("7.5,24 7.5,17 14,19", "#ffffff")
    ),
    "Upgrade": svg(disc(ORANGE, ORANGE_DARK) + stroke("M16,24 V10 M10,15 L16,9 L22,15", width=3.8)),
    "Fail": svg(
        disc(RED, RED_DARK) + stroke("M16,8.5 V18", width=3.8) + '<circle cx="16" cy="23" r="2.3" fill="#ffffff"/>'
    ),
    # product images
    "TolvenexComicsLogo": logo_mark(256),
    "TolvenexComicsLogoSmall": logo_mark(32),
    "QuorvantaSplash": splash(),
    # the About command: the product mark alone, drawn for small sizes
    "About": svg(
        f'<path d="M18.5,23 L27,30 L24.5,20.5 Z" fill="#ffffff" stroke="#134a2c" stroke-width="2" stroke-linejoin="round"/>'
        '<ellipse cx="15" cy="15" rx="13" ry="11.5" fill="#ffffff" stroke="#134a2c" stroke-width="2"/>'
        f'<ellipse cx="15" cy="15" rx="6.5" ry="5.5" fill="none" stroke="{GREEN}" stroke-width="3.4"/>'
        + stroke("M18,18 L23,23", GREEN, 3.4)
        + f'<polygon points="{star_points(26, 6, 5.5, 2.8, 7)}" fill="{YELLOW}" stroke="{YELLOW_DARK}" stroke-width="1"/>'
    ),
}


def main():
    os.makedirs(SVG_DIR, exist_ok=True)
    os.makedirs(PNG_DIR, exist_ok=True)
    names = sys.argv[1:] or sorted(ICONS)
    for name in names:
        svg_path = os.path.join(SVG_DIR, name + ".svg")
        with open(svg_path, "w", encoding="utf-8") as f:
            f.write(ICONS[name])
        png_path = os.path.join(PNG_DIR, name + ".png")
        subprocess.run(["rsvg-convert", "-o", png_path, svg_path], check=True)
    print(f"rendered {len(names)} images")


if __name__ == "__main__":
    main()
