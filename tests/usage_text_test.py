#!/usr/bin/env python3
"""The usage text has one source a language, src/cli/usage.txt in English and
src/cli/usage.zh_CN.txt in Chinese, and every place that shows it says the same: what
pelmora-cli --help prints to an English and to a Chinese user, each language's manual page's
SYNOPSIS (as man shows it) and the options it describes, the Windows ZIP's README.txt (which
holds both), and the synopsis in README.md. Both languages' synopses name the same commands. A
line marked "[linux] " or "[windows] " is said on that platform only (--help under Wine and the
ZIP's README.txt are Windows').

    tests/usage_text_test.py USAGE_TXT ZH_USAGE_TXT MAN_PAGE ZH_MAN_PAGE ZIP_README README_MD
                             PROGRAM [ARGUMENT ...]
"""
import os
import re
import shutil
import subprocess
import sys
import unicodedata
import unittest

ZIP_README = README_MD = None
PROGRAM = []
# Each language: its usage text, its manual page, the locale variables of a user who reads it,
# and the names of the manual page's sections as man shows them.
LANGUAGES = {
    "English": {"locale": {"LC_ALL": "en_US.UTF-8"}, "synopsis": "SYNOPSIS", "options": "OPTIONS"},
    "Chinese": {"locale": {"LANG": "zh_CN.UTF-8"}, "synopsis": "概述", "options": "选项"},
}
LOCALE_VARIABLES = ("LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG")


def read(path):
    with open(path, "rb") as f:
        return f.read().decode("utf-8")


def under_wine():
    return bool(PROGRAM) and "wine" in os.path.basename(PROGRAM[0])


def platform_text(text, platform):
    """The usage text as a platform says it: its own marked lines without the mark, the other's
    left out."""
    lines = []
    for line in text.splitlines(keepends=True):
        mark = re.match(r"^\[(linux|windows)\] ", line)
        if mark and mark.group(1) != platform:
            continue
        lines.append(line[mark.end():] if mark else line)
    return "".join(lines)


def usage(language, platform=None):
    """The usage text of the language as the platform says it (the program's, by default)."""
    platform = platform or ("windows" if under_wine() else "linux")
    return platform_text(read(LANGUAGES[language]["usage"]), platform)


def commands(synopsis):
    """The commands of a synopsis, each on one line with single spaces: a line that names the
    program starts a command, any other continues the one before."""
    found = []
    for line in synopsis.splitlines():
        line = re.sub(r"^(usage:|用法：)", "", line).strip()
        if line.startswith("pelmora-cli") or not found:
            found.append(line)
        elif line:
            found[-1] += " " + line
    return [" ".join(command.split()) for command in found]


def help_text(language):
    """What pelmora-cli --help prints to a user of the language, and its exit status."""
    env = {k: v for k, v in os.environ.items() if k not in LOCALE_VARIABLES}
    env.update(LANGUAGES[language]["locale"])
    result = subprocess.run(PROGRAM + ["--help"], capture_output=True, timeout=60, env=env)
    return result.returncode, result.stdout.decode("utf-8")


def usage_synopsis(language="English"):
    return commands(read(LANGUAGES[language]["usage"]).split("\n\n")[0])


def long_options(text):
    return set(re.findall(r"(?<![\w-])--[a-z][a-z-]*", text))


def man_sections(language="English"):
    """A manual page as man shows it, wide enough that no line wraps: section name -> lines. A
    section's name starts its line; the lines in it are indented."""
    groff = shutil.which("groff")
    if groff is None:
        raise AssertionError("groff is needed to read the manual page as man shows it")
    shown = subprocess.run([groff, "-k", "-man", "-Tutf8", "-P-cbou", "-rLL=300n", "-rHY=0",
                            LANGUAGES[language]["man"]],
                           capture_output=True, check=True).stdout.decode("utf-8")
    sections, name = {}, None
    for line in shown.splitlines():
        if re.match(r"^[^\s(]", line):
            name = line
            sections[name] = []
        elif name:
            sections[name].append(line)
    return sections


class UsageTextTest(unittest.TestCase):
    def test_help_prints_the_usage_text_of_the_user_language(self):
        for language, facts in LANGUAGES.items():
            with self.subTest(language=language):
                self.assertEqual(help_text(language), (0, usage(language)))

    def test_help_names_the_history_file_as_the_platform_does(self):
        places = {
            "linux": ["$PELMORA_HISTORY_FILE", "$XDG_STATE_HOME/pelmora/history.csv",
                      "~/.local/state/pelmora/history.csv"],
            "windows": ["%PELMORA_HISTORY_FILE%", "$env:PELMORA_HISTORY_FILE",
                        "%LOCALAPPDATA%\\Pelmora\\history.csv"],
        }
        for language in LANGUAGES:
            for platform, other in (("linux", "windows"), ("windows", "linux")):
                with self.subTest(language=language, platform=platform):
                    text = " ".join(usage(language, platform).split())
                    for place in places[platform]:
                        self.assertIn(place, text)
                    for place in places[other]:
                        self.assertNotIn(place, text.replace("$env:", ""))

    def test_both_languages_name_the_same_commands_and_options(self):
        self.assertEqual(usage_synopsis("Chinese"), usage_synopsis("English"))
        self.assertEqual(long_options(read(LANGUAGES["Chinese"]["usage"])),
                         long_options(read(LANGUAGES["English"]["usage"])))

    def test_usage_lines_fit_a_terminal_of_80_columns(self):
        # A terminal (and a Windows console) breaks a longer line wherever the 80th column falls;
        # Chinese characters take two columns.
        for language, platform in [(l, p) for l in LANGUAGES for p in ("linux", "windows")]:
            for line in usage(language, platform).splitlines():
                columns = sum(2 if unicodedata.east_asian_width(c) in "WF" else 1 for c in line)
                self.assertLessEqual(columns, 79, f"{language}: {line}")

    def test_manual_page_synopsis_is_the_usage_synopsis(self):
        for language, facts in LANGUAGES.items():
            with self.subTest(language=language):
                sections = man_sections(language)
                self.assertIn(facts["synopsis"], sections)
                shown = [" ".join(line.split()) for line in sections[facts["synopsis"]]
                         if line.strip()]
                self.assertEqual(shown, usage_synopsis(language))

    def test_manual_page_describes_each_option_the_usage_names(self):
        # An option's entry is a line of the OPTIONS section that starts with it (-h, --help).
        for language, facts in LANGUAGES.items():
            with self.subTest(language=language):
                entries = set()
                for line in man_sections(language)[facts["options"]]:
                    if re.match(r"^ {1,8}-", line):
                        entries |= long_options(line)
                self.assertEqual(entries, long_options(read(facts["usage"])))

    def test_zip_readme_holds_the_usage_text_of_each_language(self):
        readme = read(ZIP_README).replace("\r\n", "\n")
        for language, facts in LANGUAGES.items():
            with self.subTest(language=language):
                indented = "".join("    " + line if line.strip() else line
                                   for line in usage(language, "windows").splitlines(keepends=True))
                self.assertIn(indented, readme)

    def test_readme_synopsis_is_the_usage_synopsis(self):
        text = read(README_MD)
        block = re.search(r"## pelmora-cli\n\n```\n(.*?)```", text, re.S)
        self.assertIsNotNone(block, "README.md has no synopsis block under '## pelmora-cli'")
        self.assertEqual(commands(block.group(1)), usage_synopsis())


if __name__ == "__main__":
    if len(sys.argv) < 8:
        sys.exit(__doc__)
    (LANGUAGES["English"]["usage"], LANGUAGES["Chinese"]["usage"], LANGUAGES["English"]["man"],
     LANGUAGES["Chinese"]["man"], ZIP_README, README_MD) = sys.argv[1:7]
    PROGRAM = sys.argv[7:]
    unittest.main(argv=sys.argv[:1])
