#!/usr/bin/env bash
# Prints the folder of the benchmark corpus, the Linux kernel 6.1 sources
# (Debian's linux-source-6.1), after making it ready: unpacked once into the
# git-ignored cache (.cache/corpus/linux-source-6.1; CORPUS_CACHE=FOLDER
# keeps it in FOLDER instead, for a checkout whose .cache is shared with
# another). Installs the package first when its archive is missing (needs
# root). Its messages go to stderr.
#
# Usage: bench/corpus.sh [PACKAGE ...]
#   PACKAGE  Debian packages a benchmark needs beside the corpus (ripgrep),
#            installed too when missing
set -euo pipefail
# apt-get install, waiting while another install holds the package lock.
install() {
  local try
  for try in $(seq 1 60); do
    if DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "$@" >&2; then return 0; fi
    if ! fuser /var/lib/dpkg/lock-frontend /var/lib/dpkg/lock >/dev/null 2>&1; then
      apt-get update >&2 || true
      DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "$@" >&2
      return
    fi
    echo "corpus: the package lock is held; waiting" >&2
    sleep 10
  done
  return 1
}
missing=()
for package in "$@"; do
  dpkg -s "$package" >/dev/null 2>&1 || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "corpus: installing ${missing[*]}" >&2
  install "${missing[@]}"
fi
top=$(cd "$(dirname "$0")/.." && pwd)
corpus=${CORPUS_CACHE:-$top/.cache/corpus}
folder=$corpus/linux-source-6.1
archive=/usr/src/linux-source-6.1.tar.xz
if [ ! -f "$corpus/linux-source-6.1.unpacked" ]; then
  if [ ! -f "$archive" ]; then
    echo "corpus: installing linux-source-6.1" >&2
    install linux-source-6.1
  fi
  echo "corpus: unpacking $archive into $corpus" >&2
  rm -rf "$folder"
  mkdir -p "$corpus"
  tar -xJf "$archive" -C "$corpus"
  touch "$corpus/linux-source-6.1.unpacked"
fi
printf '%s\n' "$folder"
