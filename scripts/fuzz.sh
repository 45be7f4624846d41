#!/bin/sh
# Runs fuzz harnesses for a while on their seed corpora: scripts/fuzz.sh SECONDS [HARNESS...]
# (every harness when none is named; a harness is the name of a fuzz/corpus/ folder). As many run
# at once as the machine has processors, each on one.
# Expects the harnesses built in build/sanitize, the tree of the sanitizer tests (the `sanitize` or
# the `fuzz` build preset). New inputs go to build/sanitize/fuzz/work/NAME (the committed seeds are
# only read), a failing input to build/sanitize/fuzz/artifacts/NAME/, the log to
# build/sanitize/fuzz/logs/NAME.log.
# Exits non-zero when a harness found a failure.
set -eu
cd "$(dirname "$0")/.."
seconds=${1:?usage: scripts/fuzz.sh SECONDS [HARNESS...]}
shift
[ $# -gt 0 ] || set -- $(ls fuzz/corpus)
out=build/sanitize/fuzz
for name in "$@"; do
  [ -x "$out/${name}_fuzz" ] || { echo "fuzz: $out/${name}_fuzz is not built" >&2; exit 2; }
done
mkdir -p "$out/logs"

# One harness; its exit status goes to logs/NAME.status.
run() {
  name=$1
  mkdir -p "$out/work/$name" "$out/artifacts/$name"
  status=0
  "$out/${name}_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$out/artifacts/$name/" \
    "$out/work/$name" "fuzz/corpus/$name" >"$out/logs/$name.log" 2>&1 || status=$?
  echo "$status" >"$out/logs/$name.status"
}

# In rounds of as many as there are processors; each runs for the same time.
processors=$(nproc 2>/dev/null || echo 1)
running=0
for name in "$@"; do
  run "$name" &
  running=$((running + 1))
  if [ "$running" -ge "$processors" ]; then
    wait
    running=0
  fi
done
wait

status=0
for name in "$@"; do
  log=$out/logs/$name.log
  if [ "$(cat "$out/logs/$name.status")" = 0 ]; then
    printf '%-14s %s\n' "$name" "$(grep -E '^stat::number_of_executed_units' "$log" |
                                    sed 's/.*: */runs: /')"
  else
    echo "fuzz: $name failed; the input is in $out/artifacts/$name/, the end of its log:" >&2
    tail -40 "$log" >&2
    status=1
  fi
done
exit $status
