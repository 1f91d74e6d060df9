#!/usr/bin/env bash
# The search timer benchmark natively and under Wine, one after the other in
# one run: builds searchtimerbench in the native tree and in the Windows tree
# (32-bit, Release; the 64-bit one where this machine cannot execute 32-bit
# code, see wine_build in scripts/lib.sh), runs both over the kernel corpus (bench/corpus.sh) with
# the same number of rounds and prints, per expression and mode, the fastest
# native and Wine times and Wine / native, then each build's own ratios to its
# pass (the medians over the rounds, as searchtimerbench prints them).
#
# Usage: bench/searchtimer-native-wine.sh [ROUNDS]   (default 5)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
. scripts/lib.sh
rounds=${1:-5}
corpus=$(bash bench/corpus.sh)
cmake -S . -B build/native -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/native -j2 --target searchtimerbench >/dev/null
wine_build
configure_windows "$wine_tree" "$wine_arch"
cmake --build "$wine_tree" -j2 --target searchtimerbench >/dev/null
winpath() { local p; p=$(realpath "$1"); printf 'Z:%s' "${p//\//\\}"; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
echo "under Wine: the $wine_arch build ($wine_tree)"
echo "native: $(date +%T), load average $(cut -d' ' -f1-3 /proc/loadavg)"
build/native/bench/searchtimerbench "$corpus" "$rounds" > "$out/native.txt"
echo "wine:   $(date +%T), load average $(cut -d' ' -f1-3 /proc/loadavg)"
xvfb-run -a -s "-screen 0 1280x1024x24" cmake/wine-run.sh "$wine_loader" "$wine_tree/bench/searchtimerbench.exe" \
  "$(winpath "$corpus")" "$rounds" > "$out/wine.txt"
echo "done:   $(date +%T), load average $(cut -d' ' -f1-3 /proc/loadavg)"
grep '^loaded' "$out/native.txt" | sed 's/^/native /'
grep '^loaded' "$out/wine.txt" | tr -d '\r' | sed 's/^/wine   /'
printf '\n%-16s %-9s %10s %10s %11s\n' expression mode native-ms wine-ms wine/native
tr -d '\r' < "$out/wine.txt" | awk -F'\t' -v native="$out/native.txt" '
  BEGIN { while ((getline line < native) > 0) { split(line, f, "\t"); if (f[1] == "timer") ms[f[3] "\t" f[2]] = f[5] } }
  $1 == "timer" { key = $3 "\t" $2; printf "%-16s %-9s %10.1f %10.1f %11.2f\n", $3, $2, ms[key], $5, $5 / ms[key] }'
printf '\n%-8s %-16s %12s %14s %10s %11s\n' build expression normal/pass filtered/pass list/pass again/pass
for build in native wine; do
  tr -d '\r' < "$out/$build.txt" | awk -F'\t' -v b="$build" '$1 == "ratio" { printf "%-8s %-16s %12s %14s %10s %11s\n", b, $2, $3, $4, $5, $6 }'
done
