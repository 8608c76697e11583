#!/usr/bin/env bash
# Levels a minute the player bot plays headless on one core. A level is a whole process: start-up,
# the menu's play button, and `--autoplay` until the battle screen decides (or 300 s of game time).
# Each round plays the same levels 1..LEVELS (seed = the level), one after the other, pinned to one
# core; the figures are the median over rounds with the lowest, the quartiles and the highest, by
# the wall clock (what a sweep waits) and by the process's CPU time (what it costs, whatever else
# the machine runs). BENCH_CORE picks the core (default 0).
#   bash bench/bot.sh [BINARY] [ROUNDS] [LEVELS]
# Measure a Release build:
#   cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release && cmake --build build-release --target trailscope
#   bash bench/bot.sh build-release/trailscope 7 12
set -euo pipefail
bin=${1:-$(dirname "$0")/../build-release/trailscope}
rounds=${2:-5}
levels=${3:-12}
core=${BENCH_CORE:-0}
out=$(mktemp /tmp/ts-bot-bench-XXXXXX)
for r in $(seq "$rounds"); do
  for l in $(seq "$levels"); do
    dir=$(mktemp -d /tmp/ts-bot-bench-XXXXXX)
    TIMEFORMAT='%R %U %S'
    { time taskset -c "$core" "$bin" --headless --autoplay --level "$l" --seed "$l" --seconds 300 \
        --data-dir "$dir" 2>/dev/null >"$dir/summary"; } 2>"$dir/time"
    echo "$r $l $(cat "$dir/time") $(tail -1 "$dir/summary")" >>"$out"
    rm -rf "$dir"
  done
done
python3 - "$out" "$levels" <<'PY'
import json, statistics, sys
rounds = {}
for line in open(sys.argv[1]):
    r, l, wall, user, system, summary = line.split(" ", 5)
    s = json.loads(summary)
    rounds.setdefault(r, []).append((float(wall), float(user) + float(system), s["gameTime"], s["result"] == "Success"))
def spread(xs):
    xs = sorted(xs)
    q = statistics.quantiles(xs, n=4) if len(xs) > 1 else [xs[0]] * 3
    return f"median {statistics.median(xs):.2f} (min {xs[0]:.2f}, q1 {q[0]:.2f}, q3 {q[2]:.2f}, max {xs[-1]:.2f})"
runs = [x for v in rounds.values() for x in v]
print(f"{len(rounds)} rounds of levels 1..{sys.argv[2]}, one core; won {sum(x[3] for x in runs)} of {len(runs)}")
print("levels a minute, wall clock: " + spread([len(v) / sum(x[0] for x in v) * 60 for v in rounds.values()]))
print("levels a minute, CPU time:   " + spread([len(v) / sum(x[1] for x in v) * 60 for v in rounds.values()]))
print("wall seconds a level:        " + spread([x[0] for x in runs]))
print("game seconds a level:        " + spread([x[2] for x in runs]))
PY
rm -f "$out"
