#!/usr/bin/env bash
# Runs every folder benchmark once over a small folder (the project's own
# sources), so that a benchmark that no longer starts or finishes shows in
# the test command, not on the day someone measures with it. Times nothing.
#
# Usage: bench/smoke.sh TREE   (a native build tree with the benchmarks built)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bench=$1/bench
folder=$top/text
runs=(
  "loadbench $folder .cpp nocat"
  "storebench $folder .cpp"
  "searchbench $folder 1 .cpp .h"
  "composebench $folder 1 .cpp .h"
  "reloadbench $folder 1 .cpp .h"
  "filterviewbench $folder 1 .cpp .h"
  "searchtimerbench $folder 1 .cpp .h"
  "paintbench"
  "floorbench 8 2"
)
failed=0
for run in "${runs[@]}"; do
  set -- $run
  program=$1; shift
  status=0
  "$bench/$program" "$@" > /dev/null 2>&1 || status=$?
  if [ $status != 0 ]; then
    echo "benchmark $program ${1:+over $1 }failed (status $status)" >&2
    failed=1
  fi
done
[ $failed = 0 ] && echo "every benchmark ran over $folder"
exit $failed
