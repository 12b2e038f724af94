#!/usr/bin/env bash
# A window session, played by the bot under a virtual display and recorded, replays
# headless to the same end state, and in the window too (at four times its pace).
#   window_replay_test.sh GAME
set -euo pipefail
game=$1
if ! command -v xvfb-run >/dev/null; then
  echo "xvfb-run is not installed (apt-get install xvfb xauth): skipped"
  exit 77
fi
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

SDL_AUDIODRIVER=dummy xvfb-run -a -s '-screen 0 1280x720x24' \
  "$game" --autoplay --seconds 4 --seed 5 --data-dir "$dir/data" --fresh --record "$dir/window.replay" | tee "$dir/recorded"
frames=$(sed -n 's/^Recording of \([0-9]*\) frames.*/\1/p' "$dir/recorded")
if [[ -z $frames || $frames -lt 100 ]]; then
  echo "the window recorded ${frames:-no} frames; a few hundred were wanted" >&2
  exit 1
fi
"$game" --replay "$dir/window.replay" --headless | tee "$dir/replayed"
grep -q "^The replay matches the recording: $((frames - 1)) frames played" "$dir/replayed"
SDL_AUDIODRIVER=dummy xvfb-run -a -s '-screen 0 1280x720x24' \
  "$game" --replay "$dir/window.replay" --speed 4 | tee "$dir/replayed-window"
grep -q "^The replay matches the recording: $((frames - 1)) frames played" "$dir/replayed-window"
