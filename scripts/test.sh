#!/usr/bin/env bash
# Builds every tree and runs every test: the tree check, native, native under
# AddressSanitizer and UBSan, the threaded load and search tests under
# ThreadSanitizer, the native 32-bit tree (directly or under qemu-i386), a
# short run of each fuzz target, then the Windows tests under Wine inside a
# virtual X server. Does all set-up itself (scripts/setup.sh). Any failing or
# missing test fails. Each stage prints its own duration and the running total.
# Last it lists the stand-in files that remain (scripts/check-tree.sh --standins).
# VELM_I386_EMULATOR=qemu-i386 runs the 32-bit tests under qemu even where
# the machine could run them directly.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
. scripts/lib.sh
start=$(date +%s)

# stage TITLE COMMAND...: a titled part of the run and its duration.
stage() {
  local title=$1 t0; shift
  t0=$(date +%s)
  printf '\n==== %s\n' "$title"
  "$@"
  local now; now=$(date +%s)
  printf -- '---- %s: %ss (total %ss)\n' "$title" $(( now - t0 )) $(( now - start ))
}

jobs=$(nproc)
# The sanitizer and fuzz trees build at -O1 with line tables only: their
# reports still name file and line, and these flags halve their build. The
# 32-bit and Windows trees are Release builds, as the program ships.
san_flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG"
           "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG")

stage "set-up" bash scripts/setup.sh
stage "tree check" bash scripts/check-tree.sh

native_build() {
  cmake -S . -B build/native -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build/native -j"$jobs"
  # The benchmarks are run by hand, but they must keep building.
  cmake --build build/native -j"$jobs" --target benchmarks
}
stage "native build (and the benchmarks)" native_build
stage "native tests" ctest --test-dir build/native --output-on-failure --no-tests=error -j"$jobs"

san_build() {
  cmake -S . -B build/native-san "${san_flags[@]}" -DVELM_SANITIZE=ON >/dev/null
  cmake --build build/native-san -j"$jobs"
}
san_tests() {
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build/native-san --output-on-failure --no-tests=error -j"$jobs"
}
stage "native build with AddressSanitizer and UBSan" san_build
stage "native tests with AddressSanitizer and UBSan" san_tests

tsan_build() {
  cmake -S . -B build/native-tsan "${san_flags[@]}" -DVELM_TSAN=ON >/dev/null
  cmake --build build/native-tsan --target test_text test_search test_view -j"$jobs"
}
tsan_tests() {
  # Any report fails the run: the tests exit with 66 at the first one.
  export TSAN_OPTIONS="halt_on_error=1 exitcode=66"
  build/native-tsan/tests/test_text --gtest_filter='LoadCore.*:LoadWalk.*:LoadRuns.*'
  # Every search test but the one that compares the scan over single blocks
  # on this thread alone: the threaded pass runs in most of them.
  build/native-tsan/tests/test_search --gtest_filter='-FastSearchEquivalence.TheScanFindsExactlyTheLinesTheMatcherAccepts'
  # The filtered view and the list of files built on the search threads.
  build/native-tsan/tests/test_view --gtest_filter='FilterViewThreads.*'

}
stage "native build with ThreadSanitizer (the text, search and view tests)" tsan_build
stage "threaded load and search tests with ThreadSanitizer" tsan_tests

m32_build() {
  # VELM_I386_EMULATOR=qemu-i386 runs them under qemu on any machine.
  local emulator=${VELM_I386_EMULATOR-}
  [ -n "$emulator" ] || can_exec_i386 || emulator=qemu-i386
  echo "32-bit test programs run ${emulator:+under }${emulator:-directly}"
  cmake -S . -B build/native32 -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$top/cmake/linux-i386.cmake" -DCMAKE_CROSSCOMPILING_EMULATOR="$emulator" >/dev/null
  cmake --build build/native32 -j"$jobs"
}
m32_tests() {
  ctest --test-dir build/native32 --output-on-failure --no-tests=error -j"$jobs"
  # The same test programs as the native tree, each with as many tests.
  local native32 native64
  native64=$(count_tests build/native) native32=$(count_tests build/native32)
  if [ "$native32" != "$native64" ]; then
    echo "the 32-bit tree ran $native32 tests, the native tree $native64" >&2
    return 1
  fi
  echo "32-bit tree: $native32 tests, as many as the native tree"
}
stage "native 32-bit build (-m32)" m32_build
stage "native 32-bit tests" m32_tests

fuzz_build() {
  CC=clang CXX=clang++ cmake -S . -B build/fuzz "${san_flags[@]}" -DVELM_FUZZ=ON -DVELM_TESTS=OFF >/dev/null
  cmake --build build/fuzz -j"$jobs"
}
stage "fuzz build (clang, AddressSanitizer and UBSan)" fuzz_build
stage "fuzz targets: a fixed number of runs each over its seeds" bash tests/fuzz/run.sh build/fuzz short

wintree=build/windows
if can_run_32bit; then
  windows_build() {
    configure_windows build/windows i686
    cmake --build build/windows -j"$jobs"
  }
  stage "windows build (32-bit program and tests)" windows_build
else
  # Its tests could not run here: the 32-bit tree builds the program alone.
  windows_build() {
    configure_windows build/windows i686
    cmake --build build/windows -j"$jobs" --target velmora
  }
  stage "windows build (the 32-bit program)" windows_build
  windows64_build() {
    configure_windows build/windows64 x86_64
    cmake --build build/windows64 -j"$jobs"
  }
  stage "windows 64-bit build for the Wine run (this machine cannot execute 32-bit code)" windows64_build
  wintree=build/windows64
fi
windows_tests() {
  # cmake/wine-run.sh starts a test program a second time only when Wine
  # itself could not start it; a test that fails, fails the run.
  xvfb-run -a -s "-screen 0 1280x1024x24" \
    ctest --test-dir "$wintree" --output-on-failure --no-tests=error -j"$jobs"
  wineserver -k 2>/dev/null || true
}
stage "windows tests under Wine ($wintree)" windows_tests

printf '\n==== all tests passed (%ss)\n' $(( $(date +%s) - start ))

# What is still a stand-in, so everyone sees how many are left.
bash scripts/check-tree.sh --standins
