#!/usr/bin/env bash
# One game per data folder: while a headless game plays on a folder, the window started on
# the same folder shows why it cannot start (its picture is kept), and ends with status 1;
# the game that plays goes on and saves as it quits.
#   window_lock_test.sh GAME
set -euo pipefail
game=$1
if ! command -v xvfb-run >/dev/null; then
  echo "xvfb-run is not installed (apt-get install xvfb xauth): skipped"
  exit 77
fi
dir=$(mktemp -d)
first=
trap '[[ -n $first ]] && kill "$first" 2>/dev/null; rm -rf "$dir"' EXIT

"$game" --headless --autoplay --speed 1 --data-dir "$dir/data" --fresh >"$dir/first.log" 2>&1 &
first=$!
# The first game holds the folder once it has saved (its first frame).
for _ in $(seq 600); do
  [[ -f $dir/data/savegame.json ]] && break
  kill -0 "$first" 2>/dev/null || { echo "the first game ended by itself:"; cat "$dir/first.log"; exit 1; }
  sleep 0.05
done
[[ -f $dir/data/savegame.json ]] || { echo "the first game never saved"; exit 1; }

status=0
SDL_AUDIODRIVER=dummy xvfb-run -a -s '-screen 0 1280x720x24' \
  "$game" --data-dir "$dir/data" --screenshot "$dir/refused.png" 2>"$dir/second.log" || status=$?
if ((status != 1)); then
  echo "the second game on the folder ended with status $status, not 1:"
  cat "$dir/second.log"
  exit 1
fi
grep -q "the game is already open with the data folder" "$dir/second.log" || { cat "$dir/second.log"; exit 1; }
[[ -s $dir/refused.png ]] || { echo "the window showed nothing"; exit 1; }

kill -TERM "$first"
wait "$first" || { echo "the first game did not end well:"; cat "$dir/first.log"; exit 1; }
first=
grep -q "^Played" "$dir/first.log" || { cat "$dir/first.log"; exit 1; }
echo "window lock test: the second game was refused and shown so; the first played on"
