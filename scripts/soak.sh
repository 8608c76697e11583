#!/usr/bin/env bash
# A long session under the address and leak sanitizers: the player bot plays
# N levels (default 1000) back to back in one process, cycling through levels 1 to 120.
#   bash scripts/soak.sh [N] [--plain]
# Builds the Soak type into build-soak (address + leak sanitizers, -O2; with --plain: the usual
# RelWithDebInfo build in build/, no sanitizers, five to ten times faster), then writes to <build>/soak/:
#   samples.jsonl   one line every 50 levels: rssKiB (VmRSS), heapBytes (the sanitizer allocator's
#                   bytes in use), panels, components, wallSeconds
#   summary.json    the run's summary (outcomes of the levels, the samples again)
#   stderr.log      the game's log and any sanitizer report
# and prints memory at level 100 and at the end, the change, the wall time and the reports found.
# Exit code 1 when a sanitizer reported or the game's memory grew more than 10% from level 100:
# under the sanitizers that is heapBytes (the allocator's bytes in use; VmRSS is then mostly the
# sanitizer's own quarantine of freed blocks and its caches, printed but not judged), in the plain
# build both figures.
set -euo pipefail
cd "$(dirname "$0")/.."
levels=1000
build=build-soak
for arg in "$@"; do
  case "$arg" in
    --plain) build=build ;;
    *) levels="$arg" ;;
  esac
done
case "$levels" in
  '' | *[!0-9]*) echo "soak.sh: '$levels' is not a number of levels" >&2; exit 2 ;;
esac
bash scripts/install-deps.sh
gen=()
command -v ninja >/dev/null && gen=(-G Ninja)
type=Soak
[ "$build" = build ] && type=RelWithDebInfo
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" "${gen[@]}" -DCMAKE_BUILD_TYPE=$type -DTRAILSCOPE_BENCH=OFF -DTRAILSCOPE_TESTS=OFF \
    -DTRAILSCOPE_TOOLS=OFF >/dev/null
fi
cmake --build "$build" -j"${SOAK_JOBS:-${JOBS:-6}}" --target trailscope

out=$build/soak
mkdir -p "$out"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
# strcmp is left to the compiled checks (every dynamic_cast compares type names through it, which
# made a level take ten times as long) and reports carry 5 frames of allocation stack, not 30.
# Free pages go back to the system every second, so VmRSS follows what the game holds.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:intercept_strcmp=0:malloc_context_size=5:allocator_release_to_os_interval_ms=1000"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
start=$(date +%s)
rc=0
"./$build/trailscope" --headless --autoplay --soak "$levels" --seed 1 --seconds 240 --data-dir "$data" \
  >"$out/stdout.jsonl" 2>"$out/stderr.log" || rc=$?
wall=$(($(date +%s) - start))
grep '"sample"' "$out/stdout.jsonl" | grep -v '"soakLevels"' >"$out/samples.jsonl" || true
grep '"soakLevels"' "$out/stdout.jsonl" >"$out/summary.json" || true
reports=$(grep -cE 'ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:' "$out/stderr.log" || true)

/usr/bin/python3 - "$out" "$levels" "$wall" "$rc" "$reports" "$type" <<'EOF'
import json, sys
out, levels, wall, rc, reports = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5])
judged = ("heapBytes",) if sys.argv[6] == "Soak" else ("rssKiB", "heapBytes")
samples = [json.loads(l) for l in open(f"{out}/samples.jsonl") if l.strip()]
by = {s["sample"]: s for s in samples}
print(f"soak: {levels} levels, exit code {rc}, {wall} s wall, sanitizer reports: {reports or 'none'}")
try:
    summary = json.load(open(f"{out}/summary.json"))
    print(f"soak: levels played {summary['soakLevels']}, outcomes {summary['outcomes']}")
except Exception:
    print("soak: no summary (the run did not finish)")
grew = False
base = 100 if 100 in by else min(by) if by else None
last = max(by) if by else None
if base is not None and last is not None and last > base:
    for key in ("rssKiB", "heapBytes"):
        a, b = by[base][key], by[last][key]
        change = (b - a) / a * 100 if a > 0 else 0.0
        grew |= key in judged and change > 10
        note = "" if key in judged else " (the sanitizer's share; not judged)"
        print(f"soak: {key} at level {base}: {a}, at level {last}: {b} ({change:+.1f}%){note}")
sys.exit(1 if rc != 0 or reports or grew else 0)
EOF
