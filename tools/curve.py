#!/usr/bin/python3
"""Difficulty curve and economy check: plays levels with several weapons by the person bot and
measures the curve against the design targets (docs/sweep/curve.md).

    /usr/bin/python3 tools/curve.py [--levels 1-120] [--tries 10] [--weapons 0,1,7,12,16]
                                    [--jobs 8] [--gift-every 10] [--out /tmp/curve]
                                    [--assets-dir DIR] [--report FILE.md]

Every try is one headless run (`--autoplay --bot person`) from a new player's save, as
tools/sweep.py plays it; the rows go to OUT/curve-runs.csv and a run that finds rows there for
the same weapon, level and seed keeps them (delete the file after changing the tables).

What it prints (and, with --report, writes as Markdown):
- the start rifle's win rate by band of levels, and every level below 40%;
- the economy: the money a player has before each level, from the new save's 3000, the double
  reward (twice the score of the won try; a lost level is played again, seed + 1000 ..., and pays
  only when won) and the daily gift (300 every `--gift-every` levels, a player's day);
- for each class, the dearest weapon that money buys by a level, and its win rate there;
- every weapon's win rate over the levels where it is affordable, against the cheaper weapons
  of its class and, for the cheapest of a class, against the start rifle on the same levels.
"""

import argparse
import concurrent.futures
import csv
import os
import statistics
import sys
import tempfile
import shutil

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import sweep  # noqa: E402

ROOT = sweep.ROOT
START_MONEY = 3000  # a new save's money
DAILY_GIFT = 300
RETRY_STEP = 1000
KEYS = ["weapon", "level", "seed", "result", "nowScore", "passScore", "kills", "shots", "bulletNumber", "gameTime"]


def read_table(path):
    with open(path) as f:
        lines = [l.strip() for l in f if l.strip()]
    head = lines[0].split(",")
    return [dict(zip(head, l.split(","))) for l in lines[1:]]


def weapons_table(assets):
    rows = read_table(os.path.join(assets, "Datas", "WeaponData.csv"))
    return {int(r["Id"]): {"name": r["Name"], "price": int(r["Money"]), "type": r["Type"]} for r in rows}


def load_rows(path):
    rows = {}
    if os.path.exists(path):
        with open(path) as f:
            for r in csv.DictReader(f):
                rows[(int(r["weapon"]), int(r["level"]), int(r["seed"]))] = r
    return rows


def run_grid(binary, assets, grid, jobs, path):
    rows = load_rows(path)
    todo = [g for g in grid if g not in rows]
    if todo:
        new = not os.path.exists(path)
        with open(path, "a", newline="") as f, concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
            w = csv.DictWriter(f, fieldnames=KEYS, extrasaction="ignore")
            if new:
                w.writeheader()
            futures = {pool.submit(sweep.play, binary, l, s, 240, True, assets, wpn, "person"): (wpn, l, s)
                       for wpn, l, s in todo}
            for done, fut in enumerate(concurrent.futures.as_completed(futures), 1):
                wpn, l, s = futures[fut]
                r = fut.result()
                r["weapon"] = wpn
                w.writerow(r)
                rows[(wpn, l, s)] = {k: str(r.get(k, "")) for k in KEYS}
                if done % 200 == 0:
                    print(f"curve: {done}/{len(todo)} tries", file=sys.stderr)
    return rows


def won(row):
    return row is not None and row["result"] == "Success"


def rate(rows, weapon, levels, seeds):
    got = [rows.get((weapon, l, s)) for l in levels for s in seeds]
    got = [r for r in got if r is not None]
    return sum(won(r) for r in got) / len(got) if got else float("nan")


def economy(rows, levels, seeds, gift_every, retries):
    """Money before each level (median over the seeds' players), playing levels 1..N in order."""
    before = {}
    per_seed = []
    for s in seeds:
        money = START_MONEY + DAILY_GIFT  # the first day's gift
        m = {}
        for i, l in enumerate(levels):
            m[l] = money
            for k in range(retries + 1):
                r = rows.get((0, l, s + RETRY_STEP * k))
                if won(r):
                    money += 2 * int(float(r["nowScore"] or 0))
                    break
            if (i + 1) % gift_every == 0:
                money += DAILY_GIFT
        per_seed.append(m)
    for l in levels:
        before[l] = statistics.median(p[l] for p in per_seed)
    return before


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--levels", default="1-120", help="levels played with every weapon")
    ap.add_argument("--economy-levels", default=None,
                    help="levels played with the start rifle for the money (default: 1 to the last level)")
    ap.add_argument("--tries", type=int, default=10)
    ap.add_argument("--weapons", default="all")
    ap.add_argument("--jobs", type=int, default=8)
    ap.add_argument("--gift-every", type=int, default=10)
    ap.add_argument("--retries", type=int, default=3, help="replays of a lost level for the money")
    ap.add_argument("--binary", default=os.path.join(ROOT, "build", "trailscope"))
    ap.add_argument("--assets-dir", default=None)
    ap.add_argument("--out", default=os.path.join(tempfile.gettempdir(), "curve"))
    ap.add_argument("--report", help="write the figures as Markdown to this file")
    args = ap.parse_args()

    assets = args.assets_dir or os.path.join(ROOT, "assets")
    table = weapons_table(assets)
    weapons = sorted(table) if args.weapons == "all" else [int(w) for w in args.weapons.split(",")]
    levels = sweep.parse_levels(args.levels)
    eco_levels = sweep.parse_levels(args.economy_levels or f"1-{max(levels)}")
    seeds = list(range(1, args.tries + 1))
    os.makedirs(args.out, exist_ok=True)
    snapshot = tempfile.mkdtemp(prefix="curve-bin-")
    binary = os.path.join(snapshot, "trailscope")
    shutil.copy2(args.binary, binary)
    try:
        path = os.path.join(args.out, "curve-runs.csv")
        grid = {(0, l, s + RETRY_STEP * k) for l in eco_levels for s in seeds for k in range(args.retries + 1)}
        # Replays are only needed where the earlier try was lost: play the first tries, then the rest.
        first = sorted({(w, l, s) for w in set(weapons) | {0} for l in levels for s in seeds} |
                       {(0, l, s) for l in eco_levels for s in seeds})
        rows = run_grid(binary, args.assets_dir, first, args.jobs, path)
        for k in range(1, args.retries + 1):
            again = sorted((0, l, s + RETRY_STEP * k) for l in eco_levels for s in seeds
                           if not any(won(rows.get((0, l, s + RETRY_STEP * j))) for j in range(k)))
            rows = run_grid(binary, args.assets_dir, again, args.jobs, path)
        del grid
    finally:
        shutil.rmtree(snapshot, ignore_errors=True)

    out = []
    say = out.append
    say("## The start rifle by band of levels\n")
    say("| levels | tries won | levels below 40% |")
    say("|---|---:|---|")
    bands = [(1, 10), (11, 20), (21, 30), (31, 40), (41, 50), (51, 60), (61, 90), (91, 120), (121, 180),
             (181, 240)]
    low_all = []
    rifle_levels = sorted(set(levels) | set(eco_levels))  # the start rifle plays every level of the economy
    for a, b in bands:
        ls = [l for l in rifle_levels if a <= l <= b]
        if not ls:
            continue
        low = [l for l in ls if rate(rows, 0, [l], seeds) < 0.4]
        low_all += low
        say(f"| {a}–{b} | {rate(rows, 0, ls, seeds):.0%} | {', '.join(map(str, low)) or '—'} |")

    before = economy(rows, eco_levels, seeds, args.gift_every, args.retries)
    say("\n## Money and the dearest weapon it buys, by class\n")
    classes = sorted({w["type"] for w in table.values()})
    say("| level | money before | " + " | ".join(classes) + " |")
    say("|---:|---:|" + "---|" * len(classes))
    for l in levels:
        if l not in before:
            continue
        cells = []
        for c in classes:
            can = [w for w in weapons if table[w]["type"] == c and table[w]["price"] <= before[l]]
            if not can:
                cells.append("—")
                continue
            best = max(can, key=lambda w: table[w]["price"])
            r = rate(rows, best, [l], seeds)
            cells.append(f"{table[best]['name']} {r:.0%}" + (" ⚠" if r < 0.9 else ""))
        say(f"| {l} | {before[l]:.0f} | " + " | ".join(cells) + " |")

    say("\n## Every weapon over the levels it is affordable for\n")
    say("| id | weapon | class | price | first level | its win rate there | start rifle there | "
        "cheaper weapons of its class there |")
    say("|---:|---|---|---:|---:|---:|---:|---|")
    for w in weapons:
        ls = [l for l in levels if l in before and before[l] >= table[w]["price"]]
        if not ls:
            say(f"| {w} | {table[w]['name']} | {table[w]['type']} | {table[w]['price']} | never | — | — | — |")
            continue
        mine = rate(rows, w, ls, seeds)
        cheaper = [v for v in weapons if table[v]["type"] == table[w]["type"] and table[v]["price"] < table[w]["price"]]
        comp = ", ".join(f"{table[v]['name']} {rate(rows, v, ls, seeds):.0%}"
                         + (" ⚠" if rate(rows, v, ls, seeds) > mine else "") for v in cheaper) or "—"
        rifle = rate(rows, 0, ls, seeds)
        flag = " ⚠" if not cheaper and w != 0 and rifle > mine else ""
        say(f"| {w} | {table[w]['name']} | {table[w]['type']} | {table[w]['price']} | {ls[0]} | {mine:.0%}{flag} | "
            f"{rifle:.0%} | {comp} |")
    text = "\n".join(out) + "\n"
    print(text)
    if args.report:
        with open(args.report, "w") as f:
            f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
