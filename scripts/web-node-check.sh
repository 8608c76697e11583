#!/usr/bin/env bash
# Runs the same headless runs natively and as the web build under node
# (build-web/trailscope_node.js) and compares their one-line summaries, key by key. Only keys that
# name this machine's files differ by right: saveFile. Each run gets a fresh data folder.
# The native side is build/trailscope, the ordinary desktop build (--build configures it if needed
# and builds the runner): it compiles the same Recast/Detour sources and math functions as the web.
#   bash scripts/web-node-check.sh [--build]            the standard runs (and replay fixtures)
#   bash scripts/web-node-check.sh [--build] -- ARGS... one run with these runner flags
# Exit code 0 when every pair matches.
set -euo pipefail
cd "$(dirname "$0")/.."
repo="$(pwd)"
native="${TRAILSCOPE_NATIVE:-$repo/build/trailscope}"
if [ "${1:-}" = "--build" ]; then
  shift
  if [ ! -f build/CMakeCache.txt ]; then
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  fi
  cmake --build build -j"${JOBS:-$(nproc)}" --target trailscope >/dev/null
fi
web="${TRAILSCOPE_NODE:-$repo/build-web/trailscope_node.js}"
for f in "$native" "$web"; do
  [ -f "$f" ] || { echo "web-node-check: $f is missing (build it first)" >&2; exit 2; }
done
export NODE_PATH=/usr/share/nodejs NODE_OPTIONS=--no-experimental-fetch

runs=()
if [ "${1:-}" = "--" ]; then
  shift
  runs+=("$*")
else
  runs+=("--battle --level 1 --seed 3 --seconds 120"
         "--level 10 --seed 5 --seconds 30"
         "--battle --level 4 --seed 11 --seconds 90"
         "--battle --level 7 --seed 2 --seconds 60")
  for r in tests/fixtures/replays/*.txt; do
    [ -f "$r" ] && runs+=("--replay $repo/$r")
  done
fi

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
passed=0
failed=0
i=0
for run in "${runs[@]}"; do
  i=$((i + 1))
  # shellcheck disable=SC2086
  "$native" --headless $run --data-dir "$tmp/n$i" >"$tmp/n$i.json" 2>"$tmp/n$i.log" || true
  # shellcheck disable=SC2086
  node "$web" --headless $run --data-dir "$tmp/w$i" --assets-dir "$repo/assets" >"$tmp/w$i.json" 2>"$tmp/w$i.log" || true
  if python3 - "$tmp/n$i.json" "$tmp/w$i.json" "$run" <<'EOPY'; then
import json, sys
machine_keys = {"saveFile"}
def load(p):
    lines = [l for l in open(p).read().splitlines() if l.startswith("{")]
    if not lines:
        return None
    d = json.loads(lines[-1])
    for k in machine_keys:
        d.pop(k, None)
    return d
n, w = load(sys.argv[1]), load(sys.argv[2])
run = sys.argv[3]
if n is None or w is None:
    print("FAIL %s: no summary from %s" % (run, "native" if n is None else "node"))
    sys.exit(1)
if n == w:
    print("ok   %s" % run)
    sys.exit(0)
print("FAIL %s" % run)
for k in sorted(set(n) | set(w)):
    if n.get(k) != w.get(k):
        print("  %s: native %s" % (k, json.dumps(n.get(k))[:300]))
        print("  %s: node   %s" % (k, json.dumps(w.get(k))[:300]))
sys.exit(1)
EOPY
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    tail -n 3 "$tmp/w$i.log" | sed 's/^/  node stderr: /'
  fi
  # The shipped navigation meshes must fit on both sides: a level that bakes its mesh at load
  # starts slowly (and would hide a bake that differs).
  for side in n w; do
    if grep -q "^\[warning\] navigation mesh .*baking it now" "$tmp/$side$i.log"; then
      [ $side = n ] && who=native || who=node
      echo "FAIL $run: $who baked a level's navigation mesh at load:"
      grep "^\[warning\] navigation mesh" "$tmp/$side$i.log" | head -n 2 | sed 's/^/  /'
      failed=$((failed + 1))
    fi
  done
done
echo "web-node-check: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
