#!/bin/sh
# Builds Pelmora and starts the local profile service on 127.0.0.1:8086, then:
#  - where a display exists, opens the window (the GTK program pelmora); 查询 looks up Quillfen;
#  - with --wine, opens the Windows window (pelmora.exe) under Wine instead;
#  - without a display, looks up Quillfen on the first server (电信一) with pelmora-cli.
# The service stops when the window closes or the lookup ends.
#   scripts/run.sh [--wine]
set -eu
cd "$(dirname "$0")/.."
mode=cli
[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && mode=native
case "${1:-}" in
  --wine) mode=wine ;;
  "") ;;
  *) echo "usage: scripts/run.sh [--wine]" >&2; exit 2 ;;
esac
if [ "$mode" = wine ] && [ -z "${DISPLAY:-}" ]; then
  echo "run.sh: --wine needs an X display (DISPLAY)" >&2
  exit 2
fi
scripts/setup.sh

state=$(mktemp -d)
trap 'tools/stop_service.sh "$state/pid" >/dev/null 2>&1 || true; rm -rf "$state"' EXIT INT TERM
start_service() {
  if tools/start_service.sh "$state/port" "$state/pid" --port 8086 2>/dev/null; then
    port=8086
  else
    echo "run.sh: port 8086 is taken; starting the service on a free port" >&2
    tools/start_service.sh "$state/port" "$state/pid"
    port=$(cat "$state/port")
  fi
}

# Builds the window with the preset named in $1 and starts the service on the port it asks.
prepare_window() {
  cmake --preset "$1" >/dev/null
  cmake --build --preset "$1" --target pelmora
  start_service
  if [ "$port" != 8086 ]; then
    echo "run.sh: the window asks 127.0.0.1:8086; free that port and run again" >&2
    exit 1
  fi
}

if [ "$mode" = native ]; then
  prepare_window linux
  build/linux/src/window/pelmora
elif [ "$mode" = wine ]; then
  prepare_window windows
  export WINEPREFIX="$PWD/build/windows/wineprefix-run" WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml="
  # The faces the window and its message box are drawn with, as on Windows.
  scripts/wine-fonts.sh
  wine build/windows/src/window/pelmora.exe
else
  cmake --preset linux >/dev/null
  cmake --build --preset linux --target pelmora-cli
  start_service
  host_args=""
  [ "$port" = 8086 ] || host_args="--host 127.0.0.1:$port"
  echo "\$ pelmora-cli ${host_args:+$host_args }1 Quillfen"
  # shellcheck disable=SC2086
  build/linux/src/cli/pelmora-cli $host_args 1 Quillfen
fi
