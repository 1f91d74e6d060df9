#!/usr/bin/env bash
# Builds both trees and runs every test: native, native under AddressSanitizer
# and UBSan, the threaded load tests under ThreadSanitizer, a short run of each
# fuzz target, then the Windows tests under Wine inside a virtual X server.
# Does all set-up itself (scripts/setup.sh). Any failing or missing test fails.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
. scripts/lib.sh
bash scripts/setup.sh
jobs=$(nproc)
start=$(date +%s)

step() { printf '\n==== %s (%ss)\n' "$*" $(( $(date +%s) - start )); }

step "native build"
cmake -S . -B build/native -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/native -j"$jobs"
step "native tests"
ctest --test-dir build/native --output-on-failure --no-tests=error -j"$jobs"

step "native build with AddressSanitizer and UBSan"
cmake -S . -B build/native-san -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELM_SANITIZE=ON >/dev/null
cmake --build build/native-san -j"$jobs"
step "native tests with AddressSanitizer and UBSan"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build/native-san --output-on-failure --no-tests=error -j"$jobs"

step "native build with ThreadSanitizer (the text tests only)"
cmake -S . -B build/native-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELM_TSAN=ON >/dev/null
cmake --build build/native-tsan --target test_text -j"$jobs"
step "threaded load tests with ThreadSanitizer"
# Any report fails the run: the tests exit with 66 at the first one.
TSAN_OPTIONS="halt_on_error=1 exitcode=66" \
  build/native-tsan/tests/test_text --gtest_filter='LoadCore.*:LoadWalk.*:LoadRuns.*'

step "fuzz targets (clang, AddressSanitizer and UBSan): a fixed number of runs each over its seeds"
CC=clang CXX=clang++ cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELM_FUZZ=ON -DVELM_TESTS=OFF >/dev/null
cmake --build build/fuzz -j"$jobs"
bash tests/fuzz/run.sh build/fuzz short

step "windows build (32-bit program and tests)"
configure_windows build/windows i686
cmake --build build/windows -j"$jobs"

wintree=build/windows
if ! can_run_32bit; then
  step "this machine cannot execute 32-bit code: 64-bit windows build for the Wine run"
  configure_windows build/windows64 x86_64
  cmake --build build/windows64 -j"$jobs"
  wintree=build/windows64
fi
step "windows tests under Wine ($wintree)"
# A test program that Wine could not start (its server was starting or going
# away as eight programs started together: "wine: chdir to ...server-...")
# runs once more; a test that fails fails both times.
xvfb-run -a -s "-screen 0 1280x1024x24" \
  ctest --test-dir "$wintree" --output-on-failure --no-tests=error -j"$jobs" --repeat until-pass:2
wineserver -k 2>/dev/null || true

step "all tests passed"
