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
# asks for (hands to its writer) and every one it writes, before the new file replaces
# the old one. After each kill:
#   - "savegame.json" is there and holds a saved game (a JSON object with a whole wallet,
#     three machines and the object records);
#   - it is, byte for byte, a file this run wrote, and its wallet is the one that file held:
#     a wallet the run really had, not a torn or mixed file;
#   - the start before it continued from the file the kill before it left: its first save
#     is that same document, not the scene's starting values;
#   - at most the last second was lost: the file is the latest save asked for, or the
#     first save asked for after it came less than LOSS_BOUND seconds (1) of real time
#     before the kill (the game runs at full speed here, so this is far more game time);
#   - the game said nothing about a damaged save file, and there is no "savegame.json.bad".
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
loss_bound=1.0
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
asked=0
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

# Checks the folder after run $1, killed at $2 (seconds since 1970), whose saves are in the
# journal $work/journal-$1. The first save of the game (the scene's starting values) is
# kept in $work/start, the file the kill before left in $work/previous; the longest loss so
# far in $work/longest.
check() {
  python3 - "$data/savegame.json" "$work/journal-$1" "$1" "$work/start" "$work/previous" "$work/run-$1.log" \
    "$2" "$loss_bound" "$work/longest" <<'EOF'
import json, os, sys

save_path, journal_path, run, start_path, previous_path, log_path, killed_at, bound, longest_path = sys.argv[1:]
run = int(run)
killed_at = float(killed_at.replace(",", "."))
bound = float(bound)

def fail(text):
    print(f"kill test: after kill {run}: {text}", file=sys.stderr)
    sys.exit(1)

def fnv(data):
    h = 14695981039346656037
    for b in data:
        h = ((h ^ b) * 1099511628211) & 0xFFFFFFFFFFFFFFFF
    return f"{h:016x}"

asked, mine = [], []  # the saves the game asked for, and those it wrote
if os.path.exists(journal_path):
    with open(journal_path) as f:
        for line in f:
            kind, digest, size, wallet, at = line.split()
            (asked if kind == "asked" else mine).append((digest, int(size), int(wallet), float(at)))
had_start = os.path.exists(start_path)  # an earlier run of this game saved
if asked and not had_start:
    with open(start_path, "w") as f:
        f.write(asked[0][0] + "\n")
start = open(start_path).read().strip() if os.path.exists(start_path) else None
previous = open(previous_path).read().split() if os.path.exists(previous_path) else None

with open(log_path, errors="replace") as f:
    for line in f:
        if "save file" in line and "cannot be loaded" in line or "saved game could not be loaded" in line:
            fail(f"the game could not load its save: {line.strip()}")
if os.path.exists(save_path + ".bad"):
    fail("a damaged save was set aside as savegame.json.bad")

# What the kill lost: the saves asked for after the last one whose document is in the file.
def lost_since(digest):
    held = max((i for i, e in enumerate(asked) if e[0] == digest), default=-1)
    if held + 1 >= len(asked):
        return 0.0
    lost = killed_at - asked[held + 1][3]
    if lost > bound:
        fail(f"{len(asked) - held - 1} saves asked for were lost, the first {lost:.3f} s before the kill "
             f"(at most {bound} s may be lost); the file holds wallet {asked[held][2] if held >= 0 else 'none'}, "
             f"the game last asked for wallet {asked[-1][2]}")
    return lost

def note_longest(lost):
    longest = float(open(longest_path).read()) if os.path.exists(longest_path) else 0.0
    with open(longest_path, "w") as f:
        f.write(f"{max(longest, lost)}\n")

if not os.path.exists(save_path):
    if had_start:
        fail("savegame.json is gone, though the game had saved")
    if mine:
        fail("savegame.json is gone, though this run wrote it")
    note_longest(lost_since(None))  # killed before the first save of a new game was written
    sys.exit(0)
data = open(save_path, "rb").read()
try:
    doc = json.loads(data)
except ValueError as e:
    fail(f"savegame.json is not JSON ({e}): {data[:200]!r}")
if not (isinstance(doc, dict) and type(doc.get("playerMoney")) is int and isinstance(doc.get("machines"), list)
        and len(doc["machines"]) == 3 and isinstance(doc.get("objects"), list)):
    fail(f"savegame.json is not a saved game: {data[:200]!r}")

digest = fnv(data)
if asked and not any(e[0] == digest for e in asked):
    fail(f"savegame.json (wallet {doc['playerMoney']}) is none of the {len(asked)} saves this run asked for")
if mine:
    written = [e for e in mine if e[0] == digest and e[1] == len(data)]
    if not written:
        fail(f"savegame.json (wallet {doc['playerMoney']}) is none of the {len(mine)} files this run wrote")
    if written[-1][2] != doc["playerMoney"]:
        fail(f"savegame.json holds wallet {doc['playerMoney']}, the file the run wrote held {written[-1][2]}")
elif previous and digest != previous[0]:
    fail("savegame.json changed although this run wrote nothing")
# The load came before the wallet's first refresh, so the first save asked for what it loaded.
if previous and asked and asked[0][0] != previous[0]:
    fell_back = " (the scene's starting values)" if asked[0][0] == start else ""
    fail(f"the start did not continue from the saved game: it held wallet {previous[1]}, "
         f"the first save asked for wallet {asked[0][2]}{fell_back}")
lost = lost_since(digest)
note_longest(lost)
with open(previous_path, "w") as f:
    f.write(f"{digest} {doc['playerMoney']}\n")
# Killed while paying: the wallet's last change among the saves asked for took it down.
changes = [e[2] for e in asked]
changes = [w for i, w in enumerate(changes) if i == 0 or w != changes[i - 1]]
paying = len(changes) >= 2 and changes[-1] < changes[-2]
print(f"kill {run}: {len(asked)} saves asked for, {len(mine)} written, wallet {doc['playerMoney']} "
      f"(last asked for {asked[-1][2] if asked else doc['playerMoney']}), lost {lost * 1000:.1f} ms"
      f"{', while paying' if paying else ''}")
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
  killed_at=$EPOCHREALTIME
  if ! kill -KILL "$game_pid" 2>/dev/null; then
    echo "kill test: the game ended by itself before kill $run:" >&2
    tail -20 "$work/run-$run.log" >&2
    exit 1
  fi
  wait "$game_pid" 2>/dev/null || true
  game_pid=
  if ! report=$(check "$run" "$killed_at"); then
    echo "kill test: failed (seed $seed); the run's output:" >&2
    tail -20 "$work/run-$run.log" >&2
    exit 1
  fi
  if ((kills <= 50 || run % 50 == 0)); then echo "$report"; fi
  if [[ $report == *"while paying" ]]; then paying=$((paying + 1)); fi
  if [[ -f $work/journal-$run ]]; then
    asked=$((asked + $(grep -c '^asked' "$work/journal-$run" || true)))
    saves=$((saves + $(grep -c '^wrote' "$work/journal-$run" || true)))
  fi
  rm -f "$work/journal-$run" "$work/run-$run.log"
done

longest=$(python3 -c "print(f'{float(open(\"$work/longest\").read()) * 1000:.1f}')" 2>/dev/null || echo 0)
echo "kill test: passed, $kills kills in $games games, $paying of them while paying, $asked saves asked for," \
  "$saves written, at most $longest ms lost (bound ${loss_bound} s) (seed $seed)"
