#!/bin/sh
# Whole lookups beside the tools people would reach for, in one run:
#
# 1. On a real web server: nginx (Debian package nginx-light) on a free loopback port, with its own
#    configuration, prefix and pid file in a temporary folder, serving a 7 MiB profile page with
#    the markers at its end. `pelmora-cli 1 Quillfen` against it beside
#    `curl -s URL | iconv -c -f UTF-8 -t GBK >/dev/null`, pair by pair (bench/pair_timer.py), with
#    the goals checked: CPU at most 1.0 times and wall time at most 1.1 times the pipeline's, peak
#    memory at most 2.5 times the page.
# 2. Against the local profile service: the Google Benchmark lookups (whole lookup, fetch only, a
#    plain libcurl download, the decode alone), and the curl program on the same pages.
#
#   bench/lookup_bench.sh [--pairs N]   both parts; exits 1 when a goal is missed
#   bench/lookup_bench.sh --serve       only starts nginx with the page and says how to reach
#                                       it, until interrupted, for timing with other tools
# Run from anywhere after `cmake --build --preset linux` and `--preset bench`; installs nginx-light when missing and
# run as root. Needs python3, curl, iconv and GNU time (/usr/bin/time).
set -eu
cd "$(dirname "$0")/.."
pairs=11
serve=no
while [ $# -gt 0 ]; do
  case $1 in
    --pairs) pairs=$2; shift 2 ;;
    --serve) serve=yes; shift ;;
    *) echo "usage: $0 [--pairs N] [--serve]" >&2; exit 2 ;;
  esac
done

cli=build/linux/src/cli/pelmora-cli
bench=build/linux/bench/pelmora_bench
for program in "$cli" "$bench"; do
  [ -x "$program" ] || { echo "lookup_bench: $program is missing: cmake --build --preset linux, then --preset bench" >&2; exit 2; }
done
if ! command -v nginx >/dev/null 2>&1 && [ ! -x /usr/sbin/nginx ]; then
  [ "$(id -u)" -eq 0 ] || { echo "lookup_bench: nginx is missing (apt-get install nginx-light)" >&2; exit 2; }
  apt-get update >/dev/null
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends nginx-light >/dev/null
fi
nginx=$(command -v nginx || echo /usr/sbin/nginx)

. tools/service.sh
sleeper=
stop() {
  [ -z "$sleeper" ] || kill "$sleeper" 2>/dev/null || true
  if [ -s "$state/nginx/nginx.pid" ]; then
    pid=$(cat "$state/nginx/nginx.pid")
    kill "$pid" 2>/dev/null || true
    # nginx removes its pid file as it exits.
    tries=0
    while [ -e "$state/nginx/nginx.pid" ] && [ $tries -lt 50 ]; do sleep 0.1; tries=$((tries + 1)); done
  fi
  end_services
}
trap stop EXIT

# The local profile service gives Quillfen's page; the filler it pads large pages with goes in
# front of the player's part, so the markers stand at the end of the page.
service=$(start_service service)
query='/playerDetail.php?serverName=%E7%94%B5%E4%BF%A1%E4%B8%80&playerName=Quillfen'
mkdir -p "$state/nginx/www" "$state/nginx/temp"
curl -sf "http://$service$query" -o "$state/quillfen.html"
page_size=$((7 * 1024 * 1024))
python3 - "$state/quillfen.html" "$state/nginx/www/page.html" "$page_size" <<'PY'
import sys
page = open(sys.argv[1], "rb").read()
size = int(sys.argv[3])
line = '<p class="filler">历史战绩 第一页 第二页 第三页 0123456789 abcdefghij</p>\r\n'.encode()
head, body, tail = page.partition(b'<div class="player">')
room = size - len(page)
filler = (line * (room // len(line) + 1))[:room]
filler = filler[: filler.rfind(b"\r\n") + 2] if room >= len(line) else b""
filler += b" " * (room - len(filler))
out = head + filler + body + tail
assert len(out) == size and out.find("其中基础分".encode()) > size - 2000
open(sys.argv[2], "wb").write(out)
PY

# The worker processes read the page as nobody.
chmod 755 "$state" "$state/nginx" "$state/nginx/www"
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
cat >"$state/nginx/nginx.conf" <<CONF
worker_processes 1;
pid $state/nginx/nginx.pid;
lock_file $state/nginx/nginx.lock;
error_log $state/nginx/error.log;
events { worker_connections 64; }
http {
  access_log off;
  client_body_temp_path $state/nginx/temp/body;
  proxy_temp_path $state/nginx/temp/proxy;
  fastcgi_temp_path $state/nginx/temp/fastcgi;
  uwsgi_temp_path $state/nginx/temp/uwsgi;
  scgi_temp_path $state/nginx/temp/scgi;
  server {
    listen 127.0.0.1:$port;
    root $state/nginx/www;
    location = /playerDetail.php {
      default_type "text/html; charset=utf-8";
      try_files /page.html =404;
    }
  }
}
CONF
"$nginx" -p "$state/nginx" -c "$state/nginx/nginx.conf" -e "$state/nginx/error.log"
host=127.0.0.1:$port
url="http://$host$query"
tries=0
until curl -sf -o /dev/null "$url"; do
  tries=$((tries + 1))
  if [ $tries -ge 50 ]; then
    echo "lookup_bench: nginx did not answer on $host:" >&2
    cat "$state/nginx/error.log" >&2
    exit 1
  fi
  sleep 0.1
done

if [ "$serve" = yes ]; then
  echo "nginx serves the $((page_size / 1048576)) MiB page at $url (pid $(cat "$state/nginx/nginx.pid"))"
  echo "  $cli --host $host 1 Quillfen"
  echo "  curl -s '$url' | iconv -c -f UTF-8 -t GBK >/dev/null"
  echo "Interrupt to stop."
  # A shell runs its traps once the command in the foreground ends; wait ends at the signal.
  while :; do
    sleep 3600 &
    sleeper=$!
    wait $sleeper || true
  done
fi

status=0
echo "== nginx, a $((page_size / 1048576)) MiB page: pelmora-cli beside curl | iconv"
python3 bench/pair_timer.py --pairs "$pairs" --max-cpu-ratio 1.0 --max-wall-ratio 1.1 \
  --max-rss-a $((page_size / 1024 * 5 / 2)) \
  pelmora-cli "exec $cli --host $host 1 Quillfen" \
  "curl|iconv" "curl -s '$url' | iconv -c -f UTF-8 -t GBK >/dev/null" || status=1

echo
echo "== the local profile service"
# glibc hands large freed blocks back to the kernel and moves its mmap threshold as it goes, so
# each side would pay a different, order-dependent share of page faults for its 8 MiB buffers.
# Fixed thresholds keep the heap warm for all of them and leave the code's own cost to compare.
GLIBC_TUNABLES=${GLIBC_TUNABLES:-glibc.malloc.mmap_threshold=134217728:glibc.malloc.trim_threshold=268435456} \
PELMORA_BENCH_HOST=$service \
  "$bench" --benchmark_filter='WholeLookup|FetchOnly|CurlDownload|DecodeAlone'
# The curl program on the same pages, for reference (its process start included).
for size in 1048576 8388608; do
  total=0
  for _ in 1 2 3 4 5 6 7 8 9 10; do
    t=$(curl -s -o /dev/null -w '%{time_total}' "http://$service/scenario/big?size=$size")
    total=$(echo "$total + $t" | awk '{print $1 + $3}')
  done
  echo "curl program, $((size / 1048576)) MiB: $(echo "$total" | awk '{printf "%.2f", $1 * 100}') ms a transfer"
done
exit $status
