#!/usr/bin/env python3
"""Writes cases/pictures/metafiles.json: picture views holding small WMF and EMF pictures built
here (a filled rectangle and an ellipse) in their property data, whole, cut short and with
hostile records, checked by sampling pixels of the rendered page. Run it after changing the
pictures below."""
import json
import pathlib
import struct


def wmf_record(function, params):
    return struct.pack("<IH", 3 + len(params), function) + b"".join(
        struct.pack("<H", p & 0xFFFF) for p in params)


def wmf(records, end=True):
    placeable = struct.pack("<IHhhhhHI", 0x9AC6CDD7, 0, 0, 0, 100, 50, 96, 0)
    checksum = 0
    for i in range(0, len(placeable), 2):
        checksum ^= struct.unpack("<H", placeable[i:i + 2])[0]
    body = records + (wmf_record(0, []) if end else b"")
    header = struct.pack("<HHHIHIH", 1, 9, 0x300, 9 + len(body) // 2, 2, 64, 0)
    return placeable + struct.pack("<H", checksum) + header + body


# Window 100 x 50, solid red brush, no pen, a rectangle 10..40 and an ellipse 60..90 x 5..45
# (parameters in the record's reverse order: bottom, right, top, left).
SHAPES = (wmf_record(0x020B, [0, 0]) + wmf_record(0x020C, [50, 100]) +
          wmf_record(0x02FC, [0, 0x00FF, 0, 0]) + wmf_record(0x012D, [0]) +
          wmf_record(0x02FA, [5, 0, 0, 0, 0]) + wmf_record(0x012D, [1]) +
          wmf_record(0x041B, [40, 40, 10, 10]) + wmf_record(0x0418, [45, 90, 5, 60]))


def emf_record(kind, params):
    return struct.pack("<II", kind, 8 + 4 * len(params)) + b"".join(
        struct.pack("<I", p) for p in params)


def emf(records, end=True):
    body = records + (emf_record(14, [0, 16, 20]) if end else b"")
    header = struct.pack("<IIiiiiiiiiIIIIHHIIIiiii", 1, 88, 0, 0, 99, 49, 0, 0, 2646, 1323,
                         0x464D4520, 0x10000, 88 + len(body), 4, 3, 0, 0, 0, 0, 960, 960, 254,
                         254)
    return header + body


EMF_SHAPES = (emf_record(39, [1, 0, 0x0000FF, 0]) + emf_record(37, [1]) +
              emf_record(37, [0x80000008]) + emf_record(43, [10, 10, 40, 40]) +
              emf_record(42, [60, 5, 90, 45]))


REPORT = ('<?xml version="1.0" encoding="utf-8" standalone="no"?>\n'
          '<TvlxReport ScriptLanguage="PascalScript">'
          '<TvlxReportPage Name="Page1" PaperWidth="210" PaperHeight="297" PaperSize="9" '
          'LeftMargin="0" RightMargin="0" TopMargin="0" BottomMargin="0">'
          '<TvlxReportTitle Name="ReportTitle1" Top="0" Height="200" Width="793">'
          '<TvlxPictureView Name="Pic" Left="100" Top="100" Width="100" Height="50" '
          'PropData="{propdata}"/>'
          '</TvlxReportTitle></TvlxReportPage></TvlxReport>\n')


def propdata(picture, class_name=b"TMetafile"):
    """The picture as a designer stores it: property "Picture.Data", binary, class name first."""
    data = bytes([len(class_name)]) + class_name + picture
    name = b"Picture.Data"
    block = bytes([len(name)]) + name + b"\x0A" + struct.pack("<I", len(data)) + data + b"\x00"
    return block.hex().upper()


def case(name, picture, pixels):
    return {"name": name,
            "request": {"report": REPORT.format(propdata=propdata(picture))},
            "expect": {"status": 0, "stderr": "", "pdf": {"pages": 1, "pixels": pixels}}}


# Page points at 72 dpi: the view's pixel (x, y) is at (0.75 (100 + x), 0.75 (100 + y)).
def at(x, y, color):
    return {"page": 1, "x": round(0.75 * (100 + x)), "y": round(0.75 * (100 + y)), "color": color}


DRAWN = [at(25, 25, "#FF0000"), at(75, 25, "#FF0000"), at(50, 25, "#FFFFFF"),
         at(5, 45, "#FFFFFF")]
RECT_ONLY = [at(25, 25, "#FF0000"), at(75, 25, "#FFFFFF")]
EMPTY = [at(25, 25, "#FFFFFF")]

RECT = wmf_record(0x041B, [40, 40, 10, 10])
HEAD = SHAPES[:-len(RECT) - len(wmf_record(0x0418, [45, 90, 5, 60]))]
EMF_HEAD = EMF_SHAPES[:-2 * 24]
EMF_RECT = emf_record(43, [10, 10, 40, 40])

CASES = [
    case("a WMF picture draws its rectangle and ellipse", wmf(SHAPES), DRAWN),
    case("an EMF picture draws its rectangle and ellipse", emf(EMF_SHAPES), DRAWN),
    case("a WMF cut inside a record draws the records before the cut",
         wmf(HEAD + RECT, end=False) + RECT[:9], RECT_ONLY),
    case("a WMF record of size 0 ends the picture there",
         wmf(HEAD + RECT + struct.pack("<IH", 0, 0x0418) + wmf_record(0x0418, [45, 90, 5, 60])),
         RECT_ONLY),
    case("a WMF polygon whose count passes its record ends the picture there",
         wmf(HEAD + RECT + wmf_record(0x0324, [30000, 1, 1])), RECT_ONLY),
    case("an EMF record larger than the file ends the picture there",
         emf(EMF_HEAD + EMF_RECT + struct.pack("<II", 42, 0x7FFFFFF0)), RECT_ONLY),
    case("an EMF polygon with a count that wraps in 32 bits ends the picture there",
         emf(EMF_HEAD + EMF_RECT + emf_record(3, [0, 0, 10, 10, 0x40000000, 1, 1])), RECT_ONLY),
    case("a metafile without a size shows as an empty picture",
         wmf(SHAPES)[:10] + b"\x00\x00" + wmf(SHAPES)[12:], EMPTY),
]

if __name__ == "__main__":
    out = pathlib.Path(__file__).parent / "cases" / "pictures" / "metafiles.json"
    out.write_text(json.dumps({"generated_by": "tests/e2e/gen_metafile_cases.py; do not edit",
                               "cases": CASES}, indent=1) + "\n")
    print(out)
