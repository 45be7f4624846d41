#!/usr/bin/env python3
"""pelmora-cli speaks its user's language: Chinese where the user's language is Chinese, English
otherwise, chosen on Linux by gettext from LANGUAGE, LC_ALL, LC_MESSAGES and LANG, and on Windows
by the user's UI language (Wine takes it from LANG). The help, usage errors and history messages
follow the language; the report, the machine formats and the exit statuses do not.

    tests/cli_language_test.py HISTORY_FIXTURE PROGRAM [ARGUMENT ...]
"""
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import unittest

FIXTURE = None
PROGRAM = []
LOCALE_VARIABLES = ("LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG")

# What each language says, as a line the output starts with or holds.
CHINESE = {"help": "用法：pelmora-cli ",
           "usage error": "pelmora-cli: 未知的服务器“99”\n请运行“pelmora-cli --help”了解更多信息。\n",
           "history": "pelmora-cli: {} 中没有艾欧尼亚玩家“Nobody”的记录\n"}
ENGLISH = {"help": "usage: pelmora-cli ",
           "usage error": "pelmora-cli: unknown server '99'\n"
                          "Try 'pelmora-cli --help' for more information.\n",
           "history": "pelmora-cli: no rows of 'Nobody' on 艾欧尼亚 in {}\n"}


def under_wine():
    return "wine" in os.path.basename(PROGRAM[0])


def place(path):
    """A path as the program takes it: under Wine, the Unix path through drive Z:."""
    return "Z:" + str(path) if under_wine() else str(path)


def run(arguments, locale, program=None):
    """Runs the program with exactly the locale variables given (the others unset)."""
    env = {k: v for k, v in os.environ.items() if k not in LOCALE_VARIABLES}
    env.update(locale)
    return subprocess.run((program or PROGRAM) + arguments, stdin=subprocess.DEVNULL,
                          capture_output=True, timeout=300, env=env)


def says(locale, program=None):
    """The help, a usage error and a history message as the program words them, with the exit
    statuses."""
    help_ = run(["--help"], locale, program)
    error = run(["99", "Quillfen"], locale, program)
    history = run(["--history", "--history-file", place(FIXTURE), "1", "Nobody"], locale, program)
    return {"help": (help_.returncode, help_.stdout.decode()),
            "usage error": (error.returncode, error.stderr.decode()),
            "history": (history.returncode, history.stderr.decode())}


class LanguageTest(unittest.TestCase):
    def check(self, said, language):
        self.assertEqual(said["help"][0], 0)
        self.assertTrue(said["help"][1].startswith(language["help"]), said["help"][1][:80])
        self.assertEqual(said["usage error"][0], 2)
        self.assertEqual(said["usage error"][1], language["usage error"])
        self.assertEqual(said["history"][0], 1)
        self.assertTrue(said["history"][1].endswith(language["history"].format(place(FIXTURE))),
                        said["history"][1])

    def test_the_user_language_is_chosen(self):
        if under_wine():
            # Wine makes the UI language from the Unix locale, which must exist.
            cases = [
                ({"LANG": "zh_CN.UTF-8"}, CHINESE),
                ({"LANG": "en_US.UTF-8"}, ENGLISH),
                ({"LANG": "en_US.UTF-8", "LC_ALL": "zh_CN.UTF-8"}, CHINESE),
                ({"LC_ALL": "C"}, ENGLISH),
            ]
        else:
            cases = [  # as gettext reads them: LANGUAGE, then LC_ALL, LC_MESSAGES, LANG
                ({"LANG": "zh_CN.UTF-8"}, CHINESE),
                ({"LANG": "en_US.UTF-8"}, ENGLISH),
                ({}, ENGLISH),
                ({"LANG": "en_US.UTF-8", "LC_MESSAGES": "zh_CN.UTF-8"}, CHINESE),
                ({"LANG": "zh_CN.UTF-8", "LC_MESSAGES": "en_US.UTF-8"}, ENGLISH),
                ({"LC_ALL": "zh_CN.UTF-8", "LC_MESSAGES": "en_US.UTF-8"}, CHINESE),
                ({"LANG": "en_US.UTF-8", "LANGUAGE": "zh_CN"}, CHINESE),
                ({"LANG": "en_US.UTF-8", "LANGUAGE": "zh"}, CHINESE),  # the zh catalog
                ({"LANG": "zh_CN.UTF-8", "LANGUAGE": "en"}, ENGLISH),
                ({"LANG": "zh_CN.UTF-8", "LANGUAGE": "fr:zh_CN"}, CHINESE),
                # The C locale is English whatever LANGUAGE says, as in every gettext program.
                ({"LC_ALL": "C", "LANGUAGE": "zh_CN"}, ENGLISH),
            ]
        for locale, language in cases:
            with self.subTest(locale=locale):
                self.check(says(locale), language)

    def test_each_message_in_one_language(self):
        # Each row: the arguments, the exit status, and the whole of stderr in English and in
        # Chinese ({fixture} and {missing} stand for the paths as the program takes them).
        pointer = {"en": "Try 'pelmora-cli --help' for more information.\n",
                   "zh": "请运行“pelmora-cli --help”了解更多信息。\n"}
        history = ["--history", "--history-file", "{fixture}"]
        cases = [
            (["1", ""], 2,
             "pelmora-cli: the name to look up is empty\n" + pointer["en"],
             "pelmora-cli: 查询的名字不能为空！\n" + pointer["zh"]),
            (history + ["--since", "1600-12-31", "1", "a"], 2,
             "pelmora-cli: --since takes a date from 1601-01-01 to 9999-12-31, not '1600-12-31'\n"
             + pointer["en"],
             "pelmora-cli: --since 的值“1600-12-31”无效，应为1601-01-01 到 9999-12-31 之间的日期\n"
             + pointer["zh"]),
            (history + ["--json", "--svg", "-", "1", "a"], 2,
             "pelmora-cli: --json and --svg - do not go together\n" + pointer["en"],
             "pelmora-cli: --json 和 --svg - 不能同时使用\n" + pointer["zh"]),
            (["--history", "--history-file", "{missing}", "1", "Quillfen"], 1,
             "pelmora-cli: the history file {missing} does not exist (named by --history-file)\n",
             "pelmora-cli: 历史文件 {missing} 不存在（由 --history-file 指定）\n"),
        ]
        if not under_wine():
            # The C library's own reason, in the user's language and readable (UTF-8).
            cases.append((["--history", "--history-file", "{folder}/", "1", "Quillfen"], 1,
                          "pelmora-cli: the history cannot be read: {folder}/: Is a directory\n",
                          "pelmora-cli: 无法读取历史记录：{folder}/: 是一个目录\n"))
        with tempfile.TemporaryDirectory(prefix="cli_language_test.") as folder:
            paths = {"fixture": place(FIXTURE), "missing": place(pathlib.Path(folder, "none.csv")),
                     "folder": folder}
            for arguments, status, english, chinese in cases:
                arguments = [a.format(**paths) for a in arguments]
                for locale, expected in (({"LANG": "en_US.UTF-8"}, english),
                                         ({"LANG": "zh_CN.UTF-8"}, chinese)):
                    with self.subTest(arguments=arguments, locale=locale):
                        said = run(arguments, locale)
                        self.assertEqual(said.returncode, status)
                        self.assertEqual(said.stderr.decode(), expected.format(**paths))

    def test_chart_in_the_user_language(self):
        arguments = ["--history", "--svg", "-", "--history-file", place(FIXTURE), "1", "Quillfen"]
        for locale, lang, title in (({"LANG": "en_US.UTF-8"}, "en", "power · 艾欧尼亚"),
                                    ({"LANG": "zh_CN.UTF-8"}, "zh-CN", "战斗力 · 艾欧尼亚")):
            with self.subTest(locale=locale):
                said = run(arguments, locale)
                self.assertEqual(said.returncode, 0, said.stderr)
                svg = said.stdout.decode()
                self.assertIn(f' lang="{lang}"', svg)
                self.assertIn(f"<title>{title}</title>", svg)
                self.assertEqual("战斗力" in svg, lang == "zh-CN")

    def test_machine_formats_do_not_follow_the_language(self):
        chinese, english = {"LANG": "zh_CN.UTF-8"}, {"LANG": "en_US.UTF-8"}
        for arguments in (["--list-servers"], ["--list-servers", "--json"], ["--version"],
                          ["--history", "--json", "--history-file", place(FIXTURE), "1",
                           "Quillfen", "雾港旅人"]):
            with self.subTest(arguments=arguments):
                said = run(arguments, chinese)
                self.assertEqual(said.returncode, 0, said.stderr)
                self.assertTrue(said.stdout)
                self.assertEqual(said.stdout, run(arguments, english).stdout)

    @unittest.skipIf(sys.platform != "linux", "the installed layout of the Linux package")
    def test_installed_catalog_is_found_beside_the_bin_folder(self):
        if under_wine():
            self.skipTest("the Windows program carries its catalog")
        built = pathlib.Path(PROGRAM[-1])
        catalog = built.parent / "locale" / "zh_CN" / "LC_MESSAGES" / "pelmora-cli.mo"
        with tempfile.TemporaryDirectory(prefix="cli_language_test.") as prefix:
            program = pathlib.Path(prefix, "bin", "pelmora-cli")
            program.parent.mkdir()
            shutil.copy2(built, program)
            chinese = {"LANG": "zh_CN.UTF-8"}
            self.check(says(chinese, [str(program)]), ENGLISH)  # no catalog there yet
            installed = pathlib.Path(prefix, "share", "locale", "zh_CN", "LC_MESSAGES")
            installed.mkdir(parents=True)
            shutil.copy2(catalog, installed)
            self.check(says(chinese, [str(program)]), CHINESE)


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    FIXTURE = pathlib.Path(sys.argv[1]).resolve()
    PROGRAM = sys.argv[2:]
    unittest.main(argv=sys.argv[:1])
