#!/usr/bin/env bash
# Installs what is missing, builds, and starts the client on a demo working folder.
set -uo pipefail
cd "$(dirname "$0")"
. cmake/setup.sh
export LANG=C.UTF-8 LC_ALL=C.UTF-8

kd_install_missing
kd_build
"$KD_ROOT/cmake/wine-prefix.sh" "$KD_BUILD/win/wineprefix" || kd_fail "the Wine prefix could not be made"
kd_write_settings "$KD_BUILD/win/wineprefix"
kd_write_mail_settings "$KD_BUILD/win/wineprefix"

client=$KD_BUILD/win/bin/KD.exe
[ -f "$client" ] || kd_fail "the client program is not built yet; nothing to start"
# The demo working folder: WIN.INI [Q7Papyrix] PapyrixWorkingFolder names it.
demo=$KD_BUILD/win/demo
mkdir -p "$demo"
ini=$KD_BUILD/win/wineprefix/drive_c/windows/win.ini
sed -i '/^PapyrixWorkingFolder=/d' "$ini"
folder="Z:$(printf '%s' "$demo" | sed 's|/|\\\\|g')\\\\"
sed -i "s/^\[Q7Papyrix\]\r\?$/&\nPapyrixWorkingFolder=$folder\r/" "$ini"
exec "$KD_ROOT/cmake/wine-run.sh" "$client"
