# Shared settings of the project scripts (sourced, not run).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export WINEPREFIX="${PELTA_WINEPREFIX:-${HOME:-/root}/.cache/peltascript/wineprefix}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
BUILD_DIR="${PELTA_BUILD_DIR:-$ROOT/build}"
CACHE_DIR="$ROOT/.cache"
# PELTA_JOBS caps the parallel compiles and test processes on a machine shared with other work.
JOBS="${PELTA_JOBS:-$(nproc 2>/dev/null || echo 2)}"

# Every Debian package that the scripts, the build and the tests need, installed by scripts/setup.
# scripts/check-packages makes sure that every program they call comes from one of these (or from
# what these depend on), so nothing is found only because a machine happens to have it.
SETUP_PACKAGES=(
  g++-mingw-w64-x86-64-posix libz-mingw-w64-dev   # the cross compiler, zlib for libHaru
  cmake ninja-build googletest                      # build, ctest, GoogleTest's sources
  wine wine64                                       # wine, wineserver, wineboot (wine) and the loader
  fonts-wine fonts-liberation                       # Marlett, Tahoma; Arial/Times/Courier stand-ins
  fonts-wqy-microhei fonts-dejavu-core             # TrueType fonts beyond ANSI: Chinese; Hebrew, Arabic, more
  unicode-data                                      # the Unicode Character Database: text segmentation, Arabic joining
  xvfb xauth x11-utils imagemagick                  # a screen, and screenshots of it
  poppler-utils                                     # pdftotext, pdftoppm: reading printed pages
  python3                                           # writes the Unicode tables at build time; its csv module reads the CSV exports back
  cups cups-client printer-driver-cups-pdf          # a PDF printer for Wine
  curl xz-utils procps                              # libHaru's source download; pgrep/pkill
)

log() { printf '[%s] %s\n' "$(basename "$0")" "$*" >&2; }

# A path of this machine as the Windows programs under Wine see it: drive Z: is the root of
# this file system. (winepath would start Wine, which a script may not want yet.)
windows_path() {
  local p
  p="$(realpath -m -- "$1")"
  printf 'Z:%s' "${p//\//\\}"
}

# The program's arguments as it takes them, in PROGRAM_ARGS: a path of this machine (a file
# that is there, or any argument that starts with "/", which the program would take for a
# switch) as a Windows path; anything else ("Characterize") as it stands.
program_args() {
  local a
  PROGRAM_ARGS=()
  for a in "$@"; do
    if [ -e "$a" ] || [[ "$a" == /* ]]; then PROGRAM_ARGS+=("$(windows_path "$a")"); else PROGRAM_ARGS+=("$a"); fi
  done
}

# Starts an Xvfb on a display number that it picks itself (free, and no race with another
# script starting one at the same time); sets NEW_DISPLAY and adds the server to XVFB_PIDS.
XVFB_PIDS=()
new_xvfb() {
  local fifo n=
  fifo=$(mktemp -u); mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
  XVFB_PIDS+=($!)
  read -r -t 20 n <"$fifo" || true
  rm -f "$fifo"
  [ -n "$n" ] || { log "Xvfb did not come up"; return 1; }
  NEW_DISPLAY=":$n"
}

# The display of the scripts' own windows (the program, one-off tests): exports DISPLAY.
start_xvfb() {
  new_xvfb || return 1
  export DISPLAY=$NEW_DISPLAY
}

# Window tests run side by side, each on a Wine desktop of its own with an X display of its
# own (scripts/desktop-slot): starts the displays and writes ctest's resource file.
start_desktop_slots() {   # <count> <resource file>
  local i ids=
  for i in $(seq 1 "$1"); do
    new_xvfb || return 1
    export "PELTA_SLOT_DISPLAY_$i=$NEW_DISPLAY"
    ids="$ids${ids:+,}{\"id\":\"$i\",\"slots\":1}"
  done
  printf '{"version":{"major":1,"minor":0},"local":[{"desktops":[%s]}]}\n' "$ids" >"$2"
}

stop_xvfb() {
  local p
  for p in "${XVFB_PIDS[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${XVFB_PIDS[@]}"; do wait "$p" 2>/dev/null || true; done
  XVFB_PIDS=()
}

# Every Wine process a script starts carries this mark in its environment, and so do the ones
# those start: the script stops them, and nothing else, when it ends (stop_own_wine). The prefix
# may be one where someone's PeltaScript runs: that program, its wineserver and Wine's own
# processes are left alone.
PELTA_WINE_OWNER="$(basename "$0").$$.$(date +%s%N)"
export PELTA_WINE_OWNER

# A wineserver that stays a few seconds after the last program ends keeps each test program's
# start near 0.1 s; it ends by itself afterwards. One that runs already (another script's, or
# an operator's program's) is used as it is.
start_wineserver() {
  wineserver -p"${PELTA_WINESERVER_LINGER:-10}" </dev/null >/dev/null 2>&1 || true
  wine cmd /c exit </dev/null >/dev/null 2>&1 || true
}

# The Windows programs started by this script (and by them) that still run: their process ids.
# Wine's own services and desktops, which serve every program of the prefix (a program started
# meanwhile by someone else too), and the wineserver end by themselves once no program needs
# them.
WINE_OWN_PROCESSES="wineboot.exe services.exe winedevice.exe plugplay.exe svchost.exe rpcss.exe explorer.exe winemenubuilder.exe"
own_wine_processes() {
  local d exe name mark="PELTA_WINE_OWNER=$PELTA_WINE_OWNER" env=() cmd=()
  for d in /proc/[0-9]*; do
    # Bash's own reads: no program is started for each of the machine's processes.
    mapfile -d '' env 2>/dev/null <"$d/environ" || continue
    [[ " ${env[*]} " == *" $mark "* ]] || continue
    exe=$(readlink "$d/exe" 2>/dev/null) || continue
    case "$exe" in */wineserver*) continue ;; */wine/wine*) ;; *) continue ;; esac
    mapfile -d '' cmd 2>/dev/null <"$d/cmdline" || continue
    name=${cmd[0],,}
    if [[ "$name" == 'c:\windows\system32\'* ]]; then
      name=${name##*\\}
      [[ " $WINE_OWN_PROCESSES " == *" $name "* ]] && continue
    fi
    echo "${d#/proc/}"
  done
}

# Ends the Windows programs this script started that still run (a test program that hung, a
# program a test started and left): asked first, then killed.
stop_own_wine() {
  local pids i
  pids=$(own_wine_processes)
  [ -n "$pids" ] || return 0
  # shellcheck disable=SC2086
  kill $pids 2>/dev/null || true
  for i in $(seq 1 30); do
    pids=$(own_wine_processes)
    [ -n "$pids" ] || return 0
    sleep 0.1
  done
  # shellcheck disable=SC2086
  kill -9 $pids 2>/dev/null || true
}
