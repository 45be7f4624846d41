#!/usr/bin/env python3
"""pelmora-cli's history as a person and other programs see it, natively and under Wine: 8
processes recording at once into one file, --history against a small fixture file
(tests/history_fixture.csv) as text in fixed time zones, as JSON Lines and as an SVG chart read
by an XML parser, the table with its sparkline on a terminal (under Wine a Windows console), the
exit statuses, and the bash completion file. Lookups go to a local profile service of the test's
own.

    tests/history_cli_test.py PROGRAM [ARGUMENT ...]   (wine-run in front for the Windows build)
"""
import csv
import io
import json
import os
import pty
import re
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree

from local_service import LocalService

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURE = os.path.join(HERE, "history_fixture.csv")
COMPLETION = os.path.join(HERE, "..", "packaging", "pelmora-cli.bash-completion")
HEADER = "time,server,name,power,likes,base_score,win_rate_bonus,wins_bonus,solo_rank,duo_rank"
SVG = "{http://www.w3.org/2000/svg}"

PROGRAM = []
TERMINAL_NOISE = re.compile(rb"\x1b\[[0-9;?]*[A-Za-z]|\r")


def under_wine():
    return "wine" in os.path.basename(PROGRAM[0])


def place(path):
    """A path as the program takes it: under Wine, the Unix path through drive Z:."""
    return "Z:" + path if under_wine() else path


# The locale variables of a user who reads Chinese, and of one who reads English: the messages
# (the table's headings too) are in the user's language.
CHINESE = {"LANG": "zh_CN.UTF-8", "LANGUAGE": None, "LC_ALL": None, "LC_MESSAGES": None}
ENGLISH = {"LANG": None, "LANGUAGE": None, "LC_ALL": "C.UTF-8", "LC_MESSAGES": None}


def run(arguments, env=None, stdin=subprocess.DEVNULL):
    """Runs the program in English unless `env` gives another language; `env` adds variables, or
    with a value of None removes one."""
    environment = dict(os.environ)
    for key, value in {**ENGLISH, **(env or {})}.items():
        if value is None:
            environment.pop(key, None)
        else:
            environment[key] = value
    return subprocess.run(PROGRAM + arguments, stdin=stdin, capture_output=True, timeout=300,
                          env=environment)


def history(*arguments, tz="UTC", language=None):
    return run(["--history", "--history-file", place(FIXTURE)] + list(arguments),
               env={"TZ": tz, **(language or ENGLISH)})


class RecordingTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory(prefix="history_cli_test.")
        cls.service = LocalService(cls.folder.name)

    @classmethod
    def tearDownClass(cls):
        cls.service.stop()
        cls.folder.cleanup()

    def test_eight_processes_recording_at_once_lose_no_row(self):
        path = os.path.join(self.folder.name, "team", "history.csv")
        names = [[f"~step-{p}-p{p}n{n}" for n in range(75)] for p in range(8)]
        processes = [subprocess.Popen(PROGRAM + ["--record", "--jobs", "3", "--history-file", place(path),
                                                 "--host", self.service.host, "1"] + team,
                                      stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                      stderr=subprocess.PIPE)
                     for team in names]
        for process in processes:
            _, err = process.communicate(timeout=600)
            self.assertEqual(process.returncode, 0, err)
        with open(path, "rb") as f:
            data = f.read()
        self.assertTrue(data.startswith(b"\xef\xbb\xbf" + HEADER.encode() + b"\r\n"), data[:120])
        lines = data[3:].decode().split("\r\n")
        self.assertEqual(lines[-1], "", "the file ends in a line break")
        rows = list(csv.reader(io.StringIO("\n".join(lines[1:-1]))))
        self.assertEqual(len(rows), 600)
        for row in rows:
            self.assertEqual(len(row), 10, row)
            self.assertRegex(row[0], r"^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ$")
            self.assertEqual(row[1:], ["艾欧尼亚", row[2], "1368", "321", "1234", "56", "78", "15", "27"])
        self.assertEqual(sorted(row[2] for row in rows), sorted(n for team in names for n in team))

    def test_rows_for_found_lookups_only(self):
        path = os.path.join(self.folder.name, "found.csv")
        cases = [  # (options, names, the rows' names and powers, exit status)
            ([], ["Quillfen", "Nobody"], [("Quillfen", "1368", "321")], 1),
            (["--power-only"], ["Quillfen", "~empty"], [("Quillfen", "1368", "")], 1),
            (["--json"], ["~close-before-ranks"], [], 1),
            (["--power-only"], ["~close-before-ranks"], [("~close-before-ranks", "1368", "")], 0),
        ]
        for options, names, expected, status in cases:
            with self.subTest(options=options, names=names):
                if os.path.exists(path):
                    os.remove(path)
                result = run(["--record", "--history-file", place(path), "--host", self.service.host]
                             + options + ["1"] + names)
                self.assertEqual(result.returncode, status, result.stderr)
                self.assertEqual(result.stderr, b"")
                rows = []
                if os.path.exists(path):
                    with open(path, encoding="utf-8-sig", newline="") as f:
                        rows = list(csv.reader(f))[1:]
                self.assertEqual([(r[2], r[3], r[4]) for r in rows], expected)

    def test_default_places(self):
        folder = os.path.join(self.folder.name, "places")
        record = ["--record", "--host", self.service.host, "1", "Quillfen"]
        named = os.path.join(folder, "named", "h.csv")
        # A path beyond ASCII in the variable, as a Chinese or a German user names it.
        chinese = os.path.join(folder, "战绩", "队伍历史.csv")
        german = os.path.join(folder, "Müller.csv")
        cases = [  # (the environment, where the row goes)
            ({"PELMORA_HISTORY_FILE": place(named), "XDG_STATE_HOME": place(folder)}, named),
            ({"PELMORA_HISTORY_FILE": place(chinese)}, chinese),
            ({"PELMORA_HISTORY_FILE": place(german)}, german),
        ]
        if not under_wine():
            cases += [
                # A relative XDG_STATE_HOME names no place and is ignored.
                ({"PELMORA_HISTORY_FILE": None, "XDG_STATE_HOME": "relstate",
                  "HOME": os.path.join(folder, "home")},
                 os.path.join(folder, "home", ".local", "state", "pelmora", "history.csv")),
                ({"PELMORA_HISTORY_FILE": None, "XDG_STATE_HOME": os.path.join(folder, "state")},
                 os.path.join(folder, "state", "pelmora", "history.csv")),
                ({"PELMORA_HISTORY_FILE": "", "XDG_STATE_HOME": "", "HOME": os.path.join(folder, "home")},
                 os.path.join(folder, "home", ".local", "state", "pelmora", "history.csv")),
            ]
        else:
            # The local application data folder of the Wine prefix's user.
            with open(PROGRAM[0], encoding="utf-8") as script:
                prefix = re.search(r'WINEPREFIX="([^"]+)"', script.read()).group(1)
            user = os.environ.get("USER") or "root"
            local = os.path.join(prefix, "drive_c", "users", user, "AppData", "Local")
            cases.append(({"PELMORA_HISTORY_FILE": None}, os.path.join(local, "Pelmora", "history.csv")))
        for env, path in cases:
            with self.subTest(env=env):
                if os.path.exists(path):
                    os.remove(path)
                result = run(record, env=env)
                self.assertEqual((result.returncode, result.stderr), (0, b""))
                with open(path, encoding="utf-8-sig") as f:
                    self.assertEqual(f.read().count("Quillfen"), 1)
                shown = run(["--history", "--json", "1", "Quillfen"], env=env)
                self.assertEqual((shown.returncode, shown.stderr), (0, b""))
                self.assertEqual(shown.stdout.count(b"\n"), 1)
                os.remove(path)

    def test_unwritable_place(self):
        folder = os.path.join(self.folder.name, "in-the-way")
        os.makedirs(folder, exist_ok=True)
        result = run(["--record", "--history-file", place(folder), "--host", self.service.host, "1", "Quillfen"])
        self.assertEqual(result.returncode, 1)
        self.assertTrue(result.stdout.startswith("Quillfen的资料信息：\n321 (赞)\n".encode()), result.stdout)
        self.assertRegex(result.stderr.decode(),
                         r"^pelmora-cli: the history was not written: " + re.escape(place(folder))
                         + r": .+ \(1 row, of 'Quillfen'\)\n$")
        # Rows that fail for one reason are said once, counted, with their names.
        team = run(["--record", "--history-file", place(folder), "--host", self.service.host, "1",
                    "Quillfen", "Quillfen"])
        self.assertEqual(team.returncode, 1)
        self.assertRegex(team.stderr.decode(),
                         r"^pelmora-cli: the history was not written: " + re.escape(place(folder))
                         + r": .+ \(2 rows, of 'Quillfen', 'Quillfen'\)\n$")
        chinese = run(["--record", "--history-file", place(folder), "--host", self.service.host, "1",
                       "Quillfen", "Quillfen"], env=CHINESE)
        self.assertRegex(chinese.stderr.decode(),
                         r"^pelmora-cli: 历史记录未写入：" + re.escape(place(folder))
                         + r": .+（共 2 行，玩家：“Quillfen”、“Quillfen”）\n$")


# The fixture in Shanghai (UTC+8), for a Chinese user: every row 16:00 local time, one line not a
# row.
SHANGHAI = """\
雾港旅人 · 艾欧尼亚
时间              战斗力  变化    赞  单排  双排
2026-12-01 16:00    2650        2048     1     2
2026-12-02 16:00    2662   +12
2026-12-03 16:00    2641   -21  2050     2     2
▄█▁  最初 2650  最新 2641  最低 2641  最高 2662

Quillfen · 艾欧尼亚
时间              战斗力  变化   赞  单排  双排
2026-12-01 16:00    1368        321    15    27
2026-12-02 16:00    1360    -8  321    16    27
2026-12-03 16:00    1392   +32  322    14    26
2026-12-04 16:00    1384    -8  322    14    26
▃▁█▇  最初 1368  最新 1384  最低 1360  最高 1392
"""
SKIPPED = "pelmora-cli: {}：跳过 1 行（第 9 行），它们不是记录\n"
# The same for an English user: the headings' widths are those of the English words.
ENGLISH_HEADINGS = ["time              power  change  likes  solo  duo",
                    "time              power  change  likes  solo  duo"]
ENGLISH_SUMMARIES = ["▄█▁  first 2650  last 2641  lowest 2641  highest 2662",
                     "▃▁█▇  first 1368  last 1384  lowest 1360  highest 1392"]
ENGLISH_SKIPPED = "pelmora-cli: {}: skipped 1 line that is not a row (line 9)\n"


class ShowingTest(unittest.TestCase):
    def test_text_in_fixed_time_zones(self):
        result = history("艾欧尼亚", "雾港旅人", "Quillfen", tz="Asia/Shanghai", language=CHINESE)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stdout.decode(), SHANGHAI)
        self.assertEqual(result.stderr.decode(), SKIPPED.format(place(FIXTURE)))
        # New York in December is UTC-5: the same rows at 03:00 of the same days.
        new_york = history("1", "雾港旅人", "Quillfen", tz="America/New_York",
                           language=CHINESE).stdout.decode()
        self.assertEqual(new_york, SHANGHAI.replace(" 16:00 ", " 03:00 "))

    def test_text_in_english(self):
        result = history("艾欧尼亚", "雾港旅人", "Quillfen", tz="Asia/Shanghai")
        self.assertEqual(result.returncode, 0, result.stderr)
        lines = result.stdout.decode().splitlines()
        self.assertEqual([lines[1], lines[8]], ENGLISH_HEADINGS)
        self.assertEqual([lines[5], lines[13]], ENGLISH_SUMMARIES)
        # The rows themselves, only their columns' widths follow the headings'.
        self.assertEqual(lines[2].split(), "2026-12-01 16:00 2650 2048 1 2".split())
        self.assertEqual(result.stderr.decode(), ENGLISH_SKIPPED.format(place(FIXTURE)))

    def test_json_lines(self):
        result = history("--json", "电信一", "Tide,Stone", "雾港旅人")
        self.assertEqual(result.returncode, 0, result.stderr)
        lines = [json.loads(line) for line in result.stdout.decode().splitlines()]
        self.assertEqual(lines[0], {"time": "2026-12-04T08:00:00Z", "server": "电信一", "serverName": "艾欧尼亚",
                                    "serverIndex": 1,
                                    "name": "Tide,Stone", "power": 673, "likes": 17, "baseScore": 640,
                                    "winRateBonus": 25, "winsBonus": 8, "soloRank": 911, "duoRank": 777})
        self.assertEqual([(l["name"], l["time"], l["power"], l["likes"]) for l in lines[1:]],
                         [("雾港旅人", "2026-12-01T08:00:00Z", 2650, 2048),
                          ("雾港旅人", "2026-12-02T08:00:00Z", 2662, None),
                          ("雾港旅人", "2026-12-03T08:00:00Z", 2641, 2050)])
        self.assertEqual(set(lines[2].keys()), set(lines[0].keys()))
        self.assertEqual([k for k, v in lines[2].items() if v is None],
                         ["likes", "baseScore", "winRateBonus", "winsBonus", "soloRank", "duoRank"])

    def test_svg_chart(self):
        with tempfile.TemporaryDirectory(prefix="history_cli_test.") as folder:
            chart = os.path.join(folder, "chart.svg")
            result = history("--svg", place(chart), "1", "Quillfen", "雾港旅人", "Nobody")
            self.assertEqual(result.returncode, 1)
            self.assertIn("no rows of 'Nobody' on 艾欧尼亚", result.stderr.decode())
            root = ElementTree.parse(chart).getroot()
        self.assertEqual(root.tag, SVG + "svg")
        self.assertEqual((root.get("width"), root.get("height"), root.get("viewBox")), ("800", "400", "0 0 800 400"))
        # An English user's chart: its words in English, and its language said.
        self.assertEqual(root.get("lang"), "en")
        self.assertEqual(root.find(SVG + "title").text, "power · 艾欧尼亚")
        series = [g for g in root.iter(SVG + "g") if g.get("class") == "series"]
        self.assertEqual([g[0].tag for g in series], [SVG + "title"] * 2)
        self.assertEqual([g[0].text for g in series], ["Quillfen", "雾港旅人"])
        expected = {
            "Quillfen": [("2026-12-01T08:00:01Z", "1368"), ("2026-12-02T08:00:01Z", "1360"),
                         ("2026-12-03T08:00:01Z", "1392"), ("2026-12-04T08:00:01Z", "1384")],
            "雾港旅人": [("2026-12-01T08:00:00Z", "2650"), ("2026-12-02T08:00:00Z", "2662"),
                     ("2026-12-03T08:00:00Z", "2641")],
        }
        for g in series:
            name = g[0].text
            circles = g.findall(SVG + "circle")
            self.assertEqual([(c.get("data-time"), c.get("data-power")) for c in circles], expected[name])
            for circle in circles:
                title = circle.find(SVG + "title")
                self.assertIsNotNone(title)
                self.assertIn(name, title.text)
                self.assertIn(circle.get("data-power"), title.text)
            # Higher power is drawn higher: a smaller y.
            ys = [float(c.get("cy")) for c in circles]
            powers = [int(c.get("data-power")) for c in circles]
            self.assertEqual(sorted(range(len(ys)), key=lambda k: -ys[k]), sorted(range(len(ys)), key=lambda k: powers[k]))
            self.assertIsNotNone(g.find(SVG + "polyline"))
        legend = [g for g in root.iter(SVG + "g") if g.get("class") == "legend"][0]
        self.assertEqual([t.text for t in legend.iter(SVG + "text")], ["Quillfen", "雾港旅人"])

    def test_sparkline_on_a_terminal(self):
        master, slave = pty.openpty()
        process = subprocess.Popen(PROGRAM + ["--history", "--history-file", place(FIXTURE), "1", "Quillfen"],
                                   stdin=subprocess.DEVNULL, stdout=slave, stderr=subprocess.DEVNULL,
                                   env=dict({k: v for k, v in os.environ.items() if k not in CHINESE},
                                            LANG="zh_CN.UTF-8", TZ="Asia/Shanghai"), close_fds=True)
        os.close(slave)
        shown = b""
        while True:
            try:
                chunk = os.read(master, 65536)
            except OSError:
                break
            if not chunk:
                break
            shown += chunk
        process.wait(timeout=120)
        os.close(master)
        self.assertEqual(process.returncode, 0)
        self.assertEqual(TERMINAL_NOISE.sub(b"", shown).decode(), SHANGHAI[SHANGHAI.index("Quillfen"):])

    def test_exit_statuses(self):
        with tempfile.TemporaryDirectory(prefix="history_cli_test.") as folder:
            cases = [  # (arguments after --history-file FIXTURE, exit status)
                (["--history", "1", "Quillfen"], 0),
                (["--history", "--json", "1", "Quillfen", "Tide,Stone"], 0),
                (["--history", "1", "Quillfen", "quillfen"], 1),
                (["--history", "2", "Quillfen"], 1),
                (["--history", "--svg", place(os.path.join(folder, "c.svg")), "1", "Quillfen"], 0),
                (["--history", "1"], 0),  # every name with rows on the server
                (["--history", "3"], 1),  # a server without rows
                (["--history", "--table", "1", "Quillfen", "Nobody"], 1),
                (["--history"], 2),
                (["--table", "--json", "1", "Quillfen"], 2),
                (["--history", "--power-only", "1", "Quillfen"], 2),
                (["--history", "--record", "1", "Quillfen"], 2),
                (["--svg", place(os.path.join(folder, "c.svg")), "1", "Quillfen"], 2),
                (["--history", "99", "Quillfen"], 2),
            ]
            for arguments, status in cases:
                with self.subTest(arguments=arguments):
                    result = run(["--history-file", place(FIXTURE)] + arguments)
                    self.assertEqual(result.returncode, status, result.stderr)
            # A history that does not exist is said to be missing, with what chose it.
            none = os.path.join(folder, "none.csv")
            variable = "%PELMORA_HISTORY_FILE%" if under_wine() else "$PELMORA_HISTORY_FILE"
            cases = [  # (arguments, environment, the file, what chose it in English and Chinese)
                (["--history-file", place(none)], {}, place(none),
                 "named by --history-file", "由 --history-file 指定"),
                ([], {"PELMORA_HISTORY_FILE": place(none)}, place(none),
                 f"named by {variable}", f"由 {variable} 指定"),
            ]
            if not under_wine():
                state = os.path.join(folder, "state")
                cases.append(([], {"PELMORA_HISTORY_FILE": None, "XDG_STATE_HOME": state},
                              os.path.join(state, "pelmora", "history.csv"),
                              "the default place, which --record makes",
                              "默认位置，用 --record 记录时会建立"))
            for arguments, env, path, english, chinese in cases:
                with self.subTest(env=env):
                    missing = run(["--history"] + arguments + ["1", "a"], env=env)
                    self.assertEqual((missing.returncode, missing.stdout), (1, b""))
                    self.assertEqual(missing.stderr.decode(),
                                     f"pelmora-cli: the history file {path} does not exist ({english})\n")
                    missing = run(["--history"] + arguments + ["1", "a"], env={**env, **CHINESE})
                    self.assertEqual(missing.stderr.decode(),
                                     f"pelmora-cli: 历史文件 {path} 不存在（{chinese}）\n")


class CompletionTest(unittest.TestCase):
    def complete(self, *words):
        script = ('. "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _pelmora_cli; '
                  'printf "%s\\n" "${COMPREPLY[@]}"')
        result = subprocess.run(["bash", "-c", script, "completion", COMPLETION] + list(PROGRAM[-1:]) + list(words),
                                capture_output=True, timeout=60)
        self.assertEqual(result.returncode, 0, result.stderr)
        return [line for line in result.stdout.decode().split("\n") if line]

    def test_options_servers_and_files(self):
        if under_wine():
            self.skipTest("bash completes the Linux program")
        servers = run(["--list-servers"]).stdout.decode().split()
        self.assertEqual(len(servers), 24)
        with tempfile.TemporaryDirectory(prefix="history_cli_test.") as folder:
            open(os.path.join(folder, "chart.svg"), "w").close()
            cases = [  # (words after the program, the last being completed; what it completes to)
                (["--hist"], ["--history", "--history-file"]),
                (["--rec"], ["--record"]),
                (["--svg", os.path.join(folder, "ch")], [os.path.join(folder, "chart.svg")]),
                (["--history-file", os.path.join(folder, "")], [os.path.join(folder, "chart.svg")]),
                ([""], servers),
                (["艾"], ["艾欧尼亚"]),
                (["--record", "--jobs", "3", "教"], ["教育网专区"]),
                (["--history", "--svg", "c.svg", "祖"], ["祖安"]),
                (["--history", "--svg", "=", "c.svg", "祖"], ["祖安"]),
                (["艾欧尼亚", "Q"], []),  # names are the user's
                (["--jobs", "1"], ["1"] + [str(n) for n in range(10, 17)]),
                (["--", "-"], []),  # after --, no options
            ]
            for words, expected in cases:
                with self.subTest(words=words):
                    self.assertEqual(self.complete(*words), expected)
        # Every option --help lists is completed.
        usage = run(["--help"]).stdout.decode()
        options = set(re.findall(r"--[a-z][a-z-]+", usage))
        self.assertLessEqual(options, set(self.complete("--")))


if __name__ == "__main__":
    PROGRAM = sys.argv[1:]
    if not PROGRAM:
        sys.exit(__doc__)
    unittest.main(argv=sys.argv[:1])
