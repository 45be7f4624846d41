#!/bin/sh
# Lookups of several names beside a lookup of one, against the local profile service answering
# every request 0.4 s after it arrives (a far-away service), pair by pair (bench/pair_timer.py):
#
# 1. five names with the default jobs: wall time at most 1.3 times one name's;
# 2. twelve names with --jobs 3: four rounds, the median wall time 3 latencies (1.2 s) above one
#    name's, give or take half a round (the process's start is paid once either way);
# 3. 1000 names from standard input (to a service without the latency, default jobs): peak
#    resident memory within 4 MiB of one lookup's; with --jobs 16 too, for the record.
#
# 1 and 2 run for the Linux program, and for the Windows one under Wine when it is built.
#   bench/team_bench.sh [--pairs N]   exits 1 when a goal is missed
# Run from anywhere after `cmake --build --preset linux` (and `--preset windows`). Needs python3
# and GNU time (/usr/bin/time).
set -eu
cd "$(dirname "$0")/.."
pairs=11
while [ $# -gt 0 ]; do
  case $1 in
    --pairs) pairs=$2; shift 2 ;;
    *) echo "usage: $0 [--pairs N]" >&2; exit 2 ;;
  esac
done

linux_cli=build/linux/src/cli/pelmora-cli
windows_cli=build/windows/src/cli/pelmora-cli.exe
[ -x "$linux_cli" ] || { echo "team_bench: $linux_cli is missing: cmake --build --preset linux" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "team_bench: /usr/bin/time is missing (apt-get install time)" >&2; exit 2; }

. tools/service.sh
far=$(start_service far --latency 0.4)
near=$(start_service near)

five="Quillfen Quillfen Quillfen Quillfen Quillfen"
twelve="$five $five Quillfen Quillfen"
status=0
compare() {  # label, program (a command line), pair_timer limits
  label=$1
  program=$2
  shift 2
  echo "== $label: five names, default jobs, beside one name (0.4 s a request)"
  python3 bench/pair_timer.py --pairs "$pairs" --max-wall-ratio 1.3 \
    "five names" "exec $program --host $far 1 $five" \
    "one name" "exec $program --host $far 1 Quillfen" || status=1
  echo
  echo "== $label: twelve names, --jobs 3, beside one name (0.4 s a request)"
  python3 bench/pair_timer.py --pairs "$pairs" \
    twelve "exec $program --host $far --jobs 3 1 $twelve" \
    one "exec $program --host $far 1 Quillfen" >"$state/twelve" || status=1
  cat "$state/twelve"
  rounds=$(awk '$1 == "twelve" { twelve = $2 } $1 == "one" { one = $2 }
                END { printf "%.2f", 1 + (twelve - one) / 400 }' "$state/twelve")
  if awk "BEGIN { exit !($rounds >= 3.5 && $rounds <= 4.5) }"; then
    echo "met: $rounds rounds of 0.4 s, 4 +- 0.5"
  else
    echo "MISSED: $rounds rounds of 0.4 s, 4 +- 0.5"
    status=1
  fi
  echo
}

compare "Linux" "$linux_cli"
if [ -x "$windows_cli" ] && [ -x build/windows/wine-run ]; then
  build/windows/wine-run "$windows_cli" --version >/dev/null 2>&1  # the prefix, made once
  compare "Windows under Wine" "build/windows/wine-run $windows_cli"
else
  echo "(no Windows build: the Wine comparison is skipped)"
  echo
fi

echo "== Linux: peak memory of 1000 names from standard input beside one name"
i=0
while [ $i -lt 1000 ]; do echo Quillfen; i=$((i + 1)); done >"$state/names"
peak() {  # the peak resident KiB of a command, its standard input from the second argument
  /usr/bin/time -f %M -o "$state/peak" sh -c "exec $1 >/dev/null" <"$2" || true
  tail -n 1 "$state/peak"
}
one=$(peak "$linux_cli --host $near 1 Quillfen" /dev/null)
many=$(peak "$linux_cli --host $near 1 -" "$state/names")
most=$(peak "$linux_cli --host $near --jobs 16 1 -" "$state/names")
lines=$("$linux_cli" --host "$near" --json 1 - <"$state/names" | wc -l)
echo "one name: $one KiB; 1000 names: $many KiB ($((many - one)) KiB more), $lines reports;" \
  "with --jobs 16: $most KiB ($((most - one)) KiB more)"
if [ "$lines" -ne 1000 ] || [ $((many - one)) -gt 4096 ]; then
  echo "MISSED: 1000 reports, within 4096 KiB of one lookup's peak"
  status=1
else
  echo "met: 1000 reports, within 4096 KiB of one lookup's peak"
fi
exit $status
