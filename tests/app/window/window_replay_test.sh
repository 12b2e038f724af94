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

# A count of frames, not of seconds: a loaded machine draws fewer frames a second.
frames=240
SDL_AUDIODRIVER=dummy xvfb-run -a -s '-screen 0 1280x720x24' \
  "$game" --autoplay --frames $frames --seed 5 --data-dir "$dir/data" --fresh --record "$dir/window.replay" | tee "$dir/recorded"
# Every frame and the closing record.
grep -q "^Recording of $((frames + 1)) frames" "$dir/recorded"
"$game" --replay "$dir/window.replay" --headless | tee "$dir/replayed"
grep -q "^The replay matches the recording: $frames frames played" "$dir/replayed"
SDL_AUDIODRIVER=dummy xvfb-run -a -s '-screen 0 1280x720x24' \
  "$game" --replay "$dir/window.replay" --speed 4 | tee "$dir/replayed-window"
grep -q "^The replay matches the recording: $frames frames played" "$dir/replayed-window"
