#!/usr/bin/env bash
# Creates the Wine prefix of a build tree once: wineboot, Wine's own fonts
# copied in, and the usual Windows face names mapped to the Liberation fonts.
# Usage: wine-prefix.sh PREFIX
set -euo pipefail
KD_WINEPREFIX=$1
. "$(dirname "$0")/wine-env.sh"
mkdir -p "$(dirname "$WINEPREFIX")"
exec 9>"$WINEPREFIX.lock"
flock 9
unmanaged() {
  # Without a window manager, Wine waits about a second for one at every show and hide
  # of a managed window; tests of dialogs and boxes run unmanaged windows instead.
  "$KD_WINE64" reg add 'HKEY_CURRENT_USER\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f \
    >/dev/null 2>&1 || { echo "wine-prefix: cannot make windows unmanaged" >&2; exit 1; }
  "$KD_WINESERVER" -w
  touch "$WINEPREFIX/.kd-unmanaged"
}
if [ -f "$WINEPREFIX/.kd-ready" ]; then
  [ -f "$WINEPREFIX/.kd-unmanaged" ] || unmanaged
  exit 0
fi

rm -rf "$WINEPREFIX"
if ! "$KD_WINE64" wineboot -i >/dev/null 2>&1; then
  echo "wine-prefix: wineboot failed for $WINEPREFIX" >&2; exit 1
fi
"$KD_WINESERVER" -w
fonts="$WINEPREFIX/drive_c/windows/Fonts"
mkdir -p "$fonts"
cp /usr/share/wine/fonts/* "$fonts/"
cp /usr/share/fonts/truetype/liberation2/*.ttf "$fonts/"
key='HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements'
for pair in "Arial=Liberation Sans" "Times New Roman=Liberation Serif" "Courier New=Liberation Mono"; do
  "$KD_WINE64" reg add "$key" /v "${pair%%=*}" /t REG_SZ /d "${pair#*=}" /f >/dev/null 2>&1 ||
    { echo "wine-prefix: cannot set font replacement ${pair%%=*}" >&2; exit 1; }
done
"$KD_WINESERVER" -w
unmanaged
touch "$WINEPREFIX/.kd-ready"
