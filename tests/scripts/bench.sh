#!/usr/bin/env bash
# scripts/bench as a person uses it: every change is checked before it is written, a line the
# program would refuse is named with the reason and nothing is written, and its check agrees
# with the program's reader on the table of bench texts in tests/data/bench/lines.txt.
set -uo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
DIR="$(mktemp -d)"
trap 'rm -rf "$DIR"' EXIT
export PELTA_BENCH_FILE="$DIR/bench.txt"
BENCH=(bash "$ROOT/scripts/bench")
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

# Changes that the program takes are written.
"${BENCH[@]}" new 2 >/dev/null || fail "new 2"
for change in "attach 0 probe 5 line 65 10 line 40 8" "attach 1 airline 30 4 end matched" "detach 1" \
              "unplug" "plug" "press 1" "release 1" "echo nothing" "firmware none"; do
  # shellcheck disable=SC2086
  "${BENCH[@]}" $change 2>"$DIR/err" || fail "$change: $(cat "$DIR/err")"
done
grep -qx "channel 0 probe 5 line 65 10 line 40 8" "$PELTA_BENCH_FILE" || fail "attach did not write its line"

# Changes that the program would refuse: named with the reason, nothing written, exit 2.
while IFS='|' read -r change says; do
  before="$(cat "$PELTA_BENCH_FILE")"
  # shellcheck disable=SC2086
  "${BENCH[@]}" $change >/dev/null 2>"$DIR/err"
  status=$?
  [ "$status" -eq 2 ] || fail "$change: exit status $status, not 2"
  grep -qF -- "$says" "$DIR/err" || fail "$change: the message does not say '$says': $(cat "$DIR/err")"
  [ "$before" = "$(cat "$PELTA_BENCH_FILE")" ] || fail "$change: the bench was changed"
done <<'CASES'
attach 0 probe 5 lin 65 10|expected "airline <ohms> <inches>", "line <ohms> <inches>" or "end" at "lin"
attach 0 probe 5 lin 65 10|channel 0 probe 5 lin 65 10
attach 0 probe 200|"probe" takes its length in inches
attach 0 airline 30|at "airline"
attach 2 probe 5 line 65 10 end ajar|"end" is open, short, matched or an impedance in ohms
attach 9 open|the channel is 0 to 8
press 3|press 1 or press 2
CASES

# The check agrees with the program's reader on every text of the table; showing a bench it
# would refuse names the line and fails.
while IFS=$'\t' read -r verdict text; do
  case "$verdict" in taken|refused) ;; *) continue ;; esac
  printf '%b' "$text" >"$PELTA_BENCH_FILE"
  "${BENCH[@]}" show >/dev/null 2>"$DIR/err"
  status=$?
  if [ "$verdict" = taken ]; then
    [ "$status" -eq 0 ] || fail "'$text' is taken by the program, refused here: $(cat "$DIR/err")"
  else
    [ "$status" -eq 1 ] || fail "'$text' is refused by the program, taken here"
    grep -q "^bench: the program refuses this bench .* at line [0-9]*: " "$DIR/err" || fail "'$text': $(cat "$DIR/err")"
  fi
done <"$ROOT/tests/data/bench/lines.txt"

if [ "$failures" -gt 0 ]; then
  echo "$failures failed"
  exit 1
fi
echo "scripts/bench: every check passed"
