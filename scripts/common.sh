# Shared by ./run and ./test: set-up on a fresh Debian machine, build, Wine and display.
# Sourced, not run. Everything started here is ended by vt_cleanup.

VT_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
VT_BUILD=${VT_BUILD:-$VT_ROOT/build}
export WINEDEBUG=-all
# No Mono or Gecko prompts at the first start of the prefix.
export WINEDLLOVERRIDES="mscoree,mshtml="
VT_XVFB_PID=
VT_WM_PID=

vt_log() { printf '== %s\n' "$*" >&2; }

# Phase timing: vt_phase NAME ends the running phase and starts NAME;
# vt_phase_report prints each phase's time (to standard error).
VT_PHASE=
VT_PHASE_T0=0
VT_PHASE_TIMES=()
vt_phase() {
  if [ -n "$VT_PHASE" ]; then VT_PHASE_TIMES+=("$VT_PHASE $((SECONDS - VT_PHASE_T0))"); fi
  VT_PHASE=$1
  VT_PHASE_T0=$SECONDS
}
vt_phase_report() {
  vt_phase ""
  [ ${#VT_PHASE_TIMES[@]} -gt 0 ] || return 0
  local p total=0
  printf '== time per phase (s):' >&2
  for p in "${VT_PHASE_TIMES[@]}"; do
    printf ' %s %s,' ${p} >&2
    total=$((total + ${p##* }))
  done
  printf ' total %s\n' "$total" >&2
}

vt_install() {
  local missing=
  for c in i686-w64-mingw32-g++-posix i686-w64-mingw32-windres ld.lld wine wineserver cmake ninja Xvfb xauth openbox xdotool cppcheck; do
    command -v "$c" >/dev/null 2>&1 || missing=1
  done
  [ -f /usr/src/googletest/CMakeLists.txt ] || missing=1
  [ -x /usr/lib/wine/wine64 ] || missing=1
  # Wine's own fonts (Marlett draws caption buttons and arrows) are only recommended.
  dpkg -s wine32:i386 g++-mingw-w64-x86-64-posix fonts-wine >/dev/null 2>&1 || missing=1
  [ -z "$missing" ] && return 0
  vt_log "installing the cross compiler, Wine and its fonts, Xvfb, openbox, xdotool, GoogleTest and cppcheck"
  local sudo=
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo dpkg --add-architecture i386
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends \
    wine wine32:i386 wine64 fonts-wine g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix \
    cmake ninja-build lld xvfb xauth openbox xdotool googletest cppcheck >/dev/null
}

# vt_analyse LOG: cppcheck over the project's own code, its tests and benchmarks too (their own
# faults hide real ones); non-zero on any finding, each named in LOG. A finding that is no fault
# is kept out by a comment beside the code that says why: "// cppcheck-suppress <id> ; why".
# One configuration (-D), the project's headers read (-I .), GoogleTest's macros as cppcheck
# knows them: a file whose macros it cannot expand would be skipped whole. The sources are read a
# few of one folder at a time as one unit (findings and suppressions still name their own file
# and line): one by one, reading the same headers again was most of its time. No file's own
# macros or file-scope names reach the next of its unit (scripts/analyse_units.awk).
# VT_ANALYSE_JOBS: its processes (2); its results are kept in the build folder, so that a
# second run reads only what changed.
vt_analyse() {
  local log=$1 cache=$VT_BUILD/cppcheck units=$VT_BUILD/cppcheck-units
  mkdir -p "$cache"
  rm -rf "$units" && mkdir -p "$units" || return 1
  (cd "$VT_ROOT" && find files afx support editor framework ide components tests bench -name '*.cpp' | LC_ALL=C sort |
    awk -v dir="$units" -f scripts/analyse_units.awk) || return 1
  (cd "$VT_ROOT" && cppcheck -q --std=c++17 --enable=warning,portability --inline-suppr --error-exitcode=1 \
    --library=googletest --cppcheck-build-dir="$cache" -j"${VT_ANALYSE_JOBS:-2}" -I . -D_WIN32 -DWIN32 -D_MBCS \
    -DSTRICT -DNOMINMAX '-DSTDMETHODIMP_(type)=type' '-DPREVIEW_NAME="Preview"' -DPREVIEW_MESSAGE=1 \
    "$units") >"$log" 2>&1 || return 1
  # Its exit code misses what the whole-program pass finds (a null handed on from another
  # function): with -q, any line is a finding.
  [ ! -s "$log" ]
}

# The program is 32-bit. Some kernels cannot execute 32-bit code at all (IA-32 emulation
# off: no 32-bit Wine, not even WoW64). There the 32-bit Wine runs under qemu's user mode
# (qemu-user from bookworm-backports: bookworm's own 7.2 takes a minute of CPU to start each
# Wine process) through a binfmt_misc entry of our own, registered for the run and removed at
# its end. VT_ARCH=x86_64 chooses the same sources built for 64-bit Windows under wine64.
VT_BINFMT=/proc/sys/fs/binfmt_misc
VT_BINFMT_NAME=vt-i386
VT_BINFMT_USERS=/run/vt-i386.users
VT_BINFMT_MINE=
VT_QEMU=/usr/bin/qemu-i386
VT_WINESERVERS=()

# True when the kernel itself runs 32-bit x86 code. Our entry exists only where it does not;
# another i386 entry would send Wine's loader through an emulator of its own.
vt_native_i386() {
  [ -e "$VT_BINFMT/$VT_BINFMT_NAME" ] && return 1
  ls "$VT_BINFMT" 2>/dev/null | grep -q i386 && return 1
  /usr/lib/wine/wine --version >/dev/null 2>&1
}

# True when 32-bit code can be run through qemu here: binfmt_misc mounted (or mountable) by root.
vt_can_emulate_i386() {
  [ -e "$VT_BINFMT/$VT_BINFMT_NAME" ] && return 0
  [ "$(id -u)" -eq 0 ] || return 1
  [ -w "$VT_BINFMT/register" ] || mount -t binfmt_misc binfmt_misc "$VT_BINFMT" >/dev/null 2>&1 || return 1
  [ -w "$VT_BINFMT/register" ]
}

vt_arch() {
  if [ -n "${VT_ARCH:-}" ]; then echo "$VT_ARCH"; return; fi
  if vt_native_i386 || vt_can_emulate_i386; then echo i686; else echo x86_64; fi
}

# VT_ARCH left unset: the 64-bit build where 32-bit code would run only under qemu.
vt_prefer_native() {
  if [ -z "${VT_ARCH:-}" ] && ! vt_native_i386; then VT_ARCH=x86_64; fi
}

# The address of the Debian archive this machine's apt already uses for bookworm: the URIs
# line of a deb822 source (sources.list.d/*.sources) whose suites name bookworm, else the
# address of a "deb" line for bookworm in sources.list or sources.list.d/*.list. Nothing here
# names a host of its own: a machine set up to use a mirror keeps using it. VT_APT_DIR stands
# for /etc/apt (the tests give a folder of their own). Fails when there is none.
vt_debian_uri() {
  local dir=${VT_APT_DIR:-/etc/apt} uri= f
  shopt -s nullglob
  local sources=("$dir"/sources.list.d/*.sources) lists=("$dir"/sources.list "$dir"/sources.list.d/*.list)
  shopt -u nullglob
  if [ ${#sources[@]} -gt 0 ]; then
    # Stanzas are separated by blank lines; comments are skipped; keys are case-blind.
    uri=$(awk '
      function flush() { if (!found && deb && bookworm && u != "") { print u; found = 1 } deb = bookworm = 0; u = "" }
      FNR == 1 { flush() }
      /^[ \t]*#/ { next }
      /^[ \t]*$/ { flush(); next }
      { key = tolower($1) }
      key == "types:" { for (i = 2; i <= NF; i++) if ($i == "deb") deb = 1 }
      key == "suites:" { for (i = 2; i <= NF; i++) if ($i == "bookworm") bookworm = 1 }
      key == "uris:" { u = $2 }
      END { flush() }' "${sources[@]}")
  fi
  if [ -z "$uri" ]; then
    for f in "${lists[@]}"; do
      [ -f "$f" ] || continue
      # deb [options] uri suite component...
      uri=$(awk '$1 == "deb" { n = 2; if ($2 ~ /^\[/) { while (n <= NF && $n !~ /\]$/) n++; n++ }
                               if ($(n + 1) == "bookworm") { print $n; exit } }' "$f")
      [ -n "$uri" ] && break
    done
  fi
  [ -n "$uri" ] || return 1
  printf '%s\n' "${uri%/}"
}

# Writes the backports source beside the machine's own Debian source, at its address.
vt_write_backports_source() {
  local list=$1 uri
  uri=$(vt_debian_uri) || { vt_log "no Debian source for bookworm in ${VT_APT_DIR:-/etc/apt}: cannot add its backports"; return 1; }
  printf '%s\n' 'Types: deb' "URIs: $uri" 'Suites: bookworm-backports' \
    'Components: main' 'Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg' >"$list"
}

vt_install_qemu() {
  if [ -x "$VT_QEMU" ] && "$VT_QEMU" --version 2>/dev/null | grep -q 'version \(9\|[1-9][0-9]\)\.'; then
    return 0
  fi
  vt_log "installing qemu-user from bookworm-backports (32-bit Wine on a kernel without 32-bit code)"
  local list=/etc/apt/sources.list.d/vt-bookworm-backports.sources
  if [ ! -f "$list" ]; then
    vt_write_backports_source "$list" || return 1
  fi
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    -t bookworm-backports qemu-user >/dev/null
}

# The entry is machine-wide: each run that uses it leaves its pid in a folder, and the last
# one to end removes it (a subshell's own pid: two subshells of one run may use it at once).
vt_binfmt_lock() { exec 9>"$VT_BINFMT_USERS.lock"; flock 9; }
vt_binfmt_unlock() { flock -u 9; exec 9>&-; }

vt_binfmt_register() {
  mkdir -p "$VT_BINFMT_USERS"
  vt_binfmt_lock
  touch "$VT_BINFMT_USERS/$BASHPID"
  VT_BINFMT_MINE=1
  if [ ! -e "$VT_BINFMT/$VT_BINFMT_NAME" ]; then
    # i386 ELF executables and shared objects; P keeps argv[0] (Wine's loader looks at it),
    # F opens qemu now, so that it is found from any root.
    printf '%s' ":$VT_BINFMT_NAME:M::\\x7fELF\\x01\\x01\\x01\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x02\\x00\\x03\\x00:\\xff\\xff\\xff\\xff\\xff\\xfe\\xfe\\x00\\xff\\xff\\xff\\xff\\xff\\xff\\xff\\xff\\xfe\\xff\\xff\\xff:$VT_QEMU:PF" \
      >"$VT_BINFMT/register"
  fi
  vt_binfmt_unlock
}

vt_binfmt_release() {
  [ -n "$VT_BINFMT_MINE" ] || return 0
  VT_BINFMT_MINE=
  vt_binfmt_lock
  rm -f "$VT_BINFMT_USERS/$BASHPID"
  local f
  for f in "$VT_BINFMT_USERS"/*; do
    [ -e "$f" ] || continue
    kill -0 "${f##*/}" 2>/dev/null || rm -f "$f"
  done
  if [ -z "$(ls -A "$VT_BINFMT_USERS" 2>/dev/null)" ] && [ -e "$VT_BINFMT/$VT_BINFMT_NAME" ]; then
    echo -1 >"$VT_BINFMT/$VT_BINFMT_NAME" 2>/dev/null || true
  fi
  vt_binfmt_unlock
}

# vt_use_arch ARCH BUILD: the Wine of that architecture, with its prefix in BUILD; 32-bit code
# through qemu where the kernel runs none. The native 64-bit server serves a 32-bit prefix
# too, and is far faster than the 32-bit one under qemu.
vt_use_arch() {
  local arch=$1 build
  mkdir -p "$2" && build=$(cd "$2" && pwd) || return 1
  export WINEPREFIX=$build/wineprefix
  VT_EMULATED=
  if [ "$arch" = i686 ]; then
    export WINEARCH=win32; VT_WINE=/usr/lib/wine/wine; VT_WINESERVER=/usr/lib/wine/wineserver32
    if ! vt_native_i386; then
      VT_EMULATED=1
      vt_install_qemu
      vt_can_emulate_i386 || { vt_log "binfmt_misc cannot be used here: 32-bit code cannot run (VT_ARCH=x86_64 runs the 64-bit build)"; return 1; }
      vt_binfmt_register
      VT_WINESERVER=/usr/lib/wine/wineserver64
    fi
  else
    # The loader with address-space randomization off (scripts/wine64 says why),
    # where this machine lets a process set that.
    export WINEARCH=win64; VT_WINE=/usr/lib/wine/wine64; VT_WINESERVER=/usr/lib/wine/wineserver64
    if /usr/bin/setarch -R /bin/true 2>/dev/null; then VT_WINE=$VT_ROOT/scripts/wine64; fi
  fi
  export WINESERVER=$VT_WINESERVER
}

vt_set_arch() {
  VT_ARCH=$(vt_arch)
  vt_use_arch "$VT_ARCH" "$VT_BUILD"
  if [ -n "$VT_EMULATED" ]; then vt_log "32-bit program under $("$VT_QEMU" --version | head -1)"; fi
}

# vt_configure DIR ARCH TESTS(ON|OFF): a build tree, made once.
# A fourth argument names the test folders (a regex) whose tests are built to run; the
# others are not built. A fifth names test folders (a regex) whose tests are not built.
# VT_TESTS_WHOLE=ON|OFF, when set, chooses one ctest test per test executable or per case
# (unset: as the tree was configured, per case in a new tree); VT_CHECKED=1|0 likewise the
# standard library's checked containers (CMakeLists.txt; unchecked in a new tree). VT_TEST_OPT (-O0 when unset)
# is the optimization of the test code.
vt_configure() {
  local dir=$1 arch=$2 tests=$3 run=${4:-} skip=${5:-} defs=() opt=${VT_TEST_OPT:--O0} checked=
  [ -z "${VT_TESTS_WHOLE:-}" ] || defs=(-DVT_TESTS_WHOLE="$VT_TESTS_WHOLE")
  case "${VT_CHECKED:-}" in
    1|ON|on|yes) checked=ON; defs+=(-DVT_CHECKED=ON) ;;
    0|OFF|off|no) checked=OFF; defs+=(-DVT_CHECKED=OFF) ;;
  esac
  if [ -f "$dir/build.ninja" ]; then
    if grep -q "^VT_ARCH:STRING=$arch\$" "$dir/CMakeCache.txt" 2>/dev/null; then
      grep -qxF "VT_RUN_TESTS_IN:STRING=$run" "$dir/CMakeCache.txt" \
        && grep -qxF "VT_SKIP_TESTS_IN:STRING=$skip" "$dir/CMakeCache.txt" \
        && { [ -z "${VT_TESTS_WHOLE:-}" ] || grep -qxF "VT_TESTS_WHOLE:BOOL=$VT_TESTS_WHOLE" "$dir/CMakeCache.txt"; } \
        && { [ -z "$checked" ] || grep -qxF "VT_CHECKED:BOOL=$checked" "$dir/CMakeCache.txt"; } \
        && grep -qxF "VT_TEST_OPT:STRING=$opt" "$dir/CMakeCache.txt" \
        && return 0
    else
      vt_log "$dir was built for another architecture: configuring it for $arch"
      rm -rf "$dir/CMakeCache.txt" "$dir/CMakeFiles" "$dir/wineprefix"
    fi
  fi
  cmake -S "$VT_ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVT_ARCH="$arch" -DVT_TESTS="$tests" -DVT_RUN_TESTS_IN="$run" -DVT_SKIP_TESTS_IN="$skip" -DVT_TEST_OPT="$opt" "${defs[@]}" >/dev/null
}

# vt_build DIR [targets...]: builds the targets (everything when none).
vt_build() {
  local dir=$1; shift
  local t targets=()
  for t in "$@"; do targets+=(--target "$t"); done
  # The scripts start the build folder's keepalive: one built by an older tree never says
  # that the desktop is up, and every start would wait five minutes for it.
  if [ ${#targets[@]} -gt 0 ] && grep -q '^build vt_keepalive: phony' "$dir/build.ninja" 2>/dev/null; then
    targets+=(--target vt_keepalive)
  fi
  # VT_NICE: the build gives way to what runs beside it.
  ${VT_NICE:+nice -n "$VT_NICE"} cmake --build "$dir" "${targets[@]}" -- -j"${VT_JOBS:-$(nproc)}"
}

# Two runs that start at one moment (the 64-bit and 32-bit runs' second desktops) may both find
# a number free: the display is this run's only once the server's lock names its own process;
# the other's server gives up, and its run takes the next number.
vt_start_display() {
  if [ -n "${DISPLAY:-}" ]; then return 0; fi
  local n
  for n in $(seq 91 140); do
    [ -e /tmp/.X$n-lock ] || [ -e /tmp/.X11-unix/X$n ] && continue
    Xvfb :$n -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    VT_XVFB_PID=$!
    local i mine=
    for i in $(seq 1 100); do
      kill -0 "$VT_XVFB_PID" 2>/dev/null || break
      if [ -e /tmp/.X11-unix/X$n ] && [ "$(tr -d ' \n' </tmp/.X$n-lock 2>/dev/null)" = "$VT_XVFB_PID" ]; then
        mine=1
        break
      fi
      sleep 0.1
    done
    if [ -z "$mine" ]; then
      kill "$VT_XVFB_PID" 2>/dev/null || true
      wait "$VT_XVFB_PID" 2>/dev/null || true
      VT_XVFB_PID=
      continue
    fi
    export DISPLAY=:$n
    [ -n "${VT_NO_WM:-}" ] || vt_start_window_manager || return 1
    return 0
  done
  vt_log "could not start Xvfb"
  return 1
}

# The program meets a window manager on our Xvfb, as on a user's desktop: openbox with its
# package's own settings (not the ones of whoever runs the scripts), up before anything shows.
vt_start_window_manager() {
  local ready=/tmp/.vt-wm-ready.$$.${DISPLAY#:} i
  rm -f "$ready"
  openbox --sm-disable --config-file /etc/xdg/openbox/rc.xml --startup "touch $ready" >/dev/null 2>&1 &
  VT_WM_PID=$!
  for i in $(seq 1 100); do
    [ -e "$ready" ] && break
    kill -0 "$VT_WM_PID" 2>/dev/null || break
    sleep 0.1
  done
  rm -f "$ready"
  kill -0 "$VT_WM_PID" 2>/dev/null || { VT_WM_PID=; vt_log "could not start openbox"; return 1; }
}

# The prefix of the Wine chosen (vt_use_arch), made on its first use: Wine's first start.
vt_make_prefix() {
  if [ -f "$WINEPREFIX/system.reg" ] && ! grep -q "^#arch=$WINEARCH" "$WINEPREFIX/system.reg"; then
    rm -rf "$WINEPREFIX"
  fi
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    vt_log "creating the Wine prefix $WINEPREFIX (first start only)"
    # Under qemu a process a Wine process forks can stay stuck before its exec (a lock of the
    # emulator held by another thread at the fork): services.exe then waits for it, and Wine's
    # first start, and a run with it, for ever. The start has a limit (it takes half a minute
    # on two idle cores, under a build beside a minute or two); one that stays is ended, every
    # process of the prefix with it, and made again once.
    local limit
    for limit in 300 900; do
      vt_first_start "$limit" && return 0
      vt_log "Wine's first start in $WINEPREFIX did not end within $limit s: its processes are ended"
      vt_end_prefix "$WINEPREFIX" "$VT_WINESERVER"
      rm -rf "$WINEPREFIX"
    done
    vt_log "could not create the Wine prefix $WINEPREFIX"
    return 1
  fi
}

# vt_first_start LIMIT: Wine's first start in the prefix chosen, ended within LIMIT seconds.
vt_first_start() {
  local end=$((SECONDS + $1))
  timeout "$1" "$VT_WINE" wineboot -i >/dev/null 2>&1
  [ $? -ne 124 ] && [ "$SECONDS" -lt "$end" ] || return 1
  timeout $((end - SECONDS)) "$VT_WINESERVER" -w || return 1
  # A crashing test must fail, not wait on Wine's crash dialog.
  [ "$SECONDS" -lt "$end" ] || return 1
  timeout $((end - SECONDS)) "$VT_WINE" reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
  [ $? -ne 124 ] && [ "$SECONDS" -lt "$end" ] || return 1
  timeout $((end - SECONDS)) "$VT_WINESERVER" -w && [ -f "$WINEPREFIX/system.reg" ]
}

# vt_end_prefix PREFIX WINESERVER: ends the prefix's server and its processes, and any process
# of the prefix the server does not know (a forked process stuck before its exec lives on after
# the server's end).
vt_end_prefix() {
  local prefix=$1 server=$2 p exe
  WINEPREFIX=$prefix "$server" -k >/dev/null 2>&1 || true
  for p in /proc/[0-9]*; do
    exe=$(readlink "$p/exe" 2>/dev/null) || continue
    case "$exe" in */wine*|*/qemu-*) ;; *) continue ;; esac
    tr '\0' '\n' <"$p/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$prefix" && kill -9 "${p#/proc/}" 2>/dev/null
  done
  return 0
}

# vt_make_prefix_apart ARCH DIR: DIR's prefix for ARCH made in a subshell of its own, which ends
# what it started (run it in the background beside a build: it needs nothing the build makes,
# and under qemu a fresh 32-bit prefix took a minute and a half of a two-core run's waiting).
vt_make_prefix_apart() (
  VT_XVFB_PID=
  VT_WM_PID=
  VT_WINESERVERS=()
  VT_BINFMT_MINE=
  trap vt_cleanup EXIT
  vt_use_arch "$1" "$2" || exit 1
  vt_make_prefix
)

vt_start_wine() {
  # Another run's server kept up by its keepalive (bench/compare's, about the script of a
  # benchmark it runs): that run set the prefix up and ends it. The set-up here would wait for
  # the server's end after a registry write (wineserver -w), which never comes while it runs.
  if vt_other_programs vt_keepalive.exe; then return 0; fi
  vt_make_prefix
  vt_window_manager_mode
  vt_install_calc
  vt_install_fonts
  # Keep one server warm for the whole run: each test process starts faster, and
  # no test process spawns a server that would hold ctest's output pipe open.
  # A server already running belongs to another run in this build folder (a test
  # run beside a benchmark, say): it is used and left running at the end.
  if ! "$VT_WINESERVER" -k0 >/dev/null 2>&1; then VT_WINESERVERS+=("$WINEPREFIX|$VT_WINESERVER"); fi
  "$VT_WINESERVER" -p </dev/null >/dev/null 2>&1 || true
  local keepalive=${WINEPREFIX%/wineprefix}/bin/vt_keepalive.exe
  if [ -f "$keepalive" ]; then
    local ready
    ready=$(mktemp "${TMPDIR:-/tmp}/vt_keepalive.XXXXXX")
    "$VT_WINE" "$keepalive" </dev/null >"$ready" 2>/dev/null &
    vt_wait_desktop "$ready" $!
    rm -f "$ready"
  fi
}

# vt_wait_desktop READY PID: until the keepalive (PID) says in the file READY that this server's
# desktop is up. Under emulation its start can take longer than a test's: the first test would
# start the desktop, and the desktop would hold that test's output pipe, and ctest with it,
# open to the end of the run. A desktop process of the prefix seen running is no sign: the
# set-up's last server can have left one on its way out (the 32-bit component tests of a
# fresh clone waited so until their limit).
vt_wait_desktop() {
  local ready=$1 pid=$2 end=$((SECONDS + 300))
  while [ "$SECONDS" -lt "$end" ]; do
    grep -q ready "$ready" 2>/dev/null && return 0
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  vt_log "the desktop process of $WINEPREFIX did not start (the keepalive $([ -e "/proc/$pid" ] && echo "did not say so within five minutes" || echo ended))"
}

# On our own Xvfb the program's windows are managed by the window manager the scripts start
# there, as a user's are (its end-to-end tests meet it so); every other process of the tests
# manages its own windows (Wine's "Managed" "N"): they run many at a time, each setting its
# own focus, which a window manager would hand from one to another. On a display of the
# user's, the window manager manages them all.
vt_window_manager_mode() {
  local want=Y app=Y reg=$WINEPREFIX/user.reg
  [ -n "$VT_XVFB_PID" ] && want=N
  [ -n "$VT_XVFB_PID" ] && [ -z "$VT_WM_PID" ] && app=N
  if ! grep -A3 '^\[Software\\\\Wine\\\\AppDefaults\\\\VeltaneTool.exe\\\\X11 Driver\]' "$reg" 2>/dev/null | grep -q "^\"Managed\"=\"$app\""; then
    "$VT_WINE" reg add 'HKCU\Software\Wine\AppDefaults\VeltaneTool.exe\X11 Driver' /v Managed /t REG_SZ /d $app /f >/dev/null 2>&1 || true
    "$VT_WINESERVER" -w
  fi
  if [ "$want" = N ]; then
    grep -q '^"Managed"="N"' "$reg" 2>/dev/null && return 0
  else
    grep -q '^"Managed"="N"' "$reg" 2>/dev/null || return 0
  fi
  "$VT_WINE" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d "$want" /f >/dev/null 2>&1 || true
  "$VT_WINESERVER" -w
}

# The Tools toolbar's calculator is looked for in the Windows folder; Wine ships none.
vt_install_calc() {
  local win=$WINEPREFIX/drive_c/windows
  local bin=${WINEPREFIX%/wineprefix}/bin
  if [ -f "$bin/calc.exe" ] && [ ! -f "$win/calc.exe" ] && [ ! -f "$win/system32/calc.exe" ]; then
    cp "$bin/calc.exe" "$win/calc.exe"
  fi
}

# The prefix's fonts. This Wine looks for its own fonts only in the prefix's Fonts folder, not
# where its font package puts them: Marlett draws caption buttons, gripper buttons and scroll
# arrows; the source views and the listing ask for "FixedSys" (then "8514fix"), which without
# it become whatever face the system picks. FixedSys is Wine's VGA fixed-pitch face
# (vgafix.fon, 8 x 15), and "8514fix" is made to name the same face.
vt_install_fonts() {
  local fonts=$WINEPREFIX/drive_c/windows/Fonts f
  mkdir -p "$fonts"
  for f in marlett.ttf vgafix.fon; do
    if [ -f "/usr/share/wine/fonts/$f" ] && [ ! -f "$fonts/$f" ]; then cp "/usr/share/wine/fonts/$f" "$fonts/"; fi
  done
  grep -q '^"8514fix"="Fixedsys"' "$WINEPREFIX/system.reg" 2>/dev/null && return 0
  "$VT_WINE" reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes' \
    /v 8514fix /t REG_SZ /d Fixedsys /f >/dev/null 2>&1 || true
  "$VT_WINESERVER" -w
}

# vt_discover_tests DIR JOBS: lists the tests of each test executable that was built since its
# list was made (ctest's discovery step: a Wine start per executable) JOBS at a time; ctest
# would do it one executable after another before the first test starts.
vt_discover_tests() {
  local dir=$1 jobs=$2 inc base list
  find "$dir/${VT_DISCOVER_IN:-tests}" -name '*_include.cmake' 2>/dev/null | while IFS= read -r inc; do
    base=${inc##*/}
    base=${base%%\[*}
    list=${inc%_include.cmake}_tests.cmake
    [ -f "$dir/bin/$base.exe" ] || continue
    if [ "$list" -nt "$dir/bin/$base.exe" ] && [ "$list" -nt "$inc" ]; then continue; fi
    printf '%s\0' "$inc"
  done | xargs -0 -r -P "$jobs" -n 1 sh -c 'cmake -DVT_INCLUDE="$1" -P "$0" >/dev/null' \
    "$VT_ROOT/cmake/discover_tests.cmake" || true
}

# vt_i686_tests DIR: on the 32-bit build in DIR (beside a 64-bit run), the end-to-end and
# component tests and the sample's windowless build, in a 32-bit prefix and on an Xvfb of
# their own (run in a subshell: what it starts, it ends); their ctest lines also go to
# DIR/ctest.log. Non-zero when any failed.
vt_i686_tests() (
  local dir=$1 rc=0 d start=$SECONDS
  VT_XVFB_PID=
  VT_WM_PID=
  VT_WINESERVERS=()
  trap vt_cleanup EXIT
  unset DISPLAY
  vt_start_display || exit 1
  vt_use_arch i686 "$dir" || exit 1
  # The end-to-end tests run on two desktops at once where they are labelled for them
  # (tests/ide/e2e): one after another they were most of the run, waiting on emulation more
  # than computing. The second desktop's prefix is a copy, made before the first's server
  # starts.
  local desk2=
  if grep -q 'e2e_desktop_2' "$dir/tests/ide/e2e/CTestTestfile.cmake" 2>/dev/null; then
    vt_desktop_copy "$dir" 2 && desk2=1
  fi
  vt_start_wine
  vt_log "32-bit: the end-to-end and component tests$([ -n "$VT_EMULATED" ] && echo " under $("$VT_QEMU" --version | head -1)")"
  : >"$dir/ctest.log"
  local desk2_pid= e2e_args=()
  if [ -n "$desk2" ]; then
    vt_desktop_tests "$dir" 2 --test-dir "$dir/tests/ide/e2e" -L '^e2e_desktop_2$' -j1 --timeout 300 \
      --output-on-failure --repeat until-pass:2 >"$dir/ctest-desktop2.log" 2>&1 &
    desk2_pid=$!
    e2e_args=(-L '^e2e_desktop_1$')
  fi
  VT_DISCOVER_IN=tests/components vt_discover_tests "$dir" 2
  # The project manager's long seeded runs (garbled files, a save ended at many moments) read
  # and write as on 64-bit, where the checked build runs them: here they were minutes of
  # emulation that found nothing the 64-bit run does not.
  ctest --test-dir "$dir/tests/components" -E '^(components_projectmgrfuzz|components_projectsave)$|^(ProjectMgrFuzz|ProjectSave)\.' \
    -j2 --timeout 300 --output-on-failure --repeat until-pass:2 | tee -a "$dir/ctest.log" || rc=1
  VT_DISCOVER_IN=tests/ide/e2e vt_discover_tests "$dir" 2
  ctest --test-dir "$dir/tests/ide/e2e" "${e2e_args[@]}" -j2 --timeout 300 --output-on-failure --repeat until-pass:2 \
    | tee -a "$dir/ctest.log" || rc=1
  if [ -n "$desk2_pid" ]; then
    wait "$desk2_pid" || rc=1
    vt_log "32-bit: the second desktop's end-to-end tests"
    tee -a "$dir/ctest.log" <"$dir/ctest-desktop2.log"
    rm -rf "$dir/desktop2"
  fi
  vt_log "32-bit: the sample built windowless"
  ( cd "$dir/bin" && rm -f ZideMsg.txt && "$VT_WINE" VeltaneTool.exe 'sample\Sample.wbi' /hide /build ) || {
    vt_log "32-bit: the windowless build of the sample failed"; rc=1; }
  vt_log "32-bit: took $((SECONDS - start)) s"
  exit $rc
)

# vt_desktop_copy DIR N: a copy of DIR's prefix (DIR/desktopN/wineprefix) for a desktop of its
# own, made before the prefix's server starts.
vt_desktop_copy() {
  local dir=$1 n=$2
  rm -rf "$dir/desktop$n"
  mkdir -p "$dir/desktop$n" && cp -a "$dir/wineprefix" "$dir/desktop$n/wineprefix" && ln -s ../bin "$dir/desktop$n/bin"
}

# vt_desktop_tests DIR N CTEST-ARGS...: ctest with those arguments on an Xvfb and window manager
# of their own, with the prefix DIR/desktopN/wineprefix (vt_desktop_copy) and its own server
# (run in a subshell: what it starts, it ends). Tests that use real input or the prefix's shared
# names run so beside others that would disturb them.
# ctest keeps its logs (Testing/Temporary) in the folder of its tests, which another ctest runs
# beside: this one's tests are reached from DIR/desktopN, where its logs go.
vt_desktop_tests() (
  local dir=$1 n=$2 args=() tests
  shift 2
  while [ $# -gt 0 ]; do
    if [ "$1" = --test-dir ] && [ $# -gt 1 ]; then
      tests=$(cd "$2" && pwd) || exit 1
      mkdir -p "$dir/desktop$n" && printf 'subdirs("%s")\n' "$tests" >"$dir/desktop$n/CTestTestfile.cmake" || exit 1
      args+=(--test-dir "$dir/desktop$n")
      shift 2
      continue
    fi
    args+=("$1")
    shift
  done
  VT_XVFB_PID=
  VT_WM_PID=
  VT_WINESERVERS=()
  VT_BINFMT_MINE=
  trap vt_cleanup EXIT
  unset DISPLAY
  vt_start_display || exit 1
  export WINEPREFIX=$dir/desktop$n/wineprefix
  vt_start_wine
  ctest "${args[@]}"
)

# vt_retried_tests LOG: the tests of a ctest log (run with --repeat until-pass) that failed a
# try and passed a later one, on one line.
vt_retried_tests() {
  awk '
    match($0, /Test +#[0-9]+: [^ ]+ \.+/) {
      split(substr($0, RSTART, RLENGTH), f, " ")
      name = f[3]
      result = substr($0, RSTART + RLENGTH)
      sub(/^ +/, "", result)
      if (result ~ /^Passed/) { if (name in failed) retried[name] = 1 }
      else failed[name] = 1
    }
    END { for (n in retried) printf "%s%s", (k++ ? " " : ""), n }
  ' "$1" 2>/dev/null
}

# vt_other_programs NAME: true while a process of that program runs in this run's Wine prefix.
vt_other_programs() {
  local p
  for p in $(pgrep -f "$1" 2>/dev/null); do
    [ "$p" = "$$" ] && continue
    # A process ended since pgrep is no message: the redirection fails before tr runs.
    tr '\0' '\n' 2>/dev/null <"/proc/$p/environ" | grep -qxF "WINEPREFIX=$WINEPREFIX" && return 0
  done
  return 1
}

vt_cleanup() {
  local s
  for s in "${VT_WINESERVERS[@]}"; do
    vt_end_prefix "${s%%|*}" "${s#*|}"
  done
  VT_WINESERVERS=()
  vt_binfmt_release
  if [ -n "$VT_WM_PID" ]; then
    kill "$VT_WM_PID" 2>/dev/null || true
    wait "$VT_WM_PID" 2>/dev/null || true
    VT_WM_PID=
  fi
  if [ -n "$VT_XVFB_PID" ]; then
    kill "$VT_XVFB_PID" 2>/dev/null || true
    wait "$VT_XVFB_PID" 2>/dev/null || true
  fi
}
