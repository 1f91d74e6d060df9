# Shared by the set-up, run and test scripts.

# True when this machine can execute 32-bit x86 code (some virtual machines
# cannot); then Wine runs the 32-bit program, otherwise its 64-bit build.
can_run_32bit() {
  [ -x /usr/lib/wine/wine ] && /usr/lib/wine/wine --version >/dev/null 2>&1
}

# wine_build: the Windows build that runs under Wine on this machine, as
# wine_arch (i686 or x86_64), wine_tree (its build folder) and wine_loader
# (win32 or win64, for cmake/wine-run.sh). The 32-bit program where this
# machine can execute 32-bit code, else the 64-bit build of the same sources;
# VELM_WINE_ARCH=i686 or x86_64 chooses one.
wine_build() {
  local arch=${VELM_WINE_ARCH:-}
  if [ -z "$arch" ]; then
    arch=i686
    can_run_32bit || arch=x86_64
  fi
  case $arch in
    i686) wine_arch=i686 wine_tree=build/windows wine_loader=win32 ;;
    x86_64) wine_arch=x86_64 wine_tree=build/windows64 wine_loader=win64 ;;
    *) echo "VELM_WINE_ARCH must be i686 or x86_64, not $arch" >&2; return 2 ;;
  esac
}

# configure_windows DIR ARCH (i686 or x86_64) [cmake args...]: a Release
# tree, as the program ships.
configure_windows() {
  local dir=$1 arch=$2; shift 2
  local wine=win32
  [ "$arch" = x86_64 ] && wine=win64
  cmake -S "$top" -B "$dir" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-$arch.cmake" \
    -DVELM_DEPS_PREFIX="$top/.cache/mingw-deps-$arch" \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$top/cmake/wine-run.sh;$wine" "$@" >/dev/null
}

# True when this machine executes 32-bit x86 Linux programs itself; otherwise
# the native 32-bit tree's tests run under qemu-i386.
can_exec_i386() {
  local probe="$top/build/i386-probe"
  mkdir -p "$top/build"
  [ -x "$probe" ] || printf 'int main(void) { return 0; }\n' | gcc -m32 -x c - -o "$probe" 2>/dev/null || return 1
  "$probe" 2>/dev/null
}

# count_tests TREE: the number of GoogleTest tests in the tree's test
# programs, as they list them (through the tree's emulator, if any).
count_tests() {
  local tree=$1 emulator total=0 t n
  emulator=$(sed -n 's/^CMAKE_CROSSCOMPILING_EMULATOR:[A-Z]*=//p' "$tree/CMakeCache.txt" | tr ';' ' ')
  for t in "$tree"/tests/test_*; do
    [ -x "$t" ] || continue
    n=$($emulator "$t" --gtest_list_tests | grep -c '^  ')
    total=$(( total + n ))
  done
  echo "$total"
}

# progress_of LOG [FROM]: one short word on how far the command writing LOG
# is, read from what LOG holds past byte FROM: the package manager's
# percentage and action (from its status lines), or the build's percentage or
# target count; empty when that part of the log tells nothing.
progress_of() {
  local log=$1 from=${2:-0} line
  [ -f "$log" ] || return 0
  line=$(tail -c +$(( from + 1 )) "$log" | tail -c 20000 | grep -a -E '^(pmstatus|dlstatus):|^\[ *[0-9]+%\]|^\[[0-9]+/[0-9]+\]' | tail -n 1 || true)
  case $line in
    pmstatus:*|dlstatus:*)
      # pmstatus:PACKAGE:PERCENT:ACTION, from apt-get's status descriptor.
      local kind=${line%%:*} rest=${line#*:} pkg pct what
      pkg=${rest%%:*} rest=${rest#*:}
      pct=${rest%%:*} what=${rest#*:}
      pct=${pct%%.*}
      if [ "$kind" = dlstatus ]; then
        printf 'downloading, %s%%' "$pct"
      else
        printf '%s%%, %s' "$pct" "${what:-$pkg}"
      fi ;;
    \[*%\]*)
      printf 'built %s' "$(printf '%s' "$line" | sed -E 's/^\[ *([0-9]+%)\].*/\1/')" ;;
    \[*/*\]*)
      printf 'built %s targets' "$(printf '%s' "$line" | sed -E 's/^\[([0-9]+\/[0-9]+)\].*/\1/')" ;;
  esac
}

# with_progress PREFIX LOG COMMAND...: runs COMMAND (its output appended to
# LOG) and, while it runs longer than 10 s, prints a line every 10 s with
# PREFIX, the seconds so far and what progress_of reads from LOG, so that no
# long step is silent. Sets progress_lines to the number of lines it printed;
# with progress_newline=1 it ends the caller's open line before its first.
# Returns COMMAND's exit code.
progress_lines=0
with_progress() {
  local prefix=$1 log=$2 t0=$SECONDS pid rc=0 next=10 from=0; shift 2
  progress_lines=0
  [ -f "$log" ] && from=$(stat -c %s "$log")
  "$@" >> "$log" 2>&1 &
  pid=$!
  while kill -0 "$pid" 2>/dev/null; do
    sleep 1
    if [ $(( SECONDS - t0 )) -ge $next ] && kill -0 "$pid" 2>/dev/null; then
      local how; how=$(progress_of "$log" "$from")
      [ "$progress_lines" = 0 ] && [ "${progress_newline:-0}" = 1 ] && printf '\n'
      printf '%s   ... %ss%s\n' "$prefix" $(( SECONDS - t0 )) "${how:+, $how}"
      progress_lines=$(( progress_lines + 1 ))
      next=$(( next + 10 ))
    fi
  done
  wait "$pid" || rc=$?
  return $rc
}
