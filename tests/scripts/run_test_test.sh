#!/usr/bin/env bash
# A test program started through scripts/run_test, as ctest starts every one: its output and
# exit code reach the reader as they are, and a process it leaves running (or one left when
# the program is stopped at its limit) is named and ended within the grace, where it held the
# reader's pipe open until it ended by itself.
set -uo pipefail
runner=${VT_RUN_TEST:-$(dirname "$0")/../../scripts/run_test}
passed=0 failed=0
fail() { failed=$((failed + 1)); echo "FAILED: $*"; }
marker=vt_run_test_leftover_$$
# run PROGRAM...: its output as a reader sees it (in $out), its exit code ($rc), the seconds the
# reader waited for the end of the output ($took); the reader gives up after 20 s.
run() {
  local start=$SECONDS
  out=$(VT_RUN_TEST_GRACE=1 "$runner" "$@" 2>&1 | timeout 20 cat; exit "${PIPESTATUS[0]}")
  rc=$?
  took=$((SECONDS - start))
}
left() { pgrep -xf "sh -c sleep 60; : $marker" >/dev/null; }

# A program that ends as it should: everything it said, its exit code, nothing named.
run sh -c 'echo out; echo err >&2; exit 3'
if [ "$out" = "$(printf 'out\nerr')" ] && [ "$rc" -eq 3 ]; then passed=$((passed + 1)); else fail "a clean end: rc $rc, output: $out"; fi

# A program that leaves a process of its own holding its output.
run sh -c "sh -c 'sleep 60; : $marker' & echo started"
if [ "$took" -lt 15 ] && [ "$rc" -eq 0 ] && [[ $out == started*"left running after the test program ended"*"$marker"* ]] && ! left; then
  passed=$((passed + 1))
else
  fail "a process left running: the reader waited ${took}s, rc $rc, still running: $(left && echo yes || echo no), output: $out"
fi
pkill -f "$marker"

# A program stopped from outside (ctest's limit ends the process it started), its child still running.
pidfile=$(mktemp)
start=$SECONDS
out=$( { VT_RUN_TEST_GRACE=1 "$runner" sh -c "sh -c 'sleep 60; : $marker' & echo started; exec sleep 60" 2>&1 &
         echo $! >"$pidfile"; } | { sleep 2; kill -KILL "$(cat "$pidfile")"; timeout 20 cat; } )
rm -f "$pidfile"
took=$((SECONDS - start))
if [ "$took" -lt 20 ] && [[ $out == started*"$marker"* ]] && ! left; then
  passed=$((passed + 1))
else
  fail "a program stopped at its limit: the reader waited ${took}s, still running: $(left && echo yes || echo no), output: $out"
fi
pkill -f "$marker"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
