#!/usr/bin/env bash
# `bash scripts/run <document>` hands the program the document as a Windows path: a path of this
# machine that starts with "/" used to reach the program as a switch, and it opened a new
# document instead. Paths with blanks stay one argument; other words stay as they are.
set -uo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
# shellcheck source=../../scripts/common.sh
source "$ROOT/scripts/common.sh"
set +e
DIR="$(mktemp -d)"
trap 'rm -rf "$DIR"' EXIT
mkdir -p "$DIR/with blanks"
: >"$DIR/with blanks/my doc.tds"
: >"$DIR/here.tds"
failures=0
win="Z:${DIR//\//\\}"

check() {   # <argument> <what the program gets>
  program_args "$1"
  [ "${#PROGRAM_ARGS[@]}" -eq 1 ] && [ "${PROGRAM_ARGS[0]}" = "$2" ] && return 0
  echo "FAILED: '$1' became '${PROGRAM_ARGS[*]}', not '$2'"
  failures=$((failures + 1))
  return 1
}
check "$DIR/with blanks/my doc.tds" "$win\\with blanks\\my doc.tds"
check "$DIR/not there yet.tds" "$win\\not there yet.tds"
(cd "$DIR" && check here.tds "$win\\here.tds") || failures=$((failures + 1))
check Characterize Characterize
check -p -p
program_args
[ "${#PROGRAM_ARGS[@]}" -eq 0 ] || { echo "FAILED: no argument became ${#PROGRAM_ARGS[@]}"; failures=$((failures + 1)); }

[ "$failures" -eq 0 ] && echo "1 passed, 0 failed" || { echo "0 passed, 1 failed"; exit 1; }
