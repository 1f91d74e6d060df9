#!/usr/bin/env bash
# Loads the kernel corpus into the store twice, in the native tree (64-bit)
# and in the native 32-bit tree under qemu-i386 (slow: several minutes), and
# prints what the store takes per byte of text and per line in both, and
# whether the 32-bit load fitted (no allocation failed) and how much of the
# address space its heap took.
#
# Usage: bench/store-fit.sh [FOLDER] [MASK]
#   FOLDER  default: the kernel corpus in .cache (bench/corpus.sh fetches it)
#   MASK    file mask of the load (default ".c .h")
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
folder=${1:-$(bash "$top/bench/corpus.sh")}
mask=${2:-.c .h}
[ -d "$folder" ] || { echo "no folder $folder" >&2; exit 2; }

build64=$top/build/native build32=$top/build/native32
cmake -S "$top" -B "$build64" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build64" --target storebench -j3 >/dev/null
cmake -S "$top" -B "$build32" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_TOOLCHAIN_FILE="$top/cmake/linux-i386.cmake" >/dev/null
cmake --build "$build32" --target storebench -j3 >/dev/null

find "$folder" -type f -print0 | xargs -0 cat > /dev/null   # warm the page cache
echo "folder: $folder, mask \"$mask\", $(nproc) cores, load average $(cut -d' ' -f1 /proc/loadavg)"
out64=$(mktemp) out32=$(mktemp)
trap 'rm -f "$out64" "$out32"' EXIT
"$build64/bench/storebench" "$folder" "$mask" > "$out64" || echo "64-bit load failed" >&2
qemu-i386 "$build32/bench/storebench" "$folder" "$mask" > "$out32" || echo "32-bit load failed" >&2

awk -F'\t' '
  FNR == 1 { side++ }
  { v[side, $1] = $2 }
  END {
    mb = 1048576
    printf "%-28s %18s %18s\n", "", "64-bit", "32-bit (qemu-i386)"
    printf "%-28s %18d %18d\n", "files", v[1,"files"], v[2,"files"]
    printf "%-28s %18d %18d\n", "lines", v[1,"lines"], v[2,"lines"]
    printf "%-28s %15.1f MB %15.1f MB\n", "file text", v[1,"text"]/mb, v[2,"text"]/mb
    split("buffers index records store", part, " ")
    for (k = 1; k <= 4; k++) {
      p = part[k]
      printf "%-28s %15.1f MB %15.1f MB\n", p, v[1,p]/mb, v[2,p]/mb
    }
    printf "%-28s %18.3f %18.3f\n", "store bytes per byte of text", v[1,"store"]/v[1,"text"], v[2,"store"]/v[2,"text"]
    printf "%-28s %18.2f %18.2f\n", "store bytes per line", v[1,"store"]/v[1,"lines"], v[2,"store"]/v[2,"lines"]
    printf "%-28s %18.2f %18.2f\n", "index and records per line", (v[1,"index"]+v[1,"records"])/v[1,"lines"], (v[2,"index"]+v[2,"records"])/v[2,"lines"]
    printf "%-28s %15.1f MB %15.1f MB\n", "heap at the end", v[1,"heap"]/mb, v[2,"heap"]/mb
    printf "%-28s %18.1f %18.1f\n", "load seconds", v[1,"seconds"], v[2,"seconds"]
    fits = (v[2,"result"] == 0 && v[2,"oom"] == 0 && v[2,"files"] == v[1,"files"] && v[2,"lines"] == v[1,"lines"])
    printf "32-bit: %s; its heap takes %.0f%% of 2 GB, %.0f%% of 4 GB (large-address aware)\n",
           fits ? "the whole corpus fits" : "the corpus does NOT fit", 100*v[2,"heap"]/(2048*mb), 100*v[2,"heap"]/(4096*mb)
    exit fits ? 0 : 1
  }' "$out64" "$out32"
