#!/usr/bin/env python3
"""Checks the include rules between folders of src/.

The folders form one order from top to bottom; every include points down that order or stays
within its folder:

    front > request > objects > pdf > engine > store > model > script, template > text
          > platform > base

Folders on one line of the order (script and template) do not include each other. Besides:
- third-party headers appear only in platform/**.cpp (zlib.h, jpeglib.h and libdeflate.h in one
  wrapper each);
- a header ending in _internal.h is included only from its own folder.
"""
import pathlib
import re
import sys

# Rank of each folder: a folder may include only folders of a higher rank, or itself.
ORDER = [["front"], ["request"], ["objects"], ["pdf"], ["engine"], ["store"], ["model"],
         ["script", "template"], ["text"], ["platform"], ["base"]]
RANK = {folder: rank for rank, level in enumerate(ORDER) for folder in level}

# Includes that go against the order on purpose, as (including file, included header, reason).
EXCEPTIONS = [
]

STD_HEADER = re.compile(r"^[a-z_0-9]+$|^(sys|bits|linux)/")
POSIX_HEADERS = {"unistd.h", "fcntl.h", "langinfo.h", "locale.h", "sys/stat.h", "sys/types.h",
                 "sys/mman.h", "signal.h", "errno.h", "dirent.h", "stdlib.h", "string.h"}
WRAPPED_LIBRARIES = {"zlib.h", "jpeglib.h", "libdeflate.h"}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)


def main(src: pathlib.Path) -> int:
    problems = []
    wrappers = {lib: [] for lib in WRAPPED_LIBRARIES}
    allowed = {(f, h) for f, h, _ in EXCEPTIONS}
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp"):
            continue
        rel = path.relative_to(src)
        folder = rel.parts[0]
        if folder not in RANK:
            problems.append(f"{rel}: folder {folder} has no place in the folder order")
            continue
        for kind, header in INCLUDE.findall(path.read_text(encoding="utf-8")):
            top = header.split("/")[0]
            if kind == '"' or top in RANK:
                if top not in RANK:
                    problems.append(f"{rel}: {header} is not under a folder of src/")
                elif top != folder and RANK[top] <= RANK[folder] \
                        and (str(rel), header) not in allowed:
                    problems.append(f"{rel}: {folder} must not include {header} "
                                    f"({top} is not below {folder})")
                if header.endswith("_internal.h") and pathlib.Path(header).parent != rel.parent:
                    problems.append(f"{rel}: {header} is internal to its folder")
                continue
            if STD_HEADER.match(header) or header in POSIX_HEADERS:
                continue
            if header in WRAPPED_LIBRARIES:
                wrappers[header].append(str(rel))
                continue
            if folder != "platform" or path.suffix != ".cpp":
                problems.append(f"{rel}: third-party header {header} outside platform/**.cpp")
    for lib, files in wrappers.items():
        if len(files) > 1:
            problems.append(f"{lib} is included by more than one file: {', '.join(files)}")
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "src")))
