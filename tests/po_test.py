#!/usr/bin/env python3
"""pelmora-cli's message catalogs are whole: po/pelmora-cli.pot is what xgettext finds in the
sources today (po/update.py makes it), msgfmt --check takes zh_CN.po, and zh_CN.po translates
every message of the .pot, none fuzzy, none left over, each with the same {places} as its English
(a place missing from a translation would drop the value from the message). Chinese sentences
take Chinese punctuation, and their lists the enumeration comma.

    tests/po_test.py PO_FOLDER
"""
import pathlib
import re
import subprocess
import sys
import unittest

PO = None
PLACE = re.compile(r"\{[a-z]+\}")
HAN = r"[\u3000-\u303f\u4e00-\u9fff\uff00-\uffef“”]"
# ASCII punctuation that touches a Chinese character (or a place that stands in a Chinese
# sentence): a sentence of Chinese takes the full-width mark instead.
ASCII_IN_CHINESE = re.compile(rf"{HAN}\s*[,:;()]|[,:;(]\s*{HAN}")


def entries(path):
    """The entries of a .po or .pot file: dicts of msgid, msgid_plural, msgstr[N] (unquoted), and
    'flags' (the "#," line) and 'obsolete' ("#~" lines)."""
    found, entry, key = [], {}, None
    for line in pathlib.Path(path).read_text(encoding="utf-8").splitlines() + [""]:
        if not line.strip():
            if entry:
                found.append(entry)
            entry, key = {}, None
        elif line.startswith("#~"):
            entry["obsolete"] = True
        elif line.startswith("#,"):
            entry["flags"] = line[2:].strip()
        elif line.startswith("#"):
            continue
        else:
            match = re.match(r'^(msgid|msgid_plural|msgstr(?:\[\d+\])?) (".*")$', line)
            if match:
                key = match.group(1)
                line = match.group(2)
            entry[key] = entry.get(key, "") + unquote(line)
    return found


def unquote(quoted):
    text = quoted.strip()[1:-1]
    return re.sub(r'\\(.)', lambda m: {"n": "\n", "t": "\t"}.get(m.group(1), m.group(1)), text)


class CatalogTest(unittest.TestCase):
    def test_pot_is_up_to_date_with_the_sources(self):
        made = subprocess.run([sys.executable, str(PO / "update.py"), "--print-pot"],
                              capture_output=True, check=True).stdout.decode("utf-8")
        self.assertEqual((PO / "pelmora-cli.pot").read_text(encoding="utf-8"), made,
                         "po/pelmora-cli.pot is not what the sources say: run po/update.py")

    def test_msgfmt_check_takes_each_catalog(self):
        for po in sorted(PO.glob("*.po")):
            result = subprocess.run(["msgfmt", "--check", "--output-file=/dev/null", str(po)],
                                    capture_output=True)
            self.assertEqual(result.returncode, 0, result.stderr.decode())

    def test_each_message_is_translated_with_its_places(self):
        pot = {e["msgid"]: e for e in entries(PO / "pelmora-cli.pot") if e.get("msgid")}
        self.assertTrue(pot)
        for po in sorted(PO.glob("*.po")):
            translated = {}
            for entry in entries(po):
                with self.subTest(catalog=po.name, msgid=entry.get("msgid")):
                    self.assertNotIn("obsolete", entry, "a message the sources no longer have")
                    if not entry.get("msgid"):
                        continue
                    self.assertNotIn("fuzzy", entry.get("flags", ""))
                    forms = [v for k, v in entry.items() if k.startswith("msgstr")]
                    self.assertTrue(forms and all(forms), "untranslated")
                    english = set(PLACE.findall(entry["msgid"] + entry.get("msgid_plural", "")))
                    for form in forms:
                        self.assertEqual(set(PLACE.findall(form)), english, form)
                    translated[entry["msgid"]] = entry
            self.assertEqual(sorted(translated), sorted(pot), f"{po.name} and the .pot differ")

    def test_chinese_sentences_take_chinese_punctuation(self):
        catalog = {e["msgid"]: e for e in entries(PO / "zh_CN.po") if e.get("msgid")}
        for msgid, entry in catalog.items():
            for key, form in entry.items():
                if key.startswith("msgstr"):
                    with self.subTest(msgid=msgid):
                        self.assertIsNone(ASCII_IN_CHINESE.search(form), form)

    def test_chinese_messages_read_as_sentences(self):
        # A message filled as the program fills it: the count's measure word and the list's
        # enumeration comma, as a reader of Chinese expects them.
        catalog = {e["msgid"]: e for e in entries(PO / "zh_CN.po") if e.get("msgid")}
        separator = catalog[", "]["msgstr"]
        cases = [
            ("{file}: skipped {count} line that is not a row (line {lines})",
             {"file": "h.csv", "count": "3", "lines": separator.join(["3", "4", "5"])},
             "h.csv：跳过 3 行（第 3、4、5 行）"),
            ("the history was not written: {problem} ({count} row, of {names})",
             {"problem": "磁盘已满", "count": "2",
              "names": separator.join(["“Quillfen”", "“风之子”"])},
             "历史记录未写入：磁盘已满（共 2 行，玩家：“Quillfen”、“风之子”）"),
            ("'{name}'", {"name": "Quillfen"}, "“Quillfen”"),
        ]
        for msgid, values, expected in cases:
            with self.subTest(msgid=msgid):
                entry = catalog[msgid]
                form = entry.get("msgstr", entry.get("msgstr[0]"))
                filled = PLACE.sub(lambda m: values[m.group(0)[1:-1]], form)
                self.assertTrue(filled.startswith(expected), filled)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    PO = pathlib.Path(sys.argv[1])
    unittest.main(argv=sys.argv[:1])
