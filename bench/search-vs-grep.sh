#!/usr/bin/env bash
# Times the viewer's search passes (bench/searchbench.cpp) beside grep -c and
# rg -c on the same files, one expression after the other, and prints the
# hit counts, the times and the speed ratios.
#
# Usage: bench/search-vs-grep.sh [FOLDER] [PASSES]
#   FOLDER  default: the kernel corpus in .cache (bench/corpus.sh fetches it)
#   PASSES  runs per expression and tool; the fastest counts (default 3)
#
# grep and rg read the files from the page cache on every run; searchbench
# loads them once into memory and then only searches. The ratios compare
# search work, not loading. The viewer runs on all threads and on one; rg
# runs with its default threads and with -j1, over the folder in one call
# (its own walk, limited to *.c and *.h, ignore files ignored, hidden files
# included: the same files find lists); grep gets the file list through
# xargs.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
folder=${1:-$(bash "$(dirname "$0")/corpus.sh" ripgrep)}
passes=${2:-3}
[ -d "$folder" ] || { echo "no folder $folder (see bench/README.md)" >&2; exit 2; }
command -v rg >/dev/null || { echo "rg is missing: apt-get install -y ripgrep" >&2; exit 2; }

build=$top/build/native
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" --target searchbench -j3 >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
list=$work/files
# The same files searchbench loads: every .c and .h below the folder.
find "$folder" -type f \( -name '*.c' -o -name '*.h' \) -print0 | sort -z > "$list"
files=$(tr -cd '\0' < "$list" | wc -c)
mb=$(xargs -0 cat < "$list" | wc -c | awk '{printf "%.1f", $1 / 1048576}')
echo "corpus: $folder, $files files, $mb MB of .c and .h; $(nproc) cores"

echo "searchbench: loading and searching ..."
"$build/bench/searchbench" "$folder" "$passes" > "$work/viewer" || { cat "$work/viewer"; echo "searchbench failed" >&2; exit 1; }
grep -v '^search' "$work/viewer"

# Sums the per-file counts of grep -c / rg -c ("name:count" rows).
sumCounts() { awk -F: '{s += $NF} END {print s + 0}'; }

# The command of each expression for grep and rg, in searchbench's order and
# with its case rules: only the word search ignores case.
grepCommand() {
  case $1 in
    rare-literal)   echo "xargs -0 grep -c -F blkg_rwstat_recursive_sum | sumCounts" ;;
    common-literal) echo "xargs -0 grep -c -F return | sumCounts" ;;
    nocase-word)    echo "xargs -0 grep -c -i -w mutex | sumCounts" ;;
    and)            echo "xargs -0 grep -c -E 'struct.*const' | sumCounts" ;;
    or)             echo "xargs -0 grep -c -E 'kmalloc|kfree' | sumCounts" ;;
    word-wildcard)  echo "xargs -0 grep -c -w -E 'spin_[A-Za-z0-9_]*lock' | sumCounts" ;;
    not)            echo "xargs -0 grep -h -F kmalloc | grep -c -v -F GFP_KERNEL" ;;
  esac
}
rgCommand() {   # $1 expression, $2 thread option
  local rg="rg $2 --no-ignore --hidden -g '*.c' -g '*.h'"
  local sum="awk '{s+=\$1} END {print s+0}'"
  case $1 in
    rare-literal)   echo "$rg -c --no-filename -F blkg_rwstat_recursive_sum \"\$FOLDER\" | $sum" ;;
    common-literal) echo "$rg -c --no-filename -F return \"\$FOLDER\" | $sum" ;;
    nocase-word)    echo "$rg -c --no-filename -i -w mutex \"\$FOLDER\" | $sum" ;;
    and)            echo "$rg -c --no-filename 'struct.*const' \"\$FOLDER\" | $sum" ;;
    or)             echo "$rg -c --no-filename 'kmalloc|kfree' \"\$FOLDER\" | $sum" ;;
    word-wildcard)  echo "$rg -c --no-filename -w 'spin_[A-Za-z0-9_]*lock' \"\$FOLDER\" | $sum" ;;
    not)            echo "$rg -N --no-filename -F kmalloc \"\$FOLDER\" | rg -c -v -F GFP_KERNEL" ;;
  esac
}

# Runs a command PASSES times on the file list; prints "count ms" of the fastest run.
timeCommand() {
  local command=$1 best="" count=0
  for ((i = 0; i < passes; i++)); do
    local start end ms
    start=$(date +%s%N)
    count=$(bash -c "$command" < "$list" || true)
    end=$(date +%s%N)
    ms=$(( (end - start) / 1000000 ))
    if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
  done
  echo "$count $best"
}

export -f sumCounts
export FOLDER=$folder
xargs -0 cat < "$list" > /dev/null   # warm the page cache once

printf '\n%-15s %9s %9s %9s | %7s %7s %7s %7s %7s | %6s %6s %6s %6s %6s\n' \
  expression viewer grep rg viewer "1 thr" grep rg-j1 rg "rg/v" "rg1/v" "grep/v" "rg1/v1" "grp/v1"
printf '%-15s %9s %9s %9s | %7s %7s %7s %7s %7s | %6s %6s %6s %6s %6s\n' \
  "" hits hits hits ms ms ms ms ms ratio ratio ratio ratio ratio
grep '^search' "$work/viewer" | while IFS=$'\t' read -r _ name hits ms _ ms1 _ check _; do
  read -r grepHits grepMs < <(timeCommand "$(grepCommand "$name")")
  read -r rg1Hits rg1Ms < <(timeCommand "$(rgCommand "$name" -j1)")
  read -r rgHits rgMs < <(timeCommand "$(rgCommand "$name" "")")
  awk -v n="$name" -v vh="$hits" -v gh="$grepHits" -v rh="$rgHits" -v vm="$ms" -v vm1="$ms1" \
      -v gm="$grepMs" -v r1m="$rg1Ms" -v rm="$rgMs" -v c="$check" 'BEGIN {
    if (vm < 0.1) vm = 0.1
    if (vm1 < 0.1) vm1 = 0.1
    printf "%-15s %9d %9d %9d | %7.0f %7.0f %7d %7d %7d | %6.1f %6.1f %6.1f %6.1f %6.1f  %s\n",
           n, vh, gh, rh, vm, vm1, gm, r1m, rm, rm / vm, r1m / vm, gm / vm, r1m / vm1, gm / vm1, c }'
done
echo
echo "ratio: the other tool's time divided by the viewer's (above 1: the viewer is faster);"
echo "/v: the viewer on all threads, /v1: the viewer on one thread. \"same\": both viewer passes"
echo "found the hit count, first hit and hit map of the pass that matches line by line."
echo "Hit counts differ a little: the viewer also searches each file's name line, and its"
echo "word and sequence rules are not regular expressions (bench/README.md)."
