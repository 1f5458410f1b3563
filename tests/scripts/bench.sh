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
              "unplug" "plug" "press 1" "release 1" "echo nothing" "firmware none" "request-echo yes" \
              "write-protect 40 41" "write-protect all" "late-block 20 150" "late-block off" \
              "unread-blocks keep" "failed-write 7 short" "failed-write 3 error" "failed-write off" \
              "answer-time 2500" "changing-pages 31 255" "changing-pages none"; do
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
attach 0 probe 200|"200" inches reach beyond the record
attach 0 probe|"probe" takes its length in inches
attach 0 airline 30|at "airline"
attach 0 line 0x41 10|"0x41" is no number of ohms: write a positive decimal number
attach 0 probe 5 line 65 10\nplugged no|"10\nplugged" is no number of inches
attach 2 probe 5 line 65 10 end ajar|"end" is open, short, matched or an impedance in ohms
attach 9 open|the channel is 0 to 8
press 3|press 1 or press 2
request-echo sometimes|request-echo yes or request-echo no
write-protect 300|"write-protect" is none, all or page numbers from 0 to 255
late-block 0 100|"late-block" is off, or every how many blocks
late-block 20|late-block N MS
unread-blocks some|unread-blocks keep or unread-blocks drop
failed-write 7|failed-write N short|error
failed-write 7 late|"failed-write" is off, or every how many requests
answer-time 3500|"answer-time" is the milliseconds the instrument takes over an answer, 0 to 3000
changing-pages 999|"changing-pages" is none or page numbers from 0 to 255
CASES

# An argument never becomes a second line: one holding a line break is refused as it stands.
before="$(cat "$PELTA_BENCH_FILE")"
"${BENCH[@]}" attach 0 probe 5 $'\nmemory CON\nplugged no' >/dev/null 2>"$DIR/err"
status=$?
[ "$status" -eq 2 ] || fail "an argument with line breaks: exit status $status, not 2"
grep -qF "an argument holds a line break" "$DIR/err" || fail "an argument with line breaks: $(cat "$DIR/err")"
[ "$before" = "$(cat "$PELTA_BENCH_FILE")" ] || fail "an argument with line breaks changed the bench"

# A change reaches every line that sets the same thing, however it is written: the program
# takes the last of them.
printf 'plugged no\n  Plugged\fNO # pulled out\nchannel 3 open\n\tCHANNEL 3 line 40 2\n' >"$PELTA_BENCH_FILE"
"${BENCH[@]}" plug 2>"$DIR/err" || fail "plug: $(cat "$DIR/err")"
"${BENCH[@]}" attach 3 line 75 1 2>"$DIR/err" || fail "attach 3: $(cat "$DIR/err")"
[ "$(cat "$PELTA_BENCH_FILE")" = $'plugged yes\nplugged yes\nchannel 3 line 75 1\nchannel 3 line 75 1' ] ||
  fail "a change left a line that sets the same thing: $(cat "$PELTA_BENCH_FILE")"

# A file larger than the program reads (1 MiB) is refused whole: shown with the reason, and no
# change is written to it. One of exactly 1 MiB is taken.
"${BENCH[@]}" new 1 >/dev/null || fail "new 1"
fill() {   # <bytes>: a comment fills the bench up to this size
  local size pad
  size=$(wc -c <"$PELTA_BENCH_FILE")
  pad=$(($1 - size - 2))
  { printf '#'; head -c "$pad" /dev/zero | tr '\0' x; printf '\n'; } >>"$PELTA_BENCH_FILE"
}
fill 1048576
[ "$(wc -c <"$PELTA_BENCH_FILE")" -eq 1048576 ] || fail "the filled bench is not 1 MiB"
"${BENCH[@]}" show >/dev/null 2>"$DIR/err" || fail "a bench of 1 MiB is refused: $(cat "$DIR/err")"
printf 'plugged no\n' >>"$PELTA_BENCH_FILE"
"${BENCH[@]}" show >/dev/null 2>"$DIR/err"
status=$?
[ "$status" -eq 1 ] || fail "a bench over 1 MiB: show's exit status $status, not 1"
grep -qF "the program refuses this bench (it keeps following the one it read before): the file is larger than 1 MiB (1048576 bytes): it holds 1048587" "$DIR/err" ||
  fail "a bench over 1 MiB: $(cat "$DIR/err")"
before="$(cat "$PELTA_BENCH_FILE")"
"${BENCH[@]}" plug >/dev/null 2>"$DIR/err"
status=$?
[ "$status" -eq 2 ] || fail "a change to a bench over 1 MiB: exit status $status, not 2"
grep -qF "nothing written: the program would refuse the new bench: the file is larger than 1 MiB" "$DIR/err" ||
  fail "a change to a bench over 1 MiB: $(cat "$DIR/err")"
[ "$before" = "$(cat "$PELTA_BENCH_FILE")" ] || fail "a change to a bench over 1 MiB was written"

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
    grep -q "^bench: the program refuses this bench (.*): line [0-9]*: " "$DIR/err" || fail "'$text': $(cat "$DIR/err")"
  fi
done <"$ROOT/tests/data/bench/lines.txt"

if [ "$failures" -gt 0 ]; then
  echo "$failures failed"
  exit 1
fi
echo "scripts/bench: every check passed"
