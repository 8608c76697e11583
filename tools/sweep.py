#!/usr/bin/python3
"""Winnability sweep: plays every level with the start weapon, a number of seeded tries each, in
parallel, and writes a table (Markdown) and a plot (PNG) of the win rate by level.

    /usr/bin/python3 tools/sweep.py [--levels 1-120] [--tries 10] [--jobs N] [--seconds 240]
                                    [--bot sharp|person] [--retries K]
                                    [--binary build/trailscope] [--out docs/sweep]

Each try is one headless run of the game with the player bot (`--autoplay`) in a fresh data folder,
so every try starts from a new player's save. The raw outcome of every try goes to runs.csv next
to the table. `--bot person` plays at a person's pace (the bot's second profile) and writes
winnability-person.md, runs-person.csv and winrate-person.png beside the sharp bot's. With
`--retries K` a lost try is played again (seed + 1000, + 2000 ...) up to K times, as a player tries
again, and the table gives the game time to the first win: every try's time added up.
"""

import argparse
import concurrent.futures
import csv
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
START_WEAPON = 0  # the weapon a new player owns (the save's default selection)
WIN_TARGET = 0.7


def ensure_matplotlib():
    try:
        import matplotlib  # noqa: F401
        return True
    except ImportError:
        pass
    cmd = ["apt-get", "install", "-y", "python3-matplotlib"]
    if os.geteuid() != 0:
        if not shutil.which("sudo"):
            print("sweep: python3-matplotlib is missing and there is no sudo; no plot", file=sys.stderr)
            return False
        cmd = ["sudo"] + cmd
    print("sweep: installing python3-matplotlib", file=sys.stderr)
    if subprocess.call(cmd, stdout=subprocess.DEVNULL) != 0:
        print("sweep: could not install python3-matplotlib; no plot", file=sys.stderr)
        return False
    return True


def parse_levels(text):
    levels = []
    for part in text.split(","):
        if "-" in part:
            a, b = part.split("-", 1)
            levels.extend(range(int(a), int(b) + 1))
        else:
            levels.append(int(part))
    return levels


def has_autoplay(binary):
    out = subprocess.run([binary, "--help"], capture_output=True, text=True).stdout
    return "--autoplay" in out


def play(binary, level, seed, seconds, autoplay, assets=None, weapon=START_WEAPON, bot="sharp"):
    data = tempfile.mkdtemp(prefix="sweep-")
    try:
        cmd = [binary, "--headless", "--autoplay" if autoplay else "--battle", "--level", str(level),
               "--seed", str(seed), "--weapon", str(weapon), "--seconds", str(seconds),
               "--data-dir", data] + (["--assets-dir", assets] if assets else []) + \
              (["--bot", bot] if autoplay and bot != "sharp" else [])
        started = time.monotonic()
        try:
            p = subprocess.run(cmd, capture_output=True, text=True)
        except OSError as e:
            return {"level": level, "seed": seed, "result": "Error", "error": str(e)}
        wall = time.monotonic() - started
        row = {"level": level, "seed": seed, "wall": round(wall, 2), "exit": p.returncode}
        lines = [l for l in p.stdout.splitlines() if l.startswith("{")]
        if p.returncode != 0 or not lines:
            row["result"] = "Error"
            row["error"] = (p.stderr.strip().splitlines() or ["no output"])[-1][:200]
            return row
        s = json.loads(lines[-1])
        row.update({
            "result": s.get("result") or "Timeout",
            "gameTime": round(float(s.get("gameTime", 0)), 2),
            "bulletNumber": s.get("bulletNumber"),
            "nowScore": s.get("nowScore"),
            "passScore": s.get("passlevelNeedScore"),
            "shots": s.get("shots"),
            "kills": s.get("kills"),
            "stars": s.get("stars"),
        })
        return row
    finally:
        shutil.rmtree(data, ignore_errors=True)


WHY = {"Fail": "out of ammo", "Die": "caught", "Timeout": "time ran out", "Error": "run failed"}


def why_lost(runs):
    parts = []
    for kind in ("Fail", "Die", "Timeout", "Error"):
        lost = [r for r in runs if r["result"] == kind]
        if not lost:
            continue
        text = f"{len(lost)} {WHY[kind]}"
        if kind == "Fail":
            shares = [r["nowScore"] / r["passScore"] for r in lost if r.get("passScore")]
            if shares:
                text += f" (score {statistics.median(shares):.0%} of pass)"
        if kind == "Error":
            text += f" ({lost[0].get('error', '')})"
        parts.append(text)
    return ", ".join(parts) or "—"


def median_or_dash(values, fmt):
    return fmt.format(statistics.median(values)) if values else "—"


def play_until_won(binary, level, seed, seconds, autoplay, assets, weapon, bot, retries):
    """The first try and, while it is lost, up to `retries` more: the first try's row, with the
    tries played and the game time of all of them up to the first win (None when none was won)."""
    first = None
    total = 0.0
    for k in range(retries + 1):
        row = play(binary, level, seed + 1000 * k, seconds, autoplay, assets, weapon, bot)
        first = first or row
        total += row.get("gameTime", 0) or 0
        if row["result"] in ("Success", "Error"):
            break
    first["tries"] = k + 1
    first["firstWin"] = round(total, 2) if row["result"] == "Success" else None
    return first


def write_table(path, by_level, tries, autoplay, seconds, weapon=START_WEAPON, bot="sharp", retries=0):
    won_levels = sum(1 for runs in by_level.values() if wins(runs) >= WIN_TARGET * len(runs))
    total = sum(len(r) for r in by_level.values())
    total_wins = sum(wins(r) for r in by_level.values())
    who = ("by the player bot at a person's pace (`--autoplay --bot person`)" if bot == "person"
           else "by the player bot (`--autoplay`)")
    suffix = "" if bot == "sharp" else "-" + bot
    lines = [
        "# Winnability sweep" + (" — a person's pace" if bot == "person" else ""),
        "",
        f"Every level played {tries} times with {'the start weapon' if weapon == START_WEAPON else 'weapon'} (id {weapon}), seeds 1–{tries}, "
        f"{who if autoplay else 'with nobody playing (`--battle`)'}, "
        f"at most {seconds} s of game time a try, each try from a new player's save. "
        f"Written by `/usr/bin/python3 tools/sweep.py`"
        + (f" `--bot {bot}`" if bot != "sharp" else "") + (f" `--retries {retries}`" if retries else "") + ".",
        "",
        f"Levels won in at least {WIN_TARGET:.0%} of the tries: **{won_levels} of {len(by_level)}**; "
        f"tries won: {total_wins} of {total} ({total_wins / max(1, total):.0%}).",
        "",
        f"![Win rate by level](winrate{suffix}.png)",
        "",
        "Median time and bullets left are over the won tries; the pass score is the level's.",
    ]
    if retries:
        lines += [
            f"Wins and why lost count each seed's first try; a lost try was played again (seed + 1000, + 2000 …) "
            f"up to {retries} times, and the first win is the game time of all those tries added up, its "
            f"median over the seeds (a seed never won counts as the longest).",
            "",
            "| level | wins/tries | median time (s) | first win (s) | bullets left | pass score | why lost |",
            "|---:|---:|---:|---:|---:|---:|---|",
        ]
    else:
        lines += [
            "",
            "| level | wins/tries | median time (s) | bullets left | pass score | why lost |",
            "|---:|---:|---:|---:|---:|---|",
        ]
    for level in sorted(by_level):
        runs = by_level[level]
        won = [r for r in runs if r["result"] == "Success"]
        passes = [r["passScore"] for r in runs if r.get("passScore") is not None]
        mark = "" if len(won) >= WIN_TARGET * len(runs) else " ⚠"
        first = ""
        if retries:
            times = sorted(r["firstWin"] if r.get("firstWin") is not None else float("inf") for r in runs)
            m = statistics.median(times) if times else float("inf")
            first = f"{m:.1f} | " if m != float("inf") else "never | "
        lines.append(
            f"| {level} | {len(won)}/{len(runs)}{mark} | {median_or_dash([r['gameTime'] for r in won], '{:.1f}')} | "
            f"{first}{median_or_dash([r['bulletNumber'] for r in won], '{:g}')} | "
            f"{passes[0] if passes else '—'} | {why_lost(runs)} |")
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


def wins(runs):
    return sum(1 for r in runs if r["result"] == "Success")


def write_plot(path, by_level):
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
    levels = sorted(by_level)
    rates = [wins(by_level[l]) / len(by_level[l]) for l in levels]
    colours = ["#3a8f3a" if r >= WIN_TARGET else "#c0392b" for r in rates]
    fig, ax = plt.subplots(figsize=(14, 4), dpi=100)
    ax.bar(levels, [r * 100 for r in rates], color=colours, width=0.85)
    ax.axhline(WIN_TARGET * 100, color="#555", linestyle="--", linewidth=1)
    ax.text(levels[-1] + 1, WIN_TARGET * 100, f"{WIN_TARGET:.0%}", va="center", fontsize=8, color="#555")
    ax.set_xlim(levels[0] - 1, levels[-1] + 3)
    ax.set_ylim(0, 105)
    ax.set_xlabel("level")
    ax.set_ylabel("tries won (%)")
    ax.set_title("Win rate by level with the start weapon")
    ax.grid(axis="y", alpha=0.3)
    fig.tight_layout()
    fig.savefig(path)
    plt.close(fig)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--levels", default="1-120")
    ap.add_argument("--tries", type=int, default=10)
    ap.add_argument("--first-seed", type=int, default=1)
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 1)
    ap.add_argument("--seconds", type=float, default=240)
    ap.add_argument("--binary", default=os.path.join(ROOT, "build", "trailscope"))
    ap.add_argument("--out", default=os.path.join(ROOT, "docs", "sweep"))
    ap.add_argument("--assets-dir", help="play another assets folder (tuning trials)")
    ap.add_argument("--weapon", type=int, default=START_WEAPON,
                    help="the weapon id of every try (default: the start weapon, 0)")
    ap.add_argument("--bot", choices=["sharp", "person"], default="sharp",
                    help="the player bot's profile (default sharp)")
    ap.add_argument("--retries", type=int, default=0,
                    help="play a lost try again up to this many times and report the time to the first win")
    ap.add_argument("--no-plot", action="store_true")
    args = ap.parse_args()

    if not os.access(args.binary, os.X_OK):
        print(f"sweep: {args.binary} is not built (bash scripts/build.sh)", file=sys.stderr)
        return 2
    levels = parse_levels(args.levels)
    # The tries run a copy of the binary, so a rebuild during the sweep changes none of them.
    snapshot = tempfile.mkdtemp(prefix="sweep-bin-")
    binary = os.path.join(snapshot, "trailscope")
    shutil.copy2(args.binary, binary)
    try:
        return sweep(args, levels, binary)
    finally:
        shutil.rmtree(snapshot, ignore_errors=True)


def sweep(args, levels, binary):
    autoplay = has_autoplay(binary)
    if not autoplay:
        print("sweep: this build has no --autoplay; the battles run with nobody playing", file=sys.stderr)
    plot = not args.no_plot and ensure_matplotlib()
    os.makedirs(args.out, exist_ok=True)

    seeds = range(args.first_seed, args.first_seed + args.tries)
    jobs = [(l, s) for l in levels for s in seeds]
    by_level = {l: [] for l in levels}
    started = time.monotonic()
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        futures = [pool.submit(play_until_won, binary, l, s, args.seconds, autoplay, args.assets_dir, args.weapon,
                               args.bot, max(0, args.retries)) for l, s in jobs]
        for done, f in enumerate(concurrent.futures.as_completed(futures), 1):
            row = f.result()
            by_level[row["level"]].append(row)
            if done % 50 == 0 or done == len(jobs):
                print(f"sweep: {done}/{len(jobs)} tries, {time.monotonic() - started:.0f} s", file=sys.stderr)
    for runs in by_level.values():
        runs.sort(key=lambda r: r["seed"])

    keys = ["level", "seed", "result", "gameTime", "bulletNumber", "nowScore", "passScore", "shots", "kills",
            "stars", "wall", "exit", "error"] + (["tries", "firstWin"] if args.retries else [])
    suffix = "" if args.bot == "sharp" else "-" + args.bot
    with open(os.path.join(args.out, f"runs{suffix}.csv"), "w", newline="") as f:
        w = csv.DictWriter(f, fieldnames=keys, extrasaction="ignore")
        w.writeheader()
        for l in levels:
            w.writerows(by_level[l])
    write_table(os.path.join(args.out, f"winnability{suffix}.md"), by_level, args.tries, autoplay, args.seconds,
                args.weapon, args.bot, max(0, args.retries))
    if plot:
        write_plot(os.path.join(args.out, f"winrate{suffix}.png"), by_level)
    short = [l for l in levels if wins(by_level[l]) < WIN_TARGET * len(by_level[l])]
    print(f"sweep: {len(levels) - len(short)}/{len(levels)} levels at or above {WIN_TARGET:.0%}; "
          f"under: {short if short else 'none'} ({time.monotonic() - started:.0f} s)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
