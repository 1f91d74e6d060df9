#!/usr/bin/env bash
# Builds the Windows program and starts it under Wine. Extra arguments go to
# the program (folders, files, options). On a machine that cannot execute
# 32-bit code the 64-bit build of the same sources is started instead.
# A failing build shows its errors and starts nothing.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
. scripts/lib.sh
bash scripts/setup.sh run
arch=i686 tree=build/windows wine=win32
if ! can_run_32bit; then
  arch=x86_64 tree=build/windows64 wine=win64
fi
if [ ! -f app/main_win.cpp ]; then
  echo "velmora.exe does not exist yet: the program's start-up is not built." >&2
  exit 1
fi
echo "[run] building the program in $tree"
configure_windows "$tree" "$arch"
buildlog="$tree/run-build.log"
if ! cmake --build "$tree" -j"$(nproc)" --target velmora > "$buildlog" 2>&1; then
  grep -E -A3 'error|Error' "$buildlog" >&2 || cat "$buildlog" >&2
  echo "[run] the program did not build (the whole output is in $buildlog)" >&2
  exit 1
fi
exe="$tree/velmora.exe"
echo "[run] starting $exe"
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$top/cmake/wine-run.sh" "$wine" "$exe" "$@"
fi
exec "$top/cmake/wine-run.sh" "$wine" "$exe" "$@"
