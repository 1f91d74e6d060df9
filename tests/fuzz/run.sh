#!/usr/bin/env bash
# Runs the fuzz targets of a VELM_FUZZ build tree (tests/fuzz/README.md).
#   run.sh BUILD short [NAME...]       each target for its fixed number of runs
#                                      over its seeds (CI), as many at once as
#                                      there are cores (VELM_FUZZ_JOBS sets
#                                      another number); new inputs go to a
#                                      scratch folder, the seeds stay as they are
#   run.sh BUILD long SECONDS [NAME...] each named target (all when none) for
#                                      SECONDS, all at once: name as many as
#                                      there are cores to spare; the grown corpus
#                                      stays in BUILD/fuzz-work/NAME, crashes in
#                                      BUILD/fuzz-artifacts/NAME, the log in
#                                      BUILD/fuzz-logs/NAME.log
# A crash, a leak, a hang (10 s for one input) or a failed property stops the
# target and makes the script fail.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
mode=$2
shift 2
seconds=0
if [ "$mode" = long ]; then
  seconds=$1
  shift
fi

declare -A runsOf flagsOf
order=()
while read -r name runs flags; do
  case "$name" in ''|'#'*) continue ;; esac
  runsOf[$name]=$runs
  flagsOf[$name]=$flags
  order+=("$name")
done < "$here/targets.txt"
names=("$@")
[ ${#names[@]} -gt 0 ] || names=("${order[@]}")

common=(-timeout=10 -rss_limit_mb=2048 -print_final_stats=1)
dictOf() { [ -f "$here/dict/$1.dict" ] && printf '%s' "-dict=$here/dict/$1.dict"; }
# Seed folders: the committed ones and those the build draws (the pictures).
seedsOf() {
  [ -d "$here/corpus/$1" ] && printf '%s\n' "$here/corpus/$1"
  [ -d "$build/fuzz-seeds/$1" ] && printf '%s\n' "$build/fuzz-seeds/$1"
}

# The names' column is as wide as the longest name, so the figures line up.
width=0
for name in "${names[@]}"; do [ ${#name} -le $width ] || width=${#name}; done

failed=0
case "$mode" in
  short)
    scratch=$(mktemp -d)
    jobs=${VELM_FUZZ_JOBS:-$(nproc)}
    [ "$jobs" -ge 1 ] 2>/dev/null || jobs=1
    # short_run NAME: one target's short run; its line (or its failure and
    # the end of its log) goes to $scratch/NAME.result.
    short_run() {
      local name=$1 start
      mkdir -p "$scratch/$name"
      start=$(date +%s%N)
      # shellcheck disable=SC2086
      if "$build/tests/fuzz/fuzz_$name" "${common[@]}" -seed=1 -runs="${runsOf[$name]}" $(dictOf "$name") \
           ${flagsOf[$name]} -artifact_prefix="$scratch/$name/" "$scratch/$name" $(seedsOf "$name") \
           > "$scratch/$name.log" 2>&1; then
        printf 'fuzz %-*s %7s runs %6s ms  ok\n' "$width" "$name" "${runsOf[$name]}" \
          $(( ($(date +%s%N) - start) / 1000000 )) > "$scratch/$name.result"
        return 0
      fi
      { echo "fuzz $name FAILED; the end of its log:"; tail -40 "$scratch/$name.log"; } > "$scratch/$name.result"
      return 1
    }
    # The running targets, by process id; each one's lines are shown as it ends.
    declare -A running=()
    reap() {
      local pid result
      for pid in "${!running[@]}"; do
        kill -0 "$pid" 2>/dev/null && continue
        wait "$pid" 2>/dev/null || true
        result="$scratch/${running[$pid]}.result"
        if [ -f "$result" ]; then cat "$result"; else echo "fuzz ${running[$pid]} FAILED: it ended without a result"; fi
        # Only a run that ended well says "ok" at the end of its line.
        head -n 1 "$result" 2>/dev/null | grep -q ' ok$' || failed=1
        unset "running[$pid]"
      done
    }
    for name in "${names[@]}"; do
      [ -n "${runsOf[$name]:-}" ] || { echo "unknown fuzz target: $name"; failed=1; continue; }
      while [ ${#running[@]} -ge "$jobs" ]; do
        wait -n 2>/dev/null || true
        reap
      done
      short_run "$name" &
      running[$!]=$name
    done
    while [ ${#running[@]} -gt 0 ]; do
      wait -n 2>/dev/null || true
      reap
    done
    rm -rf "$scratch"
    ;;
  long)
    pids=()
    for name in "${names[@]}"; do
      [ -n "${runsOf[$name]:-}" ] || { echo "unknown fuzz target: $name"; failed=1; continue; }
      mkdir -p "$build/fuzz-work/$name" "$build/fuzz-artifacts/$name" "$build/fuzz-logs"
      # shellcheck disable=SC2086
      "$build/tests/fuzz/fuzz_$name" "${common[@]}" -max_total_time="$seconds" $(dictOf "$name") \
        ${flagsOf[$name]} -artifact_prefix="$build/fuzz-artifacts/$name/" \
        "$build/fuzz-work/$name" $(seedsOf "$name") > "$build/fuzz-logs/$name.log" 2>&1 &
      pids+=($!)
    done
    for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
    for name in "${names[@]}"; do
      log="$build/fuzz-logs/$name.log"
      [ -f "$log" ] || continue
      printf '%-*s %s\n' "$width" "$name" "$(grep -E '^stat::(number_of_executed_units|average_exec_per_sec)' "$log" |
        sed 's/stat:://' | tr '\n' ' ') $(grep -oE 'cov: [0-9]+ ft: [0-9]+' "$log" | tail -1)"
    done
    ;;
  *)
    echo "usage: run.sh BUILD short|long [SECONDS] [NAME...]"
    exit 2
    ;;
esac
exit $failed
