#!/usr/bin/env bash
# Builds loadbench and times, in one run on the same warm page cache, the
# viewer's Open of a folder (bench/loadbench.cpp: the parameter grammar with
# the file mask, the walk on the loader thread, the snapfile writer, the text
# sink, the store) on all cores and on one core, the whole-file load mode,
# an Append of the same folder, and beside them rg -c with all threads and
# with -j1 searching a rare literal over the same files, and cat of them;
# last the floor of any load into memory (bench/floorbench.cpp): fresh
# memory for the store's bytes written once, on all cores and on one.
#
# Usage: bench/load-vs-rg.sh [FOLDER] [MASK] [RUNS]
#   FOLDER  default: the kernel corpus in .cache (bench/corpus.sh installs and
#           unpacks it, and ripgrep, on first use)
#   MASK    file mask of the load (default ".c .h"; rg and cat get the same
#           endings)
#   RUNS    runs of every command; the fastest counts (default 3)
# BASELINE=PROGRAM also times that loadbench (another build's loader, e.g.
# an earlier commit's), the same way and interleaved in the same run.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
folder=$(bash "$top/bench/corpus.sh" ripgrep)
folder=${1:-$folder}
[ -d "$folder" ] || { echo "no folder $folder (see bench/README.md)" >&2; exit 2; }
mask=${2:-.c .h}
runs=${3:-3}

build=$top/build/native
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" --target loadbench floorbench -j3 >/dev/null
bench=$build/bench/loadbench
baseline=${BASELINE:-}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
globs=() names=()
# The mask's endings are words, not file patterns: "*" (every file) stays "*".
set -f
for ending in $mask; do
  globs+=(-g "*$ending")
  names+=(${names[@]:+-o} -name "*$ending")
done
set +f
find "$folder" -type f \( "${names[@]}" \) -print0 > "$work/files"
xargs -0 cat < "$work/files" > /dev/null   # warm the page cache once

# Seconds of one run of a command (its output thrown away).
seconds() {
  local start end
  start=$(date +%s%N)
  "$@" > /dev/null 2>&1 || true
  end=$(date +%s%N)
  awk -v ns=$((end - start)) 'BEGIN {printf "%.3f", ns / 1e9}'
}
# The smaller of two numbers.
least() { awk -v a="$1" -v b="$2" 'BEGIN {print (a == "" || b < a) ? b : a}'; }
# A field of loadbench's row ROW (files, MB, seconds): $1 output file, $2 row, $3 column.
field() { awk -F'\t' -v row="$2" -v column="$3" '$1 == row {print $column}' "$1"; }

rgSearch() { rg "$@" --no-ignore --hidden "${globs[@]}" -c -F blkg_rwstat_recursive_sum "$folder"; }
catFiles() { xargs -0 cat < "$work/files" | wc -c; }
# The first processor this process may run on.
oneCore=$(awk '/^Cpus_allowed_list/ {split($2, a, "[-,]"); print a[1]}' /proc/self/status)
oneCore=${oneCore:-0}

echo "folder: $folder, mask \"$mask\", $(nproc) cores, $runs runs each (the fastest counts),"
echo "load average $(cut -d' ' -f1-3 /proc/loadavg) at the start"
declare -A best   # the fastest seconds of each measure
keep() { best[$1]=$(least "${best[$1]:-}" "$2"); }
# Times the four loads of one loadbench program; $1 the program, $2 the name prefix.
timeLoads() {
  "$1" "$folder" "$mask" nocat > "$work/open"
  keep "$2open" "$(field "$work/open" load 4)"
  [ -z "$2" ] && cp "$work/open" "$work/newest"
  taskset -c "$oneCore" "$1" "$folder" "$mask" nocat > "$work/one"
  keep "$2one" "$(field "$work/one" load 4)"
  "$1" "$folder" "$mask" fast nocat > "$work/fast"
  keep "$2fast" "$(field "$work/fast" load 4)"
  "$1" "$folder" "$mask" append nocat > "$work/append"
  keep "$2append" "$(field "$work/append" append 4)"
}
for ((i = 0; i < runs; i++)); do
  timeLoads "$bench" ""
  [ -n "$baseline" ] && timeLoads "$baseline" "before "
  keep rg "$(seconds rgSearch)"
  keep rg1 "$(seconds rgSearch -j1)"
  keep cat "$(seconds catFiles)"
done
files=$(field "$work/newest" load 2)
mb=$(field "$work/newest" load 3)
# The store's bytes: the text times the store's bytes per byte of text.
storeMb=$(awk -F'\t' -v mb="$mb" '$1 == "memory" {printf "%.0f", $2 * mb}' "$work/newest")
for ((i = 0; i < runs; i++)); do
  keep floor "$("$build/bench/floorbench" "$storeMb" | cut -f4)"
  keep floor1 "$(taskset -c "$oneCore" "$build/bench/floorbench" "$storeMb" 1 | cut -f4)"
done
echo "load average $(cut -d' ' -f1-3 /proc/loadavg) at the end"
memory=$(awk -F'\t' '$1 == "memory" {printf "%s store, %s resident, %s peak", $2, $3, $4}' "$work/newest")
catCount=$(tr -cd '\0' < "$work/files" | wc -c)
echo "load: $files files, $mb MB; rg and cat: $catCount files (find and rg do not follow links to folders)"
echo
row() {   # name, seconds, the rg time it is compared with
  awk -v name="$1" -v s="$2" -v peer="$3" -v cat="${best[cat]}" -v mb="$mb" \
    'BEGIN {printf "%-40s %8.2f %8.0f %8.2f %8.2f\n", name, s, mb / s, s / peer, s / cat}'
}
printf "%-40s %8s %8s %8s %8s\n" "" "s" "MB/s" "/ rg" "/ cat"
for prefix in "" ${baseline:+"before "}; do
  row "${prefix}Open, all cores" "${best[${prefix}open]}" "${best[rg]}"
  row "${prefix}Open, one core" "${best[${prefix}one]}" "${best[rg1]}"
  row "${prefix}whole-file mode" "${best[${prefix}fast]}" "${best[rg]}"
  row "${prefix}Append of the same tree" "${best[${prefix}append]}" "${best[rg]}"
done
row "rg -c" "${best[rg]}" "${best[rg]}"
row "rg -j1 -c" "${best[rg1]}" "${best[rg1]}"
row "cat" "${best[cat]}" "${best[rg]}"
row "fresh memory for the store, all cores" "${best[floor]}" "${best[rg]}"
row "fresh memory for the store, one core" "${best[floor1]}" "${best[rg1]}"
echo
echo "/ rg: the time divided by rg -c's (all threads), for one core by rg -j1 -c's; / cat: by cat's."
echo "fresh memory: $storeMb MB (the store's size) taken in 20 KB blocks and written once; no load can be faster."
echo "memory per byte of text after the Open: $memory"
