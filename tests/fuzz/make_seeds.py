#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets into tests/fuzz/corpus/<target>/.

Seeds come from the end-to-end cases and the examples (requests, templates, scripts and bracket
expressions found in them), from the image fixtures under tests/data/images, from the installed
fonts (a handful of glyphs each, cut down with fontTools so the seeds stay small), and from a few
hand-written inputs per target. Run it from anywhere; it replaces the seeds it writes and leaves
other files alone. Needs python3-fonttools (run with /usr/bin/python3).
"""
import base64
import gzip
import hashlib
import html
import io
import json
import pathlib
import re
import struct
import zlib

ROOT = pathlib.Path(__file__).resolve().parents[2]
CORPUS = ROOT / "tests" / "fuzz" / "corpus"
MAX_SEED = 8 * 1024


def write(target, name, data):
    if isinstance(data, str):
        data = data.encode("utf-8")
    folder = CORPUS / target
    folder.mkdir(parents=True, exist_ok=True)
    (folder / name).write_bytes(data)


def write_hashed(target, data, limit=MAX_SEED):
    if isinstance(data, str):
        data = data.encode("utf-8")
    if len(data) <= limit:
        write(target, hashlib.sha1(data).hexdigest()[:12], data)


def requests():
    """Every request of the end-to-end cases and the examples, as bytes."""
    sys_path = ROOT / "tests" / "e2e"
    import sys
    sys.path.insert(0, str(sys_path))
    import run_cases
    for case in run_cases.load_cases():
        data = run_cases.request_bytes(case)
        if data:
            yield data
    for example in sorted((ROOT / "examples").glob("*.json")):
        yield example.read_bytes()


def request_seeds(all_requests):
    for data in all_requests:
        write_hashed("request", data)
    write("request", "stream_and_types", json.dumps({
        "report": "<x/>",
        "datasets": {"t": {
            "fields": [["s", "string_5"], ["m", "text"], ["b", "boolean"], ["d", "date"],
                       ["t", "time"], ["n", "number"], ["z", "stream"]],
            "data": [["abc", "memo", True, "2015-04-22T13:45:00", "07:45:00", 12.5,
                      base64.b64encode(gzip.compress(b"abc", mtime=0)).decode()],
                     [None, None, False, "2015-04-22", "00:00:00", "1,5", ""]]}},
        "variables": {"a": "It's", "b": "a\r\nb", "c": 1.5, "d": None}}))


def templates(all_requests):
    for data in all_requests:
        try:
            request = json.loads(data)
        except ValueError:
            continue
        if isinstance(request, dict) and isinstance(request.get("report"), str):
            yield request["report"]


def template_seeds(all_templates):
    for text in all_templates:
        write_hashed("template", text)
        # The same template in the old 8-bit format (no "standalone" in the header).
        if text.startswith("<?xml"):
            end = text.find("?>")
            old = '<?xml version="1.0" encoding="utf-8"?>' + text[end + 2:]
            write_hashed("template", old.encode("cp1252", "replace"))
    write("template", "partial_loading",
          '<?xml version="1.0" encoding="utf-8" standalone="no"?>\n'
          '<preparedreport><previewpages><page0 ld="0"><b w="1"/></page0>'
          '<page1 ld="0"><!-- c --><b w="2"/></page1></previewpages></preparedreport>')


def scripts_and_expressions(all_templates):
    scripts, expressions = set(), set()
    for text in all_templates:
        for m in re.finditer(r'ScriptText\.Text="([^"]*)"', text):
            scripts.add(html.unescape(m.group(1)))
        for m in re.finditer(r'\bText="([^"]*)"', text):
            for e in re.finditer(r"\[([^\[\]]+)\]", html.unescape(m.group(1))):
                expressions.add(e.group(1))
    return sorted(scripts), sorted(expressions)


SCRIPTS = {
    "loops": "var i, j, r: Integer; s: String;\nbegin\n  r := 0;\n"
             "  for i := 1 to 10 do for j := 10 downto i do r := r + i * j;\n"
             "  while r > 0 do begin r := r div 2; if r = 3 then break; end;\n"
             "  repeat Inc(r) until r >= 7;\n  s := IntToStr(r) + Copy('abc', 2, 1);\nend.",
    "procedures": "var r: Variant;\nfunction Fact(n: Integer): Integer;\nbegin\n"
                  "  if n <= 1 then Result := 1 else Result := n * Fact(n - 1);\nend;\n"
                  "procedure Swap(var a, b: Variant); var t: Variant;\n"
                  "begin t := a; a := b; b := t end;\n"
                  "var x, y: Variant;\nbegin x := Fact(5); y := 'a'; Swap(x, y); r := x end.",
    "exceptions_and_case": "var r: String; a: array[0..3] of Integer; i: Integer;\nbegin\n"
                           "  try\n    RaiseException('boom');\n  except\n    r := 'caught';\n"
                           "  end;\n  try i := 1 finally r := r + '!' end;\n"
                           "  for i := 0 to 3 do a[i] := i * i;\n"
                           "  case a[2] of 1: r := 'one'; 4: r := r + 'four'; else r := '?' end;\n"
                           "  r := Format('%s %d %.2f', [r, a[3], 1.5]) + FormatFloat('#,##0.00', 1234.5)\n"
                           "    + FormatDateTime('dd.mm.yyyy hh:nn', EncodeDate(2024, 2, 29));\nend.",
    "arrays_and_strings": "var v: Variant; s: String; i: Integer;\nbegin\n"
                          "  v := VarArrayCreate([0, 2], 12); v[0] := 'x'; v[1] := 2; v[2] := v[0] + 'y';\n"
                          "  s := ''; SetLength(s, 3); for i := 1 to Length(s) do s[i] := Chr(64 + i);\n"
                          "  s := Uppercase(Trim('  ' + s + '  ')) + #13#10 + NameCase('ana marija');\n"
                          "  Delete(s, 1, 1); Insert('z', s, 2); i := Pos('z', s);\n"
                          "  if (i in [1..5]) and not (s = '') or (i xor 1 > 0) then s := s + IntToStr(i shl 2)\nend.",
}

EXPRESSIONS = [
    "1 + 2 * 3 - (4 div 2) mod 3",
    "'It''s ' + #65#$42 + IntToStr(Round(2.5)) + FloatToStr(1e-5)",
    "IIF(3 in [1, 2..4], 'yes', 'no')",
    "FormatFloat('0.00;(0.00);zero', -1.005)",
    "FormatDateTime('dddd, d. mmmm yyyy', EncodeDate(1899, 12, 30) + 0.75)",
    "Copy('abcdef', 2, 3) + Uppercase(Chr(97)) + Trim(' x ')",
    "StrToDateTime('2024-01-07 13:45:00') > Date",
    "VarToStr(Null) = '' ",
    "not True xor (1 shl 3 > 7) and (5 / 2 = 2.5)",
    "Format('%5.2f|%-4d|%s|%x', [3.14159, 42, 'x', 255])",
]


def script_seeds(scripts, expressions):
    for text in scripts:
        write_hashed("script", text)
    for name, text in SCRIPTS.items():
        write("script", name, text)
    for text in expressions:
        write_hashed("expression", text)
    for i, text in enumerate(EXPRESSIONS):
        write("expression", f"hand_{i:02}", text)


def stream_seeds():
    # The last byte picks the form: even means the rest is the request's text, odd raw gzip.
    plain = gzip.compress(b"abc", mtime=0)
    write("stream_decoder", "gzip_abc_text", base64.b64encode(plain) + b"\x00")
    write("stream_decoder", "gzip_abc_text_wrapped",
          b"H4sI\r\nAAAAAAAA/ 0tMSgYA\nwkEkNQMAAAA=\x00")
    write("stream_decoder", "gzip_abc_raw", plain + b"\x01")
    write("stream_decoder", "gzip_two_members_raw",
          gzip.compress(b"x" * 100, mtime=0) + gzip.compress(b"y", mtime=0) + b"\x01")
    write("stream_decoder", "plain_base64_text", base64.b64encode(b"abc") + b"\x00")
    write("stream_decoder", "deflate_levels_raw",
          gzip.compress(bytes(range(256)) * 8, compresslevel=9, mtime=0) + b"\x01")


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))


def png(width, height, color_type, bit_depth, raw, extra=b""):
    ihdr = struct.pack(">IIBBBBB", width, height, bit_depth, color_type, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + extra
            + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def dib(width, height, bpp, pixels, palette=b"", compression=0, masks=b"", header=40):
    """A BITMAPINFOHEADER (or V4/V5 when header is 108/124) plus palette and pixels."""
    head = struct.pack("<IiiHHIIiiII", header, width, height, 1, bpp, compression,
                       len(pixels), 2835, 2835, len(palette) // 4, 0)
    head += masks + b"\x00" * (header - 40 - len(masks))
    return head + palette + pixels


def bmp(info):
    return b"BM" + struct.pack("<IHHI", 14 + len(info), 0, 0, 14 + info_bits_offset(info)) + info


def info_bits_offset(info):
    header, = struct.unpack_from("<I", info)
    if header == 12:
        return header + 3 * (1 << struct.unpack_from("<H", info, 10)[0])
    bpp, = struct.unpack_from("<H", info, 14)
    colors, = struct.unpack_from("<I", info, 32)
    compression, = struct.unpack_from("<I", info, 16)
    masks = 12 if compression == 3 and header == 40 else 0
    if bpp <= 8 and colors == 0:
        colors = 1 << bpp
    return header + masks + 4 * colors


def image_seeds():
    images = ROOT / "tests" / "data" / "images"
    for path in sorted(images.glob("*.png")):
        write("image_png", path.stem, path.read_bytes())
    for path in sorted(images.glob("*.jpg")):
        write("image_jpeg", path.stem, path.read_bytes())
    write("image_png", "rgb16_text_chunk",
          png(2, 2, 2, 16, b"\x00" + b"\x12\x34" * 6 + b"\x01" + b"\x56\x78" * 6,
              chunk(b"tEXt", b"Comment\x00seed") + chunk(b"gAMA", struct.pack(">I", 45455))))
    write("image_png", "gray1", png(9, 2, 0, 1, b"\x00\xaa\x80\x00\x55\x00"))

    palette = b"\x00\x00\xff\x00\x00\xff\x00\x00"
    pal8 = dib(3, 2, 8, b"\x00\x01\x00\x00" + b"\x01\x00\x01\x00", palette + b"\x00" * 8 * 127)
    write("image_bmp", "pal8", bmp(pal8))
    write("image_bmp", "pal1_topdown", bmp(dib(9, -2, 1, b"\xaa\x80\x00\x00\x55\x00\x00\x00",
                                                palette)))
    write("image_bmp", "rgb24", bmp(dib(2, 2, 24, b"\x00\x00\xff\x00\xff\x00\x00\x00"
                                                   b"\xff\x00\x00\xff\xff\xff\x00\x00")))
    write("image_bmp", "bitfields16", bmp(dib(2, 1, 16, b"\x1f\x00\xe0\x03", b"", 3,
                                              struct.pack("<III", 0x7c00, 0x3e0, 0x1f))))
    write("image_bmp", "v5_alpha32", bmp(dib(1, 1, 32, b"\x10\x20\x30\x80", b"", 3,
                                             struct.pack("<IIII", 0xff0000, 0xff00, 0xff,
                                                         0xff000000), header=124)))
    rle8 = b"\x03\x01\x00\x02\x01\x01\x00\x00" + b"\x00\x03\x00\x01\x01\x00\x00\x01"
    write("image_bmp", "rle8", bmp(dib(3, 2, 8, rle8, palette, 1)))
    rle4 = b"\x04\x12\x00\x00\x00\x04\x01\x21\x00\x00\x00\x01"
    write("image_bmp", "rle4", bmp(dib(4, 2, 4, rle4, palette * 8, 2)))
    core = struct.pack("<IHHHH", 12, 2, 1, 1, 24) + b"\x00\x00\xff\xff\x00\x00\x00\x00"
    write("image_bmp", "core24", b"BM" + struct.pack("<IHHI", 14 + len(core), 0, 0, 26) + core)

    def icon(entries):
        out = struct.pack("<HHH", 0, 1, len(entries))
        offset = 6 + 16 * len(entries)
        body = b""
        for width, height, bpp, data in entries:
            out += struct.pack("<BBBBHHII", width, height, 0, 0, 1, bpp, len(data), offset)
            offset += len(data)
            body += data
        return out + body

    # A 2 x 2 32-bit image and its AND mask (rows padded to 32 bits), height doubled in the DIB.
    icon32 = dib(2, 4, 32, b"\x00\x00\xff\xff" * 4, b"") + b"\x40\x00\x00\x00" * 2
    icon4 = dib(2, 4, 4, b"\x10\x00\x00\x00\x01\x00\x00\x00", palette * 8) + b"\x00" * 8
    write("image_ico", "dib32", icon([(2, 2, 32, icon32)]))
    write("image_ico", "dib4_and_png", icon([(2, 2, 4, icon4),
                                             (0, 0, 32, (images / "rgba.png").read_bytes())]))


def font_seeds():
    from fontTools import subset
    from fontTools.ttLib import TTFont, TTCollection
    fonts = ROOT / "tests" / "fuzz" / "corpus" / "truetype"
    sources = ["/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
               "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
               "/usr/share/fonts/truetype/liberation2/LiberationSerif-Bold.ttf"]
    small = []
    for source in sources:
        options = subset.Options()
        options.glyph_names = False
        options.name_IDs = [1, 2, 4]
        options.hinting = "Liberation" in source
        font = TTFont(source)
        subsetter = subset.Subsetter(options)
        # "Ä" is a composite in these fonts, so component glyphs are in the seed too.
        subsetter.populate(text="AÄfi")
        subsetter.subset(font)
        out = io.BytesIO()
        font.save(out)
        small.append(out.getvalue())
    # Tail: the glyph indexes (big-endian) and their count in the last byte.
    tail = struct.pack(">HHH", 1, 2, 3) + b"\x03"
    for source, data in zip(sources, small):
        write("truetype", pathlib.Path(source).stem, data + tail)
    collection = TTCollection()
    collection.fonts = [TTFont(io.BytesIO(small[0])), TTFont(io.BytesIO(small[1]))]
    out = io.BytesIO()
    collection.save(out)
    write("truetype", "collection_of_two", out.getvalue() + b"\x00")


def picture_seeds():
    # Tail: the 8 bytes of a double, then the selector (value % 5 picks the run, 0x80 the
    # decimal comma).
    def seed(name, picture, value, selector):
        write("pictures", name, picture.encode("utf-8") + struct.pack("<d", value) + bytes([selector]))

    seed("date_long", "dddd, d. mmmm yyyy hh:nn:ss.zzz am/pm", 45000.75, 0)
    seed("date_short_comma", "c ddddd tt 'quoted' \"q\" / :", 36526.5, 0x80)
    seed("date_negative", "yy-m-d h:n:s a/p ampm dddddd t", -693593.25, 0)
    seed("number_sections", "#,##0.00;(#,##0.00);'zero'", -1234567.125, 1)
    seed("number_scientific", "0.###E+00", 6.02214076e23, 0x81)
    seed("number_empty", "", 1.0 / 3.0, 1)
    seed("mask_phone", "(000) 000-0000;0;_", 5551234567, 2)
    seed("mask_literal", ">LL<ll\\!aa:cc/99;1;*\x00AbCdx!12:ab/34", 0, 3)
    seed("date_text_iso", "2024-01-07 13:45:00", 0, 4)
    seed("date_text_comma", "07.01.24 1:45:00 PM", 0, 0x84)


def main():
    all_requests = list(requests())
    all_templates = list(templates(all_requests))
    request_seeds(all_requests)
    template_seeds(all_templates)
    script_seeds(*scripts_and_expressions(all_templates))
    stream_seeds()
    image_seeds()
    font_seeds()
    picture_seeds()


if __name__ == "__main__":
    main()
