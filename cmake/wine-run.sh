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
exec "$KD_WINE64" "$exe" "$@"
