# shellcheck shell=sh
# Sourced by the package tests: failing with the test's name, the package's presence, a temporary
# folder removed on exit, and the list of files unpacked there.

fail() {
  echo "$(basename "$0" .sh): $*" >&2
  exit 1
}

# Fails unless the package file $1 exists.
require_package() {
  [ -f "$1" ] || fail "$1 is missing: build the package target first"
}

# Makes the temporary folder `root`, removed when the test ends however it ends.
make_root() {
  root=$(mktemp -d)
  trap 'rm -rf "$root"' EXIT INT TERM
}

# Fails unless the files below `root` (folders left out) are exactly the sorted list $2; $1 names
# the package in the message.
expect_files() {
  actual=$(cd "$root" && find . ! -type d | sed 's|^\./||' | LC_ALL=C sort)
  [ "$actual" = "$2" ] || fail "$1 holds
$actual
instead of
$2"
}
