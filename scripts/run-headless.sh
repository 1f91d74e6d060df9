#!/usr/bin/env bash
# The headless part of run.sh, run inside xvfb-run: starts the program, waits
# until it has loaded and painted (its process stays idle for two seconds
# once its window is there), saves a screenshot and ends the program and its
# Wine processes quietly.
# VELM_RUN_EXE, VELM_RUN_WINE, VELM_RUN_SHOT and VELM_RUN_ERRORS come from
# run.sh; the arguments go to the program.
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
limit=600          # seconds to wait for the load at most
prefix="$top/build/wine-prefix"
[ "$VELM_RUN_WINE" = win64 ] && prefix="$top/build/wine-prefix64"
idle_ticks=5       # CPU ticks (1/100 s) per second below which the program is idle

# What Wine and the program say goes to a file: shown when the program ends
# on its own before its window is there, kept otherwise.
errors=${VELM_RUN_ERRORS:-"$(dirname "$VELM_RUN_SHOT")/run-stderr.log"}
"$top/cmake/wine-run.sh" "$VELM_RUN_WINE" "$VELM_RUN_EXE" "$@" 2> "$errors" &
runner=$!

# The program's own process: the Windows program under the Wine loader,
# which Wine names after the program file.
program_pid() {
  local pid
  for pid in $(pgrep -x velmora.exe || true); do
    if [ "$(cat /proc/$pid/environ 2>/dev/null | tr '\0' '\n' | grep -c "^DISPLAY=$DISPLAY\$")" = 1 ]; then
      echo "$pid"
      return
    fi
  done
}
# CPU ticks of the program and of the Wine server of its prefix, which does
# the file work of a load.
cpu_ticks() {
  local total=0 server
  total=$(awk '{print $14 + $15}' "/proc/$1/stat" 2>/dev/null || echo 0)
  for server in $(pgrep -x 'wineserver(32|64)?' || true); do
    if tr '\0' '\n' < "/proc/$server/environ" 2>/dev/null | grep -qx "WINEPREFIX=$prefix"; then
      total=$(( total + $(awk '{print $14 + $15}' "/proc/$server/stat" 2>/dev/null || echo 0) ))
    fi
  done
  echo "$total"
}

started=$SECONDS pid="" quiet=0 last=0 next=10
while [ $(( SECONDS - started )) -lt $limit ]; do
  sleep 1
  # A long load is not silent: a line every 10 s.
  if [ $(( SECONDS - started )) -ge $next ]; then
    echo "[run]   ... ${next}s, waiting until the program has loaded and painted"
    next=$(( next + 10 ))
  fi
  if ! kill -0 $runner 2>/dev/null; then
    wait $runner
    rc=$?
    cat "$errors" >&2
    echo "[run] the program ended before it showed its window (exit code $rc)" >&2
    exit 1
  fi
  [ -n "$pid" ] || pid=$(program_pid)
  [ -n "$pid" ] || continue
  # The window is there once the X server knows a window of the program.
  xdotool search --name '^velm' >/dev/null 2>&1 || { last=$(cpu_ticks "$pid"); continue; }
  now=$(cpu_ticks "$pid")
  if [ $(( now - last )) -lt $idle_ticks ]; then quiet=$(( quiet + 1 )); else quiet=0; fi
  last=$now
  [ $quiet -ge 2 ] && break
done

# The pointer rests at the screen's centre, where the start screen's logo
# is, and the logo's tip rises under it (Wine puts it back there when the
# window comes, so it is moved only now). A move over the empty text area
# near the window's top left ends the tip, and the pointer then leaves the
# window at the screen's corner, where nothing answers it.
read -r screen_w screen_h < <(xdotool getdisplaygeometry 2>/dev/null || echo "1280 1024")
xdotool mousemove $(( screen_w / 4 )) $(( screen_h / 4 )) 2>/dev/null
sleep 0.5
xdotool mousemove $(( screen_w - 1 )) $(( screen_h - 1 )) 2>/dev/null
sleep 1
import -window root "$VELM_RUN_SHOT"
echo "[run] loaded after about $(( SECONDS - started ))s; screenshot of the window: $VELM_RUN_SHOT"

# The program ends as a user ends it: ESCAPE in its one view closes it. Only
# if it is still there after five seconds do its prefix's Wine processes end
# by force. Either way every Wine process is gone before the virtual display,
# so none of them reports a broken X connection.
window=$(xdotool search --name '^velm' 2>/dev/null | head -n 1)
if [ -n "$window" ]; then
  xdotool windowfocus --sync "$window" key Escape 2>/dev/null
fi
for _ in $(seq 50); do
  [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
  echo "[run] the program did not end on ESCAPE; ending it"
  WINEPREFIX="$prefix" wineserver -k 2>/dev/null
fi
wait $runner 2>/dev/null
WINEPREFIX="$prefix" wineserver -w 2>/dev/null
exit 0
