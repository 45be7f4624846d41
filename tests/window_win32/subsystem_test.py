#!/usr/bin/python3
"""Reads the PE header of each Windows program named and checks the subsystem it declares.

Windows gives a program whose header declares subsystem version 6.0 or later the wider, padded
frame of newer Windows; at 5.x it keeps the thin frame the window's fixed layout is made for. The
version is pinned in the build (MinGW's default happens to be 5.2, MSVC's is 6.0).

    subsystem_test.py KIND:PROGRAM...    (KIND: windows or console)
"""

import struct
import sys

SUBSYSTEMS = {"windows": 2, "console": 3}  # IMAGE_SUBSYSTEM_WINDOWS_GUI, _WINDOWS_CUI
EXPECTED_VERSION = (5, 2)


def subsystem_of(path):
    """(subsystem, major version, minor version) from the program's optional header."""
    with open(path, "rb") as program:
        head = program.read(4096)
    if head[:2] != b"MZ":
        raise ValueError("not a Windows program (no MZ header)")
    pe = struct.unpack_from("<I", head, 0x3C)[0]
    if head[pe:pe + 4] != b"PE\0\0":
        raise ValueError("no PE signature")
    optional = pe + 4 + 20  # past the signature and the COFF header
    magic = struct.unpack_from("<H", head, optional)[0]
    if magic not in (0x10B, 0x20B):  # PE32, PE32+: the fields below sit at the same offsets
        raise ValueError(f"unknown optional header 0x{magic:X}")
    major, minor = struct.unpack_from("<HH", head, optional + 48)
    subsystem = struct.unpack_from("<H", head, optional + 68)[0]
    return subsystem, major, minor


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__.splitlines()[-1].strip())
    failures = 0
    for argument in sys.argv[1:]:
        kind, path = argument.split(":", 1)
        expected = (SUBSYSTEMS[kind], *EXPECTED_VERSION)
        try:
            found = subsystem_of(path)
        except (OSError, ValueError) as error:
            print(f"FAIL {path}: {error}")
            failures += 1
            continue
        if found != expected:
            print(f"FAIL {path}: subsystem {found[0]} version {found[1]}.{found[2]}, "
                  f"not {expected[0]} ({kind}) version {expected[1]}.{expected[2]}")
            failures += 1
        else:
            print(f"ok   {path}: {kind} subsystem, version {found[1]}.{found[2]}")
    print(f"{len(sys.argv) - 1 - failures} passed, {failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
