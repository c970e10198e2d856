#!/usr/bin/env python3
"""Which files a template may read: runs the generator binary on a picture view whose FileLink
names a file, in a prepared folder tree, with and without VLGEN_FILE_ROOT, and checks with
pdfimages whether the picture reached the PDF, and that every run ends at once with a document.

The picture view has AutoSize on, so a loaded picture (20 x 10 pixels) shrinks the view and its
raster in the PDF is 21 x 11; a refused or missing file leaves the 50 x 50 view (51 x 51).

Tree (inside a temporary folder T):
  T/work/logo.png, T/work/pics/nested/logo.png     the picture, inside the working directory
  T/work/link_in.png -> logo.png                   a symbolic link that stays inside
  T/work/link_out.png -> ../outside/secret.png     a symbolic link that leads out
  T/work/link_abs.png -> T/outside/secret.png      an absolute symbolic link
  T/work/fifo.png                                  a FIFO nobody writes to (reading would block)
  T/work/dir.png/                                  a directory
  T/outside/secret.png                             a picture outside the working directory

Usage: file_access.py --binary build/dev/vlgen; ends with "N passed, N failed".
"""
import argparse
import json
import os
import pathlib
import struct
import subprocess
import sys
import tempfile
import zlib

LOADED = "21x11"
EMPTY = "51x51"
# A run that reads a FIFO or a device would block or never end; a sanitized run takes about a
# second.
TIMEOUT = 30

# (FileLink, root: None (unset), "work" (T/work), "/" ; working directory: "work" or "outside"),
# expected raster size.
CASES = [
    # Default: the working directory is the root.
    ("logo.png", None, "work", LOADED),
    ("pics/nested/logo.png", None, "work", LOADED),
    ("pics/../logo.png", None, "work", LOADED),
    ("link_in.png", None, "work", LOADED),
    ("../outside/secret.png", None, "work", EMPTY),
    ("pics/../../outside/secret.png", None, "work", EMPTY),
    ("{T}/work/logo.png", None, "work", EMPTY),
    ("{T}/outside/secret.png", None, "work", EMPTY),
    ("link_out.png", None, "work", EMPTY),
    ("link_abs.png", None, "work", EMPTY),
    ("fifo.png", None, "work", EMPTY),
    ("/dev/zero", None, "work", EMPTY),
    ("/proc/self/mem", None, "work", EMPTY),
    ("dir.png", None, "work", EMPTY),
    ("absent.png", None, "work", EMPTY),
    # VLGEN_FILE_ROOT names the root; relative names start there, absolute names inside it are
    # read, whatever the working directory.
    ("logo.png", "work", "outside", LOADED),
    ("{T}/work/pics/nested/logo.png", "work", "outside", LOADED),
    ("{T}/work/../outside/secret.png", "work", "outside", EMPTY),
    ("{T}/outside/secret.png", "work", "outside", EMPTY),
    ("secret.png", "work", "outside", EMPTY),
    ("../outside/secret.png", "work", "outside", EMPTY),
    ("link_out.png", "work", "outside", EMPTY),
    ("fifo.png", "work", "outside", EMPTY),
    ("/etc/passwd", "work", "outside", EMPTY),
    # VLGEN_FILE_ROOT=/ reads every readable file, relative names from the working directory,
    # but still only regular files.
    ("{T}/outside/secret.png", "/", "work", LOADED),
    ("../outside/secret.png", "/", "work", LOADED),
    ("link_abs.png", "/", "work", LOADED),
    ("fifo.png", "/", "work", EMPTY),
    ("/dev/zero", "/", "work", EMPTY),
    ("dir.png", "/", "work", EMPTY),
]


def png(width, height):
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    rows = b"".join(b"\x00" + b"\x20\x80\xC0" * width for _ in range(height))
    return (b"\x89PNG\r\n\x1a\n" +
            chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def make_tree(t):
    picture = png(20, 10)
    work, outside = t / "work", t / "outside"
    (work / "pics" / "nested").mkdir(parents=True)
    (work / "dir.png").mkdir()
    outside.mkdir()
    (work / "logo.png").write_bytes(picture)
    (work / "pics" / "nested" / "logo.png").write_bytes(picture)
    (outside / "secret.png").write_bytes(picture)
    os.symlink("logo.png", work / "link_in.png")
    os.symlink("../outside/secret.png", work / "link_out.png")
    os.symlink(str(outside / "secret.png"), work / "link_abs.png")
    os.mkfifo(work / "fifo.png")


def xml_attr(text):
    return (text.replace("&", "&#38;").replace('"', "&#34;").replace("<", "&#60;")
            .replace(">", "&#62;"))


def request(file_link, rows=None):
    band_attrs = 'DataSet="pics" DataSetName="pics"' if rows is not None else "RowCount=\"1\""
    datasets_prop = ""
    if rows is not None:
        item = 'DataSet="pics" DataSetName="pics"'.encode()
        # The report's "Datasets" list in property data: one item holding its attribute text.
        block = (bytes([8]) + b"Datasets" + bytes([1, 1, 20]) + struct.pack("<I", len(item)) +
                 item + bytes([0, 0]))
        datasets_prop = f' PropData="{block.hex().upper()}"'
    report = f"""<?xml version="1.0" encoding="utf-8" standalone="no"?>
<TvlxReport ScriptLanguage="PascalScript"{datasets_prop}>
  <TvlxReportPage Name="Page1" PaperWidth="210" PaperHeight="297" PaperSize="9">
    <TvlxMasterData Name="MasterData1" Top="20" Height="60" Width="718.1" {band_attrs}>
      <TvlxPictureView Name="Picture1" Left="0" Top="0" Width="50" Height="50"
        AutoSize="True" FileLink="{xml_attr(file_link)}"/>
    </TvlxMasterData>
  </TvlxReportPage>
</TvlxReport>
"""
    body = {"report": report}
    if rows is not None:
        body["datasets"] = {"pics": {"fields": [["File", "string"]],
                                     "data": [[r] for r in rows]}}
    return json.dumps(body).encode()


def raster_sizes(pdf_path):
    listing = subprocess.run(["pdfimages", "-list", str(pdf_path)], capture_output=True,
                             text=True).stdout.splitlines()[2:]
    return [f"{line.split()[3]}x{line.split()[4]}" for line in listing if line.strip()]


def run(binary, t, data, root, cwd):
    env = dict(os.environ)
    env.setdefault("LC_ALL", "C.UTF-8")
    env.pop("VLGEN_FILE_ROOT", None)
    if root is not None:
        env["VLGEN_FILE_ROOT"] = root if root == "/" else str(t / root)
    out = t / "out.pdf"
    try:
        done = subprocess.run([binary, "--output", str(out)], input=data, capture_output=True,
                              env=env, cwd=t / cwd, timeout=TIMEOUT)
    except subprocess.TimeoutExpired:
        return None, f"did not end within {TIMEOUT} s"
    if done.returncode != 0 or done.stderr:
        return None, f"status {done.returncode}, stderr {done.stderr[:300]!r}"
    return raster_sizes(out), None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--binary", required=True)
    binary = os.path.abspath(parser.parse_args().binary)
    passed = failed = 0
    with tempfile.TemporaryDirectory() as tmp:
        t = pathlib.Path(tmp)
        make_tree(t)
        checks = [(f"{link} root={root} cwd={cwd}", request(link.replace("{T}", tmp)), root, cwd,
                   [expected]) for link, root, cwd, expected in CASES]
        # A value of the request's table chooses the file, row by row.
        rows = ["logo.png", "../outside/secret.png", "pics/nested/logo.png", "fifo.png",
                f"{tmp}/outside/secret.png"]
        checks.append(("a row value chooses the file", request('[pics."File"]', rows), None,
                       "work", [LOADED, EMPTY, LOADED, EMPTY, EMPTY]))
        for label, data, root, cwd, expected in checks:
            sizes, problem = run(binary, t, data, root, cwd)
            if problem is None and sizes != expected:
                problem = f"rasters {sizes}, expected {expected}"
            if problem:
                failed += 1
                print(f"FAIL {label}: {problem}")
            else:
                passed += 1
    print(f"{passed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
