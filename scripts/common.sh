# Shared settings of the project scripts (sourced, not run).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export WINEPREFIX="${PELTA_WINEPREFIX:-${HOME:-/root}/.cache/peltascript/wineprefix}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
BUILD_DIR="${PELTA_BUILD_DIR:-$ROOT/build}"
CACHE_DIR="$ROOT/.cache"
JOBS="$(nproc 2>/dev/null || echo 2)"

log() { printf '[%s] %s\n' "$(basename "$0")" "$*" >&2; }

# Start an Xvfb on a free display number and export DISPLAY; XVFB_PID is set.
start_xvfb() {
  local n
  for n in $(seq 91 140); do
    if [ ! -e "/tmp/.X${n}-lock" ] && [ ! -e "/tmp/.X11-unix/X${n}" ]; then
      Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
      XVFB_PID=$!
      export DISPLAY=":$n"
      local i
      for i in $(seq 1 100); do
        [ -e "/tmp/.X11-unix/X${n}" ] && return 0
        sleep 0.05
      done
      log "Xvfb on :$n did not come up"; return 1
    fi
  done
  log "no free X display number"; return 1
}

stop_xvfb() {
  if [ -n "${XVFB_PID:-}" ]; then kill "$XVFB_PID" 2>/dev/null || true; wait "$XVFB_PID" 2>/dev/null || true; fi
}

# A persistent wineserver keeps each test program's start near 0.1 s.
start_wineserver() {
  wineserver -p </dev/null >/dev/null 2>&1 || true
  wine cmd /c exit </dev/null >/dev/null 2>&1 || true
}

stop_wineserver() {
  wineserver -k </dev/null >/dev/null 2>&1 || true
}
