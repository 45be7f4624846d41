#!/usr/bin/env python3
"""The usage text has one source, src/cli/usage.txt, and every place that shows it says the same:
what pelmora-cli --help prints, the manual page's SYNOPSIS (as man shows it) and the options it
describes, the Windows ZIP's README.txt, and the synopsis in README.md.

    tests/usage_text_test.py USAGE_TXT MAN_PAGE ZIP_README README_MD PROGRAM [ARGUMENT ...]
"""
import os
import re
import shutil
import subprocess
import sys
import unicodedata
import unittest

USAGE = MAN_PAGE = ZIP_README = README_MD = None
PROGRAM = []


def read(path):
    with open(path, "rb") as f:
        return f.read().decode("utf-8")


def commands(synopsis):
    """The commands of a synopsis, each on one line with single spaces: a line that names the
    program starts a command, any other continues the one before."""
    found = []
    for line in synopsis.splitlines():
        line = re.sub(r"^usage:", "", line).strip()
        if line.startswith("pelmora-cli") or not found:
            found.append(line)
        elif line:
            found[-1] += " " + line
    return [" ".join(command.split()) for command in found]


def usage_synopsis():
    return commands(read(USAGE).split("\n\n")[0])


def long_options(text):
    return set(re.findall(r"(?<![\w-])--[a-z][a-z-]*", text))


def man_sections():
    """The manual page as man shows it, wide enough that no line wraps: section name -> lines."""
    groff = shutil.which("groff")
    if groff is None:
        raise AssertionError("groff is needed to read the manual page as man shows it")
    shown = subprocess.run([groff, "-k", "-man", "-Tutf8", "-P-cbou", "-rLL=300n", "-rHY=0", MAN_PAGE],
                           capture_output=True, check=True).stdout.decode("utf-8")
    sections, name = {}, None
    for line in shown.splitlines():
        if re.match(r"^[A-Z][A-Z ]*$", line):
            name = line
            sections[name] = []
        elif name:
            sections[name].append(line)
    return sections


class UsageTextTest(unittest.TestCase):
    def test_help_prints_the_usage_text(self):
        result = subprocess.run(PROGRAM + ["--help"], capture_output=True, timeout=60)
        self.assertEqual(result.returncode, 0)
        self.assertEqual(result.stdout.decode("utf-8"), read(USAGE))

    def test_usage_lines_fit_a_terminal_of_80_columns(self):
        # A terminal (and a Windows console) breaks a longer line wherever the 80th column falls;
        # Chinese characters take two columns.
        for line in read(USAGE).splitlines():
            columns = sum(2 if unicodedata.east_asian_width(c) in "WF" else 1 for c in line)
            self.assertLessEqual(columns, 79, line)

    def test_manual_page_synopsis_is_the_usage_synopsis(self):
        shown = [" ".join(line.split()) for line in man_sections()["SYNOPSIS"] if line.strip()]
        self.assertEqual(shown, usage_synopsis())

    def test_manual_page_describes_each_option_the_usage_names(self):
        # An option's entry is a line of the OPTIONS section that starts with it (-h, --help).
        entries = set()
        for line in man_sections()["OPTIONS"]:
            if re.match(r"^ {1,8}-", line):
                entries |= long_options(line)
        self.assertEqual(entries, long_options(read(USAGE)))

    def test_zip_readme_holds_the_usage_text(self):
        readme = read(ZIP_README).replace("\r\n", "\n")
        indented = "".join("    " + line if line.strip() else line
                           for line in read(USAGE).splitlines(keepends=True))
        self.assertIn(indented, readme)

    def test_readme_synopsis_is_the_usage_synopsis(self):
        text = read(README_MD)
        block = re.search(r"## pelmora-cli\n\n```\n(.*?)```", text, re.S)
        self.assertIsNotNone(block, "README.md has no synopsis block under '## pelmora-cli'")
        self.assertEqual(commands(block.group(1)), usage_synopsis())


if __name__ == "__main__":
    if len(sys.argv) < 6:
        sys.exit(__doc__)
    USAGE, MAN_PAGE, ZIP_README, README_MD = sys.argv[1:5]
    PROGRAM = sys.argv[5:]
    unittest.main(argv=sys.argv[:1])
