#!/usr/bin/env python3
"""pelmora-cli writing to a terminal, and to a pipe. A pipe gets UTF-8 bytes with "\\n" line ends,
the same on every platform; a terminal shows the same text. Under Wine a pseudo-terminal is a
Windows console, here with code page 437 (the C.UTF-8 locale), so the program has to write it in
UTF-16: UTF-8 bytes would show there as other characters.

    tests/cli_console_test.py PROGRAM [ARGUMENT ...]   (wine-run in front for the Windows build)
"""
import os
import pty
import re
import subprocess
import sys
import unittest

PROGRAM = []
# What a terminal shows beside the text: cursor and other control sequences, and the carriage
# return a terminal puts before each line feed.
TERMINAL_NOISE = re.compile(rb"\x1b\[[0-9;?]*[A-Za-z]|\r")

LIST_START = "艾欧尼亚\n祖安\n诺克萨斯\n".encode()
LIST_END = "教育网专区\n".encode()
EMPTY_NAME = "pelmora-cli: 查询的名字不能为空!\n".encode()


def run(arguments, terminal):
    """Runs the program with one stream ("stdout" or "stderr") on a pseudo-terminal and the
    other on a pipe; gives (exit status, what the terminal showed, what the pipe got)."""
    master, slave = pty.openpty()
    streams = {"stdout": subprocess.PIPE, "stderr": subprocess.PIPE, terminal: slave}
    env = dict(os.environ, LC_ALL="C.UTF-8")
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


if __name__ == "__main__":
    PROGRAM = sys.argv[1:]
    if not PROGRAM:
        sys.exit(__doc__)
    unittest.main(argv=sys.argv[:1])
