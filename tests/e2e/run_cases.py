#!/usr/bin/env python3
"""Runs the generator binary on the declarative cases under tests/e2e/cases and checks what a
caller sees: exit status, standard error, standard output, the output file, and for documents what
real PDF readers (qpdf, pdfinfo, pdftotext, pdffonts, pdfimages) make of them.

A case file holds one case object or {"cases": [...]} for a table of related cases. Case fields:
  name          label (defaults to the file name)
  args          command-line words; "{out}" and "{in}" are replaced by temporary file paths
  request       a JSON value written as the input (compact, UTF-8)
  request_text  the input as text (written as UTF-8)
  request_hex   the input as bytes in hexadecimal
  request_file  the input is this file of the repository (e.g. "examples/invoice.json")
  input_file    true: the input goes to the file "{in}" instead of standard input
  env           extra environment variables
  expect        status, stderr (exact text), stdout (exact text), stdout_empty, output_file
                ("empty" or "pdf"), pdf: {pages, text (list of substrings), fonts_embedded,
                page_text ({"<page from 1>": substrings that appear on that page in this order}),
                page_text_absent ({"<page from 1>": substrings that must not appear there}),
                page_lines ({"<page from 1>": whole lines, in this order, compared with runs of
                spaces as one space: the rows of a table as a reader lays them out}),
                text_absent (substrings that must not appear anywhere), text_order (substrings
                that appear in this order in the whole text), page_sizes ([[width, height] in
                whole points, one per page, from the first])}

Ends with "N passed, N failed"; exits 1 when any case failed.
"""
import argparse
import json
import os
import pathlib
import subprocess
import sys
import tempfile

CASES = pathlib.Path(__file__).parent / "cases"


def load_cases():
    for path in sorted(CASES.rglob("*.json")):
        data = json.loads(path.read_text(encoding="utf-8"))
        rel = path.relative_to(CASES).with_suffix("")
        if "cases" in data:
            for i, case in enumerate(data["cases"]):
                case.setdefault("name", f"{rel}[{i}]")
                yield case
        else:
            data.setdefault("name", str(rel))
            yield data


def request_bytes(case):
    if "request" in case:
        return json.dumps(case["request"], ensure_ascii=False).encode("utf-8")
    if "request_text" in case:
        return case["request_text"].encode("utf-8")
    if "request_hex" in case:
        return bytes.fromhex(case["request_hex"])
    if "request_file" in case:
        return (pathlib.Path(__file__).resolve().parents[2] / case["request_file"]).read_bytes()
    return b""


def page_text(path, number):
    return subprocess.run(["pdftotext", "-layout", "-f", str(number), "-l", str(number), path,
                           "-"], capture_output=True, text=True).stdout


def page_sizes(path, count):
    info = subprocess.run(["pdfinfo", "-f", "1", "-l", str(count), path], capture_output=True,
                          text=True).stdout
    sizes = []
    for line in info.splitlines():
        words = line.split()
        if len(words) >= 7 and words[0] == "Page" and words[2] == "size:":
            sizes.append([round(float(words[3])), round(float(words[5]))])
    return sizes


def pixel_color(path, page, x, y):
    """The colour at (x, y) points from the top left of a page rendered at 72 dpi."""
    ppm = subprocess.run(["pdftoppm", "-r", "72", "-f", str(page), "-l", str(page), path],
                         capture_output=True).stdout
    # Binary PPM: "P6", width, height, maximum value, then RGB bytes.
    fields, at = [], 0
    while len(fields) < 4:
        while ppm[at:at + 1].isspace():
            at += 1
        end = at
        while not ppm[end:end + 1].isspace():
            end += 1
        fields.append(ppm[at:end])
        at = end
    width = int(fields[1])
    offset = at + 1 + (int(y) * width + int(x)) * 3
    return list(ppm[offset:offset + 3])


def check_pdf(path, expect, problems):
    qpdf = subprocess.run(["qpdf", "--check", path], capture_output=True, text=True)
    if qpdf.returncode != 0:
        problems.append(f"qpdf --check failed: {qpdf.stdout[-500:]}{qpdf.stderr[-500:]}")
    if "pages" in expect:
        info = subprocess.run(["pdfinfo", path], capture_output=True, text=True).stdout
        pages = next((l.split()[-1] for l in info.splitlines() if l.startswith("Pages:")), None)
        if str(expect["pages"]) != pages:
            problems.append(f"pages: expected {expect['pages']}, pdfinfo says {pages}")
    if "text" in expect:
        text = subprocess.run(["pdftotext", "-layout", path, "-"], capture_output=True,
                              text=True).stdout
        for piece in expect["text"]:
            if piece not in text:
                problems.append(f"text {piece!r} not found in:\n{text[:2000]}")
    for number, pieces in expect.get("page_text", {}).items():
        text = page_text(path, number)
        at = 0
        for piece in pieces:
            found = text.find(piece, at)
            if found < 0:
                problems.append(f"page {number}: {piece!r} not found in order in:\n{text[:2000]}")
                break
            at = found + len(piece)
    for number, lines in expect.get("page_lines", {}).items():
        found = [" ".join(l.split()) for l in page_text(path, number).splitlines()]
        at = 0
        for line in lines:
            want = " ".join(line.split())
            if want not in found[at:]:
                problems.append(f"page {number}: line {want!r} not found in order in:\n"
                                + "\n".join(found))
                break
            at = found.index(want, at) + 1
    for number, pieces in expect.get("page_text_absent", {}).items():
        text = page_text(path, number)
        for piece in pieces:
            if piece in text:
                problems.append(f"page {number}: {piece!r} should be absent from:\n{text[:2000]}")
    if "text_absent" in expect or "text_order" in expect:
        text = subprocess.run(["pdftotext", "-layout", path, "-"], capture_output=True,
                              text=True).stdout
        for piece in expect.get("text_absent", []):
            if piece in text:
                problems.append(f"text {piece!r} found in:\n{text[:2000]}")
        at = 0
        for piece in expect.get("text_order", []):
            found = text.find(piece, at)
            if found < 0:
                problems.append(f"text {piece!r} not found after offset {at} in:\n{text[:2000]}")
                break
            at = found + len(piece)
    if "images" in expect:
        listing = subprocess.run(["pdfimages", "-list", path], capture_output=True,
                                 text=True).stdout.splitlines()[2:]
        if len(listing) != expect["images"]:
            problems.append(f"images: expected {expect['images']}, pdfimages lists "
                            f"{len(listing)}:\n" + "\n".join(listing))
    for pixel in expect.get("pixels", []):
        rgb = pixel_color(path, pixel["page"], pixel["x"], pixel["y"])
        if any(abs(a - b) > pixel.get("tolerance", 24) for a, b in zip(rgb, pixel["rgb"])):
            problems.append(f"pixel {pixel}: the rendering shows {rgb}")
    if "page_sizes" in expect:
        sizes = page_sizes(path, len(expect["page_sizes"]))
        if sizes != expect["page_sizes"]:
            problems.append(f"page sizes: expected {expect['page_sizes']}, pdfinfo says {sizes}")
    if expect.get("fonts_embedded"):
        fonts = subprocess.run(["pdffonts", path], capture_output=True, text=True).stdout
        for line in fonts.splitlines()[2:]:
            if " no " in line.split("  ", 1)[-1][:60] and "emb" not in line:
                problems.append(f"font not embedded: {line}")


def run_case(binary, case, tmp):
    problems = []
    in_path = os.path.join(tmp, "request.json")
    out_path = os.path.join(tmp, "out.pdf")
    for p in (in_path, out_path):
        if os.path.exists(p):
            os.remove(p)
    data = request_bytes(case)
    stdin = data
    if case.get("input_file"):
        pathlib.Path(in_path).write_bytes(data)
        stdin = b""
    args = [a.replace("{out}", out_path).replace("{in}", in_path) for a in case.get("args", [])]
    env = dict(os.environ)
    env.setdefault("LC_ALL", "C.UTF-8")
    env.update(case.get("env", {}))
    try:
        run = subprocess.run([binary] + args, input=stdin, capture_output=True, env=env,
                             timeout=case.get("timeout", 120))
    except subprocess.TimeoutExpired:
        return ["timed out"]
    expect = case.get("expect", {})
    if "status" in expect and run.returncode != expect["status"]:
        problems.append(f"status: expected {expect['status']}, got {run.returncode}")
    stderr = run.stderr.decode("utf-8", "replace")
    if "stderr" in expect and stderr != expect["stderr"]:
        problems.append(f"stderr: expected {expect['stderr']!r}, got {stderr!r}")
    if "stdout" in expect and run.stdout.decode("utf-8", "replace") != expect["stdout"]:
        problems.append(f"stdout: expected {expect['stdout']!r}, got {run.stdout[:300]!r}")
    if expect.get("stdout_empty") and run.stdout:
        problems.append(f"stdout not empty: {run.stdout[:100]!r}")
    if expect.get("output_file") == "empty":
        if not os.path.exists(out_path):
            problems.append("output file was not created")
        elif os.path.getsize(out_path) != 0:
            problems.append("output file is not empty")
    pdf = expect.get("pdf")
    if pdf is not None:
        path = out_path
        if not case.get("args") or "{out}" not in " ".join(case["args"]):
            path = os.path.join(tmp, "stdout.pdf")
            pathlib.Path(path).write_bytes(run.stdout)
        check_pdf(path, pdf, problems)
    return problems


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--binary", required=True)
    parser.add_argument("filter", nargs="?", default="")
    options = parser.parse_args()
    passed = failed = 0
    with tempfile.TemporaryDirectory() as tmp:
        for case in load_cases():
            if options.filter not in case["name"]:
                continue
            problems = run_case(options.binary, case, tmp)
            if problems:
                failed += 1
                print(f"FAIL {case['name']}")
                for p in problems:
                    print(f"    {p}")
            else:
                passed += 1
    print(f"{passed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
