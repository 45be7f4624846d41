#!/bin/sh
# Photographs the GTK main window after a full lookup of Quillfen on the local profile service.
#   tests/gtk/take_screenshot.sh [BUILD_DIR] [OUT.png]
# BUILD_DIR defaults to build/linux (configured with the linux preset if it is not yet). Without
# OUT.png it rewrites the committed picture docs/window-linux.png. It builds the test program it
# runs (pelmora_gtk_desktop_tests); what that build needs, scripts/setup.sh installs.
# The desktop's settings apply as they are set: PELMORA_TEXT_SCALE=1.5 (the text scale, as
# gtk-xft-dpi gives it), GDK_SCALE=2, GTK_THEME=Adwaita:dark.
set -eu
usage() {
  echo "usage: tests/gtk/take_screenshot.sh [BUILD_DIR] [OUT.png]"
  echo "  without OUT.png it rewrites the committed docs/window-linux.png"
}
case "${1:-}" in
  -h | --help) usage; exit 0 ;;
  -*) usage >&2; exit 2 ;;
esac
if [ $# -gt 2 ]; then usage >&2; exit 2; fi
root=$(cd "$(dirname "$0")/../.." && pwd)
if [ -z "${1:-}" ] && [ ! -f "$root/build/linux/CMakeCache.txt" ]; then
  (cd "$root" && cmake --preset linux >/dev/null)
fi
build=$(cd "${1:-$root/build/linux}" && pwd)
out=$(realpath -m "${2:-$root/docs/window-linux.png}")
cmake --build "$build" --target pelmora_gtk_desktop_tests
. "$root/tools/service.sh"
start_service service >/dev/null
PELMORA_TEST_SERVICE_PORT_FILE="$state/service.port" PELMORA_SCREENSHOT="$out" \
  sh "$root/tests/gtk/run_gtk_tests.sh" "$build/tests/gtk/pelmora_gtk_desktop_tests" \
  --gtest_also_run_disabled_tests --gtest_filter='DesktopTest.DISABLED_Screenshot'
echo "wrote $out"
