#!/usr/bin/env bash
# The backports source the set-up writes takes its address from the machine's own Debian
# source, in each form apt reads; no source for bookworm writes nothing and fails.
set -uo pipefail
. "$(dirname "$0")/../../scripts/common.sh"
passed=0 failed=0
check() { # name expected-uri-or-"none" files...: each file given as relative-path=content
  local name=$1 want=$2 dir got
  shift 2
  dir=$(mktemp -d)
  mkdir -p "$dir/sources.list.d"
  for f in "$@"; do printf '%b' "${f#*=}" >"$dir/${f%%=*}"; done
  if VT_APT_DIR=$dir vt_write_backports_source "$dir/out.sources" 2>/dev/null; then
    got=$(sed -n 's/^URIs: //p' "$dir/out.sources")
    grep -qx 'Suites: bookworm-backports' "$dir/out.sources" || got="$got (no backports suite)"
  else
    got=none
    [ -e "$dir/out.sources" ] && got="none, but a file was written"
  fi
  if [ "$got" = "$want" ]; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAILED: $name: got '$got', expected '$want'"; fi
  rm -rf "$dir"
}
M=http://mirror.example/debian
check "deb822 with a comment before its URIs" "$M" \
  "sources.list.d/debian.sources=Types: deb\n# http://old.example/archive\nURIs: $M\nSuites: bookworm bookworm-updates\nComponents: main\n\nTypes: deb\nURIs: http://security.example/debian-security\nSuites: bookworm-security\nComponents: main\n"
check "deb822, the security stanza first, keys in other case" "$M" \
  "sources.list.d/a.sources=Types: deb\nURIs: http://security.example/debian-security\nSuites: bookworm-security\n\ntypes: deb-src deb\nuris: $M/\nsuites: bookworm\n"
check "deb822 sources only for source packages, a list line serves" "$M" \
  "sources.list.d/a.sources=Types: deb-src\nURIs: http://src.example/debian\nSuites: bookworm\n" \
  "sources.list=# deb http://old.example/debian bookworm main\ndeb-src http://src.example/debian bookworm main\ndeb [arch=amd64 signed-by=/k.gpg] $M bookworm main contrib\n"
check "classic sources.list" "$M" "sources.list=deb $M bookworm main\ndeb http://security.example/ bookworm-security main\n"
check "a .list in sources.list.d" "$M" "sources.list.d/x.list=deb [ trusted=yes ] $M bookworm main\n"
check "no source for bookworm" none "sources.list=deb http://other.example/debian trixie main\n"
check "no source at all" none
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
