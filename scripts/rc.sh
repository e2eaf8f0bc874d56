#!/usr/bin/env bash
# Resource-compiler launcher: windres has no switch that makes its warnings errors, so
# anything it (or its preprocessor) prints fails the compile, as a compiler warning does.
# A resource set (a script of #include lines, cmake/helpers.cmake) fails when two of its
# scripts define the same string id: compiled as one, one text would silently win.
err=$(mktemp)
"$@" 2>"$err"
rc=$?
cat "$err" >&2
if [ "$rc" = 0 ] && [ -s "$err" ]; then
  echo "error: the resource compiler warned (see above)" >&2
  rc=1
fi
src=${*: -2:1}
if [ "$rc" = 0 ] && head -1 "$src" | grep -q '^// resource set'; then
  tmp=$(mktemp -d)
  i=0
  while read -r script; do
    i=$((i + 1))
    # Each script alone, its string ids as windres reads them back.
    "${@:1:$#-2}" "$script" "$tmp/$i.o" 2>>"$err" || rc=1
    "$1" -J coff -O rc -i "$tmp/$i.o" 2>>"$err" \
      | awk -v s="$script" '/^STRINGTABLE/ { t = 1 } /^END/ { t = 0 } t && /^ *[0-9]+,/ { sub(",", "", $1); print $1, s }'
  done < <(sed -n 's/^#include "\(.*\)"$/\1/p' "$src") >"$tmp/ids"
  dups=$(awk '{ n[$1]++; f[$1] = f[$1] " " $2 } END { for (i in n) if (n[i] > 1) print "string id " i " in" f[i] }' "$tmp/ids")
  if [ -n "$dups" ]; then
    printf 'error: %s\n' "$dups" >&2
    rc=1
  fi
  rm -rf "$tmp"
fi
[ "$rc" = 0 ] || rm -f "${@: -1}"
rm -f "$err"
exit $rc
