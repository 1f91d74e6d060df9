#!/usr/bin/env bash
# Makes a fresh Debian 12 machine (as root) ready to build and test every tree:
# Debian packages, libpng and libjpeg-turbo cross-built for MinGW from Debian's
# source packages into the git-ignored cache (.cache/mingw-deps-ARCH; nothing
# is installed into the source tree), and a Wine prefix inside the build
# folder. Every step checks first, so a second run costs a few seconds.
#
# It prints one line per step with the step's duration; the output of the
# package manager and of the library builds goes to build/setup.log.
# "setup.sh run" words its lines for starting the program, not for the tests.
set -euo pipefail

top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/scripts/lib.sh"
cache="$top/.cache"
purpose=${1:-test}
mkdir -p "$top/build"
logfile="$top/build/setup.log"
# Each run appends under a dated header: the run command's set-up keeps what
# the test command's set-up wrote before it.
printf '\n######## set-up (%s) started %s\n' "$purpose" "$(date '+%Y-%m-%d %H:%M:%S')" >> "$logfile"

log() { printf '[setup] %s\n' "$*"; }

# step TEXT COMMAND...: runs COMMAND with its output in the log and prints
# TEXT with the time it took; a step that takes longer says every 10 s how
# far it is (with_progress); on failure shows the end of the log.
strict() { ( set -e; "$@" ); }
step() {
  local text=$1 t0=$SECONDS; shift
  printf '[setup] %s ...' "$text"
  printf '\n==== %s\n' "$text" >> "$logfile"
  # Not as a condition: set -e must hold inside the step's own functions.
  local rc=0
  set +e
  progress_newline=1 with_progress '[setup]' "$logfile" strict "$@"
  rc=$?
  set -e
  [ "$progress_lines" = 0 ] || printf '[setup] %s:' "$text"
  if [ $rc = 0 ]; then
    printf ' %ss\n' $(( SECONDS - t0 ))
  else
    printf ' failed after %ss; the last lines of %s:\n' $(( SECONDS - t0 )) "$logfile"
    tail -n 30 "$logfile" | sed 's/^/    /'
    exit 1
  fi
}
log "package manager and build output: $logfile (appended)"

# ---- Debian packages ------------------------------------------------------
# In groups, each installed as a step of its own, so the set-up says what it
# is installing while it installs.
group_names=("build tools and GoogleTest" "MinGW-w64 cross compilers" "Wine and the virtual X server"
             "picture libraries" "32-bit compilers, libraries and qemu" "screenshot and input tools")
group_packages=("cmake make g++ clang libclang-rt-14-dev pkg-config dpkg-dev googletest"
                "g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix binutils-mingw-w64-i686 g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 libz-mingw-w64-dev"
                "wine wine32:i386 wine64 xvfb xauth"
                "libpng-dev libjpeg62-turbo-dev zlib1g-dev"
                "g++-multilib qemu-user libpng-dev:i386 libjpeg62-turbo-dev:i386 zlib1g-dev:i386"
                "imagemagick xdotool")
packages=()
for g in "${group_packages[@]}"; do
  # shellcheck disable=SC2206
  packages+=($g)
done

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

need_update=0
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  dpkg --add-architecture i386
  need_update=1
fi
# Source packages are needed for the MinGW builds of libpng and libjpeg-turbo.
for f in /etc/apt/sources.list.d/*.sources; do
  [ -f "$f" ] || continue
  if grep -q '^Types: deb$' "$f"; then
    sed -i 's/^Types: deb$/Types: deb deb-src/' "$f"
    need_update=1
  fi
done
if [ -f /etc/apt/sources.list ] && grep -q '^deb ' /etc/apt/sources.list \
   && ! grep -q '^deb-src ' /etc/apt/sources.list; then
  sed -n 's/^deb /deb-src /p' /etc/apt/sources.list >> /etc/apt/sources.list
  need_update=1
fi
if [ ! -f "$cache/mingw-deps-i686/lib/libpng.a" ] && ! ls /var/lib/apt/lists/*Sources >/dev/null 2>&1; then
  need_update=1
fi

if [ ${#missing[@]} -gt 0 ] || [ $need_update = 1 ]; then
  step "reading the package lists (apt-get update)" apt-get update
fi
if [ ${#missing[@]} -gt 0 ]; then
  for i in "${!group_names[@]}"; do
    wanted=()
    for p in ${group_packages[$i]}; do
      case " ${missing[*]} " in *" $p "*) wanted+=("$p") ;; esac
    done
    [ ${#wanted[@]} -gt 0 ] || continue
    # The status lines (pmstatus:...) tell with_progress how far it is.
    step "installing ${group_names[$i]} (${#wanted[@]} packages: ${wanted[*]})" \
      env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends \
        -o APT::Status-Fd=1 "${wanted[@]}"
  done
else
  log "Debian packages: all ${#packages[@]} installed"
fi

# ---- libpng and libjpeg-turbo for MinGW (static) --------------------------
jobs=$(nproc)
mkdir -p "$cache/src"

fetch_source() {  # fetch_source PACKAGE -> prints the unpacked folder
  local pkg=$1 dir
  dir=$(ls -d "$cache/src/$pkg"-*/ 2>/dev/null | head -n 1 || true)
  if [ -z "$dir" ]; then
    # The newest listed version is not always on the mirror: try each in
    # turn, and say in plain words when one was missing and which was taken,
    # so that the package manager's "Failed to fetch" above it alarms no one.
    # (The sandbox option keeps apt from warning that root downloads into a
    # folder of root's.)
    local v missing_version=""
    for v in $(apt-cache showsrc "$pkg" | sed -n 's/^Version: //p' | sort -rV); do
      if (cd "$cache/src" && apt-get -o APT::Sandbox::User=root source "$pkg=$v" >&2); then
        [ -z "$missing_version" ] ||
          echo "source package $pkg $missing_version was not found on the mirror (the error above); using $pkg $v instead" >&2
        break
      fi
      missing_version=$v
      rm -f "$cache/src/$pkg"_*
    done
    dir=$(ls -d "$cache/src/$pkg"-*/ | head -n 1)
  fi
  printf '%s' "${dir%/}"
}

build_jpeg() {  # build_jpeg ARCH DEPS: the static library and its four headers
  local arch=$1 deps=$2 src
  src=$(fetch_source libjpeg-turbo)
  rm -rf "$cache/build-jpeg-$arch"
  cmake -S "$src" -B "$cache/build-jpeg-$arch" -DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-$arch.cmake" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$deps" \
        -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_JPEG8=OFF -DWITH_SIMD=OFF
  cmake --build "$cache/build-jpeg-$arch" -j"$jobs" --target jpeg-static
  # Copied, not installed: the install step would also write its CMake
  # package and pkg-config files, which nothing here reads.
  mkdir -p "$deps/lib" "$deps/include"
  cp "$cache/build-jpeg-$arch/libjpeg.a" "$deps/lib/libjpeg.a"
  cp "$cache/build-jpeg-$arch/jconfig.h" "$src/jpeglib.h" "$src/jmorecfg.h" "$src/jerror.h" "$deps/include/"
}

build_png() {  # build_png ARCH DEPS: installed into DEPS (inside the cache)
  local arch=$1 deps=$2 src
  src=$(fetch_source libpng1.6)
  rm -rf "$cache/build-png-$arch"
  cmake -S "$src" -B "$cache/build-png-$arch" -DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-$arch.cmake" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$deps" -DCMAKE_INSTALL_LIBDIR="$deps/lib" \
        -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF
  cmake --build "$cache/build-png-$arch" -j"$jobs"
  cmake --install "$cache/build-png-$arch"
  [ -f "$deps/lib/libpng.a" ] || cp "$deps"/lib/libpng16*.a "$deps/lib/libpng.a"
}

build_deps() {  # build_deps ARCH: both libraries into .cache/mingw-deps-ARCH
  local arch=$1 deps="$cache/mingw-deps-$1"
  if [ -f "$deps/lib/libjpeg.a" ]; then
    log "libjpeg-turbo for $arch: built before"
  else
    step "cross-building libjpeg-turbo for $arch" build_jpeg "$arch" "$deps"
  fi
  if [ -f "$deps/lib/libpng.a" ]; then
    log "libpng for $arch: built before"
  else
    step "cross-building libpng for $arch" build_png "$arch" "$deps"
  fi
}
# Only the libraries a tree of this machine links: the test command builds
# the 32-bit program everywhere, and the 64-bit tree only where Wine runs
# that one; the run command builds the one program it starts.
if [ "$purpose" = run ]; then
  wine_build
  build_deps "$wine_arch"
else
  build_deps i686
  if ! can_run_32bit || [ "${VELM_WINE_ARCH:-}" = x86_64 ]; then
    build_deps x86_64
  else
    log "libjpeg-turbo and libpng for x86_64: not needed (Wine runs the 32-bit program here)"
  fi
fi

# ---- Wine prefixes ----------------------------------------------------------
# 32-bit where this machine can run 32-bit code, else 64-bit for the tests.
# A prefix that wineboot left unfinished is removed, so that the next run
# makes it anew instead of taking it as made.
wineboot_prefix() {  # wineboot_prefix DIR LOADER WINEARCH
  local dir=$1 loader=$2 arch=$3
  mkdir -p "$(dirname "$dir")"
  rm -rf "$dir"
  # Where the kernel cannot execute 32-bit code, wineboot of a 64-bit prefix
  # fails on its 32-bit half and may say so in its exit code: the prefix the
  # 64-bit programs need is there all the same, and its registry tells.
  local rc=0
  WINEPREFIX="$dir" WINEARCH=$arch WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" \
    "$loader" wineboot -i || rc=$?
  WINEPREFIX="$dir" wineserver -w
  if [ ! -f "$dir/system.reg" ]; then
    echo "wineboot (exit code $rc) did not make the prefix $dir: it has no registry"
    rm -rf "$dir"
    return 1
  fi
  [ $rc = 0 ] || echo "wineboot ended with exit code $rc, but the prefix $dir is there"
}
make_prefix() {  # make_prefix DIR LOADER WINEARCH
  local dir=$1
  if [ -f "$dir/system.reg" ]; then
    log "Wine prefix $(basename "$dir"): made before"
  else
    step "creating the Wine prefix $(basename "$dir")" wineboot_prefix "$dir" "$2" "$3"
  fi
}
if can_run_32bit; then
  make_prefix "$top/build/wine-prefix" wine win32
else
  if [ "$purpose" = run ]; then
    log "this machine cannot execute 32-bit code: the program runs as its 64-bit build under wine64"
  else
    log "this machine cannot execute 32-bit code: the Windows tests run as 64-bit builds under wine64"
  fi
  make_prefix "$top/build/wine-prefix64" /usr/lib/wine/wine64 win64
fi
if [ "$purpose" = run ]; then
  log "ready to build and start the program ($(( SECONDS ))s)"
else
  log "ready to build and test every tree ($(( SECONDS ))s)"
fi
