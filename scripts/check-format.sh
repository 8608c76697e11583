#!/usr/bin/env bash
# Fails when a C++ file changed on this branch is not laid out as .clang-format says, naming each
# file (clang-format --dry-run shows where). "Changed" is against the merge base with main (FORMAT_BASE
# for another branch), the working tree included; on main itself, the last commit's changes.
#   bash scripts/check-format.sh          # `--all` checks every C++ file of the tree instead
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v clang-format >/dev/null; then
  echo "format: clang-format is not installed (apt-get install clang-format)" >&2
  exit 2
fi
if [ "${1:-}" = "--all" ]; then
  mapfile -t files < <(git ls-files '*.h' '*.cpp' | grep -v '^third_party/')
else
  if ! base=$(git merge-base HEAD "${FORMAT_BASE:-main}" 2>/dev/null); then
    echo "format: no branch ${FORMAT_BASE:-main} to compare with: nothing checked"
    exit 0
  fi
  if [ "$base" = "$(git rev-parse HEAD)" ]; then
    base=$(git rev-parse -q --verify HEAD^ || true)
    [ -n "$base" ] || { echo "format: ok (nothing to compare with)"; exit 0; }
  fi
  mapfile -t files < <(git diff --name-only --diff-filter=ACMR "$base" -- '*.h' '*.cpp' | grep -v '^third_party/' || true)
fi
bad=()
for f in "${files[@]}"; do
  [ -f "$f" ] || continue
  if ! clang-format --dry-run --Werror "$f" >/dev/null 2>&1; then bad+=("$f"); fi
done
if [ ${#bad[@]} -ne 0 ]; then
  for f in "${bad[@]}"; do echo "format: $f differs from .clang-format (clang-format -i $f)"; done
  exit 1
fi
echo "format: ok (${#files[@]} files)"
