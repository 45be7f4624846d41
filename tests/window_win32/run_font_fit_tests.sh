#!/bin/sh
# Runs the label font tests under Wine on an Xvfb display of its own, in a Wine prefix where 黑体
# and SimHei stand for FACE: the window's usual fonts (scripts/wine-fonts.sh) but for the label.
#   run_font_fit_tests.sh BUILD_DIR ROW FACE PROGRAM [arguments]
# ROW names the prefix (BUILD_DIR/wineprefix-font-ROW). FACE "Pelmora Tall Sans" is a face made for
# the test (make_tall_face.py): every glyph, and Microsoft YaHei's 21-px line.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
scripts=$(cd "$here/../../scripts" && pwd)
build=$1
row=$2
face=$3
shift 3
export WINEPREFIX="$build/wineprefix-font-$row"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export PELMORA_LABEL_FACE="$face"
make_face=""
[ "$face" != "Pelmora Tall Sans" ] || make_face="$here/make_tall_face.py"
export make_face
# Everything that starts Wine runs inside the one display (see run_window_tests.sh). Wine reads the
# prefix's Fonts folder at every start, so the made face, written once the fonts set-up has made
# the prefix, is there for the program.
exec xvfb-run -a sh -c '
  "$0/wine-fonts.sh"
  fonts="$WINEPREFIX/drive_c/windows/Fonts"
  [ -z "$make_face" ] || python3 "$make_face" "$fonts/pelmora-tall-sans.ttf"
  exec wine "$@"' "$scripts" "$@"
