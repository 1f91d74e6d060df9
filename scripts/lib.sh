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
