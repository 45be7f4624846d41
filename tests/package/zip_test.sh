#!/bin/sh
# Unpacks the Windows ZIP into a temporary folder and checks what it holds: one folder with the two
# programs and the README (CR LF lines), each program stripped of debug information, importing no
# DLL outside Windows' own, and carrying the version in its version resource; then runs the
# unpacked pelmora-cli.exe --version under Wine.
#   zip_test.sh ZIP VERSION WINE_RUN OBJDUMP WINDRES
set -eu
here=$(cd "$(dirname "$0")" && pwd)
zip=$1
version=$2
wine_run=$3
objdump=$4
windres=$5
# shellcheck source=tests/package/unpack.sh
. "$here/unpack.sh"
require_package "$zip"

# The DLLs every Windows has in its system folder. A program that needs any other one (a MinGW
# runtime DLL, say) would not start from the unpacked folder.
system_dlls="advapi32.dll bcrypt.dll comctl32.dll comdlg32.dll crypt32.dll dwmapi.dll gdi32.dll
  imm32.dll kernel32.dll msimg32.dll msvcrt.dll ole32.dll oleaut32.dll rpcrt4.dll secur32.dll
  shell32.dll shlwapi.dll user32.dll uxtheme.dll version.dll windowscodecs.dll winhttp.dll
  wininet.dll winmm.dll ws2_32.dll"

make_root
unzip -q "$zip" -d "$root"
folder=$(basename "$zip" .zip)
expect_files "the archive" "$(printf '%s\n' "$folder/README.txt" "$folder/pelmora-cli.exe" "$folder/pelmora.exe")"

readme=$root/$folder/README.txt
grep -q "Pelmora $version" "$readme" || fail "the README does not name version $version"
[ "$(grep -c "$(printf '\r')\$" "$readme")" = "$(wc -l <"$readme")" ] ||
  fail "the README's lines do not all end in CR LF"

for program in pelmora.exe pelmora-cli.exe; do
  path=$root/$folder/$program
  dlls=$("$objdump" -p "$path" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr '[:upper:]' '[:lower:]')
  echo "$dlls" | grep -qx kernel32.dll || fail "$program: no imports read: $dlls"
  for dll in $dlls; do
    known=no
    for system_dll in $system_dlls; do
      [ "$dll" != "$system_dll" ] || known=yes
    done
    [ $known = yes ] || fail "$program imports $dll, which is not one of Windows' own DLLs"
  done
  if "$objdump" -h "$path" | grep -q ' \.debug_'; then
    fail "$program still holds debug information"
  fi
  resources=$("$windres" -i "$path" -O rc) || fail "$program: its resources cannot be read"
  numbers=$(echo "$version" | sed 's/\./, /g')
  for line in "FILEVERSION $numbers, 0" "PRODUCTVERSION $numbers, 0" \
              "VALUE \"FileVersion\", \"$version\"" "VALUE \"ProductVersion\", \"$version\"" \
              "VALUE \"ProductName\", \"Pelmora\"" "VALUE \"OriginalFilename\", \"$program\""; do
    echo "$resources" | grep -qF "$line" || fail "$program: no '$line' in its version resource"
  done
done

out=$("$wine_run" "$root/$folder/pelmora-cli.exe" --version) ||
  fail "pelmora-cli.exe --version failed under Wine"
out=$(printf '%s' "$out" | tr -d '\r')
[ "$out" = "pelmora-cli $version" ] || fail "pelmora-cli.exe --version printed '$out'"
echo "zip_test: $(basename "$zip") holds what it should; its pelmora-cli.exe runs"
