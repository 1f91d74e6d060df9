# Shared by the set-up, run and test scripts.

# True when this machine can execute 32-bit x86 code (some virtual machines
# cannot); then Wine runs the 32-bit program, otherwise its 64-bit build.
can_run_32bit() {
  [ -x /usr/lib/wine/wine ] && /usr/lib/wine/wine --version >/dev/null 2>&1
}

# configure_windows DIR ARCH (i686 or x86_64) [cmake args...]
configure_windows() {
  local dir=$1 arch=$2; shift 2
  local wine=win32
  [ "$arch" = x86_64 ] && wine=win64
  cmake -S "$top" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-$arch.cmake" \
    -DVELM_DEPS_PREFIX="$top/.cache/mingw-deps-$arch" \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$top/cmake/wine-run.sh;$wine" "$@" >/dev/null
}
