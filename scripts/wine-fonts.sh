#!/bin/sh
# Gives the Wine prefix named by WINEPREFIX the fonts the window is drawn with on Windows, so that
# what it shows under Wine reads as it does there:
#  - 黑体 (the label's face), SimHei (its Latin name) and Microsoft YaHei (the other controls')
#    are not installed here. They are mapped to AR PL UMing CN (fonts-arphic-uming), whose line is
#    16 px high at the label's 16-px size, as 黑体's is: the five lines of a full report fit the
#    86-px label. The sans CJK faces Debian has are taller (WenQuanYi Micro Hei 19 px, WenQuanYi
#    Zen Hei 20, AR PL UKai CN 18) and would cut the last line.
#  - The message box and dialog fonts ("MS Shell Dlg", standing for Tahoma, which Debian's Wine
#    lacks) get the same face, so the empty-name message and its caption are not boxes.
# Run once per prefix before the program; running it again changes nothing.
set -eu
: "${WINEPREFIX:?name the Wine prefix in WINEPREFIX}"
face="AR PL UMing CN"
regfile=$(mktemp --suffix=.reg)
trap 'rm -f "$regfile"' EXIT
# A version 5 registry file is UTF-16 (little-endian, with its byte-order mark): the Chinese
# value names then reach the registry whatever the locale of this shell.
{
  printf '\377\376'
  iconv -f UTF-8 -t UTF-16LE <<REG
Windows Registry Editor Version 5.00

[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]
"黑体"="$face"
"SimHei"="$face"
"Microsoft YaHei"="$face"

[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\FontSubstitutes]
"MS Shell Dlg"="$face"
"MS Shell Dlg 2"="$face"
REG
} >"$regfile"
WINEDEBUG=-all wine reg import "Z:$regfile" >/dev/null
