#!/usr/bin/env bash
# Times the viewer's search passes (bench/searchbench.cpp) beside grep -c and
# rg -c on the same files, one expression after the other, and prints the
# hit counts, the times and the speed ratios.
#
# Usage: bench/search-vs-grep.sh [FOLDER] [PASSES]
#   FOLDER  default /work/corpus/linux-source-6.1 (see bench/README.md)
#   PASSES  runs per expression and tool; the fastest counts (default 3)
#
# grep and rg read the files from the page cache on every run; searchbench
# loads them once into memory and then only searches. The ratios compare
# search work, not loading. rg runs twice: on one thread (like a search pass)
# and with its default threads.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
folder=${1:-/work/corpus/linux-source-6.1}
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
"$build/bench/searchbench" "$folder" "$passes" > "$work/viewer"
head -1 "$work/viewer"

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
  local t=$2
  case $1 in
    rare-literal)   echo "xargs -0 rg $t -c --no-filename -F blkg_rwstat_recursive_sum | awk '{s+=\$1} END {print s+0}'" ;;
    common-literal) echo "xargs -0 rg $t -c --no-filename -F return | awk '{s+=\$1} END {print s+0}'" ;;
    nocase-word)    echo "xargs -0 rg $t -c --no-filename -i -w mutex | awk '{s+=\$1} END {print s+0}'" ;;
    and)            echo "xargs -0 rg $t -c --no-filename 'struct.*const' | awk '{s+=\$1} END {print s+0}'" ;;
    or)             echo "xargs -0 rg $t -c --no-filename 'kmalloc|kfree' | awk '{s+=\$1} END {print s+0}'" ;;
    word-wildcard)  echo "xargs -0 rg $t -c --no-filename -w 'spin_[A-Za-z0-9_]*lock' | awk '{s+=\$1} END {print s+0}'" ;;
    not)            echo "xargs -0 rg $t -N --no-filename -F kmalloc | rg -c -v -F GFP_KERNEL" ;;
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
xargs -0 cat < "$list" > /dev/null   # warm the page cache once

printf '\n%-15s %9s %9s %9s %9s | %8s %8s %8s %8s | %7s %7s %7s\n' \
  expression viewer grep rg-j1 rg "viewer" "grep" "rg-j1" "rg" "grep/v" "rg1/v" "rg/v"
printf '%-15s %9s %9s %9s %9s | %8s %8s %8s %8s | %7s %7s %7s\n' \
  "" hits hits hits hits ms ms ms ms ratio ratio ratio
grep '^search' "$work/viewer" | while IFS=$'\t' read -r _ name hits ms _ _; do
  read -r grepHits grepMs < <(timeCommand "$(grepCommand "$name")")
  read -r rg1Hits rg1Ms < <(timeCommand "$(rgCommand "$name" -j1)")
  read -r rgHits rgMs < <(timeCommand "$(rgCommand "$name" "")")
  awk -v n="$name" -v vh="$hits" -v gh="$grepHits" -v r1h="$rg1Hits" -v rh="$rgHits" \
      -v vm="$ms" -v gm="$grepMs" -v r1m="$rg1Ms" -v rm="$rgMs" 'BEGIN {
    if (vm < 0.1) vm = 0.1
    printf "%-15s %9d %9d %9d %9d | %8.0f %8d %8d %8d | %7.2f %7.2f %7.2f\n",
           n, vh, gh, r1h, rh, vm, gm, r1m, rm, gm / vm, r1m / vm, rm / vm }'
done
echo
echo "ratio: the other tool's time divided by the viewer's (above 1: the viewer is faster)."
echo "Hit counts differ a little: the viewer also searches each file's name line, and its"
echo "word and sequence rules are not regular expressions (bench/README.md)."
