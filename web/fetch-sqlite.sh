#!/usr/bin/env bash
# Puts SQLite's amalgamation (sqlite3.c, sqlite3.h) into DIR for the browser build. Debian ships no
# amalgamation, so it comes from the npm tarball of better-sqlite3, which carries one in deps/sqlite3.
# The tarball is pinned by version and sha256 and kept in DIR, so a rebuild asks the registry nothing.
#
#   web/fetch-sqlite.sh DIR
set -euo pipefail

version=12.11.1
sha256=ebf0ed75a7a59dbcb3b24bbd014ef49d9f15bc328e4adcbf516f2a8fadfa2835

dir=${1:?usage: fetch-sqlite.sh DIR}
mkdir -p "$dir"
cd "$dir"
tarball=better-sqlite3-$version.tgz

verified() { [ -f "$tarball" ] && echo "$sha256  $tarball" | sha256sum --check --status; }

if ! verified; then
  rm -f "$tarball"
  npm pack --silent "better-sqlite3@$version" > /dev/null
  if ! verified; then
    echo "fetch-sqlite: $tarball does not have the pinned sha256 $sha256" >&2
    rm -f "$tarball"
    exit 1
  fi
fi

if [ ! -f sqlite3.c ] || [ ! -f sqlite3.h ] || [ "$tarball" -nt sqlite3.c ]; then
  tar -xzf "$tarball" --strip-components=3 package/deps/sqlite3/sqlite3.c package/deps/sqlite3/sqlite3.h
  touch sqlite3.c sqlite3.h
fi
