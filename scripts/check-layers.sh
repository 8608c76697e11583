#!/usr/bin/env bash
# Checks the include directions between the layers and fails naming each offending include:
#  - src/platform/ includes nothing of the game;
#  - no game folder includes content/ or app/;
#  - nothing outside src/platform/ includes a backend library header.
set -uo pipefail
cd "$(dirname "$0")/.."
game='base|core|data|battle|animals|weapons|menus|shop|services|crosspromo'
backend='SDL|GL/|GLES|glad|bullet/|btBullet|Bullet|Recast|Detour|DetourCrowd|curl/|openssl/|zip\.h|AL/|sndfile|stb_'
fail=0
report() { echo "layering: $1:$2: $3"; fail=1; }

while IFS=: read -r file line text; do
  report "$file" "$line" "engine layer includes game code: $text"
done < <(grep -rnE "^\s*#\s*include\s*[\"<]($game|content|app)/" src/platform 2>/dev/null)

while IFS=: read -r file line text; do
  report "$file" "$line" "game code includes content/ or app/: $text"
done < <(grep -rnE "^\s*#\s*include\s*[\"<](content|app)/" $(ls -d src/{base,core,data,battle,animals,weapons,menus,shop,services,crosspromo} 2>/dev/null) 2>/dev/null)

while IFS=: read -r file line text; do
  report "$file" "$line" "backend header outside src/platform/: $text"
done < <(grep -rnE "^\s*#\s*include\s*[\"<]($backend)" src tests bench 2>/dev/null | grep -v "^src/platform/" | grep -v "^tests/platform/")

if [ $fail -ne 0 ]; then exit 1; fi
echo "layering: ok"
