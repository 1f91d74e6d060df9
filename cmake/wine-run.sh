#!/usr/bin/env bash
# Runs a Windows binary under Wine: wine-run.sh win32|win64 PROGRAM [ARGS...].
# win32 uses the 32-bit prefix and loader, win64 the 64-bit ones.
#
# When several programs start at once, Wine itself sometimes fails to start
# one: its server is starting or going away ("wine: chdir to
# /tmp/.wine-0/server-...: No such file or directory"), and the program never
# ran. Only then is it started once more; any other failure is the program's
# own and is passed on as it is.
#
# A program that crashes ends at once with Wine's line about the crash and a
# nonzero status: the debugger Wine would start for an unhandled exception
# (and which would wait there for ever) is never loaded.
top=$(cd "$(dirname "$0")/.." && pwd)
arch=$1; shift
export WINEDEBUG="${WINEDEBUG:--all}"
overrides="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
case ";$overrides;" in
  *";winedbg.exe="*) ;;
  *) overrides="$overrides;winedbg.exe=d" ;;
esac
export WINEDLLOVERRIDES="$overrides"
if [ "$arch" = win64 ]; then
  export WINEPREFIX="$top/build/wine-prefix64"
  loader=/usr/lib/wine/wine64
else
  export WINEPREFIX="$top/build/wine-prefix"
  export WINEARCH=win32
  loader=wine
fi

errors=$(mktemp)
trap 'rm -f "$errors"' EXIT
for attempt in 1 2; do
  "$loader" "$@" 2> >(tee "$errors" >&2)
  status=$?
  wait   # for tee, so that the file holds everything
  if [ $status = 0 ] || [ $attempt = 2 ] || ! grep -q '^wine: chdir to .*server-' "$errors"; then
    exit $status
  fi
  echo "wine-run.sh: Wine could not start $1 (its server was starting or going away); starting it once more" >&2
done
