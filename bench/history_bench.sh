#!/bin/sh
# The power history's two goals, pair by pair (bench/pair_timer.py):
#
# 1. `pelmora-cli --history` of one name in a generated history of 1,000,000 rows (about 80 MB,
#    2,000 names, the asked one 500 times; bench/history_generate.py) beside
#    `grep -F ',NAME,' FILE` on the same file: median wall time at most 1.5 times grep's, peak
#    resident memory under 20 MiB (20480 KiB).
# 2. A lookup with --record beside the same lookup without it, against the local profile
#    service: the median of the pairs' wall-time differences at most 1 ms.
#
#   bench/history_bench.sh [--pairs N] [--history FILE]   exits 1 when a goal is missed
# Run from anywhere after `cmake --build --preset linux`. Needs python3 and GNU time
# (/usr/bin/time). The generated history is kept in FILE (default /tmp/pelmora-history-1m.csv)
# and made again only when it is missing.
set -eu
cd "$(dirname "$0")/.."
pairs=21
history=/tmp/pelmora-history-1m.csv
while [ $# -gt 0 ]; do
  case $1 in
    --pairs) pairs=$2; shift 2 ;;
    --history) history=$2; shift 2 ;;
    *) echo "usage: $0 [--pairs N] [--history FILE]" >&2; exit 2 ;;
  esac
done

cli=$PWD/build/linux/src/cli/pelmora-cli
[ -x "$cli" ] || { echo "history_bench: $cli is missing: cmake --build --preset linux" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "history_bench: /usr/bin/time is missing (apt-get install time)" >&2; exit 2; }

if [ ! -s "$history" ]; then
  echo "== generating $history"
  python3 bench/history_generate.py "$history" >/dev/null
fi
set -- $(python3 bench/history_generate.py "$history" --print-asked)
server=$1
name=$2
state=$(mktemp -d)
stop() {
  tools/stop_service.sh "$state/service.pid" >/dev/null 2>&1 || true
  rm -rf "$state"
}
trap stop EXIT
trap 'exit 130' INT TERM

rows=$(grep -cF ",$name," "$history")
echo "== --history of $name on $server ($rows of $(wc -l <"$history") lines, $(du -m "$history" | cut -f1) MB) beside grep -F"
[ "$(
  "$cli" --history --json --history-file "$history" "$server" "$name" | wc -l
)" = "$rows" ] || { echo "history_bench: --history does not show the $rows rows grep finds" >&2; exit 1; }
# Both write to a file: GNU grep stops at the first match when its output is /dev/null.
status=0
python3 bench/pair_timer.py --pairs "$pairs" --max-wall-ratio 1.5 --max-rss-a 20480 \
  "history" "'$cli' --history --history-file '$history' '$server' '$name' >'$state/history.out'" \
  "grep -F" "grep -F ',$name,' '$history' >'$state/grep.out'" || status=1
tools/start_service.sh "$state/service.port" "$state/service.pid"
host=127.0.0.1:$(cat "$state/service.port")
echo "== a lookup with --record beside one without (local service)"
python3 bench/pair_timer.py --pairs "$pairs" --max-wall-extra-ms 1 \
  "record" "'$cli' --record --history-file '$state/history.csv' --host $host 1 Quillfen" \
  "lookup" "'$cli' --host $host 1 Quillfen" || status=1
[ "$(grep -c Quillfen "$state/history.csv")" = $((pairs + 1)) ] ||
  { echo "history_bench: not every recording run wrote its row" >&2; status=1; }
exit $status
