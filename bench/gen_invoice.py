#!/usr/bin/env python3
"""Writes the invoice benchmark request: one table of N invoice lines, about 25 per customer, sorted
by customer, printed as a framed six-column list grouped by customer with subtotals, a grand total
and "Page n of m" footers (so the engine runs two passes).

    gen_invoice.py --lines 10000 > invoice-10k.json

A4 portrait, 10 mm margins, Arial 9 pt, columns of 16, 22, 60, 18, 32 and 42 mm with 0.5 pt
frames on every cell; the description wraps and the other cells of a row follow its height. The
output depends only on N (a fixed random seed), so timings of one N compare across builds.
"""
import argparse
import json
import random
import sys

PX_PER_MM = 3.77953
FRAME_PX = 0.5 / 0.75  # a 0.5 pt frame in template pixels
ROW_PX = 15.12  # one 9 pt line with the default gaps
COLUMNS_MM = [16, 22, 60, 18, 32, 42]
CAPTIONS = ["Id", "Date", "Description", "Qty", "Unit price", "Amount"]
FIRST = ["Ana", "Šime", "Željka", "Ivan", "Čedomir", "Ljiljana", "Đuro", "Marija", "Zoë", "Ćiril",
         "Renée", "Jürgen", "Ñico", "Åsa", "Goran"]
LAST = ["Horvat", "Kovačević", "Babić", "Marić", "Jurić", "Novak", "Knežević", "Vuković",
        "Müller", "Šarić", "Đurić", "Østergaard", "Žagar", "Lončar", "Françoise"]
WORDS = ["consulting", "travel", "hotel", "licence", "renewal", "support", "hours", "materials",
         "workshop", "printing", "delivery", "café", "naknada", "usluga", "održavanje", "on-site",
         "review", "analysis", "training", "équipement"]


def datasets_prop_data(*names):
    """The report's "Datasets" property data: the tables its expressions may name."""
    items = b"".join(b"\x14" + len(t).to_bytes(4, "little") + t for t in (
        f'DataSet="{n}" DataSetName="{n}"'.encode() for n in names))
    return (b"\x08Datasets\x01\x01" + items + b"\x00\x00").hex().upper()


def field(name):
    return f'[lines.&quot;{name}&quot;]'


def memo(name, left, width, height, text, extra=""):
    return (f'<TvlxMemoView Name="{name}" Left="{left:.2f}" Top="0" Width="{width:.2f}" '
            f'Height="{height}" Font.Name="Arial" Font.Size="9" Frame.Typ="15" '
            f'Frame.Width="{FRAME_PX:.4f}" Text="{text}"{extra}/>')


def template():
    lefts, widths = [], []
    x = 0.0
    for mm in COLUMNS_MM:
        lefts.append(x)
        widths.append(mm * PX_PER_MM)
        x += mm * PX_PER_MM
    total = x
    bold = ' Font.Style="1"'
    money = ' HAlign="haRight" DisplayFormat.Kind="fkNumeric" DisplayFormat.FormatStr="#,##0.00"'
    header = "".join(memo(f"Head{i}", lefts[i], widths[i], ROW_PX, c, bold + ' Color="13421772"')
                     for i, c in enumerate(CAPTIONS))
    row_fields = ["id", "date", "description", "quantity", "unit_price", "amount"]
    rows = []
    for i, name in enumerate(row_fields):
        extra = ' StretchMode="smActualHeight"' if name == "description" else \
            ' StretchMode="smMaxHeight"'
        if name in ("unit_price", "amount"):
            extra += money
        elif name == "quantity":
            extra += ' HAlign="haRight"'
        rows.append(memo(f"Cell{i}", lefts[i], widths[i], ROW_PX, field(name), extra))
    subtotal_label = (f"Subtotal {field('customer')} ([COUNT(MasterData1)] lines)")
    band = ('<{cls} Name="{name}" Top="{top}" Height="{h}" Width="{w:.2f}"{extra}>{body}</{cls}>')
    return (
        '<?xml version="1.0" encoding="utf-8"?>'
        f'<TvlxReport EngineOptions.DoublePass="True" PropData="{datasets_prop_data("lines")}">'
        '<TvlxReportPage Name="Page1" PaperWidth="210" PaperHeight="297" PaperSize="9" '
        'LeftMargin="10" RightMargin="10" TopMargin="10" BottomMargin="10">'
        + band.format(cls="TvlxReportTitle", name="ReportTitle1", top=0, h=30, w=total, extra="",
                      body=f'<TvlxMemoView Name="Title" Left="0" Top="0" Width="{total:.2f}" '
                           'Height="26" Font.Name="Arial" Font.Size="14" Font.Style="1" '
                           'Text="Invoice lines by customer"/>')
        + band.format(cls="TvlxPageHeader", name="PageHeader1", top=40, h=ROW_PX, w=total,
                      extra="", body=header)
        + band.format(cls="TvlxGroupHeader", name="GroupHeader1", top=70, h=ROW_PX, w=total,
                      extra=' Condition="lines.&quot;customer&quot;"',
                      body=memo("Customer", 0, total, ROW_PX, field("customer"),
                                bold + ' Color="15790320"'))
        + band.format(cls="TvlxMasterData", name="MasterData1", top=100, h=ROW_PX, w=total,
                      extra=' DataSet="lines" DataSetName="lines" Stretched="True"',
                      body="".join(rows))
        + band.format(cls="TvlxGroupFooter", name="GroupFooter1", top=130, h=ROW_PX, w=total,
                      extra="",
                      body=memo("SubtotalLabel", 0, total - widths[5], ROW_PX, subtotal_label,
                                bold)
                      + memo("Subtotal", lefts[5], widths[5], ROW_PX,
                             f"[SUM(&lt;lines.&quot;amount&quot;&gt;,MasterData1)]", bold + money))
        + band.format(cls="TvlxReportSummary", name="ReportSummary1", top=160, h=ROW_PX,
                      w=total, extra="",
                      body=memo("TotalLabel", 0, total - widths[5], ROW_PX, "Grand total", bold)
                      + memo("Total", lefts[5], widths[5], ROW_PX,
                             f"[SUM(&lt;lines.&quot;amount&quot;&gt;,MasterData1)]", bold + money))
        + band.format(cls="TvlxPageFooter", name="PageFooter1", top=200, h=ROW_PX, w=total,
                      extra="",
                      body=f'<TvlxMemoView Name="PageNo" Left="0" Top="0" Width="{total:.2f}" '
                           f'Height="{ROW_PX}" Font.Name="Arial" Font.Size="9" HAlign="haRight" '
                           'Text="Page [Page#] of [TotalPages#]"/>')
        + '</TvlxReportPage></TvlxReport>')


def lines(count, rng):
    customers = sorted({f"{rng.choice(FIRST)} {rng.choice(LAST)} d.o.o. {k:05d}"
                        for k in range(max(1, count // 25))})
    per = count / len(customers)
    for i in range(count):
        customer = customers[min(len(customers) - 1, int(i / per))]
        words = []
        while sum(len(w) + 1 for w in words) < rng.randint(10, 80):
            words.append(rng.choice(WORDS))
        description = " ".join(words)[:80]
        quantity = rng.randint(1, 40)
        price = round(rng.uniform(0.5, 2500), 2)
        yield [i + 1, customer, f"2026-{rng.randint(1, 12):02d}-{rng.randint(1, 28):02d}",
               description, quantity, price, round(quantity * price, 2)]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--lines", type=int, required=True)
    options = parser.parse_args()
    rng = random.Random(20261212)
    fields = [["id", "number"], ["customer", "string"], ["date", "date"],
              ["description", "string"], ["quantity", "number"], ["unit_price", "number"],
              ["amount", "number"]]
    out = sys.stdout
    out.write('{"report":' + json.dumps(template(), ensure_ascii=False))
    out.write(',"datasets":{"lines":{"fields":' + json.dumps(fields) + ',"data":[')
    for i, row in enumerate(lines(options.lines, rng)):
        out.write(("," if i else "") + json.dumps(row, ensure_ascii=False))
    out.write("]}}}\n")


if __name__ == "__main__":
    main()
