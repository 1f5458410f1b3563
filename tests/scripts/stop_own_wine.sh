#!/usr/bin/env bash
# The scripts used to end with `wineserver -k`, which ended every program of the Wine prefix: a
# PeltaScript someone worked with went too. Now a script's end stops the Windows programs it
# started (and those started by them), and nothing else. Two stand-ins wait a minute each, a
# Windows console starting a program: one started by this script, one by "someone else".
set -uo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
# shellcheck source=../../scripts/common.sh
source "$ROOT/scripts/common.sh"
set +e
mine=$PELTA_WINE_OWNER
theirs="someone-else.$$"
wait_cmd='ping -n 60 127.0.0.1'

# The process ids of the waiting programs (the console's and the program it started) that carry
# this mark.
waiting() {   # <mark>
  local d env=() cmd=()
  for d in /proc/[0-9]*; do
    mapfile -d '' env 2>/dev/null <"$d/environ" || continue
    [[ " ${env[*]} " == *" PELTA_WINE_OWNER=$1 "* ]] || continue
    mapfile -d '' cmd 2>/dev/null <"$d/cmdline" || continue
    [[ "${cmd[*]}" == *"$wait_cmd"* ]] && echo "${d#/proc/}"
  done
}
count() { waiting "$1" | wc -l; }

PELTA_WINE_OWNER=$theirs wine cmd /c "$wait_cmd >nul" </dev/null >/dev/null 2>&1 &
wine cmd /c "$wait_cmd >nul" </dev/null >/dev/null 2>&1 &
for i in $(seq 1 300); do
  [ "$(count "$mine")" -ge 2 ] && [ "$(count "$theirs")" -ge 2 ] && break
  sleep 0.1
done
failures=0
if [ "$(count "$mine")" -lt 2 ] || [ "$(count "$theirs")" -lt 2 ]; then
  echo "FAILED: the waiting programs did not start"; failures=1
else
  stop_own_wine
  [ "$(count "$mine")" -eq 0 ] || { echo "FAILED: this script's programs still run: $(waiting "$mine" | tr '\n' ' ')"; failures=1; }
  [ "$(count "$theirs")" -ge 2 ] || { echo "FAILED: someone else's program was stopped"; failures=1; }
fi
# Someone else's ends as it began, without this script.
PELTA_WINE_OWNER=$theirs stop_own_wine
[ "$failures" -eq 0 ] && echo "1 passed, 0 failed" || { echo "0 passed, 1 failed"; exit 1; }
