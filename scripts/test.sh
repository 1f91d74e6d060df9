#!/usr/bin/env bash
# Builds every tree and runs every test: the tree check, native, native under
# AddressSanitizer and UBSan, the threaded load and search tests under
# ThreadSanitizer, the native 32-bit tree (directly or under qemu-i386), a
# short run of each fuzz target, then the Windows tests under Wine inside a
# virtual X server. Does all set-up itself (scripts/setup.sh). Any failing or
# missing test fails. Each stage prints its own duration and the running total.
# Last it lists the stand-in files that remain (scripts/check-tree.sh --standins)
# and a summary: each stage with its duration and tests, the failures with the
# log lines that explain them, and the count of tests passed and failed.
#
# The whole output of every run is kept in build/test-DATE.log (its path is
# printed at the start and at the end). The builds' own output goes to that
# log only, with a progress line every 10 s; what the tests print is shown.
# VELM_I386_EMULATOR=qemu-i386 runs the 32-bit tests under qemu even where
# the machine could run them directly.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
. scripts/lib.sh
start=$(date +%s)

mkdir -p build
runlog="$top/build/test-$(date '+%Y%m%d-%H%M%S').log"
exec > >(tee -a "$runlog") 2>&1
echo "[test] the whole output of this run goes to $runlog"

# What the summary needs of each stage: its title, duration, tests and result.
stage_titles=() stage_seconds=() stage_tests=() stage_results=()
tests_passed=0 tests_failed=0 current_stage="" current_log=""

# tests_in LOG: "RUN FAILED", the tests a stage's output reports as run and
# how many of them failed (ctest's closing lines, GoogleTest's own, or the
# fuzz targets' lines); nothing when the stage ran no tests.
tests_in() {
  local log=$1 run=0 failed=0 f n
  if grep -a -q -E 'tests passed, [0-9]+ tests? failed out of [0-9]+' "$log"; then
    while read -r f n; do run=$(( run + n )) failed=$(( failed + f )); done < <(
      sed -n -E 's/.*tests passed, ([0-9]+) tests? failed out of ([0-9]+).*/\1 \2/p' "$log")
  elif grep -a -q -E '^\[==========\] [0-9]+ tests? from .* ran' "$log"; then
    while read -r n; do run=$(( run + n )); done < <(
      sed -n -E 's/^\[==========\] ([0-9]+) tests? from .* ran.*/\1/p' "$log")
    while read -r n; do failed=$(( failed + n )); done < <(
      sed -n -E 's/^ *([0-9]+) FAILED TESTS?$/\1/p' "$log")
  elif grep -a -q -E '^fuzz ' "$log"; then
    run=$(grep -a -c -E '^fuzz .* ok$' "$log" || true)
    failed=$(grep -a -c -E '^fuzz .* FAILED' "$log" || true)
    run=$(( run + failed ))
  else
    return 0
  fi
  echo "$run $failed"
}

# stage TITLE COMMAND...: a titled part of the run and its duration; its
# output is shown and kept for the summary.
stage() {
  local title=$1 t0 rc=0; shift
  t0=$(date +%s)
  current_stage=$title current_log=$(mktemp)
  printf '\n==== %s\n' "$title"
  # The stage's commands run with set -e as the rest of the script.
  set +e
  ( set -e; "$@" ) 2>&1 | tee "$current_log"
  rc=${PIPESTATUS[0]}
  set -e
  local now counts run=0 failed=0; now=$(date +%s)
  counts=$(tests_in "$current_log")
  [ -z "$counts" ] || read -r run failed <<< "$counts"
  tests_passed=$(( tests_passed + run - failed )) tests_failed=$(( tests_failed + failed ))
  [ $rc = 0 ] || [ "$failed" != 0 ] || tests_failed=$(( tests_failed + 1 ))
  stage_titles+=("$title") stage_seconds+=($(( now - t0 )))
  stage_tests+=("${counts:+$run tests}") stage_results+=("$([ $rc = 0 ] && echo ok || echo FAILED)")
  printf -- '---- %s: %ss (total %ss)\n' "$title" $(( now - t0 )) $(( now - start ))
  [ $rc = 0 ] || exit $rc
  rm -f "$current_log"
  current_log=""
}

# The summary, also when a stage failed: every stage so far, what failed and
# the lines of its output that tell why, the log's path and the closing count.
summary() {
  local rc=$? i
  printf '\n==== summary\n'
  for i in "${!stage_titles[@]}"; do
    printf '  %-6s %5ss  %-11s %s\n' "${stage_results[$i]}" "${stage_seconds[$i]}" "${stage_tests[$i]}" "${stage_titles[$i]}"
  done
  if [ $rc != 0 ]; then
    echo "  the run FAILED in: ${current_stage:-the start, before the first stage}"
    if [ -n "$current_log" ] && [ -f "$current_log" ]; then
      echo "  the lines of its output that tell why:"
      grep -a -E 'FAILED|Failed|[Ee]rror[: ]|\*\*\*|Assertion|SUMMARY: |ThreadSanitizer|runtime error|differ|property failed|disagree' "$current_log" |
        grep -a -v -E 'external symbolizer|^Errors while running CTest' | head -n 30 | sed 's/^/    /'
      rm -f "$current_log"
    fi
  fi
  echo "[test] the whole output of this run: $runlog"
  echo "tests: $tests_passed passed, $tests_failed failed"
}
trap summary EXIT

# quiet_build COMMAND...: a build whose output goes to the run's log only,
# with a progress line every 10 s; a build that fails shows its errors.
quiet_build() {
  local buildlog rc=0
  buildlog=$(mktemp)
  with_progress '[build]' "$buildlog" "$@" || rc=$?
  cat "$buildlog" >> "$runlog"
  if [ $rc != 0 ]; then
    grep -a -E -A3 'error|Error' "$buildlog" | head -n 80 || tail -n 40 "$buildlog"
    echo "[build] failed (its whole output is in $runlog)"
  else
    echo "[build] done: $(grep -a -c -E '^\[ *[0-9]+%\] Building' "$buildlog" || true) files compiled (the output is in the run's log)"
  fi
  rm -f "$buildlog"
  return $rc
}

# run_ctest TREE ARGS...: ctest run inside TREE, so that it does not announce
# the change of folder.
run_ctest() {
  local tree=$1; shift
  (cd "$tree" && ctest --output-on-failure --no-tests=error "$@")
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
  # The benchmarks are run by hand, but they must keep building and running:
  # they build with the rest, in one build.
  quiet_build cmake --build build/native -j"$jobs" --target all benchmarks
  bash bench/smoke.sh build/native
}
stage "native build (and the benchmarks)" native_build
stage "native tests" run_ctest build/native -j"$jobs"

san_tree=build/native-san
san_build() {
  cmake -S . -B "$san_tree" "${san_flags[@]}" -DVELM_SANITIZE=ON >/dev/null
  # The test programs and what their tests start; the link checks and the
  # benchmarks build in the native tree.
  quiet_build cmake --build "$san_tree" -j"$jobs" --target velm_test_programs
}
san_tests() {
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    run_ctest "$san_tree" -j"$jobs"
}
stage "native build with AddressSanitizer and UBSan" san_build
stage "native tests with AddressSanitizer and UBSan" san_tests

# The threaded tests (tests/threaded-tests.txt): a test program and its
# filter a line; the tree builds those programs alone.
threaded_tests=()
while read -r program filter; do
  case $program in test_*) threaded_tests+=("$program $filter") ;; esac
done < tests/threaded-tests.txt
tsan_build() {
  cmake -S . -B build/native-tsan "${san_flags[@]}" -DVELM_TSAN=ON >/dev/null
  # There the test programs are those of tests/threaded-tests.txt.
  quiet_build cmake --build build/native-tsan --target velm_test_programs -j"$jobs"
}
tsan_tests() {
  # Any report fails the run: the tests exit with 66 at the first one.
  # Each program keeps about one core busy, so the lines are dealt out to as
  # many lanes as the machine has cores, each running its programs one after
  # the other; their outputs are shown in the list's order.
  export TSAN_OPTIONS="halt_on_error=1 exitcode=66"
  local n=${#threaded_tests[@]} lane i rc=0 results
  results=$(mktemp -d)
  for (( lane = 0; lane < jobs && lane < n; lane++ )); do
    (
      for (( i = lane; i < n; i += jobs )); do
        local line=${threaded_tests[$i]} status=0
        build/native-tsan/tests/${line%% *} --gtest_filter="${line#* }" > "$results/$i.out" 2>&1 || status=$?
        echo $status > "$results/$i.status"
      done
    ) &
  done
  wait
  for (( i = 0; i < n; i++ )); do
    cat "$results/$i.out"
    local status
    status=$(cat "$results/$i.status" 2>/dev/null || echo "none")
    if [ "$status" != 0 ]; then
      echo "${threaded_tests[$i]%% *} ended with exit code $status"
      rc=1
    fi
  done
  rm -rf "$results"
  return $rc
}
stage "native build with ThreadSanitizer (the threaded tests)" tsan_build
stage "threaded load and search tests with ThreadSanitizer" tsan_tests

m32_build() {
  # VELM_I386_EMULATOR=qemu-i386 runs them under qemu on any machine.
  local emulator=${VELM_I386_EMULATOR-}
  [ -n "$emulator" ] || can_exec_i386 || emulator=qemu-i386
  echo "32-bit test programs run ${emulator:+under }${emulator:-directly}"
  cmake -S . -B build/native32 -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$top/cmake/linux-i386.cmake" -DCMAKE_CROSSCOMPILING_EMULATOR="$emulator" >/dev/null
  quiet_build cmake --build build/native32 -j"$jobs"
}
m32_tests() {
  run_ctest build/native32 -j"$jobs"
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
  # The fuzz targets and their drawn seeds.
  quiet_build cmake --build build/fuzz -j"$jobs" --target velm_fuzz_targets
}
stage "fuzz build (clang, AddressSanitizer and UBSan)" fuzz_build
stage "fuzz targets: a fixed number of runs each over its seeds" bash tests/fuzz/run.sh build/fuzz short

wintree=build/windows winarch=win32
if can_run_32bit; then
  windows_build() {
    configure_windows build/windows i686
    quiet_build cmake --build build/windows -j"$jobs"
  }
  stage "windows build (32-bit program and tests)" windows_build
else
  # Its tests could not run here: the 32-bit tree builds the program alone.
  windows_build() {
    configure_windows build/windows i686
    quiet_build cmake --build build/windows -j"$jobs" --target velmora
  }
  stage "windows build (the 32-bit program)" windows_build
  windows64_build() {
    configure_windows build/windows64 x86_64
    quiet_build cmake --build build/windows64 -j"$jobs"
  }
  stage "windows 64-bit build for the Wine run (this machine cannot execute 32-bit code)" windows64_build
  wintree=build/windows64 winarch=win64
fi
windows_tests() {
  # cmake/wine-run.sh starts a test program a second time only when Wine
  # itself could not start it; a test that fails, fails the run.
  xvfb-run -a -s "-screen 0 1280x1024x24" bash scripts/wine-tests.sh "$winarch" "$wintree" "$jobs"
}
stage "windows tests under Wine ($wintree)" windows_tests

printf '\n==== all tests passed (%ss)\n' $(( $(date +%s) - start ))

# What is still a stand-in, so everyone sees how many are left.
bash scripts/check-tree.sh --standins
# The figures of the tree's shape (scripts/figures.pl).
bash scripts/check-tree.sh --figures
