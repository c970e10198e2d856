#!/usr/bin/env python3
"""Runs the generator on every hostile request of corpus.py and checks what a server calling it
relies on, whatever the input:

  - the process ends by itself within --timeout seconds (or the case's own, when longer), with
    status 0 or 1 (no signal);
  - its peak memory stays under --max-rss;
  - status 1: exactly one line on standard error ("ClassName: message"; the CR LF pairs of the
    fixed texts that span parts stay), no bytes on standard output, and an --output file left empty; the line holds the case's expected text;
  - status 0: nothing on standard error and a whole PDF that qpdf --check accepts;
  - a case's expected outcome ("ok", "fail") holds;
  - no canary secret in a document, and (with strace) the canary file is never opened.

Cases of known faults not fixed yet ("open") are skipped unless --include-open is given. Cases
that need an address-space limit are skipped for a binary built with AddressSanitizer,
which reserves far more address space than any such limit. Allocation sweeps run a request
under the failing allocator (--alloc-shim, failing_alloc.cpp) at many allocations each; they
need a binary without sanitizers and are skipped otherwise, one skip per sweep.

Ends with "N passed, N failed" (and the count per class); exits 1 when any case failed.
"""
import argparse
import collections
import concurrent.futures
import os
import pathlib
import resource
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, str(pathlib.Path(__file__).parent))
import corpus  # noqa: E402


def has_asan(binary):
    out = subprocess.run(["nm", "-D", "--undefined-only", binary], capture_output=True)
    return b"__asan_init" in out.stdout


def limits_for(c):
    def apply():
        if "fsize" in c:
            resource.setrlimit(resource.RLIMIT_FSIZE, (c["fsize"], c["fsize"]))
        if "address" in c:
            resource.setrlimit(resource.RLIMIT_AS, (c["address"], c["address"]))
    return apply


def expand(word, out):
    if isinstance(word, bytes):
        return word.replace(b"{out}", os.fsencode(out))
    return word.replace("{out}", out)


def run_case(c, binary, args, workdir, index):
    out = os.path.join(workdir, f"out{index}.pdf")
    cmd = [binary] + [expand(w, out) for w in c.get("args", [])]
    env = dict(os.environ, LC_ALL="C.UTF-8", ASAN_OPTIONS="detect_leaks=0")
    env.update(c.get("env", {}))
    stdin_path = os.path.join(workdir, f"in{index}")
    if c["stdin"] == "/dev/zero":
        stdin_path = "/dev/zero"
    else:
        with open(stdin_path, "wb") as f:
            f.write(c["stdin"])
    trace = os.path.join(workdir, f"trace{index}")
    if c.get("canary") and args.strace:
        cmd = ["strace", "-f", "-qq", "-e", "trace=open,openat,openat2,stat,newfstatat",
               "-o", trace] + cmd
    stdout_path = c.get("stdout") or os.path.join(workdir, f"stdout{index}")
    stderr_path = os.path.join(workdir, f"stderr{index}")
    timeout = max(args.timeout, c.get("timeout", 0))
    started = time.monotonic()
    with open(stdin_path, "rb") as fin, open(stdout_path, "wb") as fout, \
            open(stderr_path, "wb") as ferr:
        proc = subprocess.Popen(cmd, stdin=fin, stdout=fout, stderr=ferr, env=env,
                                preexec_fn=limits_for(c), start_new_session=True)
    # wait4 gives this one process's peak memory.
    while True:
        pid, wait_status, usage = os.wait4(proc.pid, os.WNOHANG)
        if pid:
            break
        if time.monotonic() - started > timeout:
            os.killpg(proc.pid, signal.SIGKILL)
            os.wait4(proc.pid, 0)
            proc.returncode = -9
            return [f"still running after {timeout} s"]
        time.sleep(0.01)
    proc.returncode = os.waitstatus_to_exitcode(wait_status)
    elapsed = time.monotonic() - started
    stderr = pathlib.Path(stderr_path).read_bytes()
    problems = []
    if usage.ru_maxrss * 1024 > args.max_rss:
        problems.append(f"peak memory {usage.ru_maxrss // 1024} MiB")
    status = proc.returncode
    if status not in (0, 1):
        problems.append(f"exit status {status}")
    if elapsed > timeout:
        problems.append(f"took {elapsed:.1f} s")
    stdout = b"" if c.get("stdout") else pathlib.Path(stdout_path).read_bytes()
    document = stdout
    targets = [expand(w, out) for w in c.get("args", [])
               if "{out}" in (os.fsdecode(w) if isinstance(w, bytes) else w)]
    if targets:
        target = os.fsencode(targets[0])
        if os.path.exists(target):
            document = pathlib.Path(os.fsdecode(target)).read_bytes()
            if status == 0 and stdout:
                problems.append("document on standard output as well as in the file")
        elif status == 0:
            problems.append("output file not written under its exact name")
    if status == 1:
        # One line: a single LF at the end. The fixed texts that span parts join them with
        # CR LF, which stays; every other line break from a request shows escaped.
        body = stderr[:-1] if stderr.endswith(b"\n") else None
        if body is None or b"\n" in body.replace(b"\r\n", b"") or \
                b"\r" in body.replace(b"\r\n", b"") or b": " not in body:
            problems.append(f"standard error is not one line: {stderr[:300]!r}")
        if stdout or document:
            problems.append("bytes written after a failure")
        if c["expect"] == "ok":
            problems.append(f"failed: {stderr[:300]!r}")
        if c.get("stderr") and c["stderr"].encode() not in stderr:
            problems.append(f"error line lacks {c['stderr']!r}: {stderr[:300]!r}")
    elif status == 0:
        if stderr:
            problems.append(f"standard error on success: {stderr[:300]!r}")
        if c["expect"] == "fail":
            problems.append("succeeded where it must fail")
        if not c.get("stdout"):
            if not document.startswith(b"%PDF-") or not document.rstrip().endswith(b"%%EOF"):
                problems.append("no whole PDF")
            else:
                pdf = os.path.join(workdir, f"doc{index}.pdf")
                pathlib.Path(pdf).write_bytes(document)
                check = subprocess.run(["qpdf", "--check", pdf], capture_output=True)
                if check.returncode != 0 or b"WARNING" in check.stdout + check.stderr:
                    problems.append("qpdf --check: " + (check.stdout + check.stderr)
                                    .decode(errors="replace")[-300:])
                if "same_text" in c and pdf_text(pdf) != c["same_text"]:
                    problems.append("succeeded with another text than the run without failure")
                if c.get("canary"):
                    text = pdf_text(pdf)
                    if corpus.CANARY_TEXT.encode() in text or \
                            corpus.CANARY_TEXT.encode() in document:
                        problems.append("canary secret in the document")
    if c.get("canary") and args.strace and os.path.exists(trace):
        if args.canary_path.encode() in pathlib.Path(trace).read_bytes() and \
                b"secret.txt\", O_RDONLY" in pathlib.Path(trace).read_bytes():
            problems.append("canary file opened")
    return problems


def pdf_text(pdf):
    return subprocess.run(["pdftotext", pdf, "-"], capture_output=True).stdout


def allocation_count(binary, shim, workdir, args, stdin=b""):
    """How many allocations a run makes, as the failing allocator counts them."""
    count_file = os.path.join(workdir, "alloc-count")
    env = dict(os.environ, LC_ALL="C.UTF-8", LD_PRELOAD=shim, VLGEN_ALLOC_COUNT_FILE=count_file)
    subprocess.run([binary] + args, input=stdin, env=env, capture_output=True, timeout=120)
    return int(pathlib.Path(count_file).read_text())


def expand_sweep(c, binary, shim, workdir, points):
    """The cases of one sweep: the N-th allocation fails once, or every one from it on, for N
    spread evenly from the start of main (the count of a --version run) to the run's end."""
    start = allocation_count(binary, shim, workdir, ["--version"])
    total = allocation_count(binary, shim, workdir, [], c["stdin"])
    # A run that succeeds in spite of a failed allocation must print the same text: a library
    # that swallowed the failure could otherwise leave a page silently wrong.
    reference = os.path.join(workdir, "sweep-reference.pdf")
    with open(reference, "wb") as out:
        subprocess.run([binary], input=c["stdin"], stdout=out, env=dict(os.environ, LC_ALL="C.UTF-8"),
                       check=True, timeout=120)
    text = pdf_text(reference)
    cases = []
    for k in range(1, points + 1):
        at = start + (total - start) * k // points
        for count, how in [(1, "fails"), (0, "and every later one fail")]:
            swept = dict(c, name=f"{c['name']}: allocation {at} {how}")
            del swept["sweep"]
            swept["same_text"] = text
            swept["env"] = dict(c.get("env", {}), LD_PRELOAD=shim,
                                VLGEN_FAIL_ALLOC_AT=str(at), VLGEN_FAIL_ALLOC_COUNT=str(count))
            cases.append(swept)
    return cases


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--binary", required=True)
    parser.add_argument("--timeout", type=float, default=60.0)
    parser.add_argument("--max-rss", type=int, default=3 << 30)
    parser.add_argument("--jobs", type=int, default=2)
    parser.add_argument("--include-open", action="store_true",
                        help="also run the cases of known faults not fixed yet")
    parser.add_argument("--alloc-shim", default="",
                        help="the failing allocator (libvl_failing_alloc.so of a build without "
                             "sanitizers); without it the allocation sweeps are skipped")
    parser.add_argument("--alloc-points", type=int, default=24,
                        help="allocations failed per sweep (each once and from then on)")
    parser.add_argument("filter", nargs="?", default="")
    args = parser.parse_args()
    binary = os.path.abspath(args.binary)
    # strace needs ptrace, which some containers refuse: it is used only where it works.
    args.strace = shutil.which("strace") is not None and subprocess.run(
        ["strace", "-f", "-qq", "-o", os.devnull, "true"], capture_output=True).returncode == 0
    asan = has_asan(binary)
    counts = collections.defaultdict(lambda: [0, 0, 0])  # passed, failed, skipped
    with tempfile.TemporaryDirectory(prefix="vlgen-hostile-") as workdir:
        folder = os.path.join(workdir, "canary")
        os.mkdir(folder)
        args.canary_path = os.path.join(folder, "secret.txt")
        pathlib.Path(args.canary_path).write_text(corpus.CANARY_TEXT + "\n")
        only_class = args.filter.split("/")[0] if "/" in args.filter else ""
        cases = [c for c in corpus.all_cases(args.canary_path, folder, only_class)
                 if args.filter in c["cls"] + "/" + c["name"]]
        shim = os.path.abspath(args.alloc_shim) if args.alloc_shim else ""
        expanded = []
        for c in cases:
            if not c.get("sweep"):
                expanded.append(c)
            elif asan or not shim or (c.get("open") and not args.include_open):
                counts[c["cls"]][2] += 1
            else:
                expanded.extend(expand_sweep(c, binary, shim, workdir, args.alloc_points))
        cases = expanded
        failed = 0
        with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
            futures = {}
            for i, c in enumerate(cases):
                if ("address" in c and asan) or (c.get("open") and not args.include_open):
                    counts[c["cls"]][2] += 1
                    continue
                futures[pool.submit(run_case, c, binary, args, workdir, i)] = c
            for future in concurrent.futures.as_completed(futures):
                c = futures[future]
                problems = future.result()
                label = f"{c['cls']}/{c['name']}"
                if problems:
                    failed += 1
                    counts[c["cls"]][1] += 1
                    print(f"FAIL {label}: " + "; ".join(problems), flush=True)
                else:
                    counts[c["cls"]][0] += 1
    for cls, (p, f, s) in counts.items():
        print(f"  {cls}: {p} passed, {f} failed, {s} skipped")
    passed = sum(v[0] for v in counts.values())
    skipped = sum(v[2] for v in counts.values())
    print(f"{passed} passed, {failed} failed, {skipped} skipped")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
