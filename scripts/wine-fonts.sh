#!/bin/sh
# Gives the Wine prefix named by WINEPREFIX the fonts the window is drawn with on Windows, so that
# what it shows under Wine reads as it does there:
#  - 黑体 (the label's face) and SimHei (its Latin name) are not installed here. They are mapped
#    to AR PL UMing CN (fonts-arphic-uming), whose line is 16 px high at the label's 16-px size,
#    as 黑体's is: the five lines of a full report fit the 86-px label. PELMORA_LABEL_FACE names
#    another face for them, to see the window where the system hands the label a taller face
#    (WenQuanYi Micro Hei draws 19-px lines, WenQuanYi Zen Hei 20, AR PL UKai CN 18).
#  - Microsoft YaHei (the other controls' face, a sans-serif one) gets WenQuanYi Micro Hei
#    (fonts-wqy-microhei), also a sans-serif face: at the controls' 12-px size its 14-px line fits
#    their 16- and 20-px boxes.
#  - The message box and dialog fonts ("MS Shell Dlg", standing for Tahoma, which has no Chinese)
#    get the same sans-serif face, so the empty-name message and its caption are not boxes.
#  - Marlett, whose symbols Wine draws the caption buttons with (without it the close button
#    shows an "r"), is Wine's own (fonts-wine). This Wine does not look for it where Debian puts
#    it, so it is linked into the prefix's Fonts folder, which Wine reads at every start. Wine's
#    Tahoma is left out: the message box's caption would be drawn in it, and it has no Chinese.
# Run once per prefix before the program; running it again changes nothing.
set -eu
: "${WINEPREFIX:?name the Wine prefix in WINEPREFIX}"
label_face=${PELMORA_LABEL_FACE:-AR PL UMing CN}
sans_face="WenQuanYi Micro Hei"
regfile=$(mktemp --suffix=.reg)
trap 'rm -f "$regfile"' EXIT
# A version 5 registry file is UTF-16 (little-endian, with its byte-order mark): the Chinese
# value names then reach the registry whatever the locale of this shell.
{
  printf '\377\376'
  iconv -f UTF-8 -t UTF-16LE <<REG
Windows Registry Editor Version 5.00

[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]
"黑体"="$label_face"
"SimHei"="$label_face"
"Microsoft YaHei"="$sans_face"

[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\FontSubstitutes]
"MS Shell Dlg"="$sans_face"
"MS Shell Dlg 2"="$sans_face"
REG
} >"$regfile"
WINEDEBUG=-all wine reg import "Z:$regfile" >/dev/null
marlett=/usr/share/wine/fonts/marlett.ttf
fonts="$WINEPREFIX/drive_c/windows/Fonts"
if [ -f "$marlett" ] && [ -d "$fonts" ]; then
  ln -sf "$marlett" "$fonts/marlett.ttf"
fi
