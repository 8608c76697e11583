#!/usr/bin/env bash
# Fuzzes the parsers of outside input with libFuzzer (clang, address and undefined-behaviour
# checks) in its own build folder, build-fuzz.
#   bash scripts/fuzz.sh TARGET|all SECONDS
# TARGET is one of: tables save config settings line crosslist crossstate zip animator scene navmesh
# layout.
# "all" runs every target for SECONDS each, at most 8 at a time (JOBS=N for N; one core each).
# Seeds are the shipped files (assets/, test fixtures, fuzz/seeds/) and the findings kept in
# tests/fixtures/fuzz/<target>/; the growing corpus stays in build-fuzz/corpus/<target>/. A
# finding lands in build-fuzz/findings/<target>/ (crash-*, leak-*, timeout-*, oom-*); keep it as
# a test case by copying it to tests/fixtures/fuzz/<target>/ once it is fixed.
set -euo pipefail
cd "$(dirname "$0")/.."
TARGETS=(tables save config settings line crosslist crossstate zip animator scene navmesh layout)
target=${1:?usage: fuzz.sh TARGET|all SECONDS}
seconds=${2:?usage: fuzz.sh TARGET|all SECONDS}
out=build-fuzz

build() {
  bash scripts/install-deps.sh
  command -v clang++-14 >/dev/null || { echo "fuzz.sh: clang++-14 is needed (apt-get install clang-14)"; exit 2; }
  local gen=()
  command -v ninja >/dev/null && gen=(-G Ninja)
  if [ ! -f $out/CMakeCache.txt ]; then
    CC=clang-14 CXX=clang++-14 cmake -S . -B $out "${gen[@]}" -DCMAKE_BUILD_TYPE=Fuzz \
      -DTRAILSCOPE_TESTS=OFF -DTRAILSCOPE_BENCH=OFF -DTRAILSCOPE_DESKTOP=OFF >/dev/null
  fi
  local progs=()
  for t in "${TARGETS[@]}"; do progs+=(--target "fuzz_$t"); done
  cmake --build $out -j"${FUZZ_JOBS:-${JOBS:-8}}" "${progs[@]}"
}

# Writes the seeds of one target into a folder.
seed() {
  local t=$1 dir=$2
  mkdir -p "$dir"
  case $t in
    tables)  # first byte: which table (see fuzz/DataTargets.cpp)
      local n=0
      for f in assets/Datas/*.csv tests/fixtures/data/*/Datas/*.csv; do
        for sel in 0 1 2 3 4 5 6 7 8; do
          case "$(basename "$f"):$sel" in
            *:0|EnemyData.csv:1|EnemyData.csv:8|ScendData.csv:2|ScendData.csv:7|WeaponData.csv:3|WeaponData.csv:5|TrophyData.csv:4|LanguageData.csv:6)
              n=$((n + 1)); { printf "\\x$(printf %02x "$sel")"; cat "$f"; } > "$dir/$n" ;;
          esac
        done
      done ;;
    save) cp tests/fixtures/save/*.json tests/fixtures/save/*.save "$dir/" ;;
    config) cp assets/Kestrel010-Android.json "$dir/" ;;
    settings) cp assets/settings.json "$dir/" ;;
    line|crosslist|crossstate) cp fuzz/seeds/$t/* "$dir/" ;;
    zip)
      cp tests/fixtures/crosspromo/*.zip "$dir/"
      local tmp; tmp=$(mktemp -d)
      (cd "$tmp" && mkdir -p Video && printf 'frame' > Video/a.mp4 && printf 'x' > b.txt &&
        zip -q -r "$OLDPWD/$dir/media.zip" Video b.txt)
      rm -rf "$tmp" ;;
    animator) cp assets/animators/*.json "$dir/" ;;
    scene) cp assets/scenes/*.json "$dir/" ;;
    layout) cp assets/ui/*.json "$dir/" ;;
    navmesh)  # the tile bytes past the three header lines of each baked mesh
      for f in assets/scenes/*.nav; do tail -n +4 "$f" > "$dir/$(basename "$f")"; done ;;
    *) echo "fuzz.sh: unknown target $t"; exit 2 ;;
  esac
  if [ -d tests/fixtures/fuzz/$t ]; then cp tests/fixtures/fuzz/$t/* "$dir/" 2>/dev/null || true; fi
}

run() {
  local t=$1
  rm -rf "$out/seeds/$t"
  seed "$t" "$out/seeds/$t"
  mkdir -p "$out/corpus/$t" "$out/findings/$t" "$out/logs"
  local scratch; scratch=$(mktemp -d /dev/shm/ts-fuzz-XXXXXX 2>/dev/null || mktemp -d)
  set +e
  # One worker process (-fork=1) that goes on after a finding, so a run reports all it finds.
  TMPDIR=$scratch "$out/fuzz_$t" -fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=1024 \
    -artifact_prefix="$out/findings/$t/" \
    "$out/corpus/$t" "$out/seeds/$t" >"$out/logs/$t.log" 2>&1
  local rc=$?
  set -e
  rm -rf "$scratch"
  local runs findings
  runs=$(grep -o '^#[0-9]*' "$out/logs/$t.log" | tail -1 | tr -d '#' || true)
  findings=$(find "$out/findings/$t" -type f | wc -l)
  echo "$t: ${runs:-?} runs, $findings findings kept in $out/findings/$t (exit $rc; log $out/logs/$t.log)"
}

if [ "$target" = "--run" ]; then run "$3"; exit 0; fi
build
if [ "$target" = all ]; then
  printf '%s\n' "${TARGETS[@]}" | xargs -P "${JOBS:-8}" -I{} bash "$0" --run "$seconds" {}
else
  run "$target"
fi
