#!/usr/bin/env bash
# Runs a command on a private Xvfb server with Qt's xcb platform, then stops that server.
# Xvfb picks a free display number itself (-displayfd), so parallel runs never collide.
set -uo pipefail
fifo=$(mktemp -u)
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$fifo" 2>/dev/null &
server=$!
if ! read -r -t 20 display <"$fifo"; then
  rm -f "$fifo"
  kill "$server" 2>/dev/null
  echo "run_on_xvfb: Xvfb did not start" >&2
  exit 1
fi
rm -f "$fifo"
DISPLAY=":$display" QT_QPA_PLATFORM=xcb "$@"
status=$?
kill "$server" 2>/dev/null
wait "$server" 2>/dev/null
exit "$status"
