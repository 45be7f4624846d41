#!/bin/sh
# Runs the tests that talk to the local profile service N times on a machine kept busy, and says
# how many runs failed: a test that fails only now and then under load shows here, not in CI.
# Not part of CI or scripts/test.sh; a run takes a minute or two on two cores.
#   scripts/soak_tests.sh N
# Environment:
#   SOAK_TESTS  the CTest names, as a regular expression (default: every Linux test that starts
#               or uses the service; CTest adds the service's start and stop around them)
#   SOAK_LOAD   busy loops kept running meanwhile (default: two per core)
#   SOAK_JOBS   tests run at once within a run (default 2)
# The logs of failed runs stay in build/linux/soak/.
set -eu
cd "$(dirname "$0")/.."
if [ $# -ne 1 ] || ! [ "$1" -ge 1 ] 2>/dev/null; then
  echo "usage: $0 N   (N runs, N >= 1)" >&2
  exit 2
fi
runs=$1
tests=${SOAK_TESTS:-'^(unit|profile_service|cli_console|history_cli)$'}
load=${SOAK_LOAD:-$(($(nproc) * 2))}
jobs=${SOAK_JOBS:-2}

cmake --preset linux >/dev/null
cmake --build --preset linux --target pelmora_tests pelmora-cli >/dev/null
logs=build/linux/soak
rm -rf "$logs"
mkdir -p "$logs"

busy=""
stop_load() {
  for pid in $busy; do kill "$pid" 2>/dev/null || true; done
  busy=""
}
trap stop_load EXIT
trap 'stop_load; exit 130' INT TERM
i=0
while [ "$i" -lt "$load" ]; do
  (while :; do :; done) &
  busy="$busy $!"
  i=$((i + 1))
done

failed=0
run=1
started=$(date +%s)
while [ "$run" -le "$runs" ]; do
  log=$logs/run$run.log
  if ctest --test-dir build/linux -R "$tests" -j "$jobs" --output-on-failure >"$log" 2>&1; then
    echo "run $run: passed"
    rm -f "$log"
  else
    failed=$((failed + 1))
    # The CTest names, then the failed GoogleTest and unittest cases.
    names=$(sed -n -e 's/^[[:space:]]*[0-9]* - \([^ ]*\) (.*/\1/p' \
      -e 's/^\[  FAILED  \] \([A-Za-z_0-9.\/]*\) (.*/\1/p' \
      -e 's/^\(FAIL\|ERROR\): \([^ ]*\) .*/\2/p' "$log" | sort -u | tr '\n' ' ')
    echo "run $run: FAILED ${names}(log: $log)"
  fi
  run=$((run + 1))
done
stop_load
echo "$failed of $runs runs failed ($(($(date +%s) - started)) s, $load busy loops, $jobs tests at once)"
[ "$failed" -eq 0 ]
