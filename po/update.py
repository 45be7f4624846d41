#!/usr/bin/env python3
"""Makes po/pelmora-cli.pot from the sources with xgettext and merges it into each language's
catalog (po/zh_CN.po) with msgmerge; run it after changing a message, then translate what it
marks (new messages untranslated, changed ones fuzzy). With --print-pot it prints the .pot it
would write instead, for tests/po_test.py to compare.

xgettext reads every C++ file of src/ for the calls of src/messages/messages.h (and of nothing
else, not gettext's own names): Translate(TEXT),
TranslateCount(ONE, MANY, COUNT) and Translatable(TEXT), and the comments above them that start
with "TRANSLATORS:". Locations name the file without a line, so moving code changes nothing.
"""
import pathlib
import subprocess
import sys

PO = pathlib.Path(__file__).resolve().parent
ROOT = PO.parent
POT = PO / "pelmora-cli.pot"


def sources():
    files = [p for p in (ROOT / "src").rglob("*") if p.suffix in (".cpp", ".h")]
    return sorted(str(p.relative_to(ROOT)) for p in files)


def make_pot():
    """The .pot as xgettext makes it, without the time stamp that changes on every run."""
    command = ["xgettext", "--language=C++", "--from-code=UTF-8", "--output=-",
               "--keyword", "--keyword=Translate", "--keyword=TranslateCount:1,2", "--keyword=Translatable",
               "--add-comments=TRANSLATORS:", "--add-location=file", "--package-name=pelmora-cli",
               "--msgid-bugs-address=maintainers@pelmora.example"] + sources()
    pot = subprocess.run(command, cwd=ROOT, capture_output=True, check=True).stdout.decode("utf-8")
    lines = [line for line in pot.splitlines(keepends=True)
             if not line.startswith('"POT-Creation-Date:')]
    # The header's charset, which xgettext leaves for the translator to fill in.
    return "".join(lines).replace("charset=CHARSET", "charset=UTF-8")


def main():
    pot = make_pot()
    if sys.argv[1:] == ["--print-pot"]:
        sys.stdout.write(pot)
        return
    POT.write_text(pot, encoding="utf-8")
    for po in sorted(PO.glob("*.po")):
        subprocess.run(["msgmerge", "--quiet", "--update", "--backup=none", "--add-location=file",
                        str(po), str(POT)], check=True)


if __name__ == "__main__":
    main()
