#!/usr/bin/env bash
# Fails when the source tree holds build output or an installed third-party
# library: a static or shared library, an object file, or a generated CMake
# package or pkg-config file. Looks at tracked files and at untracked ones
# that git does not ignore (build/ and .cache/ are ignored and not looked at).
#
#   scripts/check-tree.sh --standins   lists the stand-in files instead, one
#                                      a line, with their count; the test
#                                      command prints it near its end.
#   scripts/check-tree.sh --figures    prints the figures of the tree's shape
#                                      (scripts/figures.pl): View methods
#                                      defined outside view/, lines of
#                                      view/view.h, global records of calls
#                                      upward and function pointers, mutable
#                                      globals, functions over 150 lines.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"

if [ "${1-}" = "--figures" ]; then
  exec perl "$top/scripts/figures.pl" "$top"
fi
# Every tracked file that holds a stand-in for a part not built yet (its
# first comment says what replaces it).
if [ "${1-}" = "--standins" ]; then
  standins=$(git ls-files | grep -i 'standin' || true)
  count=$(printf '%s' "$standins" | grep -c . || true)
  echo "stand-in files left: $count"
  [ -z "$standins" ] || printf '  %s\n' $standins
  exit 0
fi

found=$(git ls-files --cached --others --exclude-standard -z | tr '\0' '\n' | grep -E \
  '\.(a|o|obj|lib|so|so\.[0-9.]+|dll|dylib|pc)$|(^|/)[^/]*([Cc]onfig|ConfigVersion|-config|-config-version|Targets|Targets-[a-z]+)\.cmake$' \
  || true)
if [ -n "$found" ]; then
  echo "the tree holds build output or an installed library (remove it; set-up installs into .cache):" >&2
  printf '  %s\n' $found >&2
  exit 1
fi
echo "tree check: no libraries, object files or generated package files"
