#!/usr/bin/env python3
"""Writes a request whose report prints one record per row: a text and, unless --plain, a
Code 128 barcode of the record's code beside it (so N rows give N barcodes). The same report
without the barcodes (--plain) is the baseline for the cost of barcodes in time and PDF size.

    gen_barcodes.py --rows 10000 [--plain] > request.json
"""
import argparse
import json
import sys

# The report's dataset list names the table "lines" (property data of the report element).
PROP_DATA = ("08446174617365747301011423000000446174615365743D226C696E65732220446174615365744E61"
             "6D653D226C696E6573220000")


def request(rows, plain):
    barcode = ('' if plain else
               '<TvlxBarCodeView Name="Code" Left="200" Top="2" Width="200" Height="40" '
               'BarType="bcCode128B" DataSet="lines" DataSetName="lines" DataField="code"/>')
    report = (
        '<?xml version="1.0" encoding="utf-8"?>'
        f'<TvlxReport Version="4.15.13" PropData="{PROP_DATA}">'
        '<TvlxReportPage Name="Page1" PaperWidth="210" PaperHeight="297" PaperSize="9" '
        'LeftMargin="10" RightMargin="10" TopMargin="10" BottomMargin="10">'
        '<TvlxMasterData Name="MasterData1" Top="0" Height="46" Width="718" DataSet="lines" '
        'DataSetName="lines">'
        '<TvlxMemoView Name="Label" Left="0" Top="2" Width="190" Height="20" '
        'Text="[lines.&#34;code&#34;]"/>' + barcode +
        '</TvlxMasterData></TvlxReportPage></TvlxReport>')
    data = [[f"PARCEL-{i:07d}"] for i in range(1, rows + 1)]
    return {"report": report,
            "datasets": {"lines": {"fields": [["code", "string"]], "data": data}}}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--rows", type=int, default=10000)
    parser.add_argument("--plain", action="store_true", help="the same report without barcodes")
    args = parser.parse_args()
    json.dump(request(args.rows, args.plain), sys.stdout)
    return 0


if __name__ == "__main__":
    sys.exit(main())
