#!/usr/bin/env bash
# Kill test: the player's progress survives the game being killed at any moment.
#
#   tests/kill_test.sh [KILLS [RESTAURANT [JOURNAL_LIBRARY]]]
#
# Starts the headless bot at full speed on a fresh data folder and kills it with SIGKILL at
# a random moment, KILLS times (default 30), starting it again on the same folder after each
# kill; every 25th start begins a new game, so that the bot keeps buying things. Every other
# kill waits for a pay-in burst (which saves on every frame: the journal grows fast) and
# falls a few milliseconds into it; the others fall anywhere. The journal library
# (tests/kill_test_journal.c), preloaded into the game, notes every save game the game
# writes, before the new file replaces the old one. After each kill:
#   - "savegame.json" is there and holds a saved game (a JSON object with a whole wallet,
#     three machines and the object records);
#   - it is, byte for byte, a file this run wrote, and its wallet is the one that file held:
#     a wallet the run really had, not a torn or mixed file;
#   - the start before it continued from the file the kill before it left: its first save
#     is that same document, not the scene's starting values;
#   - the game said nothing about a damaged save file.
# KILL_TEST_SEED fixes the random moments and the game's seeds (default: a random seed,
# printed so that a failing run can be repeated).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
kills=${1:-30}
game=${2:-$here/../build/restaurant}
journal_library=${3:-$here/../build/tests/libkill_test_journal.so}
if ! [[ $kills =~ ^[1-9][0-9]*$ ]] || [[ ! -x $game ]] || [[ ! -f $journal_library ]]; then
  echo "usage: tests/kill_test.sh [KILLS [RESTAURANT [JOURNAL_LIBRARY]]]" >&2
  echo "  (the game '$game' or the journal '$journal_library' is missing, or KILLS is not a count)" >&2
  exit 2
fi
journal_library=$(cd "$(dirname "$journal_library")" && pwd)/$(basename "$journal_library")

seed=${KILL_TEST_SEED:-$((RANDOM * 32768 + RANDOM))}
RANDOM=$seed
work=$(mktemp -d "${TMPDIR:-/tmp}/restaurant-kill-test.XXXXXX")
game_pid=
cleanup() {
  if [[ -n $game_pid ]]; then kill -KILL "$game_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
data=$work/data
saves=0
echo "kill test: $kills kills, seed $seed"

# The moment of a kill: most fall in play, after the level has loaded (about 0.1 s);
# a few during the start itself.
random_delay() {
  if ((RANDOM % 10 == 0)); then
    printf '0.%03d' $((RANDOM % 150))
  else
    local ms=$((150 + RANDOM % 1350))
    printf '%d.%03d' $((ms / 1000)) $((ms % 1000))
  fi
}

# Checks the folder after run $1, whose saves are in the journal $work/journal-$1. The
# first save of the game (the scene's starting values) is kept in $work/start, the file
# the kill before left in $work/previous.
check() {
  python3 - "$data/savegame.json" "$work/journal-$1" "$1" "$work/start" "$work/previous" "$work/run-$1.log" <<'EOF'
import json, os, sys

save_path, journal_path, run, start_path, previous_path, log_path = sys.argv[1:]
run = int(run)

def fail(text):
    print(f"kill test: after kill {run}: {text}", file=sys.stderr)
    sys.exit(1)

def fnv(data):
    h = 14695981039346656037
    for b in data:
        h = ((h ^ b) * 1099511628211) & 0xFFFFFFFFFFFFFFFF
    return f"{h:016x}"

mine = []
if os.path.exists(journal_path):
    with open(journal_path) as f:
        for line in f:
            digest, size, wallet = line.split()
            mine.append((digest, int(size), int(wallet)))
if mine and not os.path.exists(start_path):
    with open(start_path, "w") as f:
        f.write(mine[0][0] + "\n")
start = open(start_path).read().strip() if os.path.exists(start_path) else None
previous = open(previous_path).read().split() if os.path.exists(previous_path) else None

with open(log_path, errors="replace") as f:
    for line in f:
        if "save file" in line and "cannot be loaded" in line or "saved game could not be loaded" in line:
            fail(f"the game could not load its save: {line.strip()}")

if not os.path.exists(save_path):
    if start:
        fail("savegame.json is gone, though the game had saved")
    sys.exit(0)  # killed before the first save ever
data = open(save_path, "rb").read()
try:
    doc = json.loads(data)
except ValueError as e:
    fail(f"savegame.json is not JSON ({e}): {data[:200]!r}")
if not (isinstance(doc, dict) and type(doc.get("playerMoney")) is int and isinstance(doc.get("machines"), list)
        and len(doc["machines"]) == 3 and isinstance(doc.get("objects"), list)):
    fail(f"savegame.json is not a saved game: {data[:200]!r}")

digest = fnv(data)
if mine:
    written = [e for e in mine if e[0] == digest and e[1] == len(data)]
    if not written:
        fail(f"savegame.json (wallet {doc['playerMoney']}) is none of the {len(mine)} files this run wrote")
    if written[-1][2] != doc["playerMoney"]:
        fail(f"savegame.json holds wallet {doc['playerMoney']}, the file the run wrote held {written[-1][2]}")
    # The load came before the wallet's first refresh, so the first save wrote back what it loaded.
    if previous and mine[0][0] != previous[0]:
        fell_back = " (the scene's starting values)" if mine[0][0] == start else ""
        fail(f"the start did not continue from the saved game: it held wallet {previous[1]}, "
             f"the first save wrote wallet {mine[0][2]}{fell_back}")
elif previous and digest != previous[0]:
    fail("savegame.json changed although this run saved nothing")
with open(previous_path, "w") as f:
    f.write(f"{digest} {doc['playerMoney']}\n")
# Killed while paying: the wallet went down from the run's last save but one to its last.
paying = len(mine) >= 2 and mine[-1][2] < mine[-2][2] and mine[-1][0] == digest
print(f"kill {run}: {len(mine)} saves, wallet {doc['playerMoney']}{', while paying' if paying else ''}")
EOF
}

games=0
paying=0
for ((run = 1; run <= kills; ++run)); do
  fresh=()
  if ((run % 25 == 1)); then
    fresh=(--fresh)
    rm -f "$work/start" "$work/previous"
    games=$((games + 1))
  fi
  LD_PRELOAD=$journal_library KILL_TEST_JOURNAL=$work/journal-$run ASAN_OPTIONS=${ASAN_OPTIONS:-}:verify_asan_link_order=0 \
    "$game" --headless --autoplay --speed 0 --seed $((seed + run)) --data-dir "$data" "${fresh[@]}" \
    >"$work/run-$run.log" 2>&1 &
  game_pid=$!
  if ((run % 2 == 0)); then
    # Into a burst of saves: several new ones between two looks, then a few milliseconds more.
    journal=$work/journal-$run
    seen=0
    deadline=$((SECONDS + 4))
    while ((SECONDS < deadline)) && kill -0 "$game_pid" 2>/dev/null; do
      now=0
      if [[ -f $journal ]]; then now=$(wc -l <"$journal"); fi
      if ((seen > 0 && now - seen >= 2)); then break; fi
      seen=$now
      sleep 0.003
    done
    sleep "$(printf '0.%03d' $((RANDOM % 12)))"
  else
    sleep "$(random_delay)"
  fi
  if ! kill -KILL "$game_pid" 2>/dev/null; then
    echo "kill test: the game ended by itself before kill $run:" >&2
    tail -20 "$work/run-$run.log" >&2
    exit 1
  fi
  wait "$game_pid" 2>/dev/null || true
  game_pid=
  if ! report=$(check "$run"); then
    echo "kill test: failed (seed $seed); the run's output:" >&2
    tail -20 "$work/run-$run.log" >&2
    exit 1
  fi
  if ((kills <= 50 || run % 50 == 0)); then echo "$report"; fi
  if [[ $report == *"while paying" ]]; then paying=$((paying + 1)); fi
  if [[ -f $work/journal-$run ]]; then saves=$((saves + $(wc -l <"$work/journal-$run"))); fi
  rm -f "$work/journal-$run" "$work/run-$run.log"
done

echo "kill test: passed, $kills kills in $games games, $paying of them while paying, $saves saves written (seed $seed)"
