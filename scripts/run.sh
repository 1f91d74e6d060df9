#!/usr/bin/env bash
# Builds the Windows program and starts it under Wine. Extra arguments go to
# the program (folders, files, options). On a machine that cannot execute
# 32-bit code the 64-bit build of the same sources is started instead.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
. scripts/lib.sh
bash scripts/setup.sh
arch=i686 tree=build/windows wine=win32
if ! can_run_32bit; then
  arch=x86_64 tree=build/windows64 wine=win64
fi
configure_windows "$tree" "$arch"
cmake --build "$tree" -j"$(nproc)" --target velmora >/dev/null 2>&1 || true
exe="$tree/velmora.exe"
if [ ! -f "$exe" ]; then
  echo "velmora.exe does not exist yet: the program's start-up is not built." >&2
  exit 1
fi
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$top/cmake/wine-run.sh" "$wine" "$exe" "$@"
fi
exec "$top/cmake/wine-run.sh" "$wine" "$exe" "$@"
