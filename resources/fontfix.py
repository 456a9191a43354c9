#!/usr/bin/python3
"""Writes a corrected copy of an OpenType (CFF) font for the reading pages.

Usage: fontfix.py <input.otf> <output.otf>

Two faults of the packaged EasyReading faces are mended:

- In the precomposed accented letters (é, è, À, Ù ...) the accent is drawn
  off the centre of its letter, the acute well to the right, the grave to the
  left. Each accent above a letter is moved so that its centre stands over
  the centre of the letter (along the slant in an italic face); the letter
  itself is left as it is.
- The OS/2 x-height and cap height both say one em. Pages that size things
  in "ex" (the formula typesetter matches its x-height to the text's) then
  draw them twice too large. Both are set from the outlines of "x" and "H".

Only the outlines of the moved accents and those two metrics change; every
other table is copied as it stands.
"""

import math
import sys
import unicodedata

from fontTools.pens.recordingPen import RecordingPen
from fontTools.pens.t2CharStringPen import T2CharStringPen
from fontTools.ttLib import TTFont

# Combining marks that sit above their letter and are centred on it.
MARKS_ABOVE = {0x0300, 0x0301, 0x0302, 0x0303, 0x0304, 0x0306, 0x0307,
               0x0308, 0x030A, 0x030B, 0x030C}
# Letters whose accented forms are built on a dotless body.
DOTLESS = {"i": 0x0131, "j": 0x0237}


def contours(glyph_set, name):
    pen = RecordingPen()
    glyph_set[name].draw(pen)
    result, current = [], []
    for op, args in pen.value:
        current.append((op, args))
        if op in ("closePath", "endPath"):
            result.append(current)
            current = []
    if current:
        result.append(current)
    return result


def bounds(contour_list):
    points = [p for c in contour_list for _, args in c for p in args]
    xs = [x for x, _ in points]
    ys = [y for _, y in points]
    return min(xs), min(ys), max(xs), max(ys)


def shifted(contour, dx):
    return [(op, tuple((x + dx, y) for x, y in args)) for op, args in contour]


def base_glyph(cmap, char):
    decomposition = unicodedata.normalize("NFD", char)
    if len(decomposition) != 2 or ord(decomposition[1]) not in MARKS_ABOVE:
        return None
    base = decomposition[0]
    if base in DOTLESS and DOTLESS[base] in cmap:
        return cmap[DOTLESS[base]]
    return cmap.get(ord(base))


def accent_shift(glyph_set, name, base, slant, tolerance):
    """The horizontal move that centres the accent, and the accent's contours.

    The accent is what lies above the top of the base letter; the letter is
    the rest of the glyph's own contours (some faces place the letter at
    another x than in its own glyph)."""
    own = contours(glyph_set, name)
    top = bounds(contours(glyph_set, base))[3]
    accent = [c for c in own if bounds([c])[1] > top - tolerance]
    body = [c for c in own if not any(c is a for a in accent)]
    if not accent or not body:
        return 0, own, []
    bx0, by0, bx1, by1 = bounds(body)
    # An accent joined to its letter (one outline) is left alone.
    if by1 > top + tolerance:
        return 0, own, []
    ax0, ay0, ax1, ay1 = bounds(accent)
    wanted = (bx0 + bx1) / 2 + slant * ((ay0 + ay1) / 2 - (by0 + by1) / 2)
    return round(wanted - (ax0 + ax1) / 2), own, accent


def fix(path_in, path_out):
    font = TTFont(path_in, recalcTimestamp=False)
    if "CFF " not in font:
        raise SystemExit(f"{path_in}: not a CFF-flavoured OpenType font")
    cff = font["CFF "].cff
    top = cff.topDictIndex[0]
    if hasattr(top, "FDArray"):
        raise SystemExit(f"{path_in}: CID-keyed fonts are not handled")
    private = top.Private
    char_strings = top.CharStrings
    glyph_set = font.getGlyphSet()
    cmap = font.getBestCmap()
    hmtx = font["hmtx"]
    upem = font["head"].unitsPerEm
    slant = math.tan(math.radians(-font["post"].italicAngle))
    tolerance = upem * 0.05

    moved = 0
    for code, name in sorted(cmap.items()):
        base = base_glyph(cmap, chr(code))
        if base is None or base == name:
            continue
        dx, own, accent = accent_shift(glyph_set, name, base, slant, tolerance)
        if abs(dx) < upem * 0.005:
            continue
        width = hmtx[name][0]
        pen = T2CharStringPen(None if width == private.defaultWidthX else width - private.nominalWidthX, None)
        for contour in own:
            drawn = shifted(contour, dx) if any(contour is a for a in accent) else contour
            for op, args in drawn:
                getattr(pen, op)(*args)
        char_strings[name] = pen.getCharString(private=private, globalSubrs=cff.GlobalSubrs)
        moved += 1

    os2 = font["OS/2"]
    if os2.version >= 2:
        for attr, letter in (("sxHeight", "x"), ("sCapHeight", "H")):
            if ord(letter) in cmap:
                setattr(os2, attr, round(bounds(contours(glyph_set, cmap[ord(letter)]))[3]))
    font.save(path_out)
    print(f"{path_out}: {moved} accents centred, x-height {getattr(os2, 'sxHeight', '-')}")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    fix(sys.argv[1], sys.argv[2])
