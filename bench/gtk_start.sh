#!/bin/sh
# Times the GTK window's start: from the start of `pelmora` to its window being mapped, beside the
# smallest GTK 4 program that shows a window of the same size with a caption and a label
# (bench/gtk_minimal.cpp). Both run on an Xvfb display of their own with no window manager, so a
# window is mapped as soon as its program asks, inside one session bus (dbus-run-session), in
# turn: A B A B ... after one warm-up start of each (the first start of a GTK program fills
# caches: fonts, Mesa's shaders). bench/gtk_map_timer.cpp starts each program and notes the map and
# the first drawing into the window (X DAMAGE), then ends it.
#   bench/gtk_start.sh [BUILD_DIR] [PAIRS]
# BUILD_DIR defaults to build/linux (the linux preset, PELMORA_BENCH on); PAIRS to 15. Prints each
# pair and the medians, and the ratio pelmora / minimal of the map medians; exits 1 where the
# ratio is above PELMORA_MAX_RATIO (default 1.1). The desktop's settings apply as they are set
# (GSK_RENDERER, GDK_SCALE, GTK_THEME); CALLGRIND=1 adds each program's instruction count to its
# map under valgrind --tool=callgrind, which does not depend on the machine's load;
# PELMORA_PROGRAM times another build of pelmora (an earlier one, say) in its place.
# QUERY=1 then times the first lookup: a second after the map the timer presses Enter in the name
# box (Quillfen) and notes when the report is drawn, against the local profile service started on
# the build's PELMORA_PROFILE_HOST, with the text cursor not blinking; PELMORA_BASELINE names
# another pelmora to time in turn with it.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build/linux}" && pwd)
pairs=${2:-15}
max=${PELMORA_MAX_RATIO:-1.1}
cmake --build "$build" --target pelmora gtk_minimal gtk_map_timer >/dev/null
pelmora=${PELMORA_PROGRAM:-$build/src/window/pelmora}
minimal=$build/bench/gtk_minimal
timer=$build/bench/gtk_map_timer

if [ "${GTK_START_INSIDE:-}" != 1 ]; then
  # A display of our own: the first free number from 90 up.
  display=90
  while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do
    display=$((display + 1))
  done
  Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  trap 'kill "$xvfb" 2>/dev/null || true' EXIT INT TERM
  tries=0
  while [ ! -e "/tmp/.X11-unix/X$display" ]; do
    tries=$((tries + 1))
    if [ "$tries" -gt 100 ]; then echo "gtk_start.sh: Xvfb did not start" >&2; exit 1; fi
    sleep 0.1
  done
  # The session bus's own messages (its activation of the accessibility bus) are not ours.
  status=$(mktemp)
  trap 'kill "$xvfb" 2>/dev/null || true; rm -f "$status"' EXIT INT TERM
  echo 1 >"$status"
  DISPLAY=":$display" GDK_BACKEND=x11 GTK_START_INSIDE=1 GTK_START_STATUS=$status \
    dbus-run-session -- sh "$0" "$build" "$pairs" 2>&1 | grep -v -e '^dbus-daemon' -e '^SpiRegistry' || true
  exit "$(cat "$status")"
fi

. "$root/tools/service.sh"
results=$state/results
"$timer" "$minimal" >/dev/null
"$timer" "$pelmora" >/dev/null
echo "pair  pelmora: mapped, drawn, CPU ms   minimal: mapped, drawn, CPU ms"
pair=1
while [ "$pair" -le "$pairs" ]; do
  a=$("$timer" "$pelmora")
  b=$("$timer" "$minimal")
  echo "$a $b" >>"$results"
  printf '%4d  %-30s  %s\n' "$pair" "$a" "$b"
  pair=$((pair + 1))
done
status=0
python3 - "$results" "$max" <<'PY' || status=$?
import statistics, sys
rows = [list(map(float, line.split())) for line in open(sys.argv[1])]
limit = float(sys.argv[2])
median = lambda i: statistics.median(row[i] for row in rows)
pairwise = statistics.median(row[0] / row[3] for row in rows)
for name, at in (("pelmora", 0), ("minimal", 3)):
    print(f"{name}: medians of {len(rows)}: mapped {median(at):.1f} ms, drawn {median(at + 1):.1f} ms,"
          f" CPU {median(at + 2):.1f} ms")
ratio = median(0) / median(3)
print(f"ratio of the map medians {ratio:.3f} (pair by pair {pairwise:.3f}), goal <= {limit};"
      f" of the CPU medians {median(2) / median(5):.3f}")
sys.exit(1 if ratio > limit else 0)
PY
if [ "${CALLGRIND:-}" = 1 ]; then
  for program in "$pelmora" "$minimal"; do
    out=$(mktemp)
    "$timer" valgrind --tool=callgrind --callgrind-out-file="$out" "$program" >/dev/null 2>&1
    echo "$(basename "$program"): $(sed -n 's/^totals: //p' "$out") instructions to its map"
    rm -f "$out"
  done
fi

if [ "${QUERY:-}" = 1 ]; then
  host=$(sed -n 's/^PELMORA_PROFILE_HOST:STRING=//p' "$build/CMakeCache.txt")
  start_service service --host "${host%:*}" --port "${host##*:}" >/dev/null
  mkdir -p "$state/config/gtk-4.0"
  printf '[Settings]\ngtk-cursor-blink=false\n' >"$state/config/gtk-4.0/settings.ini"
  baseline=${PELMORA_BASELINE:-}
  : >"$results"
  pair=1
  while [ "$pair" -le "$pairs" ]; do
    a=$(XDG_CONFIG_HOME="$state/config" "$timer" --enter-after 1000 "$pelmora" | cut -d' ' -f4)
    b=-
    if [ -n "$baseline" ]; then
      b=$(XDG_CONFIG_HOME="$state/config" "$timer" --enter-after 1000 "$baseline" | cut -d' ' -f4)
    fi
    echo "$a $b" >>"$results"
    pair=$((pair + 1))
  done
  python3 - "$results" <<'PY'
import statistics, sys
rows = [line.split() for line in open(sys.argv[1])]
for name, at in (("pelmora", 0), ("baseline", 1)):
    times = [float(row[at]) for row in rows if row[at] != "-"]
    if times:
        print(f"{name}: Enter to the report drawn, median of {len(times)}: "
              f"{statistics.median(times):.1f} ms (" + " ".join(f"{t:.0f}" for t in times) + ")")
PY
fi
echo "$status" >"$GTK_START_STATUS"
