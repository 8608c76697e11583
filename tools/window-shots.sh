#!/bin/bash
# A picture of the real window under a virtual X server, driven by the mouse as a player would:
#   tools/window-shots.sh OUT.png WEAPON LEVEL ACTION [HOLD_SECONDS]
# ACTION: rest (the view as it is), scope (the finger held down on the middle of the screen for
# HOLD_SECONDS, default 1.2), pause (a click on the back arrow). START (seconds after launch, default
# 5) and SEED (default 3) in the environment. Needs Xvfb, xdotool and ImageMagick's import.
set -u
out=$1 weapon=$2 level=$3 action=$4 hold=${5:-1.2}
root=$(cd "$(dirname "$0")/.." && pwd)
disp=:$((60 + RANDOM % 30))
Xvfb "$disp" -screen 0 1280x1024x24 >/dev/null 2>&1 &
xpid=$!
sleep 1
export DISPLAY=$disp
data=$(mktemp -d)
"$root/build/trailscope" --battle --level "$level" --weapon "$weapon" --seed "${SEED:-3}" --data-dir "$data" \
    >/dev/null 2>&1 &
gpid=$!
sleep "${START:-5}"
wid=$(xdotool search --pid "$gpid" | tail -1)
xdotool windowactivate --sync "$wid" 2>/dev/null
case $action in
  pause) xdotool mousemove --window "$wid" 37 43 click 1; sleep 1.5 ;;
  scope) xdotool mousemove --window "$wid" 270 432 mousedown 1; sleep "$hold" ;;
  *) sleep 0.5 ;;
esac
import -window "$wid" "$out"
xdotool mouseup 1 2>/dev/null
kill "$gpid"
sleep 0.5
kill "$xpid"
rm -rf "$data"
echo "$out"
