#!/usr/bin/env bash
# Builds the Windows program and starts it under Wine. Extra arguments go to
# the program (folders, files, options); a folder or file that exists here
# is handed on under its Wine name (Z:\...). On a machine that cannot execute
# 32-bit code the 64-bit build of the same sources is started instead.
# A failing build shows its errors and starts nothing.
#
# Without a display (no DISPLAY), the program runs on a virtual X server: the
# script waits until it has loaded and painted, saves a screenshot of the
# screen into the build folder, says where it is, and ends the program.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
. scripts/lib.sh
bash scripts/setup.sh run
wine_build
arch=$wine_arch tree=$wine_tree wine=$wine_loader
# Each run keeps its own build log, Wine log and screenshot, named after the
# time it started.
stamp=$(date '+%Y%m%d-%H%M%S')
buildlog="$tree/run-$stamp-build.log"
echo "[run] building the program in $tree (the build's output: $buildlog)"
configure_windows "$tree" "$arch"
: > "$buildlog"
t0=$SECONDS
if ! with_progress '[run]' "$buildlog" cmake --build "$tree" -j"$(nproc)" --target velmora; then
  grep -E -A3 'error|Error' "$buildlog" >&2 || cat "$buildlog" >&2
  echo "[run] the program did not build (the whole output is in $buildlog)" >&2
  exit 1
fi
echo "[run] built in $(( SECONDS - t0 ))s"
exe="$tree/velmora.exe"

# The arguments as the program sees them under Wine.
args=()
for arg in "$@"; do
  if [ -e "$arg" ]; then
    path=$(realpath "$arg")
    args+=("Z:${path//\//\\}")
  else
    args+=("$arg")
  fi
done

if [ -n "${DISPLAY:-}" ]; then
  echo "[run] starting $exe"
  exec "$top/cmake/wine-run.sh" "$wine" "$exe" "${args[@]}"
fi

shot="$top/$tree/run-$stamp-screen.png"
echo "[run] no display: starting $exe on a virtual X server"
echo "[run] what Wine prints goes to $top/$tree/run-$stamp-stderr.log"
export VELM_RUN_EXE="$exe" VELM_RUN_WINE="$wine" VELM_RUN_SHOT="$shot" VELM_RUN_ERRORS="$top/$tree/run-$stamp-stderr.log"
xvfb-run -a -s "-screen 0 1280x1024x24" bash "$top/scripts/run-headless.sh" "${args[@]}"
