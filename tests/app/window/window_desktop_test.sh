#!/usr/bin/env bash
# The window as a desktop game, under a real window manager on a 1280x720 screen: it opens
# wholly on the screen (the default size and a phone held upright alike); P pauses it with
# "Paused" over the still game, drawn again at the new size when the window is resized
# while paused, and P plays on; losing the focus says "Paused" too; F1 and ? show the
# controls, Esc closes them and then quits; the size it was left at comes back at the next
# start, and a stored size that cannot be used is told and replaced by the default.
#   window_desktop_test.sh GAME
set -euo pipefail
game=$1
here=$(cd "$(dirname "$0")" && pwd)
for tool in Xvfb twm xdotool xwd xwininfo python3; do
  if ! command -v $tool >/dev/null; then
    echo "$tool is not installed (apt-get install xvfb twm xdotool x11-apps x11-utils python3): skipped"
    exit 77
  fi
done
dir=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$dir"
}
trap cleanup EXIT
fail() {
  echo "$*" >&2
  grep -v '^ALSA' "$dir/game.log" >&2 || true
  exit 1
}

source "$here/window_manager.sh"
start_screen_with_manager 1280x720

window=""
game_pid=""
start() {
  SDL_AUDIODRIVER=dummy LP_NUM_THREADS=2 timeout 300 "$game" --data-dir "$dir/data" "$@" >"$dir/game.log" 2>&1 &
  game_pid=$!
  pids+=($game_pid)
  window=$(timeout 60 xdotool search --sync --name "Burger Rush" | head -1)
  # twm gives the focus to the window under the pointer.
  local at
  at=$(xdotool getwindowgeometry --shell "$window")
  eval "$at"
  xdotool mousemove --sync $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
}
quit() {
  xdotool key --window "$window" Escape
  for _ in $(seq 600); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$game_pid" 2>/dev/null; then fail "Esc did not quit the game"; fi
  wait "$game_pid" || true
}
# The window's size in screen points, and that it and its frame lie on the screen.
size() { xwininfo -id "$window" | sed -n 's/^  Width: \([0-9]*\)$/\1/p; s/^  Height: \([0-9]*\)$/\1/p' | paste -sd x; }
expect_on_screen() {
  local id=$window
  while [[ $id != "$(xwininfo -root | sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p')" ]]; do
    local info x y w h
    info=$(xwininfo -id "$id")
    x=$(sed -n 's/.*Absolute upper-left X: *\(-*[0-9]*\)/\1/p' <<<"$info")
    y=$(sed -n 's/.*Absolute upper-left Y: *\(-*[0-9]*\)/\1/p' <<<"$info")
    w=$(sed -n 's/^  Width: \([0-9]*\)$/\1/p' <<<"$info")
    h=$(sed -n 's/^  Height: \([0-9]*\)$/\1/p' <<<"$info")
    if ((x < 0 || y < 0 || x + w > 1280 || y + h > 720)); then
      fail "$1: the window (or its frame) at ${x},${y} ${w}x${h} leaves the 1280x720 screen"
    fi
    id=$(xwininfo -tree -id "$id" | sed -n 's/.*Parent window id: \(0x[0-9a-f]*\).*/\1/p')
  done
}
# Waits until the window's picture does (or does not) show a notice card in the region.
picture() { xwd -silent -id "$window" -out "$dir/shot.xwd"; }
notice_share() { python3 "$here/window_picture.py" "$dir/shot.xwd" notice "$@"; }
wait_notice() {
  local want=$1 what=$2 size=${3:-}
  shift 3
  for _ in $(seq 300); do
    picture
    if [[ -z $size || $(python3 "$here/window_picture.py" "$dir/shot.xwd" size) == "$size" ]]; then
      local share
      share=$(notice_share "$@")
      if [[ $want == shown ]] && python3 -c "import sys; sys.exit(not $share > 0.6)"; then return; fi
      if [[ $want == gone ]] && python3 -c "import sys; sys.exit(not $share < 0.1)"; then return; fi
    fi
    sleep 0.1
  done
  python3 "$here/window_picture.py" "$dir/shot.xwd" png "${TMPDIR:-/tmp}/window_desktop_test.png" || true
  fail "$what (the last picture: ${TMPDIR:-/tmp}/window_desktop_test.png)"
}
middle=(0.3 0.7 0.45 0.55)  # where a notice card lies
low=(0.3 0.7 0.72 0.78)      # where only the taller list of controls reaches

start --fresh
expect_on_screen "the default size"
wait_notice gone "the game does not play at first" "" "${middle[@]}"
xdotool key --window "$window" p
wait_notice shown "P did not show Paused over the game" "" "${middle[@]}"
xdotool windowsize --sync "$window" 640 480
wait_notice shown "resized while paused, the window was not drawn again at its new size" "640 480" "${middle[@]}"
xdotool key --window "$window" p
wait_notice gone "P again did not play on" "" "${middle[@]}"
xdotool mousemove --sync 1270 710  # off the window: twm takes the focus away
wait_notice shown "the focus lost, the window did not say Paused" "" "${middle[@]}"
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove --sync $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
wait_notice gone "the focus back, the game did not play on" "" "${middle[@]}"
xdotool key --window "$window" F1
wait_notice shown "F1 did not show the controls" "" "${low[@]}"
xdotool key --window "$window" Escape
wait_notice gone "Esc did not close the controls" "" "${low[@]}"
xdotool key --window "$window" question
wait_notice shown "? did not show the controls" "" "${low[@]}"
xdotool key --window "$window" Escape
wait_notice gone "Esc did not close the controls" "" "${low[@]}"
quit
[[ -f $dir/data/window.json ]] || fail "the window's size was not kept in the data folder"

start
[[ $(size) == 640x480 ]] || fail "the window opened at $(size), not at the 640x480 it was left at"
quit

start --portrait
expect_on_screen "held upright"
quit
[[ $(python3 -c "import json; d = json.load(open('$dir/data/window.json')); print(d['width'], d['height'])") == "640 480" ]] ||
  fail "a size given on the command line replaced the one the player left the window at"

for stored in '{"width": 99999999999, "height": "tall"}' 'not a size' '[640, 480]' '{"width": -640, "height": 480}'; do
  printf '%s' "$stored" >"$dir/data/window.json"
  start
  expect_on_screen "after a stored size of $stored"
  quit
  grep -q "the size it was left at is not used" "$dir/game.log" || fail "a stored size of $stored was not told"
done
echo "the window fits the screen, pauses with a word, lists its controls and keeps its size"
