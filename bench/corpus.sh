#!/usr/bin/env bash
# Prints the folder of the benchmark corpus, the Linux kernel 6.1 sources
# (Debian's linux-source-6.1), after making it ready: unpacked once into the
# git-ignored cache (.cache/corpus/linux-source-6.1). Installs the package
# first when its archive is missing (needs root). Its messages go to stderr.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
corpus=$top/.cache/corpus
folder=$corpus/linux-source-6.1
archive=/usr/src/linux-source-6.1.tar.xz
if [ ! -f "$corpus/linux-source-6.1.unpacked" ]; then
  if [ ! -f "$archive" ]; then
    echo "corpus: installing linux-source-6.1" >&2
    DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends linux-source-6.1 >&2
  fi
  echo "corpus: unpacking $archive into $corpus" >&2
  rm -rf "$folder"
  mkdir -p "$corpus"
  tar -xJf "$archive" -C "$corpus"
  touch "$corpus/linux-source-6.1.unpacked"
fi
printf '%s\n' "$folder"
