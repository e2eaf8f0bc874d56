#!/usr/bin/env bash
# Desktops started at one moment (the 64-bit and the 32-bit runs' second ones) take displays of
# their own, each with its window manager up: a number both found free goes to one of them.
set -uo pipefail
. "$(dirname "$0")/../../scripts/common.sh"
out=$(mktemp -d)
trap 'touch "$out/go"; wait; rm -rf "$out"' EXIT
desktop() (
  VT_XVFB_PID=
  VT_WM_PID=
  VT_WINESERVERS=()
  trap vt_cleanup EXIT
  unset DISPLAY
  vt_start_display || exit 1
  echo "$DISPLAY" >"$out/$1.tmp" && mv "$out/$1.tmp" "$out/$1"
  # Held until every desktop is up: the numbers are taken at once.
  for _ in $(seq 1 600); do [ -e "$out/go" ] && break; sleep 0.1; done
)
n=3
for i in $(seq 1 $n); do desktop "$i" & done
for _ in $(seq 1 300); do [ "$(ls "$out" | grep -c '^[0-9]*$')" -ge $n ] && break; sleep 0.1; done
displays=$(cat "$out"/[0-9]* 2>/dev/null | sort)
touch "$out/go"
rc=0
for job in $(jobs -p); do wait "$job" || rc=1; done
distinct=$(echo "$displays" | sort -u | grep -c .)
if [ "$rc" -ne 0 ] || [ "$distinct" -ne $n ]; then
  echo "FAILED: $n desktops started at once took displays: $(echo $displays) (a start failed: $([ $rc -ne 0 ] && echo yes || echo no))"
  exit 1
fi
echo "$n desktops on $(echo $displays)"
