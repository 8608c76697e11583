#!/usr/bin/env bash
# Levels a minute the player bot plays headless on one core. A level is a whole process: start-up,
# the menu's play button, and `--autoplay` until the battle screen decides (or 300 s of game time).
# Each round plays levels 1..LEVELS once (seed = the round), one after the other, pinned to one
# core; the figures are the median over rounds with the lowest, the quartiles and the highest.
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
    start=$(date +%s.%N)
    line=$(taskset -c "$core" "$bin" --headless --autoplay --level "$l" --seed "$r" --seconds 300 \
      --data-dir "$dir" 2>/dev/null | tail -1)
    end=$(date +%s.%N)
    echo "$r $l $start $end $line" >>"$out"
    rm -rf "$dir"
  done
done
python3 - "$out" "$levels" <<'PY'
import json, statistics, sys
rounds = {}
for line in open(sys.argv[1]):
    r, l, start, end, summary = line.split(" ", 4)
    s = json.loads(summary)
    rounds.setdefault(r, []).append((float(end) - float(start), s["gameTime"], s["result"] == "Success"))
def spread(xs):
    xs = sorted(xs)
    q = statistics.quantiles(xs, n=4) if len(xs) > 1 else [xs[0]] * 3
    return f"median {statistics.median(xs):.1f} (min {xs[0]:.1f}, q1 {q[0]:.1f}, q3 {q[2]:.1f}, max {xs[-1]:.1f})"
rates = [len(v) / sum(w for w, _, _ in v) * 60 for v in rounds.values()]
runs = [w for v in rounds.values() for w, _, _ in v]
game = [g for v in rounds.values() for _, g, _ in v]
wins = sum(won for v in rounds.values() for _, _, won in v)
print(f"levels a minute, one core, {len(rounds)} rounds of levels 1..{sys.argv[2]}: {spread(rates)}")
print(f"wall seconds a level: {spread(runs)}")
print(f"game seconds a level: {spread(game)}; won {wins} of {len(runs)}")
PY
rm -f "$out"
