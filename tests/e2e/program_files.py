#!/usr/bin/env python3
"""Checks the files the generator is made of: the program and, next to it, the module that draws
metafile pictures, which the program loads only for a metafile so that other runs start without
its libraries.

- The program alone links none of the metafile libraries.
- Copied with its module into another folder, it draws a WMF picture.
- Copied without it, a WMF picture ends the run with one error line that names the module, and
  the output file is left empty (not a document with a blank picture).

Usage: program_files.py --binary build/dev/vlgen
"""
import argparse
import json
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile

MODULE = "libvl_metafile_player.so"
METAFILE_LIBRARIES = ("librsvg", "libwmf", "libemf2svg", "libuemf")
CASES = pathlib.Path(__file__).parent / "cases" / "pictures" / "metafiles.json"


def wmf_request():
    for case in json.loads(CASES.read_text(encoding="utf-8"))["cases"]:
        if case["name"].startswith("a WMF picture"):
            return json.dumps(case["request"]).encode()
    raise SystemExit(f"no WMF case in {CASES}")


def run(binary, request, folder):
    output = folder / "out.pdf"
    done = subprocess.run([str(binary), "--output", str(output)], input=request,
                          capture_output=True, timeout=120,
                          env=dict(os.environ, LC_ALL="C.UTF-8"))
    return done, output


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--binary", required=True)
    binary = pathlib.Path(parser.parse_args().binary).resolve()
    failures = []

    needed = subprocess.run(["readelf", "-d", str(binary)], capture_output=True, text=True,
                            check=True).stdout
    linked = [lib for lib in METAFILE_LIBRARIES if lib in needed]
    if linked:
        failures.append(f"the program links {', '.join(linked)} itself")

    request = wmf_request()
    with tempfile.TemporaryDirectory() as temp:
        with_module = pathlib.Path(temp) / "with"
        alone = pathlib.Path(temp) / "alone"
        for folder in (with_module, alone):
            folder.mkdir()
            shutil.copy2(binary, folder)
        shutil.copy2(binary.parent / MODULE, with_module)

        done, output = run(with_module / binary.name, request, with_module)
        images = subprocess.run(["pdfimages", "-list", str(output)], capture_output=True,
                                text=True).stdout.splitlines()[2:]
        if done.returncode != 0 or len(images) != 1:
            failures.append(f"with its module: exit status {done.returncode}, "
                            f"{len(images)} images, stderr {done.stderr[-300:]!r}")

        done, output = run(alone / binary.name, request, alone)
        lines = done.stderr.decode(errors="replace").splitlines()
        if done.returncode != 1 or len(lines) != 1 or MODULE not in lines[0]:
            failures.append(f"without its module: exit status {done.returncode}, "
                            f"stderr {done.stderr[-300:]!r}")
        if output.exists() and output.stat().st_size != 0:
            failures.append("without its module: the output file is not empty")

    for failure in failures:
        print("FAIL:", failure)
    if not failures:
        print("program files: every check passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
