#!/bin/sh
# Makes the README's history chart from the local profile service: three players recorded once a
# day for 30 days with `pelmora-cli --record` (the days faked with faketime, Debian package
# "faketime"), then drawn with `pelmora-cli --history --svg` in Shanghai time. The service's
# ~step-N-KEY and ~zigzag-KEY names answer with a power that changes from one request to the
# next (tools/README.md).
#   tests/history_chart.sh [BUILD_DIR] [OUT.svg]   (default build/linux, docs/history-chart.svg)
set -eu
cd "$(dirname "$0")/.."
build=${1:-build/linux}
out=${2:-docs/history-chart.svg}
cli=$build/src/cli/pelmora-cli
[ -x "$cli" ] || { echo "history_chart: $cli is missing: cmake --build --preset linux" >&2; exit 2; }
command -v faketime >/dev/null || { echo "history_chart: faketime is missing (apt-get install faketime)" >&2; exit 2; }

. tools/service.sh
host=$(start_service service)

set -- "~zigzag-队长" "~step-6-风之子" "~step--4-雾港旅人"
day=0
while [ $day -lt 30 ]; do
  # 20:00 in Shanghai, 12:00 UTC, each day of November 2026.
  faketime "$(date -u -d "2026-11-01 12:00:00 UTC + $day days" '+%Y-%m-%d %H:%M:%S')" env TZ=UTC \
    "$cli" --record --history-file "$state/history.csv" --host "$host" 艾欧尼亚 "$@" >/dev/null
  day=$((day + 1))
done
TZ=Asia/Shanghai "$cli" --history --history-file "$state/history.csv" --svg "$out" 艾欧尼亚 "$@" >/dev/null
echo "history_chart: wrote $out"
