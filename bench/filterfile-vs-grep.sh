#!/usr/bin/env bash
# Times the line filter's run over files (bench/filterfilebench.cpp) beside
# grep with the same pre-context on the same files, and prints both times and
# the ratio.
#
# Usage: bench/filterfile-vs-grep.sh [FOLDER] [PASSES]
#   FOLDER  default: the kernel corpus in .cache (bench/corpus.sh fetches it)
#   PASSES  runs per tool; the fastest counts (default 3)
#
# Both read every .c and .h file from the page cache on every pass. The
# filter prints one header line per file with hits and marks its hits; its
# output lines are counted, grep's go to /dev/null.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
folder=${1:-$(bash "$(dirname "$0")/corpus.sh")}
passes=${2:-3}
[ -d "$folder" ] || { echo "no folder $folder (see bench/README.md)" >&2; exit 2; }
build=$top/build/native
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" --target filterfilebench -j3 >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
list=$work/files
find "$folder" -type f \( -name '*.c' -o -name '*.h' \) -print0 | sort -z > "$list"
echo "corpus: $folder, $(tr -cd '\0' < "$list" | wc -c) files"

row=$("$build/bench/filterfilebench" "$list" "$passes" -+spin_lock -precontext=2)
filterMs=$(echo "$row" | cut -f4)
echo "filter -+spin_lock -precontext=2: $(echo "$row" | cut -f3) output lines, ${filterMs} ms"

best=""
for pass in $(seq 1 "$passes"); do
  start=$(date +%s%N)
  xargs -0 grep -B2 -F spin_lock < "$list" > "$work/grep" || true
  ms=$(( ($(date +%s%N) - start) / 1000000 ))
  if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
done
echo "grep -B2 -F spin_lock: $(wc -l < "$work/grep") output lines, ${best} ms"
awk -v f="$filterMs" -v g="$best" 'BEGIN { if (g > 0) printf "ratio filter/grep: %.2f\n", f / g }'
