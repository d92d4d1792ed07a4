#!/usr/bin/env bash
# Two starts of the built program on the X server of $DISPLAY: the first
# shows the main window, the second only the refusal box.
# usage: tests/support/run_with_xvfb.sh two_starts.sh <path of Orvane>
set -euo pipefail
orvane="$1"

home="$(mktemp -d)"
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill -9 "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$home"
}
trap cleanup EXIT
export XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home/run" TMPDIR="$home/tmp"
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR" "$TMPDIR"
chmod 700 "$XDG_RUNTIME_DIR"

fail() { echo "two_starts: $*" >&2; xwininfo -root -tree >&2 || true; exit 1; }
# Top-level windows of the program with exactly this title.
count_windows() { xwininfo -root -tree | grep -c "\"$1\": (\"Orvane\" \"Orvane\")" || true; }
# Polls the window list for up to 45 s of wall-clock time, so that a slow
# machine fails with a message here rather than by the test's time-out.
wait_for_window() {
  local deadline=$((SECONDS + 45))
  while [ "$SECONDS" -lt "$deadline" ]; do
    [ "$(count_windows "$1")" -ge 1 ] && return 0
    sleep 0.1
  done
  return 1
}

"$orvane" & pids+=($!)
first=$!
wait_for_window Velmora || fail "the first start showed no main window"

"$orvane" & pids+=($!)
second=$!
wait_for_window 错误 || fail "the second start showed no refusal"
sleep 0.5
[ "$(count_windows Velmora)" = 1 ] || fail "expected one main window, saw $(count_windows Velmora)"
[ "$(count_windows 错误)" = 1 ] || fail "expected one refusal, saw $(count_windows 错误)"
kill -0 "$first" 2>/dev/null || fail "the first copy ended"
echo "two_starts: one main window, one refusal"
