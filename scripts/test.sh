#!/usr/bin/env bash
# Builds everything and runs every test: the layering check, then CTest.
#   --sanitize   build with the address and undefined-behaviour sanitizers into build-asan and
#                run the tests there (slower; a report fails the test that caused it)
#   --no-web     leave out the browser tests that follow the native ones (scripts/web-test.sh)
# JOBS=N limits the parallel build and test jobs (default: every core); the scripts it calls take it too.
set -euo pipefail
cd "$(dirname "$0")/.."
sanitize=0
web=1
for arg in "$@"; do
  case "$arg" in
    --sanitize) sanitize=1 ;;
    --no-web) web=0 ;;
    *) echo "test.sh: unknown option $arg (known: --sanitize, --no-web)" >&2; exit 2 ;;
  esac
done
export JOBS="${JOBS:-$(nproc)}"
bash scripts/install-deps.sh
bash scripts/check-layers.sh
bash scripts/check-format.sh
python3 scripts/check_generators.py
if [ $sanitize -eq 0 ]; then
  bash scripts/build.sh
  cd build
else
  gen=()
  command -v ninja >/dev/null && gen=(-G Ninja)
  if [ ! -f build-asan/CMakeCache.txt ]; then
    cmake -S . -B build-asan "${gen[@]}" -DCMAKE_BUILD_TYPE=Asan -DTRAILSCOPE_BENCH=OFF >/dev/null
  fi
  cmake --build build-asan -j"$JOBS"
  cd build-asan
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
  export LSAN_OPTIONS="suppressions=$PWD/../scripts/lsan.supp:print_suppressions=0"
fi
ctest --output-on-failure -j"$JOBS" --timeout 900
if [ $sanitize -eq 0 ] && [ $web -eq 1 ]; then
  # The same game in a browser: the web build in headless Chromium, against this native build.
  cd ..
  bash scripts/web-test.sh
fi
