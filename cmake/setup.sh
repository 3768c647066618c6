# Shared by ./test.sh and ./run.sh: installs what is missing and builds both
# configurations incrementally. Source it from the checkout's root.
KD_ROOT=$(pwd)
KD_BUILD=${KD_BUILD:-$KD_ROOT/build}
KD_PACKAGES=(cmake ninja-build g++ ccache g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
             googletest libbenchmark-dev clang libclang-rt-14-dev wine64 fonts-wine fonts-liberation2 xvfb
             zlib1g-dev libz-mingw-w64-dev cups-daemon cups-client ghostscript
             unixodbc odbcinst libsqliteodbc sqlite3 libsqlite3-dev)
# The peers the bench build measures the store and the index beside.
KD_BENCH_PACKAGES=(libsqlite3-dev liblmdb-dev libleveldb-dev)

# The library key of basekit (8 lower-case Latin letters), written as a setting for the tests
# and the programs: natively the environment, on Windows WIN.INI [Q7Papyrix] of the prefix.
KD_LIBRARY_KEY=${KD_LIBRARY_KEY:-mqzvkrlt}

kd_fail() { echo "error: $*" >&2; exit 1; }

kd_install_missing() {
  local missing=()
  for p in "${KD_PACKAGES[@]}" "${KD_BENCH_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get update -qq || kd_fail "apt-get update failed"
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" \
    || kd_fail "cannot install: ${missing[*]}"
}

kd_configure() {  # kd_configure DIR [cmake args...]
  local dir=$1; shift
  local launcher=()
  if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  fi
  [ -f "$dir/build.ninja" ] && return 0
  cmake -S "$KD_ROOT" -B "$dir" -G Ninja "${launcher[@]}" "$@" >"$dir.configure.log" 2>&1 ||
    { cat "$dir.configure.log" >&2; kd_fail "configuring $dir failed"; }
}

kd_build() {
  # The cache lives outside the checkout; paths are taken relative to it, so fresh
  # clones elsewhere hit the same entries.
  export CCACHE_BASEDIR=$KD_ROOT
  export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
  mkdir -p "$KD_BUILD"
  kd_configure "$KD_BUILD/win" -DCMAKE_TOOLCHAIN_FILE="$KD_ROOT/cmake/mingw-w64-x86_64.cmake"
  kd_configure "$KD_BUILD/native"
  cmake --build "$KD_BUILD/win" || kd_fail "the Windows build failed"
  cmake --build "$KD_BUILD/native" || kd_fail "the native build failed"
}

# The fuzz build: the portable modules and fuzz targets with clang's libFuzzer.
kd_build_fuzz() {
  kd_configure "$KD_BUILD/fuzz" -DKD_FUZZ=ON -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
  cmake --build "$KD_BUILD/fuzz" --target fuzzers || kd_fail "the fuzz build failed"
}

# The bench build: optimised, without sanitizers; built so the benchmarks keep compiling.
kd_build_bench() {
  kd_configure "$KD_BUILD/bench" -DKD_BENCH=ON
  cmake --build "$KD_BUILD/bench" --target benchmarks || kd_fail "the bench build failed"
}

# Starts one Xvfb for this shell and exports DISPLAY; kd_stop_display ends it.
kd_start_display() {
  local fifo
  fifo=$(mktemp -u)
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
  KD_XVFB_PID=$!
  local number
  read -r -t 20 number <"$fifo" || true
  rm -f "$fifo"
  [ -n "$number" ] || kd_fail "Xvfb did not start"
  export DISPLAY=:$number
}

kd_stop_display() {
  [ -n "${KD_XVFB_PID:-}" ] && kill "$KD_XVFB_PID" 2>/dev/null && wait "$KD_XVFB_PID" 2>/dev/null
  KD_XVFB_PID=
}

# Starts a private CUPS server with one raw queue for this shell and exports CUPS_SERVER:
# Wine lists the queue as a printer, so tests get real printer contexts. Their jobs go to
# files named in the job's document info and never reach the queue. kd_stop_printer ends it.
kd_start_printer() {
  KD_CUPS_DIR=$(mktemp -d /tmp/kd-cups.XXXXXX) || kd_fail "no folder for the print queue"
  local d=$KD_CUPS_DIR
  mkdir -p "$d/spool" "$d/cache" "$d/state" "$d/tmp" "$d/log"
  chmod 777 "$d/spool" "$d/tmp"
  printf '%s\n' "Listen $d/cups.sock" "FileDevice Yes" "Browsing No" "WebInterface No" \
    "LogLevel warn" "<Location />" "  Order allow,deny" "  Allow all" "</Location>" >"$d/cupsd.conf"
  printf '%s\n' "ServerRoot $d" "StateDir $d/state" "CacheDir $d/cache" "RequestRoot $d/spool" \
    "TempDir $d/tmp" "ErrorLog $d/log/error_log" "AccessLog $d/log/access_log" \
    "PageLog $d/log/page_log" >"$d/cups-files.conf"
  /usr/sbin/cupsd -f -c "$d/cupsd.conf" -s "$d/cups-files.conf" </dev/null >"$d/log/stdout" 2>&1 &
  KD_CUPS_PID=$!
  export CUPS_SERVER=$d/cups.sock
  # A loaded machine can take many seconds to bring the server up: wait up to 60 s.
  local i
  for i in $(seq 300); do
    lpstat -r >/dev/null 2>&1 && lpadmin -p KDPrinter -E -v file:///dev/null -m raw >/dev/null 2>&1 &&
      return 0
    kill -0 "$KD_CUPS_PID" 2>/dev/null || break
    sleep 0.2
  done
  cat "$d"/log/* >&2 2>/dev/null
  kd_fail "the print queue could not be made (log: $d/log)"
}

kd_stop_printer() {
  [ -n "${KD_CUPS_PID:-}" ] && kill "$KD_CUPS_PID" 2>/dev/null && wait "$KD_CUPS_PID" 2>/dev/null
  [ -n "${KD_CUPS_DIR:-}" ] && rm -rf "$KD_CUPS_DIR"
  KD_CUPS_PID= KD_CUPS_DIR=
}

# Makes the Windows build's prefix once and starts its Wine server persistently.
kd_start_wine() {
  KD_WINEPREFIX=$KD_BUILD/win/wineprefix
  "$KD_ROOT/cmake/wine-prefix.sh" "$KD_WINEPREFIX" || kd_fail "the Wine prefix could not be made"
  . "$KD_ROOT/cmake/wine-env.sh"
  "$KD_WINESERVER" -p </dev/null >/dev/null 2>&1 || kd_fail "the Wine server did not start"
  "$KD_WINE64" cmd.exe /c exit </dev/null >/dev/null 2>&1 || kd_fail "Wine does not run programs"
  KD_WINE_STARTED=1
  kd_hold_desktop
}

# Starts the desktop process (explorer) once for the session, detached from every test.
# A Wine child keeps its parent's stderr: a desktop started by a test would hold ctest's
# pipe of that test open while other tests keep the desktop busy, up to the test's timeout.
kd_hold_desktop() {
  local hold=$KD_BUILD/win/bin/kd_desktop_hold.exe fifo ready=
  [ -f "$hold" ] || kd_fail "$hold is missing: build the Windows configuration first"
  fifo=$(mktemp -u)
  mkfifo "$fifo"
  "$KD_WINE64" "$hold" </dev/null >"$fifo" 2>/dev/null &
  read -r -t 60 ready <"$fifo" || true
  rm -f "$fifo"
  [ "${ready%$'\r'}" = ready ] || kd_fail "the Wine desktop did not start"
}

kd_stop_wine() {
  [ -n "${KD_WINE_STARTED:-}" ] && "$KD_WINESERVER" -k >/dev/null 2>&1
  KD_WINE_STARTED=
}

# Writes the settings of the system: the environment, and WIN.INI of the Wine prefix when given.
kd_write_settings() {  # kd_write_settings [PREFIX]
  export PapyrixLibraryKey=$KD_LIBRARY_KEY
  local prefix=${1:-}
  [ -n "$prefix" ] || return 0
  local ini=$prefix/drive_c/windows/win.ini
  mkdir -p "$(dirname "$ini")"
  touch "$ini"
  sed -i '/^PapyrixLibraryKey=/d;/^MailINI=/d;/^PapyrixWorkingFolder=/d' "$ini"
  if grep -q '^\[Q7Papyrix\]' "$ini"; then
    sed -i "s/^\[Q7Papyrix\]\r\?$/&\nPapyrixLibraryKey=$KD_LIBRARY_KEY\r/" "$ini"
  else
    printf '[Q7Papyrix]\r\nPapyrixLibraryKey=%s\r\n' "$KD_LIBRARY_KEY" >>"$ini"
  fi
}
