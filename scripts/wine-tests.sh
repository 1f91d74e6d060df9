#!/usr/bin/env bash
# Runs the tests of a Windows tree under Wine, inside xvfb-run (the test
# command's last stage): wine-tests.sh win32|win64 TREE JOBS. Its exit code
# is ctest's.
#
# The virtual X server has no window manager, and Wine waits up to two
# seconds for one each time it takes away a window it left to the manager:
# every dialog or window a test closes would cost two seconds. So the test
# programs keep their windows to themselves (unmanaged, through the prefix's
# settings for each test program by name); the program itself, which some
# tests start, keeps the prefix's settings, as in a user's run.
#
# The Wine server and Wine's own helper processes start before the tests,
# their output going nowhere: started by a test program, they would hold its
# output open, and ctest would take the test as running until they end,
# which is when the last Wine program of the prefix ends.
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
arch=$1 tree=$2 jobs=$3
prefix="$top/build/wine-prefix"
[ "$arch" = win64 ] && prefix="$top/build/wine-prefix64"

settings=$(mktemp --suffix=.reg)
trap 'rm -f "$settings"' EXIT
{
  printf 'REGEDIT4\n\n'
  for exe in "$top/$tree"/tests/*.exe; do
    printf '[HKEY_CURRENT_USER\\Software\\Wine\\AppDefaults\\%s\\X11 Driver]\n"Managed"="N"\n\n' "$(basename "$exe")"
  done
} > "$settings"

WINEPREFIX="$prefix" wineserver -p < /dev/null > /dev/null 2>&1
"$top/cmake/wine-run.sh" "$arch" regedit /S "Z:${settings//\//\\}" < /dev/null > /dev/null 2>&1 ||
  echo "wine-tests.sh: the test programs' window settings could not be written: each closed window waits two seconds" >&2

rc=0
(cd "$top/$tree" && ctest --output-on-failure --no-tests=error -j"$jobs") || rc=$?
# Whatever the tests left running in the prefix ends with them.
WINEPREFIX="$prefix" wineserver -k 2> /dev/null || true
exit $rc
