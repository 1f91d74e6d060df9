#!/usr/bin/env bash
# Runs a Windows binary under Wine: wine-run.sh win32|win64 PROGRAM [ARGS...].
# win32 uses the 32-bit prefix and loader, win64 the 64-bit ones.
top=$(cd "$(dirname "$0")/.." && pwd)
arch=$1; shift
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
if [ "$arch" = win64 ]; then
  export WINEPREFIX="$top/build/wine-prefix64"
  exec /usr/lib/wine/wine64 "$@"
fi
export WINEPREFIX="$top/build/wine-prefix"
export WINEARCH=win32
exec wine "$@"
