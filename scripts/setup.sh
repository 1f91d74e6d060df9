#!/usr/bin/env bash
# Makes a fresh Debian 12 machine (as root) ready to build and test both trees:
# Debian packages, libpng and libjpeg-turbo cross-built for MinGW from Debian's
# source packages into a git-ignored cache, and a 32-bit Wine prefix inside the
# build folder. Every step checks first, so a second run costs a few seconds.
set -euo pipefail

top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/scripts/lib.sh"
cache="$top/.cache"

log() { printf '[setup] %s\n' "$*"; }

# ---- Debian packages ------------------------------------------------------
packages=(cmake make g++ clang libclang-rt-14-dev pkg-config dpkg-dev
          g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix binutils-mingw-w64-i686
          g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
          wine wine32:i386 wine64 xvfb xauth
          libpng-dev libjpeg62-turbo-dev zlib1g-dev libz-mingw-w64-dev googletest
          imagemagick xdotool)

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
  log "apt-get update"
  apt-get update -qq
fi
if [ ${#missing[@]} -gt 0 ]; then
  log "installing: ${missing[*]}"
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# ---- libpng and libjpeg-turbo for MinGW (static) --------------------------
jobs=$(nproc)
mkdir -p "$cache/src"

fetch_source() {  # fetch_source PACKAGE -> prints the unpacked folder
  local pkg=$1 dir
  dir=$(ls -d "$cache/src/$pkg"-*/ 2>/dev/null | head -n 1 || true)
  if [ -z "$dir" ]; then
    # The newest listed version is not always on the mirror: try each in turn.
    local v
    for v in $(apt-cache showsrc "$pkg" | sed -n 's/^Version: //p' | sort -rV); do
      (cd "$cache/src" && apt-get source -qq "$pkg=$v" >/dev/null 2>&1) && break
      rm -f "$cache/src/$pkg"_*
    done
    dir=$(ls -d "$cache/src/$pkg"-*/ | head -n 1)
  fi
  printf '%s' "${dir%/}"
}

build_deps() {  # build_deps ARCH: both libraries into .cache/mingw-deps-ARCH
  local arch=$1
  local deps="$cache/mingw-deps-$arch" toolchain="$top/cmake/mingw-$arch.cmake" src
  if [ ! -f "$deps/lib/libjpeg.a" ]; then
    log "building libjpeg-turbo for $arch"
    src=$(fetch_source libjpeg-turbo)
    rm -rf "$cache/build-jpeg-$arch"
    cmake -S "$src" -B "$cache/build-jpeg-$arch" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
          -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$deps" \
          -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_JPEG8=OFF \
          -DWITH_SIMD=OFF >/dev/null
    cmake --build "$cache/build-jpeg-$arch" -j"$jobs" --target jpeg-static >/dev/null
    mkdir -p "$deps/lib" "$deps/include"
    cp "$cache/build-jpeg-$arch/libjpeg.a" "$deps/lib/libjpeg.a"
    cp "$cache/build-jpeg-$arch/jconfig.h" "$src/jpeglib.h" "$src/jmorecfg.h" "$src/jerror.h" "$deps/include/"
  fi
  if [ ! -f "$deps/lib/libpng.a" ]; then
    log "building libpng for $arch"
    src=$(fetch_source libpng1.6)
    rm -rf "$cache/build-png-$arch"
    cmake -S "$src" -B "$cache/build-png-$arch" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
          -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$deps" \
          -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
          -DCMAKE_INSTALL_LIBDIR=lib >/dev/null
    cmake --build "$cache/build-png-$arch" -j"$jobs" >/dev/null
    cmake --install "$cache/build-png-$arch" >/dev/null
    [ -f "$deps/lib/libpng.a" ] || cp "$deps"/lib/libpng16*.a "$deps/lib/libpng.a"
  fi
}
build_deps i686
build_deps x86_64

# ---- Wine prefixes ----------------------------------------------------------
# 32-bit where this machine can run 32-bit code, else 64-bit for the tests.
make_prefix() {  # make_prefix DIR LOADER [WINEARCH]
  local dir=$1 loader=$2 arch=${3:-}
  [ -f "$dir/system.reg" ] && return 0
  log "creating the Wine prefix $(basename "$dir")"
  mkdir -p "$(dirname "$dir")"
  WINEPREFIX="$dir" WINEARCH=$arch WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" \
    "$loader" wineboot -i >/dev/null 2>&1 || true
  WINEPREFIX="$dir" wineserver -w 2>/dev/null || true
}
if can_run_32bit; then
  make_prefix "$top/build/wine-prefix" wine win32
else
  log "this machine cannot execute 32-bit code: Windows tests run as 64-bit builds under wine64"
  make_prefix "$top/build/wine-prefix64" /usr/lib/wine/wine64
fi
log "ready"
