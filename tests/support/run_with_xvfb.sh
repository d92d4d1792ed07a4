#!/usr/bin/env bash
# Runs a command against an X server of its own (Xvfb) and stops the server
# after it; the command's exit status is the script's.
# usage: run_with_xvfb.sh [-s "Xvfb arguments"] command [arguments...]
#
# Xvfb chooses a free display itself and writes its number to us once it
# accepts connections (-displayfd): parallel runs never race for a display
# number, and nothing waits for a ready signal that may arrive before the
# wait for it starts (which can leave a caller waiting for good).
#
# The server never resets (-noreset): by default it resets when its last
# client leaves and drops every connection still being set up, so a program
# that starts another one and then ends (Orvane handing over to Tarsel) could
# leave the new one without a display.
set -euo pipefail

server_args=()
if [ "${1:-}" = -s ]; then
  read -r -a server_args <<<"${2:-}"
  shift 2
fi
if [ $# -eq 0 ]; then
  echo "usage: $0 [-s \"Xvfb arguments\"] command [arguments...]" >&2
  exit 2
fi

work="$(mktemp -d)"
xvfb=
cleanup() {
  if [ -n "$xvfb" ]; then
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# Clients need this run's cookie. The server takes every cookie of its file
# whatever display the entry names, so one is written before the display
# number is known and the clients' entry once it is.
export XAUTHORITY="$work/Xauthority"
cookie="$(mcookie)"
: >"$XAUTHORITY"
xauth -q add :0 . "$cookie"
mkfifo "$work/display"
Xvfb -displayfd 3 -auth "$XAUTHORITY" -nolisten tcp -noreset "${server_args[@]}" \
  3>"$work/display" 2>"$work/Xvfb.log" &
xvfb=$!

display=
read -r -t 60 display <"$work/display" || true
if [ -z "$display" ]; then
  echo "run_with_xvfb: Xvfb did not start" >&2
  cat "$work/Xvfb.log" >&2 || true
  exit 1
fi
export DISPLAY=":$display"
xauth -q add "$DISPLAY" . "$cookie"

status=0
"$@" || status=$?
exit "$status"
