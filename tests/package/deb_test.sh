#!/bin/sh
# Unpacks the .deb into a temporary folder and checks what it holds: exactly the expected files,
# the control fields, stripped and hardened programs, manual pages that render cleanly, and a
# pelmora-cli that runs from there, prints the version, looks up a player on the local profile
# service (its port file named in PELMORA_TEST_SERVICE_PORT_FILE) and is completed by bash
# (servers and options). With the window built, also the window program, its menu entry (valid,
# and opening the packaged window on an Xvfb display, its class the entry's name), its 48-pixel
# icon and its AppStream metadata (valid with no check lowered, naming the menu entry and this
# version).
#   deb_test.sh DEB VERSION WINDOW(0|1)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
deb=$1
version=$2
window=$3
# shellcheck source=tests/package/unpack.sh
. "$here/unpack.sh"
require_package "$deb"

make_root
dpkg-deb -x "$deb" "$root"

expected="usr/bin/pelmora-cli
usr/share/bash-completion/completions/pelmora-cli
usr/share/doc/pelmora/changelog.gz
usr/share/locale/zh/LC_MESSAGES/pelmora-cli.mo
usr/share/locale/zh_CN/LC_MESSAGES/pelmora-cli.mo
usr/share/man/man1/pelmora-cli.1.gz
usr/share/man/zh_CN/man1/pelmora-cli.1.gz"
if [ "$window" = 1 ]; then
  expected="$expected
usr/bin/pelmora
usr/share/applications/example.pelmora.Pelmora.desktop
usr/share/icons/hicolor/48x48/apps/pelmora.png
usr/share/man/man1/pelmora.1.gz
usr/share/metainfo/example.pelmora.Pelmora.metainfo.xml"
fi
expect_files "the package" "$(echo "$expected" | LC_ALL=C sort)"

# Control fields; the dependencies are computed, so only their presence is checked.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = pelmora ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version), not $version"
for name in Maintainer Section Description; do
  [ -n "$(field $name)" ] || fail "no $name field"
done
for library in libc6 libcurl4 libpcre2-16-0; do
  field Depends | grep -Eq "(^|, )$library( |,|$)" || fail "Depends lacks $library: $(field Depends)"
done
gzip -dc "$root/usr/share/doc/pelmora/changelog.gz" >"$root/changelog"
[ "$(dpkg-parsechangelog -l "$root/changelog" -S Version)" = "$version" ] ||
  fail "the changelog's latest entry is not $version: add one to packaging/changelog"
# The maintainer is the project's, at an address of its own (not the build machine's); the
# changelog names the same one.
maintainer=$(field Maintainer)
echo "$maintainer" | grep -Eq '^Pelmora maintainers <[a-z.-]+@[a-z-]+\.example>$' ||
  fail "Maintainer: $maintainer"
[ "$(dpkg-parsechangelog -l "$root/changelog" -S Maintainer)" = "$maintainer" ] ||
  fail "the changelog's maintainer is not $maintainer"

for program in "$root"/usr/bin/*; do
  file -b "$program" | grep -q ', stripped' || fail "$program is not stripped: $(file -b "$program")"
done
# Hardening (hardening-check, from devscripts): PIE, stack protector, fortified calls, RELRO and
# immediate binding in every program. Two more are checked where hardening-check cannot see them.
# Its stack-clash test knows only the probe loop of a stack allocation of variable size, which
# these programs never make; GCC probes each large fixed frame page by page instead, as in
# pelmora-cli's 64 KiB read buffer (the window program has no frame of more than a page, so
# nothing to probe). Its control-flow test reads the program's x86 feature note, which the linker
# writes only when every object carries it; where the C library's start files lack it (Debian 12)
# no program can have it, so the code's own marks are counted: an endbr64 at each function's
# entry, where a program built without -fcf-protection has only GCC's two.
command -v hardening-check >/dev/null || fail "hardening-check is missing: install devscripts"
start_files_marked=0
readelf -n "$(gcc -print-file-name=Scrt1.o)" 2>/dev/null | grep -q 'x86 feature: IBT, SHSTK' &&
  start_files_marked=1
for program in "$root"/usr/bin/*; do
  report=$(hardening-check --nocfprotection "$program") || fail "hardening-check: $report"
  if ! echo "$report" | grep -q 'Control flow integrity: yes'; then
    [ "$start_files_marked" = 0 ] || fail "hardening-check: $report"
    marks=$(objdump -d "$program" | grep -c endbr64)
    [ "$marks" -ge 100 ] || fail "$program has $marks endbr64 marks: not built with -fcf-protection"
  fi
done
if ! hardening-check "$root/usr/bin/pelmora-cli" | grep -q 'Stack clash protection: yes'; then
  objdump -d -M intel --no-show-raw-insn "$root/usr/bin/pelmora-cli" |
    grep -Eq 'or +QWORD PTR \[rsp\],0x0' ||
    fail "pelmora-cli probes no stack page: not built with -fstack-clash-protection"
fi

for page in "$root"/usr/share/man/man1/*.1.gz; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "$page: $warnings"
done

cli=$root/usr/bin/pelmora-cli
for option in --version -V; do
  out=$("$cli" "$option") || fail "pelmora-cli $option failed"
  [ "$out" = "pelmora-cli $version" ] || fail "pelmora-cli $option printed '$out'"
done
port=$(cat "${PELMORA_TEST_SERVICE_PORT_FILE:?the local profile service is not running}")
status=0
out=$("$cli" --host "127.0.0.1:$port" 1 Quillfen) || status=$?
report="Quillfen的资料信息：
321 (赞)
1234+56+78=1368  (基础分+胜率+胜场=战斗力)
15/27 (单排/双排)"
if [ "$status" != 0 ] || [ "$out" != "$report" ]; then
  fail "the lookup gave status $status and
$out"
fi

# The bash completion, as bash-completion loads it: it completes SERVER from the packaged
# program's server list and the history's options.
completed=$(bash -c '. "$1"; COMP_WORDS=("$2" --record 艾); COMP_CWORD=2; _pelmora_cli
  printf "%s\n" "${COMPREPLY[@]}"; COMP_WORDS=("$2" --hist); COMP_CWORD=1; _pelmora_cli
  printf "%s\n" "${COMPREPLY[@]}"' completion "$root/usr/share/bash-completion/completions/pelmora-cli" "$cli")
[ "$completed" = "艾欧尼亚
--history
--history-file" ] || fail "the bash completion gave: $completed"

if [ "$window" = 1 ]; then
  entry=$root/usr/share/applications/example.pelmora.Pelmora.desktop
  desktop-file-validate "$entry" || fail "$entry is not a valid desktop entry"
  exec_line=$(sed -n 's/^Exec=//p' "$entry")
  [ -x "$root/usr/bin/${exec_line%% *}" ] || fail "the entry runs '$exec_line', not in the package"
  [ "$(sed -n 's/^Icon=//p' "$entry")" = pelmora ] || fail "the entry's icon is not pelmora"
  file -b "$root/usr/share/icons/hicolor/48x48/apps/pelmora.png" | grep -q '^PNG image data, 48 x 48,' ||
    fail "the icon is not a 48 x 48 PNG"
  # The software centres' entry: valid (offline, every check at its own level), for the menu
  # entry, at this version. Its id is the entry's name and the window's application id.
  metainfo=$root/usr/share/metainfo/example.pelmora.Pelmora.metainfo.xml
  appstreamcli validate --no-net "$metainfo" || fail "$metainfo is not valid AppStream metadata"
  grep -q '<id>example.pelmora.Pelmora</id>' "$metainfo" ||
    fail "the metadata's id is not example.pelmora.Pelmora"
  grep -q '<launchable type="desktop-id">example.pelmora.Pelmora.desktop</launchable>' "$metainfo" ||
    fail "the metadata does not name the menu entry example.pelmora.Pelmora.desktop"
  latest=$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' "$metainfo" | head -n 1)
  [ "$latest" = "$version" ] ||
    fail "the metadata's latest release is '$latest', not $version: add one to its <releases>"
  xvfb-run -a sh "$here/launch_entry.sh" "$entry" "$root/usr/bin" pelmora "Pelmora V1.1" ||
    fail "the menu entry does not open the packaged window"
fi
echo "deb_test: $(basename "$deb") holds what it should; its pelmora-cli runs"
