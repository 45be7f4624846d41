#!/bin/sh
# The power history's two goals, pair by pair (bench/pair_timer.py):
#
# 1. `pelmora-cli --history` of one name in a generated history of 1,000,000 rows (about 80 MB,
#    2,000 names, the asked one 500 times; bench/history_generate.py) beside
#    `grep -F ',NAME,' FILE` on the same file: median wall time at most 1.5 times grep's, peak
#    resident memory under 20 MiB (20480 KiB).
# 2. A lookup with --record beside the same lookup without it, against the local profile
#    service: the median of the pairs' wall-time differences at most 1 ms.
# 3. A million rows of one name (bench/history_shapes.py one-name): --history as text and as
#    JSON beside `grep -F NAME FILE | cat`, at most 2 times its wall time with a peak under
#    32 MiB; the chart at most 3 times, its file under 1 MB.
# 4. 38 MB of damaged lines, each 80 KB of the name and not a row (history_shapes.py damaged):
#    at most 3 times grep's wall time.
# 5. `--history --table` of a team of five names of the server in the history of goal 1 beside
#    `grep -F -e A ... -e E | cat`: at most 1.5 times its wall time, peak under 32 MiB.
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
. tools/service.sh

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
host=$(start_service service)
echo "== a lookup with --record beside one without (local service)"
python3 bench/pair_timer.py --pairs "$pairs" --max-wall-extra-ms 1 \
  "record" "'$cli' --record --history-file '$state/history.csv' --host $host 1 Quillfen" \
  "lookup" "'$cli' --host $host 1 Quillfen" || status=1
[ "$(grep -c Quillfen "$state/history.csv")" = $((pairs + 1)) ] ||
  { echo "history_bench: not every recording run wrote its row" >&2; status=1; }
one=/tmp/pelmora-history-one-name.csv
damaged=/tmp/pelmora-history-damaged.csv
[ -s "$one" ] || python3 bench/history_shapes.py one-name "$one"
[ -s "$damaged" ] || python3 bench/history_shapes.py damaged "$damaged"
echo "== a million rows of one name ($(du -m "$one" | cut -f1) MB): text, JSON and chart beside grep -F | cat"
for mode in text json; do
  flag=""
  [ $mode = json ] && flag=--json
  python3 bench/pair_timer.py --pairs "$pairs" --max-wall-ratio 2 --max-rss-a 32768 \
    "history $mode" "'$cli' --history $flag --history-file '$one' 1 雾港旅人 | cat >'$state/one.out'" \
    "grep -F | cat" "grep -F 雾港旅人 '$one' | cat >'$state/grep.out'" || status=1
done
python3 bench/pair_timer.py --pairs "$pairs" --max-wall-ratio 3 --max-rss-a 32768 \
  "history chart" "'$cli' --history --svg '$state/chart.svg' --history-file '$one' 1 雾港旅人 >/dev/null" \
  "grep -F | cat" "grep -F 雾港旅人 '$one' | cat >'$state/grep.out'" || status=1
size=$(wc -c <"$state/chart.svg")
echo "chart: $size bytes (goal < 1000000)"
[ "$size" -lt 1000000 ] || status=1
echo "== 38 MB of damaged lines beside grep -F | cat"
python3 bench/pair_timer.py --pairs "$pairs" --max-wall-ratio 3 \
  "damaged" "'$cli' --history --history-file '$damaged' 1 雾港旅人 >'$state/damaged.out' 2>&1" \
  "grep -F | cat" "grep -F 雾港旅人 '$damaged' | cat >'$state/grep.out'" || status=1
team=$(awk -F, -v s="$server" '$2 == s { print $3 }' "$history" | awk '!seen[$0]++' | head -n 5)
team_args=""
grep_args=""
for member in $team; do
  team_args="$team_args '$member'"
  grep_args="$grep_args -e ',$member,'"
done
echo "== --history --table of a team of five ($(echo $team)) beside grep -F -e ... | cat"
python3 bench/pair_timer.py --pairs "$pairs" --max-wall-ratio 1.5 --max-rss-a 32768 \
  "team table" "'$cli' --history --table --history-file '$history' '$server' $team_args | cat >'$state/team.out'" \
  "grep -F | cat" "grep -F $grep_args '$history' | cat >'$state/grep.out'" || status=1
exit $status
