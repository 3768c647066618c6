#!/usr/bin/env bash
# Runs a Windows executable of the build under wine64 with the build tree's prefix.
# The prefix lives beside the executables' folder: <build>/wineprefix.
set -euo pipefail
exe=$1; shift
build=$(cd "$(dirname "$exe")/.." && pwd)
KD_WINEPREFIX=${KD_WINEPREFIX:-$build/wineprefix}
here=$(dirname "$0")
[ -f "$KD_WINEPREFIX/.kd-ready" ] || "$here/wine-prefix.sh" "$KD_WINEPREFIX"
. "$here/wine-env.sh"
# A program that cannot start says why: the loader names the module it could not load.
export WINEDEBUG=-all,err+module
# Now and then, on a busy machine, wine64 ends with status 1 within milliseconds and says
# nothing, before any Windows code has run (a real start takes a fifth of a second); such a
# start is made once more.
started=${EPOCHREALTIME/./}
status=0
"$KD_WINE64" "$exe" "$@" || status=$?
if [ "$status" -eq 1 ] && [ $((${EPOCHREALTIME/./} - started)) -lt 100000 ]; then
  echo "wine-run: wine64 ended at once with status 1; starting $(basename "$exe") again" >&2
  exec "$KD_WINE64" "$exe" "$@"
fi
exit "$status"
