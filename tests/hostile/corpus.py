"""Hostile requests, one generator per class of abuse. Each case is a dict:

  cls      the class (the README counts per class)
  name     what the case does
  stdin    request bytes on standard input, or the string "/dev/zero" for an endless stream
  args     extra command-line words; "{out}" is replaced by the output file's path
  expect   "fail" (one error line, exit status 1), "ok" (a document) or "any" (either, soundly)
  stderr   a text the error line must contain (pins the sound behaviour), optional
  fsize    a file size limit in bytes for the run (output write failures), optional
  address  an address-space limit in bytes for the run (allocation failure), optional
  env      extra environment variables, optional
  stdout   a file that takes standard output instead of the runner's, optional
  open     true: a known fault not fixed yet; the runner skips it unless asked to run open cases
  timeout  seconds the run may take, when more than the runner's --timeout, optional
  sweep    true: the runner repeats the request under the failing allocator, failing at a sweep
           of allocations (allocation_sweeps)
  canary   true: the canary secret must not show in the document, and the canary file must not
           be opened (checked with strace when it is installed)

The cases are built here rather than stored, so the corpus stays small in the repository and big
only where it runs. Every case is deterministic.
"""
import base64
import gzip
import json
import zlib

CANARY_TEXT = "vlgen-canary-5f1e2d"

HEADER = '<?xml version="1.0" encoding="utf-8"?>\n'


def attr(text):
    """Text as an XML attribute value."""
    return (text.replace("&", "&amp;").replace('"', "&quot;").replace("<", "&lt;")
            .replace(">", "&gt;").replace("\n", "&#10;").replace("\r", "&#13;"))


def memo(text="Hello", name="Memo1", extra=""):
    return (f'<TvlxMemoView Name="{name}" Width="400" Height="22.68" Font.Name="Arial" '
            f'Text="{attr(text)}" {extra}/>')


def template(views=None, script="begin end.", band_extra="", page_extra="", report_extra="", bands=None):
    views = memo() if views is None else views
    band = bands if bands is not None else (
        f'<TvlxReportTitle Name="ReportTitle1" Height="37.8" Top="18.9" Width="718.1" '
        f'{band_extra}>{views}</TvlxReportTitle>')
    return (HEADER +
            f'<TvlxReport Version="4.15.13" ScriptLanguage="PascalScript" '
            f'ScriptText.Text="{attr(script)}" {report_extra}>'
            f'<TvlxReportPage Name="Page1" PaperWidth="210" PaperHeight="297" PaperSize="9" '
            f'LeftMargin="10" RightMargin="10" TopMargin="10" BottomMargin="10" {page_extra}>'
            f'{band}</TvlxReportPage></TvlxReport>')


def request(report, **members):
    body = {"report": report}
    body.update(members)
    return json.dumps(body).encode("utf-8")


def case(cls, name, stdin=b"", expect="fail", **more):
    c = {"cls": cls, "name": name, "stdin": stdin, "expect": expect}
    c.update(more)
    return c


def rows_table(n, value="x"):
    return {"fields": [["name", "string"]], "data": [[value]] * n}


def data_band(extra="", views=None):
    views = memo('[rows."name"]', name="Memo2") if views is None else views
    return (f'<TvlxMasterData Name="MasterData1" Height="18.9" Top="79.37" Width="718.1" '
            f'DataSet="rows" DataSetName="rows" {extra}>{views}</TvlxMasterData>')


def json_shapes():
    ok = template()
    yield case("json", "empty input", b"", stderr="Exception: Ulaz je prazan")
    yield case("json", "only blanks", b" \t\r\n" * 100, stderr="Exception: Ulaz nije JSON")
    yield case("json", "endless zero bytes", "/dev/zero", stderr="Exception: Ulaz nije JSON")
    yield case("json", "a megabyte of zero bytes", b"\0" * (1 << 20),
               stderr="Exception: Ulaz nije JSON")
    yield case("json", "blanks past the bound", b" " * ((16 << 20) + 1) + b"{}",
               stderr="ELimitExceeded: Input starts with more than")
    yield case("json", "blanks within the bound", b" " * (4 << 20) + request(ok), expect="ok")
    yield case("json", "byte-order mark, then the request", b"\xef\xbb\xbf" + request(ok),
               expect="ok")
    for name, data in [
        ("byte-order mark alone", b"\xef\xbb\xbf"),
        ("half a byte-order mark", b"\xef\xbb"),
        ("two byte-order marks", b"\xef\xbb\xbf\xef\xbb\xbf{}"),
        ("open brace", b"{"),
        ("open member", b'{"report":'),
        ("trailing garbage", request(ok) + b" x"),
        ("second value", request(ok) + b"{}"),
        ("invalid UTF-8 in a string", b'{"report":"\xff\xfe"}'),
        ("control character in a string", b'{"report":"a\x01b"}'),
        ("letters", b"report"),
        ("NUL after the brace", b"{\0}"),
    ]:
        yield case("json", name, data, stderr="Exception: Ulaz nije JSON")
    for name, data, kind in [
        ("top-level array", b"[]", "TJSONArray"),
        ("top-level string", b'"x"', "TJSONString"),
        ("top-level number", b"-0", "TJSONNumber"),
        ("top-level null", b"null", "TJSONNull"),
    ]:
        yield case("json", name, data, stderr=f"Poslani JSON je {kind}, treba biti objekt")
    yield case("json", "no report", b"{}", stderr='nema vrijednost "report"')
    yield case("json", "report is an object", b'{"report":{}}', stderr="TJSONObject")
    yield case("json", "report is a number", b'{"report":5}', stderr="Velluma")
    yield case("json", "report is a number past double", b'{"report":1e999999}')
    for member in ["datasets", "links", "variables"]:
        yield case("json", f"{member} is an array", request(ok, **{member: []}),
                   stderr=f'Vrijednost "{member}"')
    yield case("json", "link lacks members", request(ok, links={"a": {}}))
    yield case("json", "link is a string", request(ok, links={"a": "b"}))
    yield case("json", "variable names and values with line breaks",
               request(template(memo("[v\\nx]")), variables={"a\nb": "c\r\nd", "v": None}),
               expect="any")
    tables = [
        ("table is a number", {"t": 5}),
        ("fields missing", {"t": {"data": []}}),
        ("fields empty", {"t": {"fields": [], "data": []}}),
        ("field of three", {"t": {"fields": [["a", "string", "x"]], "data": []}}),
        ("unknown type", {"t": {"fields": [["a", "int"]], "data": []}}),
        ("string size past 32 bits", {"t": {"fields": [["a", "string_99999999999"]],
                                            "data": [["x"]]}}),
        ("negative string size", {"t": {"fields": [["a", "string_-5"]], "data": [["x"]]}}),
        ("row too short", {"t": {"fields": [["a", "string"], ["b", "number"]], "data": [["x"]]}}),
        ("row not an array", {"t": {"fields": [["a", "string"]], "data": [5]}}),
        ("number as text", {"t": {"fields": [["a", "number"]], "data": [["abc"]]}}),
        ("huge number", {"t": {"fields": [["a", "number"]], "data": [[1e308]]}}),
        ("bad date", {"t": {"fields": [["a", "date"]], "data": [["9999-99-99"]]}}),
        ("duplicate field", {"t": {"fields": [["a", "string"], ["A", "string"]], "data": []}}),
        ("table name with a line break", {"t\r\nx": {"fields": []}}),
        ("field name with a line break", {"t": {"fields": [["a\nb", "int"]], "data": []}}),
    ]
    for name, datasets in tables:
        yield case("json", name, request(ok, datasets=datasets), expect="any")


def nesting():
    deep = 100000
    yield case("nesting", "arrays nested deeply", b'{"report":' + b"[" * deep + b"]" * deep + b"}")
    yield case("nesting", "objects nested deeply",
               b'{"x":' * deep + b"1" + b"}" * deep)
    yield case("nesting", "template elements nested deeply",
               request(HEADER + "<TvlxReport>" + "<a>" * deep + "</a>" * deep + "</TvlxReport>"))
    yield case("nesting", "brackets in a memo expression",
               request(template(memo("[" + "(" * deep + "1" + ")" * deep + "]"))), expect="any")
    yield case("nesting", "begin blocks in a script",
               request(template(script="begin " * deep + "end;" * (deep - 1) + "end.")),
               expect="any")
    yield case("nesting", "operators in a chain",
               request(template(memo("[" + "1+" * deep + "1]"))), expect="any")
    yield case("nesting", "bands inside views",
               request(template(views="<TvlxMemoView>" * 1000 + "</TvlxMemoView>" * 1000)),
               expect="any")


def stream_table(text):
    return {"s": {"fields": [["b", "stream"]], "data": [[text]]}}


def gzip_bombs():
    ok = template()
    bomb = base64.b64encode(gzip.compress(b"\0" * (600 << 20), compresslevel=9)).decode()
    yield case("gzip", "gzip past the inflate bound", request(ok, datasets=stream_table(bomb)))
    member = gzip.compress(b"\0" * (64 << 20), compresslevel=9)
    many = base64.b64encode(member * 10).decode()
    yield case("gzip", "many members together past the bound",
               request(ok, datasets=stream_table(many)), expect="any")
    truncated = base64.b64encode(gzip.compress(b"hello" * 1000)[:-20]).decode()
    yield case("gzip", "truncated gzip", request(ok, datasets=stream_table(truncated)),
               expect="any")
    yield case("gzip", "not base64", request(ok, datasets=stream_table("!!!not base64***")),
               expect="any")
    yield case("gzip", "base64 of plain bytes",
               request(ok, datasets=stream_table(base64.b64encode(b"plain").decode())),
               expect="any")
    raw = base64.b64encode(zlib.compress(b"\0" * (1 << 20))).decode()
    yield case("gzip", "zlib instead of gzip", request(ok, datasets=stream_table(raw)),
               expect="any")


def string_sizes():
    big = "x" * (4 << 20)
    table = {"t": {"fields": [["a", "string"]], "data": [[big]]}}
    for size in ["-5", "0", "1", "2147483647", "99999999999999", "abc"]:
        yield case("strings", f"string size {size}", request(template(), datasets=table),
                   args=["--string-size", size], expect="any")
    yield case("strings", "four megabyte memo text", request(template(memo(big))), expect="ok")
    yield case("strings", "text field of 32 MiB",
               request(template(), datasets={"t": {"fields": [["a", "text"]],
                                                   "data": [["y" * (32 << 20)]]}}),
               expect="ok")
    yield case("strings", "a million short rows",
               request(template(), datasets={"t": rows_table(1000000)}), expect="ok")
    yield case("strings", "variable of a megabyte",
               request(template(memo("[v]")), variables={"v": "z" * (1 << 20)}), expect="ok")


def malformed_xml():
    for name, text in [
        ("not XML", "hello"),
        ("lone angle bracket", "<"),
        ("unclosed root", HEADER + "<TvlxReport>"),
        ("mismatched tags", HEADER + "<TvlxReport><a></b></TvlxReport>"),
        ("unknown entity", HEADER + '<TvlxReport Name="&bogus;"/>'),
        ("NUL character reference", HEADER + '<TvlxReport Name="&#0;"/>'),
        ("surrogate reference", HEADER + '<TvlxReport Name="&#xD800;"/>'),
        ("huge character reference", HEADER + '<TvlxReport Name="&#99999999999;"/>'),
        ("document type with entities",
         HEADER + '<!DOCTYPE r [<!ENTITY a "aaaaaaaaaa"><!ENTITY b "&a;&a;&a;&a;&a;&a;">]>'
         '<TvlxReport Name="&b;"/>'),
        ("unknown class", HEADER + '<TvlxReport><TNoSuchClass Name="x"/></TvlxReport>'),
        ("attribute without value", HEADER + "<TvlxReport Name/>"),
        ("hundred thousand attributes",
         HEADER + "<TvlxReport " + " ".join(f'a{i}="1"' for i in range(100000)) + "/>"),
        ("megabyte attribute", HEADER + '<TvlxReport Name="' + "n" * (1 << 20) + '"/>'),
        ("control characters in a name", HEADER + '<TvlxReport Name="a&#10;b&#1;"/>'),
        ("NUL in the text", HEADER + "<TvlxReport\0/>"),
        ("property data of odd length", HEADER + '<TvlxReport PropData="ABC"/>'),
        ("property data that is not hex", HEADER + '<TvlxReport PropData="ZZZZ"/>'),
        ("truncated property data", HEADER + '<TvlxReport PropData="0844617461736574730101"/>'),
    ]:
        yield case("xml", name, request(text), expect="any")
    yield case("xml", "wild numbers in attributes",
               request(template(memo(extra='Left="1e308" Top="-1e308" Width="nan" '
                                     'Height="1e10"'))), expect="any")
    yield case("xml", "names and values with line breaks",
               request(template(memo("[a\nb]", name="M\n1"))), expect="any")


def script_abuse():
    endless = [
        ("while loop", "var i: Integer; begin i := 0; while True do i := i + 1 end."),
        ("repeat loop", "begin repeat until False end."),
        ("Calc in a loop", "var v: Variant; begin while True do v := Report.Calc('1+1') end."),
        ("Format in a loop",
         "var s: String; begin while True do s := Format('%d %s', [1, 'x']) end."),
        ("memo text in a loop",
         "var i: Integer; begin i := 0; while True do begin i := i + 1; "
         "Memo1.Text := IntToStr(i) end end."),
        ("try except in a loop",
         "begin while True do try RaiseException('x') except end end."),
        ("SetLength in a loop",
         "var s: String; begin while True do SetLength(s, 1000000) end."),
        ("endless recursion of a loop in an event",
         "procedure B(Sender: TvlxComponent); begin while True do end; begin end."),
    ]
    for name, source in endless:
        extra = 'OnBeforePrint="B"' if "procedure B" in source else ""
        yield case("script", name, request(template(script=source, band_extra=extra)),
                   stderr="it does not seem to end")
    yield case("script", "a text doubled forty times",
               request(template(script="var s: String; i: Integer; begin s := 'ab'; "
                                       "for i := 1 to 40 do s := s + s end.")),
               stderr="Text longer than")
    yield case("script", "exception messages grow in a loop",
               request(template(script="var s: String; begin s := 'x'; while True do "
                                       "try RaiseException(s + s) except s := ExceptionMessage "
                                       "end end.")),
               stderr="Exception")
    yield case("script", "texts kept in an array",
               request(template(script="var a: array[1000] of String; s: String; i: Integer; "
                                       "begin s := 'ab'; for i := 1 to 21 do s := s + s; i := 0; "
                                       "while True do begin a[i mod 1000] := s + 'x'; "
                                       "i := i + 1 end end.")),
               stderr="MiB of memory")
    yield case("script", "array stored in itself",
               request(template(script="var a: array[2] of Variant; i: Integer; begin "
                                       "for i := 1 to 200000 do a[0] := a end.")),
               expect="ok")
    yield case("script", "recursion without end",
               request(template(script="procedure P; begin P end; begin P end.")),
               stderr="nested too deeply")
    yield case("script", "huge SetLength",
               request(template(script="var s: String; begin SetLength(s, 2147483647) end.")),
               stderr="Exception")
    yield case("script", "huge array", request(template(
        script="var a: Variant; begin a := VarArrayCreate([0, 2147483647], 12) end.")),
        stderr="Exception")
    yield case("script", "many array declarations",
               request(template(script="var " + " ".join(
                   f"a{i}: array[1000000] of Variant;" for i in range(400)) + " begin end.")),
               expect="any")
    yield case("script", "error message with line breaks",
               request(template(script="begin RaiseException('one' + #13#10 + 'two' + #10 + "
                                       "'three') end.")),
               stderr="one\\r\\ntwo\\nthree")
    yield case("script", "compile error naming a line break",
               request(template(script="begin x#10y := 1 end.")), expect="fail")
    yield case("script", "SetBounds with wild numbers",
               request(template(script="begin Memo1.SetBounds(1e308, -1e308, 1e308, 1e308) end.")),
               expect="any")
    yield case("script", "division by zero", request(template(memo("[1/0]"))), expect="any")
    yield case("script", "integer overflow",
               request(template(memo("[2147483647 * 2147483647 * 2147483647]"))), expect="any")
    yield case("script", "Round of a huge number", request(template(memo("[Round(1e300)]"))),
               expect="any")


def page_flow():
    rows = {"rows": rows_table(3)}
    # Rows without a dataset: the view shows the row number, which needs no table.
    row = memo("Row [Line]", name="Memo2")
    for name, extra in [
        ("negative row count", 'RowCount="-5"'),
        ("zero-height rows", 'RowCount="100000" Height="0"'),
    ]:
        yield case("flow", name, request(template(bands=data_band(extra + ' DataSet=""', row))),
                   expect="any")
    bound = "would print more than 100000 rows without a dataset"
    yield case("flow", "row count of 2^31-1",
               request(template(bands=data_band('RowCount="2147483647" DataSet=""', row))),
               stderr=bound)
    yield case("flow", "zero-height rows, 2^31-1 of them",
               request(template(bands=data_band('RowCount="2147483647" Height="0" DataSet=""',
                                                row))),
               stderr=bound)
    yield case("flow", "script grows the row count in an event",
               request(template(bands=data_band('RowCount="10" DataSet="" OnBeforePrint="B"', row),
                                script="procedure B(Sender: TvlxComponent); begin "
                                       "MasterData1.RowCount := MasterData1.RowCount + 1 end; "
                                       "begin end.")),
               stderr=bound)
    # Linear now, but each of 100 000 views is loaded, copied through the store's XML and
    # written: about 8 s in a release build on a busy two-core machine, several times that
    # under the sanitizers, so these two get more time than the runner's default.
    views = "".join(memo("x", name=f"M{i}") for i in range(100000))
    yield case("flow", "100 000 sibling views", request(template(views)), expect="ok",
               timeout=240)
    yield case("flow", "100 000 report variables",
               request(template(memo("[v99999]")), variables={f"v{i}": "x" for i in range(100000)}),
               expect="ok")
    yield case("flow", "100 000 distinct memo expressions",
               request(template("".join(memo(f"[{i}+1]", name=f"M{i}")
                                        for i in range(100000)))), expect="ok",
               timeout=240)
    yield case("flow", "a word of 100 000 characters wrapped in a memo",
               request(template(memo("w" * 100000, extra='WordWrap="True"'))), expect="ok")
    yield case("flow", "band taller than the page",
               request(template(band_extra='Height="100000"')), expect="any")
    yield case("flow", "negative band height",
               request(template(band_extra='Height="-100"')), expect="any")
    for name, extra in [
        ("paper of 1e10 millimetres", 'PaperWidth="1e10" PaperHeight="1e10"'),
        ("paper of 1e308 millimetres", 'PaperWidth="1e308" PaperHeight="1e308"'),
        ("zero paper", 'PaperWidth="0" PaperHeight="0"'),
        ("negative paper", 'PaperWidth="-210" PaperHeight="-297"'),
        ("margins past the paper", 'LeftMargin="1e6" TopMargin="1e6"'),
        ("many columns", 'Columns="1000000"'),
    ]:
        yield case("flow", name, request(template(page_extra=extra), datasets=rows),
                   expect="any")
    for name, extra in [
        ("view far left", 'Left="1e10"'),
        ("view of 1e308 width", 'Width="1e308"'),
        ("font of 1e10 points", 'Font.Size="1e10"'),
        ("font of minus 1e10 points", 'Font.Size="-1e10"'),
        ("font of zero points", 'Font.Size="0"'),
    ]:
        yield case("flow", name, request(template(memo("Hello", extra=extra))), expect="any")


def pictures_fonts():
    for name, link in [
        ("picture is /dev/null", "/dev/null"),
        ("picture is a folder", "/usr"),
        ("picture is not an image", "/etc/hostname"),
        ("picture file does not exist", "/no/such/picture.png"),
    ]:
        views = (f'<TvlxPictureView Name="Picture1" Width="100" Height="100" '
                 f'FileLink="{attr(link)}"/>')
        yield case("pictures", name, request(template(views)), expect="any")
    for name, data in [
        ("PNG header only", b"\x89PNG\r\n\x1a\n"),
        ("PNG of huge size", b"\x89PNG\r\n\x1a\n\0\0\0\rIHDR\x7f\xff\xff\xff\x7f\xff\xff\xff"
                             b"\x08\x02\0\0\0\0\0\0\0"),
        ("BMP of huge size", b"BM" + b"\0" * 16 + b"\xff\xff\xff\x7f\xff\xff\xff\x7f"),
        ("JPEG start only", b"\xff\xd8\xff"),
        ("icon of many images", b"\0\0\1\0\xff\xff"),
    ]:
        table = {"p": {"fields": [["img", "stream"]],
                       "data": [[base64.b64encode(gzip.compress(data)).decode()]]}}
        views = ('<TvlxPictureView Name="Picture1" Width="100" Height="100" '
                 'DataSet="p" DataField="img"/>')
        yield case("pictures", name,
                   request(template(bands=data_band('DataSet="p" DataSetName="p"', views)),
                           datasets=table), expect="any")
    for name, font in [
        ("font name with NUL", "A\0B"),
        ("font name of PDF delimiters", "(x)/<>[]{}%#"),
        ("font name of 100 000 characters", "F" * 100000),
        ("font name with a line break", "Ari\nal"),
        ("empty font name", ""),
    ]:
        yield case("fonts", name, request(template(memo("Hello", extra="").replace(
            'Font.Name="Arial"', f'Font.Name="{attr(font)}"'))), expect="ok")


def files_named(canary_path, folder):
    for name, link in [
        ("picture names the canary", canary_path),
        ("picture names the canary through dots", folder + "/../" + folder.split("/")[-1] +
         "/secret.txt"),
    ]:
        views = f'<TvlxPictureView Name="Picture1" Width="100" Height="100" FileLink="{attr(link)}"/>'
        # Both lie outside the working directory, the default file root: the picture stays
        # empty and the file is never opened.
        yield case("files", name, request(template(views)), expect="ok", canary=True)
    yield case("files", "script unit names the canary",
               request(template(script=f"uses '{canary_path}'; begin end.")), expect="any",
               canary=True)
    yield case("files", "memo shows nothing of the canary",
               request(template(memo(f"[{canary_path}]"))), expect="any", canary=True)


def output_failures():
    ok = request(template())
    yield case("output", "output file past a size limit", ok, args=["--output", "{out}"],
               fsize=4096, stderr="EWriteError")
    yield case("output", "output name that is not UTF-8", ok, args=["--output", b"{out}\xff\xfe"],
               expect="ok")
    yield case("output", "output in a missing folder", ok,
               args=["--output", "/no/such/folder/x.pdf"], stderr="EFCreateError")
    yield case("output", "output is a folder", ok, args=["--output", "/tmp"],
               stderr="EFCreateError")
    yield case("output", "standard output is full", ok, stdout="/dev/full", stderr="EWriteError")
    yield case("output", "failing request leaves the file empty", b"{}",
               args=["--output", "{out}"], stderr="Exception")


def library_noise():
    ok = request(template())
    for name, env in [
        ("empty font configuration", {"FONTCONFIG_FILE": "/dev/null"}),
        ("missing font configuration", {"FONTCONFIG_FILE": "/no/such/fonts.conf"}),
        ("unknown locale", {"LC_ALL": "xx_YY.UTF-8"}),
        ("unknown language", {"LC_ALL": "", "LANG": "zz", "LANGUAGE": "zz"}),
    ]:
        yield case("noise", name, ok, env=env, expect="any")


def allocation_failures():
    ok = template()
    limit = 600 << 20
    yield case("alloc", "request larger than the address space",
               request(ok, datasets={"t": rows_table(1, "w" * (300 << 20))}), address=limit,
               expect="any")
    yield case("alloc", "script text near the address space",
               request(template(script="var s: String; i: Integer; begin s := 'ab'; "
                                       "for i := 1 to 25 do s := s + s end.")),
               address=limit, expect="any")
    yield case("alloc", "a report under a tight address space", request(ok),
               address=200 << 20, expect="any")


def sample_png(width, height):
    """A small RGB PNG made here, so the corpus needs no image files."""
    raw = b"".join(b"\0" + bytes((x * 7 + y * 3) % 256 for x in range(width * 3))
                   for y in range(height))

    def chunk(kind, data):
        return (len(data).to_bytes(4, "big") + kind + data +
                (zlib.crc32(kind + data) & 0xFFFFFFFF).to_bytes(4, "big"))
    header = (width.to_bytes(4, "big") + height.to_bytes(4, "big") + bytes([8, 2, 0, 0, 0]))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw)) +
            chunk(b"IEND", b""))


def allocation_sweeps():
    """Small requests that the runner repeats under the failing allocator (failing_alloc.cpp),
    failing the N-th allocation once, or every one from the N-th on, for a sweep of N between
    the start of main and the end of the run. Each case marked "sweep" stands for that sweep."""
    lines = ('<TvlxLineView Name="Line1" Left="10" Top="0" Width="300" Height="0"/>'
             '<TvlxShapeView Name="Shape1" Left="320" Top="0" Width="50" Height="30"/>')
    yield case("alloc", "lines and shapes", request(template(lines)), expect="any", sweep=True)
    table = {"p": {"fields": [["img", "stream"], ["n", "number"]],
                   "data": [[base64.b64encode(gzip.compress(sample_png(40, 30))).decode(), i]
                            for i in range(3)]}}
    picture = '<TvlxPictureView Name="Picture1" Width="100" Height="60" DataSet="p" DataField="img"/>'
    yield case("alloc", "pictures from a table (gzip, PNG, JPEG out)",
               request(template(bands=data_band('DataSet="p" DataSetName="p" Height="70"',
                                                picture)), datasets=table),
               expect="any", sweep=True)
    yield case("alloc", "a script with texts and arrays",
               request(template(lines, script="var s: String; a: array[10] of Variant; "
                                              "i: Integer; begin s := ''; for i := 0 to 9 do "
                                              "begin a[i] := IntToStr(i); s := s + a[i] end; "
                                              "Line1.Width := Length(s) * 10 end.")),
               expect="any", sweep=True)
    # Text needs fontconfig, which dereferences its own failed allocations while it loads its
    # configuration and matches fonts: such a fault must end in the one failure line as well.
    yield case("alloc", "memo text (fontconfig, FreeType, HarfBuzz)",
               request(template(memo("Hello Čćž Привет [1+2]"))), expect="any", sweep=True)


def all_cases(canary_path, folder, only_class=""):
    """Every case; with only_class, the cases of that class alone (the others are not built)."""
    generators = [
        ("json", json_shapes), ("nesting", nesting), ("gzip", gzip_bombs),
        ("strings", string_sizes), ("xml", malformed_xml), ("script", script_abuse),
        ("flow", page_flow), ("pictures", pictures_fonts), ("fonts", pictures_fonts),
        ("files", lambda: files_named(canary_path, folder)), ("output", output_failures),
        ("noise", library_noise), ("alloc", allocation_failures),
        ("alloc", allocation_sweeps),
    ]
    seen = set()
    for cls, generator in generators:
        if (only_class and cls != only_class) or generator in seen:
            continue
        seen.add(generator)
        yield from generator()
