#!/usr/bin/python3
"""Writes a corrected copy of an OpenType (CFF) font for the reading pages.

Usage: fontfix.py <input.otf> <output.otf>

Two faults of the packaged EasyReading faces are mended:

- In the precomposed accented letters (é, è, À, Ù ...) the accent is drawn
  off the centre of its letter, the acute well to the right, the grave to the
  left. Each accent above a letter is moved so that its centre stands over
  the centre of the letter (along the slant in an italic face).
- Several accented letters (ì, í, î, ï in every face, more in the italic)
  draw their letter well to the right of where the plain letter stands, in a
  wider advance: "così" then reads "cos ì". The letter is put back where the
  plain letter (its base glyph) has it, and the glyph takes the base glyph's
  advance, widened only as far as an accent wider than the letter needs.
- The OS/2 x-height and cap height both say one em. Pages that size things
  in "ex" (the formula typesetter matches its x-height to the text's) then
  draw them twice too large. Both are set from the outlines of "x" and "H".

Only the outlines and horizontal metrics of the mended letters and those two
metrics change; every other table is copied as it stands.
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


def mended_outline(glyph_set, hmtx, name, base, slant, tolerance):
    """The mended contours and advance of an accented glyph, or None when it
    needs nothing.

    The accent is what lies above the top of the base letter; the letter is
    the rest of the glyph's own contours. The letter moves so that its centre
    stands where the base glyph's letter has it; the accent moves so that its
    centre stands over the letter's (along the slant); the advance is the
    base glyph's, widened by what the accent, taken upright, reaches beyond
    it on either side (the whole glyph then moves right by the left part)."""
    own = contours(glyph_set, name)
    base_bounds = bounds(contours(glyph_set, base))
    top = base_bounds[3]
    accent = [c for c in own if bounds([c])[1] > top - tolerance]
    body = [c for c in own if not any(c is a for a in accent)]
    if not accent or not body:
        return None
    bx0, by0, bx1, by1 = bounds(body)
    # An accent joined to its letter (one outline) is left alone.
    if by1 > top + tolerance:
        return None
    body_dx = round((base_bounds[0] + base_bounds[2]) / 2 - (bx0 + bx1) / 2)
    if abs(body_dx) < tolerance / 10:
        body_dx = 0
    ax0, ay0, ax1, ay1 = bounds(accent)
    lean = slant * ((ay0 + ay1) / 2 - (by0 + by1) / 2)
    wanted = (bx0 + bx1) / 2 + body_dx + lean
    accent_dx = round(wanted - (ax0 + ax1) / 2)
    width = hmtx[base][0]
    left_over = max(0, -(ax0 + accent_dx - lean))
    right_over = max(0, ax1 + accent_dx - lean - width)
    left_over, right_over = round(left_over), round(right_over)
    body_dx += left_over
    accent_dx += left_over
    width += left_over + right_over
    unchanged = body_dx == 0 and abs(accent_dx) < tolerance / 10 and width == hmtx[name][0]
    if unchanged:
        return None
    drawn = [shifted(c, accent_dx if any(c is a for a in accent) else body_dx) for c in own]
    return drawn, width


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
        mended = mended_outline(glyph_set, hmtx, name, base, slant, tolerance)
        if mended is None:
            continue
        drawn, width = mended
        pen = T2CharStringPen(None if width == private.defaultWidthX else width - private.nominalWidthX, None)
        for contour in drawn:
            for op, args in contour:
                getattr(pen, op)(*args)
        char_strings[name] = pen.getCharString(private=private, globalSubrs=cff.GlobalSubrs)
        hmtx[name] = (width, math.floor(bounds(drawn)[0]))
        moved += 1

    os2 = font["OS/2"]
    if os2.version >= 2:
        for attr, letter in (("sxHeight", "x"), ("sCapHeight", "H")):
            if ord(letter) in cmap:
                setattr(os2, attr, round(bounds(contours(glyph_set, cmap[ord(letter)]))[3]))
    font.save(path_out)
    print(f"{path_out}: {moved} accented letters mended, x-height {getattr(os2, 'sxHeight', '-')}")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    fix(sys.argv[1], sys.argv[2])
