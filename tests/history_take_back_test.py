#!/usr/bin/env python3
"""The Windows history file's take-back of a write that fails part way, under Wine.

A file size limit (ulimit -f, with SIGXFSZ ignored so that the write fails rather than the
process ending) makes WriteFile fail with "disk full" after writing up to the limit, as a full
disk would. The limit is set for the test program only: the Wine server is started first, without
it, so that the prefix's own files are written as usual.

Usage: history_take_back_test.py WINE_RUN TEST_PROGRAM
"""
import os
import resource
import signal
import subprocess
import sys

LIMIT = 64 * 1024
TEST = "HistoryFileTest.WriteStoppedByTheFileSizeLimitIsTakenBack"


def limited():
    resource.setrlimit(resource.RLIMIT_FSIZE, (LIMIT, resource.RLIM_INFINITY))
    signal.signal(signal.SIGXFSZ, signal.SIG_IGN)


def main():
    wine_run, program = sys.argv[1:3]
    environment = dict(os.environ, PELMORA_FILE_SIZE_LIMIT=str(LIMIT))
    # A program that starts the server and leaves it running for the limited one: wineserver
    # stays a few seconds after its last client by default, and the next client finds it.
    subprocess.run([wine_run, "cmd", "/c", "exit"], check=True, timeout=300,
                   stdout=subprocess.DEVNULL)
    run = subprocess.run([wine_run, program, "--gtest_filter=" + TEST], env=environment,
                         preexec_fn=limited, capture_output=True, text=True, timeout=300)
    sys.stdout.write(run.stdout)
    sys.stderr.write(run.stderr)
    if run.returncode != 0:
        return 1
    if "[  PASSED  ] 1 test" not in run.stdout or "SKIPPED" in run.stdout:
        print("the take-back test did not run to its end")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
