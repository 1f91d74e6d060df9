#!/usr/bin/env bash
# Start-up time of the program under Wine on a virtual X server (the 64-bit
# build where this machine cannot execute 32-bit code, see wine_build in
# scripts/lib.sh): from the
# process start to its view window, to the first painted screen, and to its
# end after the window is closed (bench/startbench_win.cpp), once with no
# argument (the intro text) and once on the kernel corpus's .c and .h files
# (bench/corpus.sh), whose load lies between the window and the first paint.
# The corpus's aux.c and aux.h are left out: under Windows names "aux" is a
# device, and Wine opens the serial port for them, whose read never ends.
#
# Usage: bench/start-under-wine.sh [RUNS]   (default 3)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
. scripts/lib.sh
runs=${1:-3}
wine_build
tree=$wine_tree
echo "under Wine: the $wine_arch build ($tree)"
configure_windows "$tree" "$wine_arch"
cmake --build "$tree" -j3 --target velmora startbench_win >/dev/null
corpus=$(bash bench/corpus.sh)
winpath() { local p; p=$(realpath "$1"); printf 'Z:%s' "${p//\//\\}"; }
exe=$(winpath "$tree/velmora.exe")
bench=$tree/bench/startbench_win.exe
# The corpus is larger than the default load limit, which would ask first.
export VELM_CONFIG=maxload:4000
xvfb-run -a -s "-screen 0 1280x1024x24" cmake/wine-run.sh "$wine_loader" "$bench" "$exe" "$runs"
# The corpus: the headless run waits until the program and its Wine server go
# idle after the load (whole seconds); the program's own load time is in the
# screenshot's message log ("loaded ... msec").
shot="$top/$tree/velmora-corpus-screen.png"
VELM_RUN_EXE="$tree/velmora.exe" VELM_RUN_WINE=$wine_loader VELM_RUN_SHOT="$shot" \
  xvfb-run -a -s "-screen 0 1280x1024x24" bash scripts/run-headless.sh "$(winpath "$corpus")" .c .h '!aux.c' '!aux.h'
