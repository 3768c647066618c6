# Shared Wine settings for the launcher and the test scripts. Source it with
# KD_WINEPREFIX set to the prefix folder inside a build tree.
KD_WINE64=$(command -v wine64 || echo /usr/lib/wine/wine64)
KD_WINESERVER=$(command -v wineserver64 || { [ -x /usr/lib/wine/wineserver64 ] && echo /usr/lib/wine/wineserver64; } || command -v wineserver)
export WINEPREFIX="$KD_WINEPREFIX"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEARCH=win64
export LANG=C.UTF-8 LC_ALL=C.UTF-8
export WINESERVER="$KD_WINESERVER"
