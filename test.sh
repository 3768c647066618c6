#!/usr/bin/env bash
# Installs what is missing, builds both configurations and runs every test.
set -uo pipefail
cd "$(dirname "$0")"
. cmake/setup.sh
export LANG=C.UTF-8 LC_ALL=C.UTF-8

kd_install_missing
kd_build
kd_build_fuzz
kd_build_bench

trap 'kd_stop_wine; kd_stop_printer; kd_stop_display' EXIT
trap 'exit 130' INT TERM
kd_start_display
kd_start_printer
kd_start_wine
kd_write_settings "$KD_WINEPREFIX"

jobs=$(nproc)
status=0
echo "== native tests"
ctest --test-dir "$KD_BUILD/native" -j "$jobs" --output-on-failure || status=1
echo "== fuzz targets, a short budget each"
ctest --test-dir "$KD_BUILD/fuzz" -j "$jobs" --output-on-failure --no-tests=ignore || status=1
echo "== Windows tests under Wine"
ctest --test-dir "$KD_BUILD/win" -j "$jobs" --output-on-failure || status=1
exit $status
