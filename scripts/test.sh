#!/bin/bash
# Builds the Linux and the Windows programs and runs every test: natively, and under Wine; the
# tests of the packages (the .deb, the Windows ZIP) make the packages first. Then the Linux tests
# once more built with AddressSanitizer and UndefinedBehaviorSanitizer (clang), and each fuzz
# harness of that same tree for 30 seconds on its seed corpus.
#
# One build runs at a time (each already keeps every core busy); the tests of a tree run while the
# next tree builds, since most of their time is spent waiting: for Wine to start programs, for
# windows on Xvfb, for the local profile service's slow answers. Each step's output goes to
# build/logs/STEP.log; its time is printed when it ends. The first step that fails stops the
# others, prints the end of its log and makes the script exit non-zero.
set -euo pipefail
cd "$(dirname "$0")/.."
logs=build/logs
started=$SECONDS
main=$$

# The steps still running: name -> process id. Each runs in a session of its own, so stopping it
# stops the programs its tests started too.
declare -A running=()

# step NAME COMMAND...: runs COMMAND with its output in build/logs/NAME.log and says how long it
# took; on a failure, the end of the log. Runs inside the step's own session.
step() {
  local name=$1 begun=$SECONDS
  shift
  if "$@" >"$logs/$name.log" 2>&1; then
    printf '%-18s passed in %4d s\n' "$name" $((SECONDS - begun))
    echo "$name $((SECONDS - begun))" >>"$logs/times"
  else
    local status=$?
    printf '%-18s FAILED (status %d) after %d s; the end of %s:\n' "$name" "$status" \
      $((SECONDS - begun)) "$logs/$name.log" >&2
    tail -n 80 "$logs/$name.log" >&2
    return "$status"
  fi
}
export -f step
export logs

# start NAME COMMAND...: starts a step in the background. A failed step tells this script (SIGUSR1),
# which then stops the rest at once.
start() {
  local name=$1
  shift
  printf '%-18s started at %4d s\n' "$name" $((SECONDS - started))
  setsid bash -c 'step "$@" || { kill -USR1 '"$main"' 2>/dev/null; exit 1; }' \
    _ "$name" "$@" &
  running[$name]=$!
}

# finish NAME: waits for a step started with start.
finish() {
  local pid=${running[$1]}
  local status=0
  wait "$pid" || status=$?
  unset "running[$1]"
  [ "$status" -eq 0 ] || fail
}

stop_all() {
  local name
  for name in "${!running[@]}"; do
    kill -TERM -- "-${running[$name]}" 2>/dev/null || true
  done
  for name in "${!running[@]}"; do
    wait "${running[$name]}" 2>/dev/null || true
    unset "running[$name]"
  done
}

fail() {
  trap - USR1
  stop_all
  echo "test: failed after $((SECONDS - started)) s" >&2
  exit 1
}
trap fail USR1
trap 'stop_all; exit 130' INT TERM
trap stop_all EXIT

mkdir -p "$logs"
rm -f "$logs/times"
step setup scripts/setup.sh

# PELMORA_ALL_TESTS: a test whose prerequisite is missing stops the configuration instead of
# being left out. The sanitize tree also holds the fuzz harnesses.
for tree in linux windows sanitize; do
  step "configure_$tree" cmake --preset "$tree" -DPELMORA_ALL_TESTS=ON
done

start build_linux cmake --build --preset linux
finish build_linux
start test_linux ctest --preset linux
start build_windows cmake --build --preset windows
finish build_windows
start test_windows ctest --preset windows
start build_sanitize cmake --build --preset sanitize
finish build_sanitize
start test_sanitize ctest --preset sanitize
finish test_sanitize
start fuzz scripts/fuzz.sh 30
finish fuzz
finish test_linux
finish test_windows

echo "test: every step passed in $((SECONDS - started)) s; each step's time:"
sort -k2 -n -r "$logs/times" | awk '{ printf "  %-18s %4d s\n", $1, $2 }'
