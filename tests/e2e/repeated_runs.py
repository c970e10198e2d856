#!/usr/bin/env python3
"""Runs the generator binary a few hundred times on a small report with non-ASCII text and checks
that every run ends as a success should: exit status 0, nothing on standard error, a PDF on
standard output. A fault in what the process tears down at exit (after the PDF is written) shows
here as a crash of a run that had succeeded.

Freed memory is filled (ASan's free fill, glibc's MALLOC_PERTURB_ with the per-thread cache off),
so a use of freed memory at exit fails in every run instead of now and then.

Usage: repeated_runs.py --binary build/dev/vlgen [--runs 200] [--jobs 2]
"""
import argparse
import concurrent.futures
import json
import os
import subprocess
import sys

REPORT = """<?xml version="1.0" encoding="utf-8" standalone="no"?>
<TvlxReport ScriptLanguage="PascalScript">
  <TvlxReportPage Name="Page1" PaperWidth="210" PaperHeight="297" PaperSize="9">
    <TvlxReportTitle Name="ReportTitle1" Top="20" Height="60" Width="718.1">
      <TvlxMemoView Name="Memo1" Left="0" Top="0" Width="400" Height="40" Font.Name="Arial"
        Text="Čćžšđ Привет é Γειά שלום"/>
    </TvlxReportTitle>
  </TvlxReportPage>
</TvlxReport>
"""


def environment():
    env = dict(os.environ)
    env.setdefault("LC_ALL", "C.UTF-8")
    asan = env.get("ASAN_OPTIONS", "")
    env["ASAN_OPTIONS"] = (asan + ":" if asan else "") + "max_free_fill_size=4096:free_fill_byte=0"
    env["MALLOC_PERTURB_"] = "165"
    env["GLIBC_TUNABLES"] = "glibc.malloc.tcache_count=0"
    return env


def run_once(binary, data, env):
    try:
        done = subprocess.run([binary], input=data, capture_output=True, env=env, timeout=60)
    except subprocess.TimeoutExpired:
        return "did not end within 60 s"
    if done.returncode != 0:
        return f"exit status {done.returncode}, stderr {done.stderr[-300:]!r}"
    if done.stderr:
        return f"stderr on success: {done.stderr[-300:]!r}"
    if not done.stdout.startswith(b"%PDF-"):
        return "no PDF on standard output"
    return None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--binary", required=True)
    parser.add_argument("--runs", type=int, default=200)
    parser.add_argument("--jobs", type=int, default=2)
    options = parser.parse_args()
    data = json.dumps({"report": REPORT}, ensure_ascii=False).encode("utf-8")
    env = environment()
    failures = {}
    with concurrent.futures.ThreadPoolExecutor(options.jobs) as pool:
        for problem in pool.map(lambda _: run_once(options.binary, data, env),
                                range(options.runs)):
            if problem:
                failures[problem] = failures.get(problem, 0) + 1
    for problem, count in failures.items():
        print(f"FAIL {count} run(s): {problem}")
    failed = sum(failures.values())
    print(f"{options.runs - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
