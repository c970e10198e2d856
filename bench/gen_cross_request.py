#!/usr/bin/env python3
"""Writes a cross-tab request: N records (100 000 by default) summed into 50 rows by 24 columns,
with row and column grand totals, for timing the matrix fill, build, measuring and output.

    gen_cross_request.py [--records 100000] > request.json
"""
import argparse
import json
import random
import sys

from gen_request import datasets_prop_data

ROWS = [f"Customer {i:02d}" for i in range(50)]
COLUMNS = [f"{2023 + i // 12}-{i % 12 + 1:02d}" for i in range(24)]

TEMPLATE = (
    '<?xml version="1.0" encoding="utf-8"?>'
    f'<TvlxReport PropData="{datasets_prop_data("sales")}"><TvlxReportPage Name="Page1">'
    '<TvlxReportTitle Name="ReportTitle1" Height="40" Top="0" Width="718.1">'
    '<TvlxDBCrossView Name="Cross1" Width="200" Height="20" DataSet="sales" DataSetName="sales"'
    ' RowFields.Text="customer" ColumnFields.Text="month" CellFields.Text="amount"/>'
    '</TvlxReportTitle></TvlxReportPage></TvlxReport>')


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--records", type=int, default=100000)
    options = parser.parse_args()
    rng = random.Random(1)
    data = [[rng.choice(ROWS), rng.choice(COLUMNS), rng.randint(1, 1000)]
            for _ in range(options.records)]
    request = {"report": TEMPLATE,
               "datasets": {"sales": {"fields": [["customer", "string"], ["month", "string"],
                                                 ["amount", "number"]], "data": data}}}
    json.dump(request, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main()
