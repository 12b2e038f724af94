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

exec 3>"$dir/display"
Xvfb -displayfd 3 -screen 0 1400x800x24 -nolisten tcp 2>/dev/null &
pids+=($!)
for _ in $(seq 50); do [[ -s $dir/display ]] && break; sleep 0.1; done
export DISPLAY=":$(cat "$dir/display")"
printf 'RandomPlacement\nTitleFont "fixed"\nResizeFont "fixed"\nMenuFont "fixed"\nIconFont "fixed"\nIconManagerFont "fixed"\n' \
  >"$dir/twmrc"
LANG=C LC_ALL=C twm -f "$dir/twmrc" >/dev/null 2>&1 &
pids+=($!)
sleep 1

SDL_AUDIODRIVER=dummy LP_NUM_THREADS=2 "$game" --check --data-dir "$dir/data" --fresh >"$dir/game.log" 2>&1 &
game_pid=$!
pids+=($game_pid)
window=$(timeout 30 xdotool search --sync --name "Burger Rush" | head -1)
xdotool windowmove "$window" 0 0 mousemove 300 300
sleep 1
xdotool windowminimize "$window"
sleep 1
xdotool windowmap "$window" mousemove 320 320
sleep 4
kill -TERM "$game_pid"
wait "$game_pid" || true
cat "$dir/game.log" | grep -v '^ALSA' || true
played=$(sed -n 's/^Check: .*frames, \([0-9.]*\) s of game time.*/\1/p' "$dir/game.log")
# About 1 s before the minimising and 4 s after the restoring; a game that stayed paused
# plays only the first second.
if [[ -z $played ]] || ! awk -v p="$played" 'BEGIN { exit !(p >= 3.0) }'; then
  echo "the game played ${played:-no} s of game time; it did not play on after being restored" >&2
  exit 1
fi
echo "played $played s of game time"
