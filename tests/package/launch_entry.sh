#!/bin/sh
# Launches a desktop entry as a desktop does (gio launch), with the unpacked package's programs
# first on PATH, on the X display of the caller (xvfb-run), and checks that a window with the given
# caption appears within 15 seconds, was opened by the packaged program and has the entry's name
# for its class; then closes it.
#   launch_entry.sh ENTRY BIN_DIR PROGRAM CAPTION
set -eu
entry=$1
bin=$2
program=$3
caption=$4
# The packaged program's processes, by the file they run.
started() {
  for exe in /proc/[0-9]*/exe; do
    [ "$(readlink "$exe" 2>/dev/null)" != "$bin/$program" ] || basename "$(dirname "$exe")"
  done
}
stop_started() {
  for pid in $(started); do kill "$pid" 2>/dev/null || true; done
}
trap stop_started EXIT INT TERM

PATH="$bin:$PATH" GSK_RENDERER=cairo gio launch "$entry"
tries=0
pid=""
while [ -z "$pid" ] && [ $tries -lt 60 ]; do
  sleep 0.25
  tries=$((tries + 1))
  pid=$(xprop -name "$caption" _NET_WM_PID 2>/dev/null | sed -n 's/^_NET_WM_PID(CARDINAL) = //p')
done
[ -n "$pid" ] || { echo "launch_entry: no window '$caption' within 15 s" >&2; exit 1; }
exe=$(readlink "/proc/$pid/exe" || true)
[ "$exe" = "$bin/$program" ] || {
  echo "launch_entry: the window '$caption' belongs to '$exe', not $bin/$program" >&2
  exit 1
}
# A desktop matches a window to its entry by the entry's name: the Wayland application id, on
# X11 the class hint's instance; GTK gives both the program name.
id=$(basename "$entry" .desktop)
class=$(xprop -name "$caption" WM_CLASS 2>/dev/null | sed -n 's/^WM_CLASS(STRING) = //p')
case $class in
  "\"$id\","*) ;;
  *) echo "launch_entry: the window's class is $class, not the entry's $id" >&2; exit 1 ;;
esac
echo "launch_entry: $(basename "$entry") opened '$caption' from $exe"
