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
if [ "$face" = "Pelmora Tall Sans" ]; then
  # Wine loads the fonts in the prefix's Fonts folder when it starts; the folder comes with the
  # prefix, so the prefix is made first.
  xvfb-run -a wine cmd /c exit >/dev/null 2>&1 || true
  python3 "$here/make_tall_face.py" "$WINEPREFIX/drive_c/windows/Fonts/pelmora-tall-sans.ttf"
fi
exec xvfb-run -a sh -c '
  "$0/wine-fonts.sh"
  exec wine "$@"' "$scripts" "$@"
