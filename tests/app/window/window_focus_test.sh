#!/usr/bin/env bash
# Under a real window manager, a window that is minimised and restored gets its focus
# back and the game plays on (the manager only offers the focus; the game has to take it).
#   window_focus_test.sh GAME
set -euo pipefail
game=$1
for tool in Xvfb twm xdotool; do
  if ! command -v $tool >/dev/null; then
    echo "$tool is not installed (apt-get install xvfb twm xdotool): skipped"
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

source "$(dirname "$0")/window_manager.sh"
start_screen_with_manager 1400x800

# The game stops by itself after a number of frames, which it reaches only if it plays
# on after being restored (a game that stayed paused is stopped by the timeout).
frames=150
SDL_AUDIODRIVER=dummy LP_NUM_THREADS=2 timeout 200 "$game" --check --frames $frames --data-dir "$dir/data" --fresh \
  >"$dir/game.log" 2>&1 &
game_pid=$!
pids+=($game_pid)
window=$(timeout 60 xdotool search --sync --name "Burger Rush" | head -1)
# twm gives the focus to the window under the pointer.
xdotool windowmove --sync "$window" 0 0 mousemove --sync 300 300
timeout 30 xdotool windowminimize --sync "$window"
if ! kill -0 "$game_pid" 2>/dev/null; then
  echo "the game played its $frames frames before it was minimised: nothing was tested" >&2
  exit 1
fi
# The manager restores a window it is still iconifying (a loaded machine) only once it has
# done so: it is asked again until the window is in sight, not only mapped inside its frame.
for _ in $(seq 300); do
  timeout 30 xdotool windowmap --sync "$window"
  xdotool search --onlyvisible --name "Burger Rush" | grep -qx "$window" && break
  sleep 0.1
done
xdotool mousemove --sync 320 320
wait "$game_pid" || true
grep -v '^ALSA' "$dir/game.log" || true
played=$(sed -n 's/^Check: .*(\([0-9]*\) frames, .*/\1/p' "$dir/game.log")
if [[ $played != "$frames" ]]; then
  echo "the game played ${played:-no} frames of $frames; it did not play on after being restored" >&2
  exit 1
fi
echo "played $played frames"
