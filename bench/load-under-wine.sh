#!/usr/bin/env bash
# Times, in one run on the same warm page cache, the Open of a folder by
# the Windows build under Wine (bench/loadbench.cpp of the Windows tree; the
# 64-bit one where this machine cannot execute 32-bit code, see wine_build
# in scripts/lib.sh),
# the Wine floor beside it (bench/winfloorbench_win.cpp: the same files
# opened, read whole and closed with the readers' calls, nothing else, on
# one thread and on all cores), the native Open of the same folder and rg -c.
#
# Usage: bench/load-under-wine.sh [FOLDER] [MASK] [RUNS]
#   FOLDER  default: the kernel corpus in .cache (bench/corpus.sh)
#   MASK    file mask of the load (default ".c .h")
#   RUNS    runs of every command, in turn; the fastest counts (default 3)
# BASELINE=PROGRAM also times that loadbench.exe (another build's Windows
# loader) under Wine, interleaved in the same run.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
folder=$(bash "$top/bench/corpus.sh" ripgrep)
folder=${1:-$folder}
[ -d "$folder" ] || { echo "no folder $folder (see bench/README.md)" >&2; exit 2; }
folder=$(cd "$folder" && pwd)
mask=${2:-.c .h}
runs=${3:-3}
baseline=${BASELINE:-}

. "$top/scripts/lib.sh"
wine_build
native=$top/build/native windows=$top/$wine_tree
[ -f "$native/CMakeCache.txt" ] || cmake -S "$top" -B "$native" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$native" --target loadbench -j2 >/dev/null
[ -f "$windows/CMakeCache.txt" ] || configure_windows "$windows" "$wine_arch" >/dev/null
cmake --build "$windows" --target loadbench winfloorbench_win -j2 >/dev/null
wine() { "$top/cmake/wine-run.sh" "$wine_loader" "$@"; }
# The folder as the program under Wine names it.
winFolder="Z:$(printf '%s' "$folder" | tr / '\\')"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
globs=()
# The mask's endings are words, not file patterns: "*" (every file) stays "*".
set -f
for ending in $mask; do globs+=(-g "*$ending"); done
set +f
# The walk's own list of names (also warms the page cache): the floor's list.
LOADBENCH_NAMES="$work/names" wine "$windows/bench/loadbench.exe" "$winFolder" "$mask" nocat > /dev/null
listName="Z:$(printf '%s' "$work/names" | tr / '\\')"

seconds() {
  local start end
  start=$(date +%s%N)
  "$@" > /dev/null 2>&1 || true
  end=$(date +%s%N)
  awk -v ns=$((end - start)) 'BEGIN {printf "%.3f", ns / 1e9}'
}
least() { awk -v a="$1" -v b="$2" 'BEGIN {print (a == "" || b < a) ? b : a}'; }
declare -A best
keep() { best[$1]=$(least "${best[$1]:-}" "$2"); }
field() { awk -F'\t' -v row="$2" -v column="$3" '$1 == row {print $column}' "$1"; }
cores=$(nproc)

echo "folder: $folder, mask \"$mask\", $cores cores, $runs runs each (the fastest counts),"
echo "under Wine: the $wine_arch build ($wine_tree)"
echo "load average $(cut -d' ' -f1-3 /proc/loadavg) at the start"
for ((i = 0; i < runs; i++)); do
  "$native/bench/loadbench" "$folder" "$mask" nocat > "$work/native"
  keep native "$(field "$work/native" load 4)"
  wine "$windows/bench/loadbench.exe" "$winFolder" "$mask" nocat > "$work/wine"
  keep wine "$(field "$work/wine" load 4)"
  if [ -n "$baseline" ]; then
    wine "$baseline" "$winFolder" "$mask" nocat > "$work/base"
    keep base "$(field "$work/base" load 4)"
  fi
  wine "$windows/bench/winfloorbench_win.exe" "$listName" 1 > "$work/floor1"
  keep floor1 "$(field "$work/floor1" winfloor 5)"
  wine "$windows/bench/winfloorbench_win.exe" "$listName" "$cores" > "$work/floorN"
  keep floorN "$(field "$work/floorN" winfloor 5)"
  keep rg "$(seconds rg --no-ignore --hidden "${globs[@]}" -c -F blkg_rwstat_recursive_sum "$folder")"
done
echo "load average $(cut -d' ' -f1-3 /proc/loadavg) at the end"
files=$(field "$work/wine" load 2) mb=$(field "$work/wine" load 3)
echo "$files files, $mb MB under Wine; natively $(field "$work/native" load 2) files"
row() { awk -v n="$1" -v s="$2" -v f="${best[floorN]}" -v o="${best[native]}" -v r="${best[rg]}" \
  'BEGIN {printf "| %s | %.2f | %.2f | %.2f | %.2f |\n", n, s, s / f, s / o, s / r}'; }
echo "| run | s | / Wine floor, $cores threads | / native Open | / rg -c |"
echo "|---|---:|---:|---:|---:|"
row "Open under Wine" "${best[wine]}"
[ -n "$baseline" ] && row "before: Open under Wine" "${best[base]}"
row "Wine floor, 1 thread" "${best[floor1]}"
row "Wine floor, $cores threads" "${best[floorN]}"
row "native Open" "${best[native]}"
row "rg -c" "${best[rg]}"
