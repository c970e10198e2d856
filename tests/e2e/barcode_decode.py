#!/usr/bin/env python3
"""Proves with a real decoder that the barcodes the generator draws can be scanned.

Builds one request whose template has a page per symbol (every symbology the decoder knows, at
several rotations, and the 2D symbols), runs the generator binary, rasterises every page with
pdftoppm at 300 and at 150 dpi and decodes each page with zxing-cpp. Each page must decode to
the expected text, check digits included.

It also renders a data band with a barcode per record over 1 000 records and checks that every
record's text is in the document and that the first record's symbol decodes.

Ends with "N passed, N failed"; exits 1 when any check failed.
"""
import argparse
import json
import pathlib
import subprocess
import sys
import tempfile
from xml.sax.saxutils import quoteattr

import numpy
import zxingcpp

# (view class, attributes, expected decoded text)
CASES = [
    ("TvlxBarCodeView", {"BarType": "bcCode39", "Text": "CODE-39"}, "CODE-39"),
    ("TvlxBarCodeView", {"BarType": "bcCode39", "Text": "ABC", "CalcCheckSum": "True"}, "ABCX"),
    ("TvlxBarCodeView", {"BarType": "bcCode39", "Text": "WIDE 3", "WideBarRatio": "3"}, "WIDE 3"),
    # The decoder reads Code 39 without the full-ASCII mapping: the pairs themselves show.
    ("TvlxBarCodeView", {"BarType": "bcCode39Extended", "Text": "Hello 1"}, "H+E+L+L+O 1"),
    ("TvlxBarCodeView", {"BarType": "bcCode93", "Text": "CODE 93"}, "CODE 93"),
    ("TvlxBarCodeView", {"BarType": "bcCode93Extended", "Text": "Hello"}, "Hello"),
    ("TvlxBarCodeView", {"BarType": "bcCode128A", "Text": "ABC-123"}, "ABC-123"),
    ("TvlxBarCodeView", {"BarType": "bcCode128B", "Text": "Hello 128"}, "Hello 128"),
    ("TvlxBarCodeView", {"BarType": "bcCode128C", "Text": "12345"}, "012345"),
    ("TvlxBarCodeView", {"BarType": "bcCodeEAN128C", "Text": "0101234567890128"},
     "0101234567890128"),
    ("TvlxBarCodeView", {"BarType": "bcCodeEAN128B", "Text": "10ABC&FNC1;2112"}, "10ABC\x1d2112"),
    ("TvlxBarCodeView", {"BarType": "bcCodeEAN8", "Text": "4017072", "CalcCheckSum": "True"},
     "40170725"),
    ("TvlxBarCodeView", {"BarType": "bcCodeEAN13", "Text": "590123412345", "CalcCheckSum": "True"},
     "5901234123457"),
    ("TvlxBarCodeView", {"BarType": "bcCodeUPC_A", "Text": "03600029145", "CalcCheckSum": "True"},
     "036000291452"),
    ("TvlxBarCodeView", {"BarType": "bcCodeUPC_E0", "Text": "123456", "CalcCheckSum": "True"},
     "01234565"),
    ("TvlxBarCodeView", {"BarType": "bcCodeUPC_E0", "Text": "4252610", "CalcCheckSum": "True"},
     "04252614"),
    ("TvlxBarCodeView", {"BarType": "bcCodeUPC_E1", "Text": "1234560", "CalcCheckSum": "True"},
     "11234562"),
    ("TvlxBarCodeView", {"BarType": "bcCode_2_5_interleaved", "Text": "1234567890"}, "1234567890"),
    ("TvlxBarCodeView",
     {"BarType": "bcCode_2_5_interleaved", "Text": "123456789", "CalcCheckSum": "True"},
     "1234567895"),
    # The decoder leaves out Codabar's start and stop characters.
    ("TvlxBarCodeView", {"BarType": "bcCodeCodabar", "Text": "40156"}, "40156"),
    ("TvlxBarCodeView", {"BarType": "bcCode128B", "Text": "ROT90", "Rotation": "90"}, "ROT90"),
    ("TvlxBarCodeView", {"BarType": "bcCode128B", "Text": "ROT180", "Rotation": "180"}, "ROT180"),
    ("TvlxBarCodeView", {"BarType": "bcCode128B", "Text": "ROT270", "Rotation": "270"}, "ROT270"),
    ("TvlxBarCodeView",
     {"BarType": "bcCodeEAN13", "Text": "590123412345", "CalcCheckSum": "True", "Rotation": "90"},
     "5901234123457"),
    ("TvlxBarCode2DView", {"BarType": "bc2DQRCode", "Text": "Plaćanje 1.234,56 EUR"},
     "Plaćanje 1.234,56 EUR"),
    ("TvlxBarCode2DView", {"BarType": "bc2DQRCode", "Text": "HR12 3456", "ErrorLevel": "4",
                           "Rotation": "90"}, "HR12 3456"),
    ("TvlxBarCode2DView", {"BarType": "bc2DDataMatrix", "Text": "DM-12345 Žito"}, "DM-12345 Žito"),
    ("TvlxBarCode2DView", {"BarType": "bc2DPDF417", "Text": "PDF417 payment slip 100.00",
                           "ModuleSize": "2"},
     "PDF417 payment slip 100.00"),
    ("TvlxBarCode2DView", {"BarType": "bc2DAztec", "Text": "AZTEC 42", "Rotation": "180"},
     "AZTEC 42"),
]

PAGE = ('<TvlxReportPage Name="Page{n}" PaperWidth="150" PaperHeight="100" PaperSize="256" '
        'LeftMargin="5" RightMargin="5" TopMargin="5" BottomMargin="5">'
        '<TvlxReportTitle Name="Title{n}" Top="0" Height="300" Width="529">{view}</TvlxReportTitle>'
        '</TvlxReportPage>')


def view_xml(n, cls, attrs):
    base = {"Name": f"Code{n}", "Left": "40", "Top": "20", "Width": "100", "Height": "90"}
    if cls == "TvlxBarCode2DView":
        base.update({"ModuleSize": "4", "QuietZone": "4"})
    else:
        base.update({"Zoom": "2"})
    if attrs.get("Rotation") in ("90", "270") and cls == "TvlxBarCodeView":
        base.update({"Width": "90", "Height": "100"})
    base.update(attrs)
    # Characters outside ASCII go in as character references, as template writers store them.
    attr = lambda v: quoteattr(v).encode("ascii", "xmlcharrefreplace").decode("ascii")
    return f"<{cls} " + " ".join(f"{k}={attr(v)}" for k, v in base.items()) + "/>"


def request():
    pages = "".join(PAGE.format(n=i + 1, view=view_xml(i + 1, cls, attrs))
                    for i, (cls, attrs, _) in enumerate(CASES))
    report = ('<?xml version="1.0" encoding="utf-8"?><TvlxReport Version="4.15.13">'
              + pages + "</TvlxReport>")
    return {"report": report, "datasets": {}, "variables": {}}


# The report's dataset list names the table "lines" (property data of the report element).
PROP_DATA = ("08446174617365747301011423000000446174615365743D226C696E65732220446174615365744E61"
             "6D653D226C696E6573220000")


def records_request(rows):
    band = ('<TvlxMasterData Name="MasterData1" Top="0" Height="60" Width="529" DataSet="lines" '
            'DataSetName="lines"><TvlxBarCodeView Name="Code" Left="40" Top="4" Width="100" '
            'Height="50" Zoom="2" BarType="bcCode128B" DataSet="lines" DataSetName="lines" '
            'DataField="code"/></TvlxMasterData>')
    report = ('<?xml version="1.0" encoding="utf-8"?>'
              f'<TvlxReport Version="4.15.13" PropData="{PROP_DATA}">'
              + PAGE.replace("Title{n}", "Page{n}Title").format(n=1, view="")
              .replace('<TvlxReportTitle Name="Page1Title" Top="0" Height="300" Width="529">'
                       '</TvlxReportTitle>', band) + "</TvlxReport>")
    data = [[f"REC-{i:04d}"] for i in range(1, rows + 1)]
    return {"report": report, "datasets": {"lines": {"fields": [["code", "string"]], "data": data}}}


def check_records(binary, tmp):
    """Problems of the 1 000-record report, or an empty list."""
    pdf = tmp / "records.pdf"
    run = subprocess.run([binary, "--output", str(pdf)],
                         input=json.dumps(records_request(1000)).encode("utf-8"),
                         capture_output=True, timeout=600)
    if run.returncode != 0:
        return ["records: generator failed: " + run.stderr.decode("utf-8", "replace")]
    problems = []
    if subprocess.run(["qpdf", "--check", str(pdf)], capture_output=True).returncode != 0:
        problems.append("records: qpdf --check fails")
    text = subprocess.run(["pdftotext", str(pdf), "-"], capture_output=True,
                          text=True).stdout
    missing = [f"REC-{i:04d}" for i in range(1, 1001) if f"REC-{i:04d}" not in text]
    if missing:
        problems.append(f"records: {len(missing)} texts missing, first {missing[0]}")
    subprocess.run(["pdftoppm", "-gray", "-r", "150", "-f", "1", "-l", "1", str(pdf),
                    str(tmp / "records")], check=True)
    page = read_pgm(next(tmp.glob("records-*.pgm")))
    first = page[: page.shape[0] // 8, :]  # the first band of the page
    if "REC-0001" not in decode(first):
        problems.append("records: the first symbol does not decode")
    return problems


def read_pgm(path):
    data = path.read_bytes()
    fields = []
    pos = 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    width, height = int(fields[1]), int(fields[2])
    pixels = numpy.frombuffer(data, dtype=numpy.uint8, count=width * height, offset=pos + 1)
    return pixels.reshape((height, width))


def decode(image):
    """The texts zxing-cpp reads in the symbol on a page: the page is cropped to its dark pixels
    with a light margin, since small 2D symbols are not found on a whole page."""
    ys, xs = numpy.nonzero(image < 128)
    if len(ys) == 0:
        return []
    margin = 40
    crop = image[max(0, ys.min() - margin):ys.max() + margin,
                 max(0, xs.min() - margin):xs.max() + margin]
    # read_barcode rather than read_barcodes: the latter trips an assertion of zxing-cpp 1.4 on
    # linear symbols found on several lines.
    result = zxingcpp.read_barcode(numpy.ascontiguousarray(crop))
    return [result.text] if result is not None else []


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--binary", required=True)
    args = parser.parse_args()
    passed = failed = 0
    with tempfile.TemporaryDirectory() as tmp:
        tmp = pathlib.Path(tmp)
        pdf = tmp / "codes.pdf"
        run = subprocess.run([args.binary, "--output", str(pdf)],
                             input=json.dumps(request()).encode("utf-8"), capture_output=True,
                             timeout=300)
        if run.returncode != 0:
            print("generator failed:", run.stderr.decode("utf-8", "replace"))
            print("0 passed, 1 failed")
            return 1
        for dpi in (300, 150):
            subprocess.run(["pdftoppm", "-gray", "-r", str(dpi), str(pdf), str(tmp / f"p{dpi}")],
                           check=True)
            pages = sorted(tmp.glob(f"p{dpi}-*.pgm"))
            if len(pages) != len(CASES):
                print(f"{dpi} dpi: {len(pages)} pages for {len(CASES)} symbols")
                failed += 1
                continue
            for page, (cls, attrs, expected) in zip(pages, CASES):
                found = decode(read_pgm(page))
                label = f"{attrs['BarType']} {attrs['Text']!r} rotation {attrs.get('Rotation', '0')}"
                if expected in found:
                    passed += 1
                else:
                    failed += 1
                    print(f"FAIL {dpi} dpi {label}: decoded {found!r}, expected {expected!r}")
        problems = check_records(args.binary, tmp)
        for problem in problems:
            print("FAIL", problem)
        failed += len(problems)
        passed += 0 if problems else 1
    print(f"{passed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
