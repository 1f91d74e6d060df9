#!/usr/bin/env bash
# Sourced by the benchmark scripts: benchCorpus prints the folder of the
# kernel corpus, installing what is missing first. With no folder given it
# installs Debian's linux-source and ripgrep (apt-get, as root) when they are
# missing and unpacks the newest kernel tarball once into the git-ignored
# .cache of the checkout (.cache/corpus/linux-source-VERSION).

# apt-get install, waiting while another install holds the dpkg lock.
benchInstall() {
  local try
  for try in $(seq 1 30); do
    if apt-get install -y -q "$@" >&2; then return 0; fi
    if ! fuser /var/lib/dpkg/lock-frontend /var/lib/dpkg/lock >/dev/null 2>&1; then
      apt-get update -q >&2 || true
      apt-get install -y -q "$@" >&2 && return 0
      return 1
    fi
    echo "dpkg is busy; waiting ..." >&2
    sleep 10
  done
  return 1
}

# benchCorpus TOP [FOLDER]: prints FOLDER, or the cached kernel tree.
benchCorpus() {
  local top=$1 folder=${2:-}
  if ! command -v rg >/dev/null; then benchInstall ripgrep || { echo "cannot install ripgrep" >&2; return 2; }; fi
  if [ -n "$folder" ]; then
    [ -d "$folder" ] || { echo "no folder $folder" >&2; return 2; }
    echo "$folder"
    return 0
  fi
  local tarball
  tarball=$(ls /usr/src/linux-source-*.tar.xz 2>/dev/null | sort -V | tail -n 1 || true)
  if [ -z "$tarball" ]; then
    benchInstall linux-source || { echo "cannot install linux-source" >&2; return 2; }
    tarball=$(ls /usr/src/linux-source-*.tar.xz 2>/dev/null | sort -V | tail -n 1 || true)
    [ -n "$tarball" ] || { echo "linux-source brought no tarball to /usr/src" >&2; return 2; }
  fi
  local name cache
  name=$(basename "$tarball" .tar.xz)
  cache=$top/.cache/corpus
  if [ ! -f "$cache/$name.unpacked" ]; then
    echo "unpacking $tarball into $cache ..." >&2
    mkdir -p "$cache"
    rm -rf "${cache:?}/$name"
    tar -xJf "$tarball" -C "$cache" || { echo "cannot unpack $tarball" >&2; return 2; }
    touch "$cache/$name.unpacked"
  fi
  echo "$cache/$name"
}
