#!/bin/sh
# Runs lintian on the .deb at every level, pedantic and experimental included, and fails on any
# tag but those the project leaves on purpose: the copyright file waits on a licence the project
# has not chosen.
#   lintian_test.sh DEB
set -eu
deb=$1
# shellcheck source=tests/package/unpack.sh
. "$(cd "$(dirname "$0")" && pwd)/unpack.sh"
require_package "$deb"
accepted='no-copyright-file'
# With --fail-on none, lintian's status says only whether it ran; the tags are judged here.
out=$(lintian --fail-on none --display-level '>=pedantic' --display-experimental "$deb" 2>&1) || {
  echo "lintian_test: lintian did not run:" >&2
  echo "$out" >&2
  exit 1
}
tags=$(echo "$out" | grep -E '^[EWIPXCO]: ' || true)
unexpected=$(echo "$tags" | grep -Ev ": ($accepted)( |$)" || true)
if [ -n "$unexpected" ]; then
  echo "lintian_test: lintian says" >&2
  echo "$unexpected" >&2
  exit 1
fi
echo "lintian_test: left as accepted: ${tags:-nothing}"
