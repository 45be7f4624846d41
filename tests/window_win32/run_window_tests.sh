#!/bin/sh
# Runs the window test program under Wine on an Xvfb display of its own.
#   run_window_tests.sh [--tall-caption] BUILD_DIR PROGRAM [arguments]
# The window tests have a Wine prefix of their own: a Wine session started without a display (the
# unit tests run that way) cannot show windows, and a program that joins it in the seconds the
# session lingers would find its windows gone. With no window manager on the display, Wine waits
# two seconds for every closed window to be withdrawn, so the program's windows are left unmanaged.
# --tall-caption runs in another prefix whose caption is taller than the described outer size
# allows (tall_caption.sh); the program then sees PELMORA_TALL_CAPTION.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
scripts=$(cd "$here/../../scripts" && pwd)
tall_caption=""
if [ "${1:-}" = "--tall-caption" ]; then
  tall_caption="$here/tall_caption.sh"
  export PELMORA_TALL_CAPTION=1
  shift
fi
export tall_caption
build=$1
shift
export WINEPREFIX="$build/wineprefix-window${tall_caption:+-tall-caption}"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
# Everything that starts Wine runs inside the display, the fonts set-up too: the faces the window
# and its message box are drawn with, as on Windows (scripts/wine-fonts.sh).
exec xvfb-run -a sh -c '
  "$0/wine-fonts.sh"
  wine reg add "HKCU\\Software\\Wine\\AppDefaults\\pelmora_window_tests.exe\\X11 Driver" \
    /v Managed /d N /f >/dev/null 2>&1
  [ -z "$tall_caption" ] || "$tall_caption"
  exec wine "$@"' "$scripts" "$@"
