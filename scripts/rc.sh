#!/usr/bin/env bash
# Resource-compiler launcher: windres has no switch that makes its warnings errors, so
# anything it (or its preprocessor) prints fails the compile, as a compiler warning does.
err=$(mktemp)
"$@" 2>"$err"
rc=$?
cat "$err" >&2
if [ "$rc" = 0 ] && [ -s "$err" ]; then
  echo "error: the resource compiler warned (see above)" >&2
  rm -f "${@: -1}"
  rc=1
fi
rm -f "$err"
exit $rc
