#!/usr/bin/env bash
# Builds loadbench and loads a folder through Open (the parameter grammar with
# the file mask, the walk on the loader thread, the snapfile writer, the text
# sink, the store), then reads the same files with cat in the same run.
#
# Usage: bench/load-vs-cat.sh [FOLDER] [MASK] [fast]
#   FOLDER  default: the kernel corpus in .cache (bench/corpus.sh fetches it)
#   MASK    file mask of the load (default ".c .h")
#   fast    load whole files instead of line by line
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
folder=${1:-$(bash "$(dirname "$0")/corpus.sh")}
mask=${2:-.c .h}
mode=${3:-}
[ -d "$folder" ] || { echo "no folder $folder (see bench/README.md)" >&2; exit 2; }
build=$top/build/native
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" --target loadbench -j3 >/dev/null
# Warm the page cache once, so that neither side reads from the disk.
find "$folder" -type f -print0 | xargs -0 cat > /dev/null
echo "folder: $folder, mask \"$mask\", $(nproc) cores, load average $(cut -d' ' -f1 /proc/loadavg)"
"$build/bench/loadbench" "$folder" "$mask" $mode | awk -F'\t' '
  $1 == "load" || $1 == "cat" { printf "%-5s %7d files %9.1f MB %8.2f s %7.0f MB/s\n", $1, $2, $3, $4, $5 }
  $1 == "memory" { printf "memory: %.2f store bytes and %.2f resident bytes per byte of text\n", $2, $3 }'
