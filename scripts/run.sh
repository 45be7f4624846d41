#!/bin/sh
# Builds Pelmora and starts the local profile service on 127.0.0.1:8086, then:
#  - where a display exists, opens the window (the GTK program pelmora); 查询 looks up Quillfen;
#  - with --wine, opens the Windows window (pelmora.exe) under Wine instead;
#  - on a display without a window manager the window still gets a caption with its close button
#    (Wine draws it), and without a session bus GTK gets one of its own (dbus-run-session);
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

. tools/service.sh
# Starts the service on 8086, where the programs look for it, or on a free port where that is
# taken; sets port.
start_service_8086() {
  if host=$(start_service service --port 8086 2>/dev/null); then
    port=8086
  else
    echo "run.sh: port 8086 is taken; starting the service on a free port" >&2
    host=$(start_service service)
    port=${host##*:}
  fi
}

# Builds the window with the preset named in $1 and starts the service on the port it asks.
prepare_window() {
  cmake --preset "$1" >/dev/null
  cmake --build --preset "$1" --target pelmora
  start_service_8086
  if [ "$port" != 8086 ]; then
    echo "run.sh: the window asks 127.0.0.1:8086; free that port and run again" >&2
    exit 1
  fi
}

# Whether a window manager runs on the X display: the window its _NET_SUPPORTING_WM_CHECK names
# exists and names itself (a property a window manager left behind when it ended names a window
# that is gone).
window_manager_runs() {
  wm=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | sed -n 's/.*window id # *//p')
  [ -n "$wm" ] && xprop -id "$wm" _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "# $wm"
}

if [ "$mode" = native ]; then
  prepare_window linux
  # GTK looks for the session bus at start (for its accessibility bus); where none runs, as on a
  # bare X session, the window gets one of its own for its lifetime instead of a warning. The
  # bus's daemons report each service they start; that chatter goes nowhere, while the window
  # keeps this script's output (descriptors 3 and 4 carry it past dbus-run-session).
  if [ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] || [ -S "${XDG_RUNTIME_DIR:-/nonexistent}/bus" ]; then
    build/linux/src/window/pelmora
  else
    # shellcheck disable=SC2016
    dbus-run-session -- sh -c 'exec "$0" >&3 2>&4 3>&- 4>&-' build/linux/src/window/pelmora \
      3>&1 4>&2 >/dev/null 2>&1
  fi
elif [ "$mode" = wine ]; then
  prepare_window windows
  export WINEPREFIX="$PWD/build/windows/wineprefix-run" WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml="
  # The faces the window and its message box are drawn with, as on Windows.
  scripts/wine-fonts.sh
  # Without a window manager a window has no caption and no frame, so it cannot be moved or
  # closed with the mouse; there Wine draws them itself (Managed=N). Under a window manager the
  # prefix keeps Wine's default, and a Managed=N an earlier run left is taken back, so the window
  # gets the desktop's own decorations.
  x11_driver='HKCU\Software\Wine\X11 Driver'
  if window_manager_runs; then
    wine reg delete "$x11_driver" /v Managed /f >/dev/null 2>&1 || true
  else
    wine reg add "$x11_driver" /v Managed /d N /f >/dev/null 2>&1
  fi
  wine build/windows/src/window/pelmora.exe
else
  cmake --preset linux >/dev/null
  cmake --build --preset linux --target pelmora-cli
  start_service_8086
  host_args=""
  [ "$port" = 8086 ] || host_args="--host 127.0.0.1:$port"
  echo "\$ pelmora-cli ${host_args:+$host_args }1 Quillfen"
  # shellcheck disable=SC2086
  build/linux/src/cli/pelmora-cli $host_args 1 Quillfen
fi
