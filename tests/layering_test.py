#!/usr/bin/env python3
"""Checks that the folders of src/ run one way, as their libraries link: a file of a folder
includes only its own folder's headers and those of the folders its library links itself, and no
chain of links comes back to where it started. The links are the folders' CMakeLists.txt, as the
build wrote them to its link graph (cmake/folder_library.cmake); this test holds no table of its
own. Every file the build compiles is checked, and every header of src/ those files reach, so each
platform checks its own layer files. Prints each offending #include line and exits 1; exits 0
when all are in order.

    tests/layering_test.py BUILD_DIR/link_graph.txt
"""
import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def read_graph(path):
    """The folders with the folders each links, and the compiled files, from the build's file."""
    links, sources = {}, []
    for line in pathlib.Path(path).read_text(encoding="utf-8").splitlines():
        kind, _, rest = line.partition(" ")
        if kind == "folder":
            name, *linked = rest.split()
            links[name] = set(linked)
        elif kind == "source":
            sources.append(pathlib.Path(rest))
    return links, sources


def cycle_in(links):
    """A list of folders that link round in a circle, or None."""
    state = {}

    def visit(folder, path):
        state[folder] = "open"
        for below in sorted(links.get(folder, ())):
            if state.get(below) == "open":
                return path[path.index(below):] + [below]
            if below not in state:
                found = visit(below, path + [below])
                if found:
                    return found
        state[folder] = "done"
        return None

    for folder in sorted(links):
        if folder not in state:
            found = visit(folder, [folder])
            if found:
                return found
    return None


def check_includes(src, links, sources):
    """Each include that runs against the links, as 'path:line: text (why)'."""
    faults = []
    seen = set()
    todo = [path.resolve() for path in sources]
    while todo:
        path = todo.pop()
        if path in seen or not path.exists():
            continue
        seen.add(path)
        folder = path.relative_to(src).parts[0]
        lines = path.read_text(encoding="utf-8", errors="replace").splitlines()
        for number, line in enumerate(lines, 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            header = match.group(1)
            if "/" not in header:
                todo.append(path.parent / header)  # a header beside the file
                continue
            target = header.split("/", 1)[0]
            todo.append(src / header)
            if target == folder or target in links.get(folder, ()):
                continue
            why = (f"{folder}/ does not link {target}/" if target in links else
                   f"{target}/ is no folder library of this build")
            faults.append(f"{path.relative_to(src.parent)}:{number}: {line.strip()}  ({why})")
    return faults, len(seen)


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    links, sources = read_graph(sys.argv[1])
    if not links or not sources:
        print(f"layering: {sys.argv[1]} names no folders or no sources", file=sys.stderr)
        return 1
    src = pathlib.Path(__file__).resolve().parent.parent / "src"
    faults = []
    cycle = cycle_in(links)
    if cycle:
        faults.append("the folders link in a circle: " + " -> ".join(cycle))
    include_faults, checked = check_includes(src, links, sources)
    faults += include_faults
    for fault in faults:
        print(fault)
    if faults:
        print(f"layering: {len(faults)} fault(s) against the folders' links", file=sys.stderr)
        return 1
    print(f"layering: {len(links)} folders, {checked} files in order")
    return 0


if __name__ == "__main__":
    sys.exit(main())
