#!/usr/bin/env bash
# What a player downloads to start the game: every file of the site, raw and gzipped (as a server
# that compresses would send it).
#
#   web/site-size.sh SITE_DIR
set -euo pipefail
site=${1:?usage: site-size.sh SITE_DIR}
total_raw=0
total_gz=0
printf '%-14s %10s %10s\n' file bytes gzipped
for f in "$site"/*; do
  [ -f "$f" ] || continue
  raw=$(stat -c %s "$f")
  gz=$(gzip -9 -c "$f" | wc -c)
  total_raw=$((total_raw + raw))
  total_gz=$((total_gz + gz))
  printf '%-14s %10d %10d\n' "$(basename "$f")" "$raw" "$gz"
done
awk -v r="$total_raw" -v g="$total_gz" 'BEGIN { printf "%-14s %10d %10d  (%.2f MB gzipped)\n", "total", r, g, g / 1048576 }'
