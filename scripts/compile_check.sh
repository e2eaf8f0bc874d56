#!/usr/bin/env bash
# Compiler launcher for tests a tree only checks: compiles without making code, then leaves
# an empty object where the build expects one (so a second build does not compile it again).
out=
prev=
for a in "$@"; do
  [ "$prev" = -o ] && out=$a
  prev=$a
done
"$@" -fsyntax-only || exit
[ -z "$out" ] || : >"$out"
