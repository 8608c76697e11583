#!/usr/bin/env bash
# The longest frame of a paced 65 s headless run of level 1 while saves are due: the save file
# holds a well-advanced player (200 levels of stars, a day of online-time entries) and an open
# online-time segment, so the minute log writes the record at 60 s, and the quit writes it again.
# Prints the summary's longestFrameMs (wall-clock work of the slowest frame, waits excluded) and
# longestFrameCpuMs (the main thread's own CPU time in its busiest frame: a frame far slower in
# wall time than in CPU time was preempted by other work on the machine).
#   bash bench/paced_saves.sh [BINARY] [RUNS]
set -euo pipefail
bin=${1:-$(dirname "$0")/../build/trailscope}
runs=${2:-1}
for r in $(seq "$runs"); do
  dir=$(mktemp -d /tmp/ts-paced-XXXXXX)
  mkdir -p "$dir/Data"
  python3 - "$dir/Data/Save" <<'PY'
import json, sys, time
now = int(time.time())
rec = {
  "list_TrophyGet_levelid": [], "list_TrophyGet_bool": [],
  "list_LevelStarCount_levelid": list(range(1, 201)), "list_LevelStarCount_count": [l % 4 for l in range(1, 201)],
  "OnlineTimeLog": {"OnlineTimeLogSendTime": now, "online_time_log_index": 1439,
                    "time_log_list": [{"start": now - 86400 + i * 60, "end": now - 86400 + i * 60 + 50} for i in range(1440)]},
  "list_trophytime_id": [], "list_trophytime_time": [], "foodstype": [], "foodscount": [],
  "nowSelectWeapon": 0, "lastTotalStar": 0, "gotDailyFreeGift": "2020-01-01T00:00:00",
  "MuteBgm": False, "MuteEffect": False, "BgmVolume": 1.0, "EffectVolume": 1.0, "SensitivityVolume": 1.0,
  "AllowUserConsent": 0, "ResolutionVolume": 0, "language": 10, "Money": 3000, "PlayerName": "Player150000",
  "Country": 0, "NowRank": 150000, "DeepLinkUri": "", "List_WeaponGot": [], "CompleteLevel": 0, "totalRank": 150005}
open(sys.argv[1], "w").write(json.dumps(rec))
PY
  "$bin" --headless --realtime --seconds 65 --level 1 --data-dir "$dir" 2>"${STDERR_TO:-$dir/stderr}" | tail -1 |
    python3 -c 'import json,sys; d=json.load(sys.stdin); print("longestFrameMs", d["longestFrameMs"], "longestFrameCpuMs", d.get("longestFrameCpuMs"))'
  grep -c "OnlineTimeLogEnd _online_data is null" "$dir/stderr" >/dev/null && echo "warning: no minute save" || true
  rm -rf "$dir"
done
