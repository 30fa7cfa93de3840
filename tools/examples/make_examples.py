#!/usr/bin/env python3
"""Writes the sample markers in examples/ (HPGL, 40 plotter units per millimetre).

    python3 tools/examples/make_examples.py [output folder]

The output is deterministic: running it again gives the same bytes. Pens follow the
workshop convention of the program: pen 1 draws (grain lines, texts), pen 3 is the
knife that cuts the pieces out, pen 4 cuts the notches.
"""
import math
import os
import random
import sys

UNITS_PER_MM = 40
DRAW, KNIFE, NOTCH = 1, 3, 4


def mm(v):
    return int(round(v * UNITS_PER_MM))


def bezier(p0, p1, p2, p3, steps=12):
    """Points of a cubic curve, without its first point."""
    pts = []
    for i in range(1, steps + 1):
        t = i / steps
        a, b, c, d = (1 - t) ** 3, 3 * t * (1 - t) ** 2, 3 * t * t * (1 - t), t ** 3
        pts.append((a * p0[0] + b * p1[0] + c * p2[0] + d * p3[0], a * p0[1] + b * p1[1] + c * p2[1] + d * p3[1]))
    return pts


class Plot:
    def __init__(self, sep=",", pairs_per_pd=None, eol="\n"):
        self.out = []
        self.sep = sep
        self.pairs_per_pd = pairs_per_pd  # None: every point of a line in one PD
        self.eol = eol

    def emit(self, text):
        self.out.append(text + ";" + self.eol)

    def pen(self, n):
        self.emit("SP%d" % n)

    def pair(self, p):
        return "%d%s%d" % (mm(p[0]), self.sep, mm(p[1]))

    def line(self, pts):
        """Pen up to the first point, pen down through the others (millimetres)."""
        self.emit("PU" + self.pair(pts[0]))
        rest = pts[1:]
        step = self.pairs_per_pd or len(rest)
        for i in range(0, len(rest), step):
            self.emit("PD" + ",".join(self.pair(p) for p in rest[i:i + step]))

    def label(self, at, text, height_cm=0.5, width_cm=0.35, direction=(1, 0)):
        self.emit("PU" + self.pair(at))
        self.emit("SI%.2f,%.2f" % (width_cm, height_cm))
        self.emit("DI%d,%d" % direction)
        self.emit("LB" + text + "\x03")

    def circle(self, centre, radius):
        self.emit("PU" + self.pair(centre))
        self.emit("CI%d" % mm(radius))

    def text(self):
        return "".join(self.out) + "PU0%s0;SP0;" % self.sep + self.eol


def bodice(x, y, s, w, h, neck_width, neck_drop):
    """Centre line on the left, side seam on the right, anticlockwise from the
    centre hem: hem, side seam, armhole, shoulder, neckline (mm)."""
    underarm = (x + w, y + h - 230 * s)
    shoulder_tip = (x + w - 45 * s, y + h)
    neck_point = (x + neck_width, y + h + 45 * s)
    centre_neck = (x, y + h + 45 * s - neck_drop)
    pts = [(x, y), (x + w, y), underarm]
    pts += bezier(underarm, (x + w - 70 * s, y + h - 190 * s), (x + w - 70 * s, y + h - 60 * s), shoulder_tip)
    pts += [neck_point]
    pts += bezier(neck_point, (x + neck_width, y + h + 45 * s - neck_drop * 0.7),
                  (x + neck_width * 0.5, centre_neck[1]), centre_neck)
    pts += [(x, y)]
    return pts


def outline_front(x, y, s=1.0):
    """A shirt front: deep neckline."""
    return bodice(x, y, s, 300 * s, 720 * s, 80 * s, 90 * s)


def outline_back(x, y, s=1.0):
    """A shirt back: wider, shallow neckline."""
    return bodice(x, y, s, 320 * s, 740 * s, 90 * s, 25 * s)


def outline_sleeve(x, y, s=1.0):
    w, h = 420 * s, 600 * s
    top = (x + w / 2, y + h)
    pts = [(x + 60 * s, y), (x + w - 60 * s, y), (x + w, y + h - 160 * s)]
    pts += bezier(pts[-1], (x + w - 60 * s, y + h - 40 * s), (x + w / 2 + 80 * s, y + h), top)
    pts += bezier(top, (x + w / 2 - 80 * s, y + h), (x + 60 * s, y + h - 40 * s), (x, y + h - 160 * s))
    pts += [(x + 60 * s, y)]
    return pts


def notch(p, q, depth=6):
    """A slit into the seam allowance at p, square to the edge p->q (outlines run
    anticlockwise, so the left normal points into the piece)."""
    dx, dy = q[0] - p[0], q[1] - p[1]
    n = math.hypot(dx, dy) or 1.0
    nx, ny = -dy / n, dx / n
    return [p, (p[0] + nx * depth, p[1] + ny * depth)]


def grain_line(x, y0, y1):
    return [(x, y0), (x, y1)]


def piece(plot, outline, name, size, notches=(), hole=None):
    xs = [p[0] for p in outline]
    ys = [p[1] for p in outline]
    cx = (min(xs) + max(xs)) / 2
    plot.pen(DRAW)
    plot.line(grain_line(cx, min(ys) + 80, max(ys) - 120))
    plot.label((cx - 60, (min(ys) + max(ys)) / 2), "%s %s" % (name, size))
    if hole is not None:
        plot.circle(hole, 3)
    plot.pen(KNIFE)
    plot.line(outline)
    if notches:
        plot.pen(NOTCH)
        for i in notches:
            plot.line(notch(outline[i], outline[i + 1]))


def shirt_pieces():
    p = Plot()
    p.emit("IN")
    p.emit("DT\x03")
    front = outline_front(20, 20)
    piece(p, front, "FRONT", "M", notches=(1, 2), hole=(170, 400))
    back = outline_back(360, 20)
    piece(p, back, "BACK", "M", notches=(1,))
    sleeve = outline_sleeve(720, 20)
    piece(p, sleeve, "SLEEVE", "M", notches=(0, 2))
    return p.text()


def long_marker():
    """Shirts nested on a 1500 mm wide fabric about 6 m long, for page segmentation:
    fronts and backs in one band, sleeves in the band beside it."""
    rng = random.Random(20240611)
    p = Plot(pairs_per_pd=8, eol="\r\n")
    p.emit("IN")
    scales = [(0.9, "S"), (0.95, "M"), (1.0, "L"), (1.05, "XL")]
    x, i = 10.0, 0
    while x < 5700:
        s, size = scales[(i // 2) % 4]
        make, name = ((outline_front, "FRONT"), (outline_back, "BACK"))[i % 2]
        outline = make(x, 10, s)
        piece(p, outline, name, size, notches=(1,))
        x = max(q[0] for q in outline) + rng.uniform(8, 20)
        i += 1
    x, i = 10.0, 0
    while x < 5600:
        s, size = scales[i % 4]
        outline = outline_sleeve(x, 850, s * 0.9)
        piece(p, outline, "SLEEVE", size, notches=(0, 2))
        x = max(q[0] for q in outline) + rng.uniform(8, 20)
        i += 1
    return p.text()


def comma_free():
    """The dialect without commas: x and y separated by a space, one pair per instruction."""
    p = Plot(sep=" ", pairs_per_pd=1)
    p.emit("IN")
    piece_outline = [(10, 10), (210, 10), (210, 160), (110, 210), (10, 160), (10, 10)]
    p.pen(DRAW)
    p.line(grain_line(110, 40, 170))
    p.pen(KNIFE)
    p.line(piece_outline)
    p.pen(NOTCH)
    p.line(notch((110, 10), (210, 10)))
    return p.text()


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "examples")
    os.makedirs(out, exist_ok=True)
    for name, make in (("shirt_pieces.plt", shirt_pieces), ("long_marker.plt", long_marker),
                       ("comma_free.plt", comma_free)):
        with open(os.path.join(out, name), "wb") as f:
            f.write(make().encode("ascii"))


if __name__ == "__main__":
    main()
