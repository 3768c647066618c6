#!/usr/bin/env bash
# Installs what is missing, builds, and starts the client on the demo working folder:
# ./run.sh starts it as the first demo user (IVANOV), ./run.sh PETROV as the second.
set -uo pipefail
cd "$(dirname "$0")"
. cmake/setup.sh
export LANG=C.UTF-8 LC_ALL=C.UTF-8

kd_install_missing
kd_build
"$KD_ROOT/cmake/wine-prefix.sh" "$KD_BUILD/win/wineprefix" || kd_fail "the Wine prefix could not be made"
kd_write_settings "$KD_BUILD/win/wineprefix"

bin=$KD_BUILD/win/bin
[ -f "$bin/KD.exe" ] || kd_fail "the client program is not built yet; nothing to start"
# The demo set-up makes build/win/demo when it is missing and points WIN.INI
# (PapyrixWorkingFolder, MailINI) at the user's working folder.
demo="Z:$(printf '%s' "$KD_BUILD/win/demo" | tr / '\\')"
"$KD_ROOT/cmake/wine-run.sh" "$bin/KDDemo.exe" "$demo" "${1:-IVANOV}" ||
  kd_fail "the demo working folder could not be made"
exec "$KD_ROOT/cmake/wine-run.sh" "$bin/KD.exe"
