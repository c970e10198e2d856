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
                whole points, one per page, from the first]), content_golden (name of a file
                under golden/ that holds the uncompressed content stream of every page),
                fonts ([{name (substring of
                a pdffonts name), max_glyphs (the embedded file has at most this many glyphs with
                outlines: a subset)}]), right_aligned ({page, lines (at least this many text
                lines), tolerance (points)}: every line on the page ends at the same x),
                pixels ([{page, x, y (points from the top left), color ("#RRGGBB"), tolerance
                (per channel, default 40)}], sampled from pdftoppm's rendering at 72 dpi)}

Page content goldens pin the drawing operators byte for byte (line ends shown as plain newlines;
every content line must end in CR LF). `--update` rewrites the goldens of the cases it runs, to be
reviewed in the diff.

Ends with "N passed, N failed"; exits 1 when any case failed.
"""
import argparse
import json
import os
import pathlib
import re

import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

CASES = pathlib.Path(__file__).parent / "cases"
GOLDEN = pathlib.Path(__file__).parent / "golden"
CONTENTS_MARK = re.compile(rb"%% Contents for page (\d+)\n%% Original object ID: [^\n]*\n"
                           rb"\d+ 0 obj\n<<.*?>>\nstream\n(.*?)endstream", re.S)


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


def page_contents(path):
    """The page content streams of a PDF, uncompressed and byte for byte, as one text."""
    qdf = path + ".qdf"
    subprocess.run(["qpdf", "--qdf", "--normalize-content=n", "--object-streams=disable", path,
                    qdf], check=True, capture_output=True)
    data = pathlib.Path(qdf).read_bytes()
    os.remove(qdf)
    parts, bad_ends = [], 0
    for match in CONTENTS_MARK.finditer(data):
        stream = match.group(2)
        bad_ends += stream.count(b"\n") - stream.count(b"\r\n")
        parts.append(f"%% page {match.group(1).decode()}\n".encode() + stream.replace(b"\r\n", b"\n"))
    return b"".join(parts).decode("latin-1"), bad_ends


def check_content_golden(path, name, problems, update):
    text, bad_ends = page_contents(path)
    if bad_ends:
        problems.append(f"{bad_ends} content lines do not end in CR LF")
    golden = GOLDEN / f"{name}.txt"
    if update:
        GOLDEN.mkdir(exist_ok=True)
        golden.write_text(text, encoding="latin-1", newline="\n")
        return
    if not golden.exists():
        problems.append(f"no golden {golden}; run with --update and review it")
        return
    expected = golden.read_text(encoding="latin-1")
    if text != expected:
        got, want = text.splitlines(), expected.splitlines()
        at = next((i for i, (a, b) in enumerate(zip(got, want)) if a != b), min(len(got), len(want)))
        problems.append(f"page content differs from {golden.name} at line {at + 1}: "
                        f"expected {want[at] if at < len(want) else '<end>'!r}, "
                        f"got {got[at] if at < len(got) else '<end>'!r}")


def outlined_glyphs(font):
    """Glyphs of a TrueType file that have outline data (a subset keeps only the used ones)."""
    count = struct.unpack(">H", font[4:6])[0]
    tables = {}
    for i in range(count):
        tag, _, offset, length = struct.unpack(">4sIII", font[12 + 16 * i:28 + 16 * i])
        tables[tag] = (offset, length)
    head, maxp, loca = tables[b"head"][0], tables[b"maxp"][0], tables[b"loca"][0]
    long_offsets = struct.unpack(">h", font[head + 50:head + 52])[0] == 1
    glyphs = struct.unpack(">H", font[maxp + 4:maxp + 6])[0]
    if long_offsets:
        offsets = struct.unpack(f">{glyphs + 1}I", font[loca:loca + 4 * (glyphs + 1)])
    else:
        offsets = [2 * o for o in struct.unpack(f">{glyphs + 1}H", font[loca:loca + 2 * (glyphs + 1)])]
    return sum(1 for a, b in zip(offsets, offsets[1:]) if b > a)


def embedded_font_files(path):
    """{font name: TrueType bytes} of every embedded FontFile2, read through qpdf."""
    qdf = path + ".qdf"
    subprocess.run(["qpdf", "--qdf", "--object-streams=disable", path, qdf], check=False)
    text = pathlib.Path(qdf).read_bytes().decode("latin-1")
    files = {}
    # qpdf renumbers objects in QDF form, so the streams are read from that file.
    for body in re.findall(r"\n\d+ 0 obj\n(.*?)\nendobj", text, re.S):
        ref = re.search(r"/FontFile2 (\d+) 0 R", body)
        name = re.search(r"/FontName /(\S+)", body)
        if ref and name:
            files[name.group(1)] = subprocess.run(
                ["qpdf", f"--show-object={ref.group(1)}", "--filtered-stream-data", qdf],
                capture_output=True).stdout
    return files


def line_right_edges(path, page):
    xml = subprocess.run(["pdftotext", "-bbox-layout", "-f", str(page), "-l", str(page), path,
                          "-"], capture_output=True, text=True).stdout
    xml = re.sub(r'xmlns="[^"]+"', "", xml, count=1)
    return [float(line.get("xMax")) for line in ET.fromstring(xml).iter("line")]


def sample_pixels(path, expected, problems, tmp):
    for p in expected:
        prefix = os.path.join(tmp, "page")
        subprocess.run(["pdftoppm", "-r", "72", "-f", str(p["page"]), "-l", str(p["page"]),
                        "-singlefile", path, prefix], check=False)
        data = pathlib.Path(prefix + ".ppm").read_bytes()
        fields = data.split(maxsplit=4)
        width = int(fields[1])
        pixels = fields[4]
        at = 3 * (int(p["y"]) * width + int(p["x"]))
        got = tuple(pixels[at:at + 3])
        want = tuple(int(p["color"][i:i + 2], 16) for i in (1, 3, 5))
        tolerance = p.get("tolerance", 40)
        if any(abs(a - b) > tolerance for a, b in zip(got, want)):
            problems.append(f"pixel ({p['x']}, {p['y']}) on page {p['page']}: expected "
                            f"{p['color']}, got #{got[0]:02X}{got[1]:02X}{got[2]:02X}")


def check_pdf(path, expect, problems, update=False):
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
    if "page_sizes" in expect:
        sizes = page_sizes(path, len(expect["page_sizes"]))
        if sizes != expect["page_sizes"]:
            problems.append(f"page sizes: expected {expect['page_sizes']}, pdfinfo says {sizes}")
    if "content_golden" in expect:
        check_content_golden(path, expect["content_golden"], problems, update)
    if expect.get("fonts_embedded"):
        fonts = pdffonts_rows(path)
        if not fonts:
            problems.append("fonts_embedded: pdffonts lists no fonts")
        for row in fonts:
            if row.get("emb") != "yes":
                problems.append(f"font not embedded: {row}")
    if "fonts" in expect:
        files = embedded_font_files(path)
        for want in expect["fonts"]:
            found = [n for n in files if want["name"].replace(" ", "#20") in n]
            if not found:
                problems.append(f"no embedded font named like {want['name']!r}: {sorted(files)}")
                continue
            for name in found:
                glyphs = outlined_glyphs(files[name])
                if glyphs > want["max_glyphs"]:
                    problems.append(f"font {name} keeps {glyphs} outlined glyphs: not a subset")
    if "right_aligned" in expect:
        want = expect["right_aligned"]
        edges = line_right_edges(path, want["page"])
        if len(edges) < want["lines"]:
            problems.append(f"right_aligned: {len(edges)} lines, expected {want['lines']}")
        elif max(edges) - min(edges) > want["tolerance"]:
            problems.append(f"right_aligned: line ends differ: {edges}")
    if "pixels" in expect:
        sample_pixels(path, expect["pixels"], problems, os.path.dirname(path))


def pdffonts_rows(path):
    """pdffonts' table as one dict per font, columns cut where its dashed rule has its gaps (a
    font name may hold spaces, so splitting on blanks would misread it)."""
    lines = subprocess.run(["pdffonts", path], capture_output=True, text=True).stdout.splitlines()
    if len(lines) < 2:
        return []
    spans, start = [], None
    for i, ch in enumerate(lines[1] + " "):
        if ch == "-" and start is None:
            start = i
        elif ch != "-" and start is not None:
            spans.append((start, i))
            start = None
    names = [lines[0][a:b].strip() for a, b in spans]
    names[-1] = lines[0][spans[-1][0]:].strip()  # "object ID" runs past its rule
    rows = []
    for line in lines[2:]:
        cells = [line[a:b].strip() for a, b in spans[:-1]] + [line[spans[-1][0]:].strip()]
        rows.append(dict(zip(names, cells)))
    return rows


def run_case(binary, case, tmp, update=False):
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
    elif expect.get("output_file") == "pdf":
        if not os.path.exists(out_path) or os.path.getsize(out_path) == 0:
            problems.append("output file is missing or empty")
        else:
            qpdf = subprocess.run(["qpdf", "--check", out_path], capture_output=True, text=True)
            if qpdf.returncode != 0:
                problems.append(f"output file is no sound PDF: {qpdf.stdout[-300:]}")
    pdf = expect.get("pdf")
    if pdf is not None:
        path = out_path
        if not case.get("args") or "{out}" not in " ".join(case["args"]):
            path = os.path.join(tmp, "stdout.pdf")
            pathlib.Path(path).write_bytes(run.stdout)
        check_pdf(path, pdf, problems, update)
    return problems


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--binary", required=True)
    parser.add_argument("filter", nargs="?", default="")
    parser.add_argument("--update", action="store_true",
                        help="rewrite the page content goldens of the cases run")
    options = parser.parse_args()
    passed = failed = 0
    with tempfile.TemporaryDirectory() as tmp:
        for case in load_cases():
            if options.filter not in case["name"]:
                continue
            problems = run_case(options.binary, case, tmp, options.update)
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
