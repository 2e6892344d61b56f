#!/usr/bin/env python3
"""Draws the product skin's images and writes them as PNG files.

Every image is drawn from shapes (rounded rectangles, circles, strokes) with anti-aliased
edges, once per display scale the toolkit asks for: name.png at 100 %, name@125.png,
name@150.png and name@200.png above it, so the skin stays crisp on high-density screens.
The program's icon is drawn from the same design as the logo, once per pixel size Windows
picks from (title bar and taskbar at every display scale, Explorer's views up to 256), and
written as one .ico file. The output depends only on this file: running it twice writes the
same bytes.

usage: draw_images.py <skin folder> [<icon file>]   (writes <skin folder>/img/*.png and the icon)
"""

import math
import os
import struct
import sys
import zlib

SCALES = (100, 125, 150, 200)

# The product's palette.
BRAND_FROM = (0x36, 0x6B, 0xF5)
BRAND_TO = (0x74, 0x48, 0xEC)
BRAND = (0x3D, 0x6D, 0xF2)
BRAND_LIGHT_FROM = (0x55, 0x86, 0xFF)
BRAND_LIGHT_TO = (0x8A, 0x63, 0xFF)
BRAND_DARK_FROM = (0x2A, 0x58, 0xD8)
BRAND_DARK_TO = (0x5E, 0x36, 0xD0)
RECORD_RED = (0xFF, 0x4D, 0x5E)
WHITE = (0xFF, 0xFF, 0xFF)


# ---------------------------------------------------------------------------------------------
# Canvas: premultiplied RGBA floats, shapes given by signed distance functions.

class Canvas:
    def __init__(self, width, height):
        self.width = width
        self.height = height
        self.pixels = [[0.0, 0.0, 0.0, 0.0] for _ in range(width * height)]

    def fill(self, distance, paint, bounds=None, softness=0.0):
        """Covers the shape (distance < 0 inside) with paint(x, y) -> (r, g, b, a) in 0..1.

        Edges are anti-aliased over one pixel; `softness` widens the edge (for shadows)."""
        x0, y0, x1, y1 = bounds if bounds else (0, 0, self.width, self.height)
        x0, y0 = max(0, int(math.floor(x0))), max(0, int(math.floor(y0)))
        x1, y1 = min(self.width, int(math.ceil(x1))), min(self.height, int(math.ceil(y1)))
        edge = 1.0 + softness
        for y in range(y0, y1):
            row = y * self.width
            cy = y + 0.5
            for x in range(x0, x1):
                cx = x + 0.5
                d = distance(cx, cy)
                coverage = 0.5 - d / edge
                if coverage <= 0.0:
                    continue
                if coverage > 1.0:
                    coverage = 1.0
                r, g, b, a = paint(cx, cy)
                a *= coverage
                if a <= 0.0:
                    continue
                dst = self.pixels[row + x]
                keep = 1.0 - a
                dst[0] = r * a + dst[0] * keep
                dst[1] = g * a + dst[1] * keep
                dst[2] = b * a + dst[2] * keep
                dst[3] = a + dst[3] * keep

    def png_bytes(self):
        raw = bytearray()
        for y in range(self.height):
            raw.append(0)  # filter: none
            for x in range(self.width):
                r, g, b, a = self.pixels[y * self.width + x]
                if a <= 0.0:
                    raw += b"\0\0\0\0"
                    continue
                raw += bytes((
                    _byte(r / a), _byte(g / a), _byte(b / a), _byte(a)))
        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 6, 0, 0, 0)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
                + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))

    def icon_bitmap_bytes(self):
        """The image as an icon directory entry's bitmap: a BITMAPINFOHEADER of twice the height
        (colour rows, then mask rows), 32-bit BGRA rows bottom-up, then the 1-bit mask, which marks
        the fully transparent pixels for systems that draw icons without their alpha channel."""
        header = struct.pack("<IiiHHIIiiII", 40, self.width, 2 * self.height, 1, 32, 0, 0, 0, 0, 0, 0)
        colour = bytearray()
        mask = bytearray()
        mask_stride = ((self.width + 31) // 32) * 4
        for y in reversed(range(self.height)):
            row_mask = bytearray(mask_stride)
            for x in range(self.width):
                r, g, b, a = self.pixels[y * self.width + x]
                if a <= 0.0:
                    colour += b"\0\0\0\0"
                    row_mask[x // 8] |= 0x80 >> (x % 8)
                    continue
                colour += bytes((_byte(b / a), _byte(g / a), _byte(r / a), _byte(a)))
            mask += row_mask
        return header + bytes(colour) + bytes(mask)


def _byte(value):
    return max(0, min(255, int(round(value * 255.0))))


# Distance functions (pixels; negative inside).

def rounded_rect(x0, y0, x1, y1, radius):
    cx, cy = (x0 + x1) / 2.0, (y0 + y1) / 2.0
    hx, hy = (x1 - x0) / 2.0 - radius, (y1 - y0) / 2.0 - radius
    def d(x, y):
        qx, qy = abs(x - cx) - hx, abs(y - cy) - hy
        outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
        return outside + min(max(qx, qy), 0.0) - radius
    return d


def circle(cx, cy, radius):
    return lambda x, y: math.hypot(x - cx, y - cy) - radius


def ring(cx, cy, radius, half_width):
    return lambda x, y: abs(math.hypot(x - cx, y - cy) - radius) - half_width


def stroke(points, half_width):
    """A polyline of the given half width, with round joins and caps."""
    segments = list(zip(points, points[1:]))
    def d(x, y):
        best = float("inf")
        for (ax, ay), (bx, by) in segments:
            dx, dy = bx - ax, by - ay
            t = ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)
            t = max(0.0, min(1.0, t))
            best = min(best, math.hypot(x - ax - t * dx, y - ay - t * dy))
        return best - half_width
    return d


# Paints.

def solid(rgb, alpha=1.0):
    color = (rgb[0] / 255.0, rgb[1] / 255.0, rgb[2] / 255.0, alpha)
    return lambda x, y: color


def gradient(x0, y0, x1, y1, rgb0, rgb1, alpha=1.0):
    dx, dy = x1 - x0, y1 - y0
    length2 = dx * dx + dy * dy
    def paint(x, y):
        t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / length2))
        return tuple((rgb0[i] + (rgb1[i] - rgb0[i]) * t) / 255.0 for i in range(3)) + (alpha,)
    return paint


# ---------------------------------------------------------------------------------------------
# The images. Each drawing function takes the scale factor k and returns a canvas; sizes and
# coordinates are written at 100 % and multiplied by k.

def header(k):
    w, h = 600 * k, 180 * k
    c = Canvas(round(w), round(h))
    c.fill(lambda x, y: -1.0, gradient(0, 0, w, h, BRAND_FROM, BRAND_TO))
    # Soft light shapes behind the text, kept to the right so the title stays calm.
    for cx, cy, r, a in ((560, 0, 150, 0.08), (470, 200, 110, 0.07), (610, 150, 70, 0.06),
                         (380, 30, 18, 0.08), (420, 120, 8, 0.12), (330, 150, 5, 0.14)):
        c.fill(circle(cx * k, cy * k, r * k), solid(WHITE, a))
    # A faint lens ring: the product records the screen.
    c.fill(ring(520 * k, 92 * k, 44 * k, 5 * k), solid(WHITE, 0.10))
    c.fill(circle(520 * k, 92 * k, 16 * k), solid(WHITE, 0.10))
    return c


def logo(k):
    s = 80 * k
    c = Canvas(round(s), round(s))
    tile = rounded_rect(6 * k, 6 * k, 74 * k, 74 * k, 18 * k)
    c.fill(lambda x, y: tile(x, y - 2 * k), solid((0x1B, 0x23, 0x5C), 0.22), softness=5 * k)
    c.fill(tile, solid(WHITE))
    c.fill(ring(40 * k, 40 * k, 19 * k, 4.5 * k), gradient(20 * k, 20 * k, 60 * k, 60 * k, BRAND_FROM, BRAND_TO))
    c.fill(circle(40 * k, 40 * k, 8.5 * k), solid(RECORD_RED))
    return c


def app_icon(s):
    """The logo's white tile, lens ring and record dot at s x s pixels. The tile fills more of the
    square than the logo's does, and the ring is kept at least about a pixel and a half wide, so
    the mark still reads at 16 pixels; small sizes trade the soft shadow for a thin outline, which
    keeps the white tile apart from a white background."""
    c = Canvas(s, s)
    small = s < 32
    margin = s / 32.0 if small else s / 16.0
    u = (s - 2 * margin) / 68.0  # the logo's tile is 68 units wide
    centre = s / 2.0
    tile = rounded_rect(margin, margin, s - margin, s - margin, 18 * u)
    if small:
        c.fill(tile, solid((0xB8, 0xC2, 0xDC)))
        c.fill(rounded_rect(margin + 1, margin + 1, s - margin - 1, s - margin - 1, 18 * u - 1), solid(WHITE))
    else:
        c.fill(lambda x, y: tile(x, y - 1.5 * u), solid((0x1B, 0x23, 0x5C), 0.28), softness=3 * u)
        c.fill(tile, solid(WHITE))
    ring_width = max(4.5 * u, 0.8)
    c.fill(ring(centre, centre, 19 * u, ring_width),
           gradient(centre - 20 * u, centre - 20 * u, centre + 20 * u, centre + 20 * u, BRAND_FROM, BRAND_TO))
    c.fill(circle(centre, centre, max(8.5 * u, 1.6)), solid(RECORD_RED))
    return c


# The icon's sizes in pixels; the largest is stored as PNG, the others as bitmaps.
ICON_SIZES = (16, 20, 24, 32, 40, 48, 64, 256)


def icon_file_bytes(sizes=ICON_SIZES):
    entries, images = [], []
    offset = 6 + 16 * len(sizes)
    for size in sizes:
        canvas = app_icon(size)
        data = canvas.png_bytes() if size >= 256 else canvas.icon_bitmap_bytes()
        # Width and height 0 stand for 256 in an icon directory entry.
        entries.append(struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(data), offset))
        images.append(data)
        offset += len(data)
    return struct.pack("<HHH", 0, 1, len(sizes)) + b"".join(entries) + b"".join(images)


def pill_button(rgb_from, rgb_to, flat=None):
    def draw(k):
        w, h = 220 * k, 50 * k
        c = Canvas(round(w), round(h))
        shape = rounded_rect(0, 0, round(w), round(h), h / 2.0)
        c.fill(shape, solid(flat) if flat else gradient(0, 0, w, 0, rgb_from, rgb_to))
        if not flat:
            # A thin highlight along the top edge gives the button some depth.
            c.fill(lambda x, y: max(shape(x, y), y - 1.5 * k - 0.5), solid(WHITE, 0.18))
        return c
    return draw


def secondary_button(fill_rgb, border_rgb):
    def draw(k):
        w, h = round(88 * k), round(32 * k)
        c = Canvas(w, h)
        outer = rounded_rect(0, 0, w, h, 6 * k)
        c.fill(outer, solid(border_rgb))
        c.fill(rounded_rect(k, k, w - k, h - k, 5 * k), solid(fill_rgb))
        return c
    return draw


def system_button(glyph, backdrop_rgb=None, backdrop_alpha=0.0):
    def draw(k):
        s = round(32 * k)
        c = Canvas(s, s)
        if backdrop_rgb:
            c.fill(rounded_rect(2 * k, 2 * k, s - 2 * k, s - 2 * k, 6 * k), solid(backdrop_rgb, backdrop_alpha))
        half = 0.8 * k
        if glyph == "close":
            c.fill(stroke([(11 * k, 11 * k), (21 * k, 21 * k)], half), solid(WHITE))
            c.fill(stroke([(21 * k, 11 * k), (11 * k, 21 * k)], half), solid(WHITE))
        else:
            c.fill(stroke([(10 * k, 16.5 * k), (22 * k, 16.5 * k)], half), solid(WHITE))
        return c
    return draw


def check_box(checked, border_rgb, fill_rgb, mark_rgb=WHITE):
    def draw(k):
        s = round(16 * k)
        c = Canvas(s, s)
        box = rounded_rect(0.5 * k, 0.5 * k, s - 0.5 * k, s - 0.5 * k, 3.5 * k)
        c.fill(box, solid(border_rgb))
        if not checked:
            c.fill(rounded_rect(1.5 * k, 1.5 * k, s - 1.5 * k, s - 1.5 * k, 2.5 * k), solid(fill_rgb))
        else:
            c.fill(box, solid(fill_rgb))
            c.fill(stroke([(4.2 * k, 8.2 * k), (7 * k, 11 * k), (12 * k, 5.2 * k)], 0.9 * k), solid(mark_rgb))
        return c
    return draw


def chevron(pointing_down):
    def draw(k):
        s = round(12 * k)
        c = Canvas(s, s)
        if pointing_down:
            points = [(2.5 * k, 4.5 * k), (6 * k, 8 * k), (9.5 * k, 4.5 * k)]
        else:
            points = [(2.5 * k, 7.5 * k), (6 * k, 4 * k), (9.5 * k, 7.5 * k)]
        c.fill(stroke(points, 0.75 * k), solid(BRAND))
        return c
    return draw


def progress_bar(filled):
    def draw(k):
        w, h = round(520 * k), round(8 * k)
        c = Canvas(w, h)
        shape = rounded_rect(0, 0, w, h, h / 2.0)
        c.fill(shape, gradient(0, 0, w, 0, BRAND_FROM, BRAND_TO) if filled else solid((0xE6, 0xEA, 0xF2)))
        return c
    return draw


def done_badge(k):
    s = round(28 * k)
    c = Canvas(s, s)
    c.fill(circle(s / 2.0, s / 2.0, s / 2.0 - 0.5 * k), solid(WHITE))
    c.fill(stroke([(8 * k, 14.5 * k), (12.5 * k, 19 * k), (20.5 * k, 10 * k)], 1.4 * k),
           solid((0x22, 0xB5, 0x73)))
    return c


GREY_BORDER = (0xC6, 0xCC, 0xD6)
IMAGES = {
    "header": header,
    "logo": logo,
    "done_badge": done_badge,
    "btn_primary_normal": pill_button(BRAND_FROM, BRAND_TO),
    "btn_primary_hot": pill_button(BRAND_LIGHT_FROM, BRAND_LIGHT_TO),
    "btn_primary_pushed": pill_button(BRAND_DARK_FROM, BRAND_DARK_TO),
    "btn_primary_disabled": pill_button(None, None, flat=(0xC5, 0xCA, 0xD3)),
    "btn_secondary_normal": secondary_button(WHITE, GREY_BORDER),
    "btn_secondary_hot": secondary_button((0xF3, 0xF6, 0xFF), BRAND),
    "btn_secondary_pushed": secondary_button((0xE4, 0xEB, 0xFF), BRAND),
    "btn_secondary_disabled": secondary_button((0xF2, 0xF3, 0xF5), (0xE1, 0xE4, 0xE9)),
    "sys_min_normal": system_button("min"),
    "sys_min_hot": system_button("min", WHITE, 0.18),
    "sys_min_pushed": system_button("min", WHITE, 0.30),
    "sys_close_normal": system_button("close"),
    "sys_close_hot": system_button("close", (0xF2, 0x3F, 0x4F), 0.95),
    "sys_close_pushed": system_button("close", (0xC8, 0x2A, 0x3A), 0.95),
    "check_off": check_box(False, GREY_BORDER, WHITE),
    "check_off_hot": check_box(False, BRAND, WHITE),
    "check_on": check_box(True, BRAND, BRAND),
    "check_on_hot": check_box(True, (0x55, 0x86, 0xFF), (0x55, 0x86, 0xFF)),
    "check_off_disabled": check_box(False, (0xE1, 0xE4, 0xE9), (0xF2, 0xF3, 0xF5)),
    "check_on_disabled": check_box(True, (0xC5, 0xCA, 0xD3), (0xC5, 0xCA, 0xD3)),
    "chevron_down": chevron(True),
    "chevron_up": chevron(False),
    "progress_track": progress_bar(False),
    "progress_fill": progress_bar(True),
}


def file_name(name, scale):
    return f"{name}.png" if scale == 100 else f"{name}@{scale}.png"


def main(argv):
    if len(argv) not in (2, 3):
        sys.stderr.write(__doc__)
        return 2
    folder = os.path.join(argv[1], "img")
    os.makedirs(folder, exist_ok=True)
    for name, draw in sorted(IMAGES.items()):
        for scale in SCALES:
            data = draw(scale / 100.0).png_bytes()
            with open(os.path.join(folder, file_name(name, scale)), "wb") as out:
                out.write(data)
    if len(argv) == 3:
        with open(argv[2], "wb") as out:
            out.write(icon_file_bytes())
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
