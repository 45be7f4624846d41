#!/usr/bin/env python3
"""pelmora-cli writing to a terminal, and to a pipe. A pipe gets UTF-8 bytes with "\\n" line ends,
the same on every platform; a terminal shows the same text. Under Wine a pseudo-terminal is a
Windows console, here with code page 437 (the C.UTF-8 locale), so the program has to write it in
UTF-16: UTF-8 bytes would show there as other characters. Then names read from a pipe, reports
printed while later lookups still run, and Ctrl+C (SIGINT; under Wine, CTRL_C_EVENT) between them,
against a local profile service of the test's own.

    tests/cli_console_test.py PROGRAM [ARGUMENT ...]   (wine-run in front for the Windows build)
"""
import os
import pty
import re
import select
import signal
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.request

from local_service import LocalService

PROGRAM = []
# What a terminal shows beside the text: cursor and other control sequences, and the carriage
# return a terminal puts before each line feed.
TERMINAL_NOISE = re.compile(rb"\x1b\[[0-9;?]*[A-Za-z]|\r")

LIST_START = "艾欧尼亚\n祖安\n诺克萨斯\n".encode()
LIST_END = "教育网专区\n".encode()
EMPTY_NAME = ("pelmora-cli: the name to look up is empty\n"
              "Try 'pelmora-cli --help' for more information.\n").encode()
# The locale variables of a user who reads English, and of one who reads Chinese.
ENGLISH = {"LC_ALL": "C.UTF-8"}
CHINESE = {"LANG": "zh_CN.UTF-8"}
LOCALE_VARIABLES = ("LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG")


def environment(locale):
    env = {k: v for k, v in os.environ.items() if k not in LOCALE_VARIABLES}
    env.update(locale)
    return env


def run(arguments, terminal, locale=ENGLISH):
    """Runs the program with one stream ("stdout" or "stderr") on a pseudo-terminal and the
    other on a pipe; gives (exit status, what the terminal showed, what the pipe got)."""
    master, slave = pty.openpty()
    streams = {"stdout": subprocess.PIPE, "stderr": subprocess.PIPE, terminal: slave}
    env = environment(locale)
    process = subprocess.Popen(PROGRAM + arguments, stdin=subprocess.DEVNULL, env=env,
                               close_fds=True, **streams)
    os.close(slave)
    shown = b""
    while True:
        try:
            chunk = os.read(master, 65536)
        except OSError:  # the terminal's other end has closed
            break
        if not chunk:
            break
        shown += chunk
    out, err = process.communicate(timeout=120)
    os.close(master)
    piped = err if terminal == "stdout" else out
    return process.returncode, TERMINAL_NOISE.sub(b"", shown), piped


class ConsoleTest(unittest.TestCase):
    def test_server_list_to_a_terminal_and_to_a_pipe(self):
        status, shown, _ = run(["--list-servers"], terminal="stdout")
        self.assertEqual(status, 0)
        _, _, piped = run(["--list-servers"], terminal="stderr")
        self.assertTrue(piped.startswith(LIST_START), piped[:60])
        self.assertTrue(piped.endswith(LIST_END), piped[-60:])
        self.assertEqual(piped.count(b"\n"), 24)
        self.assertNotIn(b"\r", piped)
        self.assertEqual(shown, piped)

    def test_error_to_a_terminal_and_to_a_pipe(self):
        status, shown, _ = run(["1", ""], terminal="stderr")
        self.assertEqual(status, 2)
        self.assertTrue(shown.startswith(EMPTY_NAME), shown[:60])
        _, _, piped = run(["1", ""], terminal="stdout")
        self.assertTrue(piped.startswith(EMPTY_NAME), piped[:60])
        self.assertNotIn(b"\r", piped)
        self.assertEqual(shown, piped)

    def test_chinese_messages_to_a_terminal_and_to_a_pipe(self):
        # A console is given the characters of a translated message as of any other.
        said = "pelmora-cli: 未知的服务器“99”\n请运行“pelmora-cli --help”了解更多信息。\n".encode()
        status, shown, _ = run(["99", "Quillfen"], terminal="stderr", locale=CHINESE)
        self.assertEqual(status, 2)
        self.assertTrue(shown.startswith(said), shown[:80])
        _, _, piped = run(["99", "Quillfen"], terminal="stdout", locale=CHINESE)
        self.assertTrue(piped.startswith(said), piped[:80])
        self.assertEqual(shown, piped)


# A host nothing answers on: the lookup fails at once, and its report says so.
REFUSING_HOST = "127.0.0.1:1"


def failed_report(name):
    return name + "的资料信息：\n查询失败：资料服务没有响应\n"


class LocaleCodesetTest(unittest.TestCase):
    """In a locale whose codeset is not UTF-8 (a GBK or a Big5 terminal), arguments are read in it,
    and reports and messages go out in it, to a terminal and to a pipe alike, as every program of
    that terminal writes, a '?' for each character it lacks; JSON stays UTF-8. In a UTF-8 or the C
    locale the bytes are UTF-8 as they are. A Windows console is written in UTF-16 instead."""

    def setUp(self):
        if PROGRAM[-1].endswith(".exe"):
            self.skipTest("a locale's codeset is POSIX's")
        available = subprocess.run(["locale", "-a"], capture_output=True, text=True).stdout.split()
        for needed in ("zh_CN.gbk", "zh_TW.big5"):
            if needed not in available:
                self.fail(f"the locale {needed} is missing: run scripts/setup.sh")

    def test_reports_messages_and_arguments(self):
        gbk, big5 = {"LANG": "zh_CN.GBK"}, {"LC_ALL": "zh_TW.BIG5"}
        lookup = ["--host", REFUSING_HOST, "1"]
        cases = [
            # (locale, its codeset, arguments, the stream on a terminal, status, what it shows)
            (gbk, "gbk", lookup + ["电信"], "stdout", 1, failed_report("电信").encode("gbk")),
            # The terminal on standard error: the report goes to the pipe, in GBK all the same.
            (gbk, "gbk", lookup + ["电信"], "stderr", 1, failed_report("电信").encode("gbk")),
            # A Chinese locale: the message in Chinese, in its codeset.
            (gbk, "gbk", ["1", "\u3000"], "stderr", 2,
             "pelmora-cli: 查询的名字不能为空！\n请运行“pelmora-cli --help”了解更多信息。\n".encode("gbk")),
            # Big5 lacks the simplified characters of the report: a '?' stands for each.
            (big5, "big5", lookup + ["張家豪"], "stdout", 1,
             failed_report("張家豪").encode("big5", errors="replace")),
            (gbk, "gbk", ["--json"] + lookup + ["电信"], "stdout", 1, None),  # UTF-8 JSON
            ({"LANG": "C.UTF-8"}, "utf-8", lookup + ["电信"], "stdout", 1,
             failed_report("电信").encode()),
            ({"LC_ALL": "C"}, "utf-8", lookup + ["电信"], "stdout", 1, failed_report("电信").encode()),
        ]
        for locale, codeset, arguments, terminal, status, expected in cases:
            with self.subTest(locale=locale, arguments=arguments, terminal=terminal):
                passed = [argument.encode(codeset) for argument in arguments]
                got_status, shown, piped = run(passed, terminal, locale)
                self.assertEqual(got_status, status, shown + piped)
                out = shown if terminal == "stdout" else piped
                if expected is None:
                    self.assertTrue(out.startswith('{"name":"电信",'.encode()), out)
                elif terminal == "stderr" and status == 2:
                    self.assertTrue(shown.startswith(expected), shown)
                else:
                    self.assertEqual(out, expected)

    def test_big5_names_from_standard_input(self):
        process = subprocess.run(
            PROGRAM + ["--json", "--host", REFUSING_HOST, "1", "-"],
            input="張家豪\n".encode("big5") + "电信\n".encode(), capture_output=True, timeout=120,
            env=environment({"LANG": "zh_TW.BIG5"}))
        self.assertEqual(process.returncode, 1, process.stderr)
        names = re.findall(rb'^\{"name":"([^"]*)"', process.stdout, re.MULTILINE)
        self.assertEqual(names, ["張家豪".encode(), "电信".encode()])


QUILLFEN = "Quillfen的资料信息：\n321 (赞)\n1234+56+78=1368  (基础分+胜率+胜场=战斗力)\n15/27 (单排/双排)\n".encode()


def read_until(process, expected, seconds=60):
    """What the process writes to standard output until it is `expected`, it ends, or the time
    is up."""
    shown = b""
    deadline = time.monotonic() + seconds
    while shown != expected and time.monotonic() < deadline:
        readable, _, _ = select.select([process.stdout], [], [], 1)
        if readable:
            piece = os.read(process.stdout.fileno(), 65536)
            if not piece:
                break
            shown += piece
    return shown


class SeveralNamesTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory(prefix="cli_console_test.")
        cls.service = LocalService(cls.folder.name)
        cls.host = cls.service.host

    @classmethod
    def tearDownClass(cls):
        cls.service.stop()
        cls.folder.cleanup()

    def test_names_from_a_pipe(self):
        cases = [  # (standard input, the names looked up, exit status, a part of standard error)
            (b"Quillfen\r\n\nNobody\n", ["Quillfen", "Nobody"], 1, b""),
            (b"\xef\xbb\xbfQuillfen\r\n", ["Quillfen"], 0, b""),
            # Ctrl+Z does not end piped input: it is a control character in a name, refused.
            ("风 之子\n\x1a\nQuillfen".encode(), [], 2,
             b"the name '\\x1A' on line 2 of standard input has a control character"),
            # UTF-16LE, as Windows PowerShell 5.1's > writes it: with CR LF, with LF alone, and
            # cut inside a character (a usage error naming the line; nothing looked up).
            ("\ufeffQuillfen\r\n风 之子\r\n".encode("utf-16-le"), ["Quillfen", "风 之子"], 1, b""),
            ("\ufeff风 之子\n\nQuillfen".encode("utf-16-le"), ["风 之子", "Quillfen"], 1, b""),
            ("\ufeffQuillfen\r\nAsh".encode("utf-16-le") + b"g", [], 2, b"half a character, on line 2"),
            # The other forms Windows tools write: GBK without a mark (Set-Content, Notepad's
            # ANSI), UTF-16BE, UTF-32LE, and a UTF-8 file appended to another with its own mark.
            ("风 之子\r\nQuillfen\r\n".encode("gbk"), ["风 之子", "Quillfen"], 1, b""),
            ("\ufeff风 之子\r\nQuillfen\r\n".encode("utf-16-be"), ["风 之子", "Quillfen"], 1, b""),
            ("\ufeff风 之子\r\nQuillfen\r\n".encode("utf-32-le"), ["风 之子", "Quillfen"], 1, b""),
            ("\ufeffQuillfen\r\n\ufeff风 之子\r\n".encode(), ["Quillfen", "风 之子"], 1, b""),
            ("\ufeffa\n\U0001F600\n".encode("utf-16-le"), [], 2,
             "the name '\U0001F600' on line 2 of standard input has characters GBK cannot hold".encode()),
            # What Windows PowerShell 5.1 pipes of a Chinese name unless told otherwise: a warning,
            # and the lookup all the same.
            (b"Quillfen\r\n????\r\n", ["Quillfen", "????"], 1, b"$OutputEncoding = [Console]::OutputEncoding"),
        ]
        for given, names, status, said in cases:
            with self.subTest(given=given):
                result = subprocess.run(PROGRAM + ["--json", "--host", self.host, "1", "-"], input=given,
                                        capture_output=True, timeout=120, env=environment(ENGLISH))
                self.assertEqual(result.returncode, status, result.stderr)
                self.assertIn(said, result.stderr)
                if not said:
                    self.assertNotIn(b"pelmora-cli", result.stderr)
                lines = result.stdout.decode().splitlines()
                shown = [re.match(r'\{"name":"((?:[^"\\]|\\.)*)"', line).group(1) for line in lines]
                self.assertEqual(shown, names)

    def test_names_typed_at_a_terminal(self):
        if "wine" in os.path.basename(PROGRAM[0]):
            self.skipTest("Wine's console drops a typed Ctrl+Z, which ends a Windows console's input")
        # The terminal ends the input at Ctrl+D; the program must not wait for more after it.
        master, slave = pty.openpty()
        process = subprocess.Popen(PROGRAM + ["--json", "--host", self.host, "1", "-"], stdin=slave,
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE, close_fds=True)
        os.close(slave)
        try:
            os.write(master, "Quillfen\r风 之子\r\x04".encode())
            out, err = process.communicate(timeout=30)
        finally:
            if process.poll() is None:
                process.kill()
                process.wait()
            os.close(master)
        self.assertEqual(process.returncode, 1, err)
        self.assertEqual([line.split('","')[0] for line in out.decode().splitlines()],
                         ['{"name":"Quillfen', '{"name":"风 之子'])

    def requests_seen(self, text):
        """How many profile requests for a player name holding text the service has had."""
        with urllib.request.urlopen(f"http://{self.host}/stats?name={text}", timeout=10) as answer:
            return int(answer.read())

    def test_lookups_run_ahead_of_a_slow_one_only_so_far(self):
        # With --jobs 2, 4 x 2 lookups may be started and not yet printed: behind a first name
        # that answers after a minute, 7 of the 30 names after it are asked for, not all 30.
        names = ["~after-60000-Quillfen"] + [f"Ahead{k}" for k in range(1, 31)]
        process = subprocess.Popen(PROGRAM + ["--jobs", "2", "--host", self.host, "1"] + names,
                                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        try:
            time.sleep(3)
            # A slow start (Wine's first run) gets time to reach the window's end, and then as
            # long again for any lookup beyond it.
            deadline = time.monotonic() + 20
            while self.requests_seen("Ahead") < 7 and time.monotonic() < deadline:
                time.sleep(0.1)
            time.sleep(1)
            seen = self.requests_seen("Ahead")
            self.assertIsNone(process.poll())
        finally:
            process.kill()
            process.wait()
        self.assertEqual(seen, 7)

    def test_reports_stream_in_order_and_ctrl_c_stops_between_them(self):
        process = subprocess.Popen(PROGRAM + ["--host", self.host, "1", "Quillfen", "~after-60000-Quillfen"],
                                   stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        try:
            shown = read_until(process, QUILLFEN)
            # The first report is out while the second lookup is still waiting for its answer.
            self.assertEqual(shown, QUILLFEN)
            self.assertIsNone(process.poll())
            interrupted = time.monotonic()
            process.send_signal(signal.SIGINT)
            rest, _ = process.communicate(timeout=20)
            self.assertLess(time.monotonic() - interrupted, 5)
        finally:
            if process.poll() is None:
                process.kill()
                process.wait()
        self.assertEqual(rest, b"")
        # Ended as Ctrl+C ends a program: killed by SIGINT; under Wine STATUS_CONTROL_C_EXIT, whose
        # low byte (0x3A) is the status.
        self.assertIn(process.returncode, (-signal.SIGINT, 0x3A))

    def test_ctrl_c_keeps_the_rows_of_the_reports_shown(self):
        # The third lookup is answered long before the second; its row waits for its report.
        history = os.path.join(self.folder.name, "interrupted.csv")
        path = "Z:" + history if "wine" in os.path.basename(PROGRAM[0]) else history
        process = subprocess.Popen(
            PROGRAM + ["--record", "--history-file", path, "--host", self.host, "1", "Quillfen",
                       "~after-60000-Quillfen", "~after-100-Quillfen"],
            stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        try:
            shown = read_until(process, QUILLFEN)
            self.assertEqual(shown, QUILLFEN)
            time.sleep(1)  # the third lookup is done by now
            process.send_signal(signal.SIGINT)
            process.communicate(timeout=20)
        finally:
            if process.poll() is None:
                process.kill()
                process.wait()
        with open(history, "rb") as f:
            rows = f.read().splitlines()[1:]
        self.assertEqual(len(rows), 1, rows)
        self.assertIn(b",Quillfen,1368,", rows[0])

    def test_ends_at_its_deadline_with_a_send_still_blocked(self):
        if "wine" not in os.path.basename(PROGRAM[0]):
            self.skipTest("only the WinINet fetch leaves its send on a thread of its own at the deadline")
        # One header line every 10 s for 5 minutes: the send is still inside WinINet when the
        # lookup's bound of 120 s ends the lookup, and the program prints its report and ends within
        # 2 s of it, as a failed lookup ends it. The bound counts from the fetch's start, just before
        # its request reaches the service. The report's arrival times the program itself; the
        # process's end also holds Wine's own teardown, which is given 3 s more.
        name = "~header-trickle-slow"
        seen = self.requests_seen(name)
        process = subprocess.Popen(PROGRAM + ["--host", self.host, "1", name], stdin=subprocess.DEVNULL,
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        try:
            deadline = time.monotonic() + 30
            while self.requests_seen(name) == seen and time.monotonic() < deadline:
                time.sleep(0.05)
            asked = time.monotonic()
            ready, _, _ = select.select([process.stdout], [], [], 180)
            reported = time.monotonic()
            self.assertTrue(ready, "no report within 180 s")
            out, err = process.communicate(timeout=30)
            ended = time.monotonic()
        finally:
            if process.poll() is None:
                process.kill()
                process.wait()
        self.assertEqual(process.returncode, 1, err)
        self.assertIn(name.encode(), out)
        self.assertGreater(reported - asked, 118)
        self.assertLess(reported - asked, 122)
        self.assertLess(ended - asked, 125)

if __name__ == "__main__":
    PROGRAM = sys.argv[1:]
    if not PROGRAM:
        sys.exit(__doc__)
    unittest.main(argv=sys.argv[:1])
