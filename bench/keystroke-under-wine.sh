#!/usr/bin/env bash
# Keystroke to paint in the running program under Wine: the Windows build
# (the 64-bit one where this machine cannot execute 32-bit code, see
# wine_build in scripts/lib.sh)
# on a virtual X server (Xvfb, 1920 x 1200), the kernel corpus's .c and .h
# files loaded (bench/corpus.sh), AutoFilter on (the default), the search
# delay forced to 1 ms. Types the find mask "print" with xdotool and then, ROUNDS
# times, "k" (the six-character literal "printk": a new filtered view) and
# BackSpace (back to "print"), and times each key from its XTest press to the
# first screen read whose text area shows the key's final rows
# (bench/keystroke-watch.py presses the keys and reads the top band of the
# text area, about 2 ms a read). The mask rows, the status line and the hit
# map are left out of the area: they change as soon as a key is typed, before
# any search; the text area changes only when the new filtered rows are
# painted.
#
# The delay: before each key (outside the timing) bench/searchdelay_win.cpp
# sends the view message 0x500 with 1 ms, the least it takes (its 0 means the
# adaptive delay; the view forgets it when its search timer fires). The
# "searchdelay" setting is only the base of the adaptive delay and refuses
# 10 ms or less; the window timer waits at least 10 ms either way.
#
# Usage: bench/keystroke-under-wine.sh [ROUNDS]   (default 15)
# KEYSTROKE_EXE=FILE runs that build of the program instead of the tree's
# (another tree's velmora.exe, for runs before and after a change in turn).
# Prints a row per key and the median and range per key; saves a screenshot
# after the last key (keystroke-screen.png in the build folder).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
. scripts/lib.sh
rounds=${1:-15}
wine_build
tree=$wine_tree
echo "under Wine: the $wine_arch build ($tree)"
configure_windows "$tree" "$wine_arch"
cmake --build "$tree" -j2 --target velmora searchdelay_win viewarea_win >/dev/null
corpus=$(bash bench/corpus.sh)
winpath() { local p; p=$(realpath "$1"); printf 'Z:%s' "${p//\//\\}"; }
# The prefix cmake/wine-run.sh runs the build in.
prefix="$top/build/wine-prefix"
[ "$wine_loader" = win64 ] && prefix="$top/build/wine-prefix64"

# A display of its own: the first free number from 140 on.
display=140
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1920x1200x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=":$display"
program=""
finish() {
  if [ -n "$program" ] && kill -0 "$program" 2>/dev/null; then
    WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true
  fi
  kill "$xvfb" 2>/dev/null || true
}
trap finish EXIT
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done

# The corpus is larger than the default load limit, which would ask first.
VELM_CONFIG=maxload:4000,autofilter:yes cmake/wine-run.sh "$wine_loader" "${KEYSTROKE_EXE:-$tree/velmora.exe}" \
  "$(winpath "$corpus")" .c .h 2> "$tree/keystroke-stderr.log" &
program=$!

# Loaded once the window is there and the program and its Wine server have
# used under 5 CPU ticks (1/100 s) a second, twice in a row.
pid="" window="" quiet=0 last=0 started=$SECONDS
ticks() {
  local total server
  total=$(awk '{print $14 + $15}' "/proc/$1/stat" 2>/dev/null || echo 0)
  for server in $(pgrep -x 'wineserver(32|64)?' || true); do
    if tr '\0' '\n' < "/proc/$server/environ" 2>/dev/null | grep -qx "WINEPREFIX=$prefix"; then
      total=$((total + $(awk '{print $14 + $15}' "/proc/$server/stat" 2>/dev/null || echo 0)))
    fi
  done
  echo "$total"
}
while [ $((SECONDS - started)) -lt 600 ]; do
  sleep 1
  kill -0 "$program" 2>/dev/null || { cat "$tree/keystroke-stderr.log" >&2; echo "the program ended" >&2; exit 1; }
  if [ -z "$pid" ]; then
    for p in $(pgrep -x velmora.exe || true); do
      tr '\0' '\n' < "/proc/$p/environ" 2>/dev/null | grep -qx "DISPLAY=$DISPLAY" && pid=$p
    done
  fi
  [ -n "$pid" ] || continue
  window=$(xdotool search --name '^velm' 2>/dev/null | head -n 1 || true)
  [ -n "$window" ] || continue
  now=$(ticks "$pid")
  if [ $((now - last)) -lt 5 ]; then quiet=$((quiet + 1)); else quiet=0; fi
  last=$now
  [ $quiet -ge 2 ] && break
done
echo "loaded after about $((SECONDS - started)) s; window $window"
xdotool windowfocus --sync "$window"
xdotool type --delay 200 print
sleep 3
# The band lies in the view's text area, below the frame's menu bar.
view_area=$(cmake/wine-run.sh "$wine_loader" "$tree/bench/viewarea_win.exe" | tr -d '\r')
echo "the view's client area on the screen (x y width height): $view_area"
KEYWATCH_VIEW="$view_area" KEYWATCH_BEFORE="cmake/wine-run.sh $wine_loader $tree/bench/searchdelay_win.exe 1" \
  python3 bench/keystroke-watch.py "$window" "$rounds" k BackSpace
import -window root "$tree/keystroke-screen.png"
echo "screenshot: $tree/keystroke-screen.png"
xdotool key Escape
for _ in $(seq 50); do kill -0 "$program" 2>/dev/null || break; sleep 0.1; done
