#!/usr/bin/env bash
# Runs COMMAND on an X display of its own (Xvfb, on the first free display) with a small window
# manager, which minimising a window needs; both stop when COMMAND ends, whose status is the script's.
#
#   tests/web/engines/xsession.sh COMMAND [ARGS...]
set -euo pipefail
tmp=$(mktemp -d)
cleanup() {
  [ -n "${wm:-}" ] && kill "$wm" 2> /dev/null
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2> /dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT

Xvfb -displayfd 4 -screen 0 1280x1024x24 -nolisten tcp 4> "$tmp/display" 2> "$tmp/xvfb.log" &
xvfb=$!
for _ in $(seq 600); do [ -s "$tmp/display" ] && break; sleep 0.1; done
[ -s "$tmp/display" ] || { echo "xsession.sh: Xvfb gave no display" >&2; cat "$tmp"/*.log >&2; exit 1; }
export DISPLAY=":$(head -n1 "$tmp/display")"
openbox --sm-disable --startup "touch $tmp/wm-up" > "$tmp/openbox.log" 2>&1 &
wm=$!
for _ in $(seq 600); do [ -e "$tmp/wm-up" ] && break; sleep 0.1; done
[ -e "$tmp/wm-up" ] || { echo "xsession.sh: openbox did not start" >&2; cat "$tmp"/*.log >&2; exit 1; }
"$@"
