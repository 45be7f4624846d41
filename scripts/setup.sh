#!/bin/sh
# Installs what building and testing Pelmora needs on Debian 12: the native and MinGW-w64
# compilers, the libraries, GTK 4 for the Linux window (with XTest, which its tests type and click
# through), Wine with Xvfb for the Windows programs, CJK fonts, and for the
# hardening checks clang with its sanitizer and libFuzzer runtimes, valgrind and GNU time; Pillow
# for the window's screenshot script; for the packages and their tests dpkg-dev (dependencies,
# changelog), icoutils (the icon), lintian, desktop-file-utils, appstream (appstreamcli, for the
# software-centre metadata), man-db, file, unzip, devscripts (hardening-check), and gio
# (libglib2.0-bin) with xprop (x11-utils) to open the packaged window from its menu entry.
# fonts-arphic-uming and fonts-wqy-microhei are the faces the Wine prefixes draw the window with
# (scripts/wine-fonts.sh), fonts-wine Wine's own (Marlett draws the caption buttons);
# fonts-droid-fallback, a CJK font without Latin letters that ghostscript's library brings onto
# many machines, is installed so the window tests run where a missing face falls back to it.
# gettext compiles pelmora-cli's message catalogs (msgfmt) and checks them (xgettext, msgmerge);
# locales with the zh_CN.UTF-8 and en_US.UTF-8 locales generated lets the tests run pelmora-cli
# as a Chinese and an English user (gettext speaks a language only in a locale that exists), and
# with zh_CN.GBK and zh_TW.BIG5 as one whose terminal is GBK or Big5.
# libreoffice-calc-nogui (soffice, headless) opens a history as a spreadsheet user would and saves
# it back, for the test that names stay text.
set -eu
packages="g++ cmake ninja-build pkg-config python3 curl
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libcurl4-openssl-dev libpcre2-dev libgtk-4-dev libx11-dev libxtst-dev librsvg2-common
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  wine wine64 xvfb xauth fonts-wine fonts-wqy-microhei fonts-arphic-uming fonts-droid-fallback
  clang libclang-rt-14-dev valgrind time python3-pil
  dpkg-dev icoutils lintian desktop-file-utils appstream man-db file unzip libglib2.0-bin
  x11-utils dbus-daemon devscripts gettext locales libreoffice-calc-nogui"
missing=""
for p in $packages; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends $missing
fi
generate=""
# Each as "NAME CODESET", the form of /etc/locale.gen. zh_CN.GBK and zh_TW.BIG5 are the
# terminals of users whose locale is not UTF-8: names typed and shown there are in that codeset.
for locale in "zh_CN.UTF-8 UTF-8" "en_US.UTF-8 UTF-8" "zh_CN.GBK GBK" "zh_TW.BIG5 BIG5"; do
  name=${locale%% *}
  # locale -a names them in lower case without the hyphen: zh_CN.utf8, zh_CN.gbk, zh_TW.big5.
  listed="${name%%.*}.$(echo "${name#*.}" | tr -d - | tr '[:upper:]' '[:lower:]')"
  locale -a | grep -qx "$listed" || generate="$generate $name:${locale#* }"
done
if [ -n "$generate" ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  for entry in $generate; do
    locale="${entry%%:*} ${entry#*:}"
    $sudo sed -i "s/^# *\($locale\)\$/\1/" /etc/locale.gen
    grep -qx "$locale" /etc/locale.gen || echo "$locale" | $sudo tee -a /etc/locale.gen >/dev/null
  done
  $sudo locale-gen
fi
