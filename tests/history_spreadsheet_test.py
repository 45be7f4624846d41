#!/usr/bin/env python3
"""A history as a spreadsheet user keeps it: recorded by pelmora-cli with names a spreadsheet
would take for formulas, opened in LibreOffice Calc (headless), saved as .xlsx, saved from there
as CSV again (every field quoted, as Calc writes it), and read back by pelmora-cli. Every name
must be a text cell in the workbook, never a formula, and every row must read back whole.

    tests/history_spreadsheet_test.py SOFFICE PROGRAM [ARGUMENT ...]   (wine-run in front for the
    Windows build)
"""
import csv
import io
import json
import os
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree
import zipfile

from local_service import LocalService

SOFFICE = ""
PROGRAM = []
SHEET = "{http://schemas.openxmlformats.org/spreadsheetml/2006/main}"
# Names a spreadsheet runs as formulas when they are written as they are, and plain ones.
NAMES = ['=HYPERLINK("http://example.com/","click")', "=1+1", "+86", "-Ash-", "@SUM(1)", "'quoted",
         "Quillfen", "雾港旅人"]
# The player table the test's profile service answers from: every name on 电信一 (艾欧尼亚).
PLAYERS = "server\tplayer\tlikes\tbaseScore\twinRateBonus\twinsBonus\tsoloRank\tduoRank\n" + "".join(
    f"电信一\t{name}\t{k}\t1200\t30\t40\t{k + 10}\t{k + 20}\n" for k, name in enumerate(NAMES))


def place(path):
    """A path as the program takes it: under Wine, the Unix path through drive Z:."""
    return "Z:" + path if "wine" in os.path.basename(PROGRAM[0]) else path


def run(arguments):
    environment = dict(os.environ, LC_ALL="C.UTF-8")
    return subprocess.run(PROGRAM + arguments, stdin=subprocess.DEVNULL, capture_output=True,
                          timeout=300, env=environment)


class SpreadsheetRoundTrip(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)
        players = os.path.join(self.folder.name, "players.tsv")
        with open(players, "w", encoding="utf-8") as f:
            f.write(PLAYERS)
        self.service = LocalService(self.folder.name, players)
        self.addCleanup(self.service.stop)

    def soffice(self, target, source, *options):
        """Converts `source` into the folder of its own name's kind with LibreOffice, a profile of
        the test's own; the path of what it wrote."""
        out = os.path.join(self.folder.name, target.split(":")[0])
        profile = "file://" + os.path.join(self.folder.name, "profile")
        result = subprocess.run([SOFFICE, f"-env:UserInstallation={profile}", "--headless", *options,
                                 "--convert-to", target, "--outdir", out, source],
                                capture_output=True, timeout=300)
        written = os.path.join(out, os.path.splitext(os.path.basename(source))[0] + "."
                               + target.split(":")[0])
        self.assertTrue(os.path.exists(written), result.stdout + result.stderr)
        return written

    def history_json(self, path):
        result = run(["--history", "--json", "--history-file", place(path), "1", "--"] + NAMES)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stderr, b"")
        return [json.loads(line) for line in result.stdout.decode().splitlines()]

    def test_names_stay_text_and_rows_read_back_whole(self):
        history = os.path.join(self.folder.name, "history.csv")
        result = run(["--record", "--history-file", place(history), "--host", self.service.host,
                      "1", "--"] + NAMES)
        self.assertEqual(result.returncode, 0, result.stderr)
        recorded = self.history_json(history)
        self.assertEqual(sorted(row["name"] for row in recorded), sorted(NAMES))

        # Opened as UTF-8 CSV (separator 44 ',', quote 34 '"', character set 76 UTF-8, from line 1)
        # and saved as a workbook.
        workbook = self.soffice("xlsx", history, "--infilter=CSV:44,34,76,1")
        with zipfile.ZipFile(workbook) as z:
            strings = [item.findtext(f"{SHEET}t") or "".join(t.text or "" for t in item.iter(f"{SHEET}t"))
                       for item in ElementTree.fromstring(z.read("xl/sharedStrings.xml"))]
            sheet = ElementTree.fromstring(z.read("xl/worksheets/sheet1.xml"))
        names = []
        for row in sheet.iter(f"{SHEET}row"):
            cell = next(c for c in row.iter(f"{SHEET}c") if c.get("r").startswith("C"))
            self.assertIsNone(cell.find(f"{SHEET}f"), f"a formula in {cell.get('r')}")
            self.assertEqual(cell.get("t"), "s", f"{cell.get('r')} is not a text cell")
            names.append(strings[int(cell.findtext(f"{SHEET}v"))])
        self.assertEqual(names[0], "name")
        # The cells hold the names as the file keeps them: behind an apostrophe where needed.
        self.assertEqual(sorted(names[1:]), sorted(
            "'" + name if name[0] in "=+-@'" else name for name in NAMES))

        # Saved from the workbook as CSV again, every text field quoted: the same rows.
        saved = self.soffice("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,true", workbook)
        with open(saved, "rb") as f:
            self.assertTrue(f.read().startswith(b'"time","server","name"'))
        self.assertEqual(self.history_json(saved), recorded)

    def test_saved_as_gbk_with_columns_moved_and_added_then_recorded_into(self):
        history = os.path.join(self.folder.name, "history.csv")
        record = ["--record", "--host", self.service.host, "1", "--"] + NAMES
        result = run(record[:1] + ["--history-file", place(history)] + record[1:])
        self.assertEqual(result.returncode, 0, result.stderr)
        # The user moves the name column first and adds a column of notes...
        with open(history, encoding="utf-8-sig", newline="") as f:
            rows = list(csv.reader(f))
        order = [2, 0, 3, 1] + list(range(4, len(rows[0])))
        edited = os.path.join(self.folder.name, "edited.csv")
        with open(edited, "w", encoding="utf-8", newline="") as f:
            writer = csv.writer(f, lineterminator="\n")
            for k, row in enumerate(rows):
                writer.writerow([row[c] for c in order] + ["note" if k == 0 else "hi"])
        # ...and Calc saves it as GBK (character set 85), its own CSV.
        saved = self.soffice("csv:Text - txt - csv (StarCalc):44,34,85,1", edited,
                             "--infilter=CSV:44,34,76,1")
        with open(saved, "rb") as f:
            before = f.read()
        self.assertIn("艾欧尼亚".encode("gbk"), before)
        for _ in range(3):
            result = run(record[:1] + ["--history-file", place(saved)] + record[1:])
            self.assertEqual((result.returncode, result.stderr), (0, b""))
        with open(saved, "rb") as f:
            after = f.read()
        self.assertTrue(after.startswith(before))
        # pelmora-cli reads every row back, four a name...
        shown = self.history_json(saved)
        self.assertEqual(sorted(row["name"] for row in shown), sorted(NAMES * 4))
        # ...and so does Calc, opening the file as GBK: the new rows in the file's own columns.
        recorded = os.path.join(self.folder.name, "recorded.csv")
        with open(recorded, "wb") as f:
            f.write(after)
        again = self.soffice("csv:Text - txt - csv (StarCalc):44,34,76,1", recorded,
                             "--infilter=CSV:44,34,85,1")
        with open(again, encoding="utf-8-sig", newline="") as f:
            table = list(csv.reader(f))
        self.assertEqual(table[0][:5], ["name", "time", "power", "server", "likes"])
        self.assertEqual(table[0][-1], "note")
        self.assertEqual(len(table), 1 + 4 * len(NAMES))
        for row in table[1:]:
            self.assertEqual(row[3], "艾欧尼亚", row)
            self.assertIn(row[0].removeprefix("'") if row[0][:1] == "'" and row[0][1:2] in "=+-@'"
                          else row[0], NAMES, row)


if __name__ == "__main__":
    SOFFICE = sys.argv[1]
    PROGRAM = sys.argv[2:]
    unittest.main(argv=sys.argv[:1], verbosity=2)
