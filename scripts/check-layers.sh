#!/usr/bin/env bash
# Checks the include directions between the layers and fails naming each offending include:
#  - src/platform/ includes nothing of the game;
#  - no game folder includes content/ or app/;
#  - a game folder includes only the game folders before it in `order` (the table in the README);
#  - nothing outside src/platform/ includes a backend library header.
# Usage: scripts/check-layers.sh [ROOT]   (ROOT defaults to this tree; tests point it elsewhere)
set -uo pipefail
root="${1:-$(dirname "$0")/..}"
cd "$root" || exit 2

# Lowest first: each folder may include the ones before it, never one after it.
order=(base data core services animals weapons battle crosspromo menus shop)
# Shared types every folder may include: headers that themselves include only base/ and platform/.
shared=(weapons/GameObjectPool.h)

backend='SDL|GL/|GLES|glad|bullet/|btBullet|Bullet|Recast|Detour|DetourCrowd|curl/|openssl/|zip\.h|AL/|sndfile|stb_'
game=$(IFS='|'; echo "${order[*]}")
fail=0
report() { echo "layering: $1:$2: $3"; fail=1; }
rank() {
  local i
  for i in "${!order[@]}"; do [ "${order[$i]}" = "$1" ] && { echo "$i"; return; }; done
  echo -1
}
dirs() { for d in "$@"; do [ -d "src/$d" ] && echo "src/$d"; done; }

while IFS=: read -r file line text; do
  report "$file" "$line" "engine layer includes game code: $text"
done < <(grep -rnE "^\s*#\s*include\s*[\"<]($game|content|app)/" src/platform 2>/dev/null)

# shellcheck disable=SC2046
while IFS=: read -r file line text; do
  report "$file" "$line" "game code includes content/ or app/: $text"
done < <(grep -rnE "^\s*#\s*include\s*[\"<](content|app)/" $(dirs "${order[@]}") /dev/null 2>/dev/null)

# shellcheck disable=SC2046
while IFS=: read -r file line text; do
  from=$(echo "$file" | cut -d/ -f2)
  header=$(echo "$text" | sed -E 's/^\s*#\s*include\s*["<]([^">]+)[">].*/\1/')
  to=${header%%/*}
  [ "$from" = "$to" ] && continue
  for s in "${shared[@]}"; do [ "$header" = "$s" ] && continue 2; done
  if [ "$(rank "$to")" -gt "$(rank "$from")" ]; then
    report "$file" "$line" "$from/ may not include $to/ ($to/ comes after $from/ in the include order): $header"
  fi
done < <(grep -rnE "^\s*#\s*include\s*[\"<]($game)/" $(dirs "${order[@]}") /dev/null 2>/dev/null)

for s in "${shared[@]}"; do
  [ -f "src/$s" ] || continue
  while IFS=: read -r line text; do
    report "src/$s" "$line" "a shared header includes only base/ and platform/: $text"
  done < <(grep -nE "^\s*#\s*include\s*\"" "src/$s" | grep -vE "\"(base|platform)/")
done

while IFS=: read -r file line text; do
  report "$file" "$line" "backend header outside src/platform/: $text"
done < <(grep -rnE "^\s*#\s*include\s*[\"<]($backend)" src tests bench 2>/dev/null | grep -v "^src/platform/" | grep -v "^tests/platform/")

if [ $fail -ne 0 ]; then exit 1; fi
echo "layering: ok"
