#!/bin/sh
# Gives the Wine prefix $WINEPREFIX a caption taller than the window's described outer size
# allows: 40 px high, in a 24-px bold Tahoma, as a user or a theme sets them in the window metrics
# (negative values are twips: -600 is 40 px at 96 DPI). Run where Wine can start (on a display).
set -eu
# A LOGFONTW: height -24, weight 700 (bold), DEFAULT_CHARSET, face Tahoma.
font=$(python3 -c 'import struct; print(struct.pack("<5i8B64s", -24, 0, 0, 0, 700,
  0, 0, 0, 1, 0, 0, 0, 0, "Tahoma".encode("utf-16-le")).hex())')
metrics="HKCU\\Control Panel\\Desktop\\WindowMetrics"
wine reg add "$metrics" /v CaptionHeight /d -600 /f >/dev/null 2>&1
wine reg add "$metrics" /v CaptionFont /t REG_BINARY /d "$font" /f >/dev/null 2>&1
