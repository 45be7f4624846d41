#!/usr/bin/env python3
"""Checks that every folder of src/ includes only its own headers and those of the folders below
it, so the dependency graph runs one way: from the window and the CLI down to the text
primitives. Prints each offending #include line and exits 1; exits 0 when all are in order.

    tests/layering_test.py [SRC_DIR]
"""
import pathlib
import re
import sys

# Which folders each folder may include, besides itself. An entry "folder/name.h" allows that
# one header only: the CLI shares the report and the query command with the window, never the
# window itself, and lets the fetches of several lookups run at once.
ALLOWED = {
    "text": [],
    "encoding": ["text"],
    "controls": ["text"],
    "win": [],
    "net": ["encoding", "text"],
    "regex": ["encoding", "text", "win"],
    "servers": ["regex", "controls", "encoding", "text"],
    "lookup": ["servers", "net", "encoding", "text"],
    "app": ["lookup", "servers", "controls", "encoding", "text", "win"],
    "cli": ["app/report.h", "app/query_command.h", "lookup", "servers", "net/fetch.h", "controls",
            "encoding", "text"],
}

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def allowed(folder, header):
    target = header.split("/", 1)[0]
    if "/" not in header or target == folder:
        return True  # a header beside the source, or of the folder itself
    return any(header == entry if "/" in entry else target == entry
               for entry in ALLOWED[folder])


def main():
    src = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else
                       pathlib.Path(__file__).resolve().parent.parent / "src")
    faults = []
    folders = sorted(p.name for p in src.iterdir() if p.is_dir())
    for folder in folders:
        if folder not in ALLOWED:
            faults.append(f"src/{folder}/: a folder the layering table does not know")
            continue
        for path in sorted((src / folder).rglob("*")):
            if path.suffix not in (".h", ".cpp", ".in", ".rc"):
                continue
            lines = path.read_text(encoding="utf-8", errors="replace").splitlines()
            for number, line in enumerate(lines, 1):
                match = INCLUDE.match(line)
                if match and not allowed(folder, match.group(1)):
                    where = path.relative_to(src.parent)
                    faults.append(f"{where}:{number}: {line.strip()}"
                                  f"  ({folder}/ may not include {match.group(1)})")
    for fault in faults:
        print(fault)
    if faults:
        print(f"layering: {len(faults)} include(s) run against the layers", file=sys.stderr)
        return 1
    print(f"layering: {len(folders)} folders in order")
    return 0


if __name__ == "__main__":
    sys.exit(main())
