#!/usr/bin/python3
"""Balance sweep: plays levels with weapons of the table, a number of seeded tries each, as tasks
on a Dask cluster, and writes the table of every try (CSV), the winnability table and plot of a
weapon, and the balance report against the difficulty curve and the economy (balance.md).

    /usr/bin/python3 tools/sweep.py [--levels 1-120] [--tries 10] [--weapons 0] [--bot sharp|person|both]
                                    [--jobs N | --scheduler tcp://HOST:8786] [--resume] [--retries K]
                                    [--seconds 240] [--binary build/trailscope] [--out docs/sweep]

A try is one headless run of the game with the player bot (`--autoplay`) in a fresh data folder, so
every try starts from a new player's save; it is named by its bot profile, weapon, level and seed
and plays the same wherever it runs. By default the tries run on a local cluster of --jobs worker
processes (every core); --scheduler sends them to a running Dask cluster instead, whose workers
must see this build at the same path (the sweep checks each worker's copy of the binary).

Every finished try is appended to runs.csv (the sharp bot) or runs-person.csv (`--bot person`) in
--out at once, so a killed sweep loses only the tries in flight; `--resume` keeps the rows already
there and plays only the missing tries (without it the table starts anew). The reports are made
from every row of the table. `--bot person` plays at a person's pace (the bot's second
profile; with a build that has no `--bot` flag only the sharp bot, today's default, can play).
With `--retries K` a lost try is played again (seed + 1000, + 2000 ...) up to K times, as a player
tries again, and the row records the tries played and the game time to the first win.
"""

import argparse
import csv
import hashlib
import itertools
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import sweep_report  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
START_WEAPON = 0  # the weapon a new player owns (the save's default selection)
BOTS = ("sharp", "person")
# The columns of the try table; weapon, bot, tries and firstWin came after the first sweeps, so a
# table without them reads as the start weapon's, the file's bot, one try each.
KEYS = ["level", "seed", "result", "gameTime", "bulletNumber", "nowScore", "passScore", "shots", "kills",
        "stars", "wall", "exit", "error", "weapon", "bot", "tries", "firstWin"]


def parse_levels(text):
    """"1-120", "5", "1-10,40-60" -> a sorted list of distinct numbers; ValueError on anything else."""
    levels = set()
    for part in text.split(","):
        part = part.strip()
        if "-" in part:
            a, b = part.split("-", 1)
            lo, hi = int(a), int(b)
            if lo > hi:
                raise ValueError(f"range {part} runs backwards")
            levels.update(range(lo, hi + 1))
        else:
            levels.add(int(part))
    if not levels or min(levels) < 1:
        raise ValueError("levels start at 1")
    return sorted(levels)


def csv_path(out, bot):
    return os.path.join(out, "runs.csv" if bot == "sharp" else f"runs-{bot}.csv")


def try_key(row):
    return (str(row.get("bot") or "sharp"), int(row.get("weapon") or START_WEAPON), int(row["level"]),
            int(row["seed"]))


# ---- one try (runs on a worker) ----------------------------------------------------------------


def check_binary(binary, sha):
    """Raises unless this worker's file at `binary` is the build the sweep was started with (checked
    once per worker process and binary)."""
    try:
        from distributed import get_worker
        checked = get_worker().__dict__.setdefault("sweep_binaries", set())
    except (ImportError, ValueError):
        checked = set()
    if (binary, sha) in checked:
        return
    if not os.access(binary, os.X_OK):
        raise RuntimeError(f"{binary} is missing on worker {os.uname().nodename}: every worker needs this build "
                           f"at the same path")
    if file_sha256(binary) != sha:
        raise RuntimeError(f"{binary} on worker {os.uname().nodename} is another build than the sweep's")
    checked.add((binary, sha))


def play(binary, level, seed, seconds, autoplay, assets=None, weapon=START_WEAPON, bot=None):
    """One headless run in a fresh data folder: its row of the try table. `bot` is passed as --bot
    when given (the build supports it)."""
    data = tempfile.mkdtemp(prefix="sweep-")
    try:
        cmd = [binary, "--headless", "--autoplay" if autoplay else "--battle", "--level", str(level),
               "--seed", str(seed), "--weapon", str(weapon), "--seconds", str(seconds),
               "--data-dir", data] + (["--assets-dir", assets] if assets else []) + \
              (["--bot", bot] if autoplay and bot else [])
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


def run_try(binary, sha, trial, settings):
    """The task of one try: `trial` is (bot, weapon, level, seed); `settings` holds seconds, autoplay,
    assets, retries and whether the build takes --bot. A lost try is played again with seed + 1000 k
    up to `retries` times; the row is the first try's, with the tries played and the game time up to
    the first win."""
    check_binary(binary, sha)
    bot, weapon, level, seed = trial
    flag = bot if settings["botFlag"] else None
    first, total, k = None, 0.0, 0
    for k in range(settings["retries"] + 1):
        row = play(binary, level, seed + 1000 * k, settings["seconds"], settings["autoplay"], settings["assets"],
                   weapon, flag)
        first = first or row
        total += row.get("gameTime", 0) or 0
        if row["result"] in ("Success", "Error"):
            break
    first.update({"seed": seed, "weapon": weapon, "bot": bot, "tries": k + 1,
                  "firstWin": round(total, 2) if row["result"] == "Success" else None})
    return first


# ---- the sweep (runs on the client) ------------------------------------------------------------


def file_sha256(path):
    h = hashlib.sha256()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 20), b""):
            h.update(block)
    return h.hexdigest()


def read_rows(path):
    """The rows of a try table; a last line cut off by a kill is dropped, like any row without a
    level, seed or result."""
    if not os.path.exists(path):
        return []
    with open(path, newline="") as f:
        text = f.read()
    if text and not text.endswith("\n"):
        text = text[:text.rfind("\n") + 1]
    rows = []
    for row in csv.DictReader(text.splitlines()):
        try:
            try_key(row)
        except (KeyError, TypeError, ValueError):
            continue
        if row.get("result"):
            rows.append(row)
    return rows


class TryTable:
    """One bot's try table, opened for appending: the kept rows are written first (a fresh file, so a
    cut-off line or an old header go), then every new row is flushed as it arrives."""

    def __init__(self, path, kept):
        self.path = path
        tmp = path + ".tmp"
        with open(tmp, "w", newline="") as f:
            w = csv.DictWriter(f, fieldnames=KEYS, extrasaction="ignore")
            w.writeheader()
            w.writerows(kept)
        os.replace(tmp, path)
        self.file = open(path, "a", newline="")
        self.writer = csv.DictWriter(self.file, fieldnames=KEYS, extrasaction="ignore")

    def add(self, row):
        self.writer.writerow(row)
        self.file.flush()
        os.fsync(self.file.fileno())

    def close(self):
        self.file.close()


def has_flag(binary, flag):
    out = subprocess.run([binary, "--help"], capture_output=True, text=True).stdout
    return flag in out


def pid_alive(pid):
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        return False
    except PermissionError:
        pass
    return True


def snapshot_binary(binary):
    """A copy of the binary beside the build, named by its hash and this process, so a rebuild during
    the sweep changes none of the tries and workers that share the build folder find it."""
    sha = file_sha256(binary)
    folder = os.path.join(os.path.dirname(os.path.abspath(binary)), "sweep-bin")
    os.makedirs(folder, exist_ok=True)
    host = os.uname().nodename
    for name in os.listdir(folder):  # the copies of killed sweeps on this machine
        m = re.fullmatch(r"trailscope-[0-9a-f]{12}-(.+)-([0-9]+)", name)
        if m and m.group(1) == host and not pid_alive(int(m.group(2))):
            os.remove(os.path.join(folder, name))
    copy = os.path.join(folder, f"trailscope-{sha[:12]}-{host}-{os.getpid()}")
    shutil.copy2(binary, copy)
    return copy, sha


def open_client(args):
    from distributed import Client, LocalCluster
    if args.scheduler:
        return Client(args.scheduler, timeout=30), None
    cluster = LocalCluster(n_workers=max(1, args.jobs), threads_per_worker=1, processes=True,
                           dashboard_address=None)
    return Client(cluster), cluster


def run_tries(client, todo, binary, sha, settings, on_row):
    """Submits the tries a few at a time (twice the cluster's threads in flight) and hands each row to
    on_row as it finishes. A task that fails on its worker raises here."""
    from distributed import as_completed
    threads = max(1, sum(client.nthreads().values()))
    pending = iter(todo)
    queue = as_completed()

    def submit(trial):
        key = "try-" + "-".join(str(v) for v in trial) + "-" + sha[:8]
        queue.add(client.submit(run_try, binary, sha, trial, settings, key=key, pure=False))

    for trial in itertools.islice(pending, 2 * threads):
        submit(trial)
    for future in queue:
        try:
            row = future.result()
        except Exception:
            client.cancel(list(queue.futures))
            raise
        future.release()
        on_row(row)
        trial = next(pending, None)
        if trial is not None:
            submit(trial)
    return threads


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--levels", default="1-120")
    ap.add_argument("--tries", type=int, default=10, help="seeds a level, from --first-seed")
    ap.add_argument("--first-seed", type=int, default=1)
    ap.add_argument("--weapons", "--weapon", dest="weapons", default=str(START_WEAPON),
                    help="weapon ids of the table: 0, 0-19, 0,7,12 or all (default: the start weapon, 0)")
    ap.add_argument("--bot", choices=["sharp", "person", "both"], default="sharp",
                    help="the player bot's profile (default sharp)")
    ap.add_argument("--retries", type=int, default=0,
                    help="play a lost try again up to this many times and record the time to the first win")
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 1, help="worker processes of the local cluster")
    ap.add_argument("--scheduler", help="a running Dask scheduler (tcp://HOST:8786) instead of the local cluster")
    ap.add_argument("--resume", action="store_true", help="keep the tries already in the table, play the rest")
    ap.add_argument("--seconds", type=float, default=240)
    ap.add_argument("--binary", default=os.path.join(ROOT, "build", "trailscope"))
    ap.add_argument("--out", default=os.path.join(ROOT, "docs", "sweep"))
    ap.add_argument("--assets-dir", help="play another assets folder (tuning trials)")
    ap.add_argument("--levels-per-day", type=int, default=sweep_report.LEVELS_PER_DAY,
                    help="levels a player plays a day, for the daily gift of the money curve")
    ap.add_argument("--no-plot", action="store_true")
    ap.add_argument("--no-report", action="store_true", help="write the try table only")
    args = ap.parse_args(argv)

    try:
        levels = parse_levels(args.levels)
    except ValueError as e:
        print(f"sweep: --levels {args.levels}: {e}", file=sys.stderr)
        return 2
    assets = args.assets_dir or os.path.join(ROOT, "assets")
    try:
        table = sweep_report.read_weapons(assets)
        weapons = sweep_report.parse_weapons(args.weapons, table)
    except (OSError, ValueError) as e:
        print(f"sweep: --weapons {args.weapons}: {e}", file=sys.stderr)
        return 2
    if args.tries < 1 or args.retries < 0:
        print("sweep: --tries must be at least 1 and --retries at least 0", file=sys.stderr)
        return 2
    if not os.access(args.binary, os.X_OK):
        print(f"sweep: {args.binary} is not built (bash scripts/build.sh)", file=sys.stderr)
        return 2
    try:
        import distributed  # noqa: F401
    except ImportError:
        print("sweep: python3-distributed is missing (bash scripts/install-deps.sh)", file=sys.stderr)
        return 2

    autoplay = has_flag(args.binary, "--autoplay")
    bot_flag = has_flag(args.binary, "--bot")
    bots = list(BOTS) if args.bot == "both" else [args.bot]
    if not autoplay:
        print("sweep: this build has no --autoplay; the battles run with nobody playing", file=sys.stderr)
    if not bot_flag and "person" in bots:
        if args.bot == "person":
            print("sweep: this build has no --bot flag, so the person profile cannot play", file=sys.stderr)
            return 2
        print("sweep: this build has no --bot flag; only the sharp bot (its default) plays", file=sys.stderr)
        bots = ["sharp"]
    os.makedirs(args.out, exist_ok=True)
    binary, sha = snapshot_binary(args.binary)
    try:
        return sweep(args, levels, weapons, bots, binary, sha, autoplay, bot_flag, table)
    finally:
        os.remove(binary)


def sweep(args, levels, weapons, bots, binary, sha, autoplay, bot_flag, table):
    seeds = range(args.first_seed, args.first_seed + args.tries)
    wanted = [(b, w, l, s) for b in bots for w in weapons for l in levels for s in seeds]
    tables, done = {}, set()
    for bot in bots:
        kept = []
        if args.resume:
            # An errored try is played again: its failure may have been the machine's.
            kept = [r for r in read_rows(csv_path(args.out, bot)) if r["result"] != "Error"]
            for r in kept:
                r.setdefault("bot", bot)
                r["bot"] = r["bot"] or bot
                r["weapon"] = r.get("weapon") or START_WEAPON
            done.update(try_key(r) for r in kept)
        tables[bot] = TryTable(csv_path(args.out, bot), kept)
    todo = [t for t in wanted if t not in done]
    if args.resume:
        print(f"sweep: resuming: {len(wanted) - len(todo)} of {len(wanted)} tries already in the table, "
              f"{len(todo)} to play", file=sys.stderr)

    settings = {"seconds": args.seconds, "autoplay": autoplay, "assets": args.assets_dir,
                "retries": args.retries, "botFlag": bot_flag}
    started = time.monotonic()
    progress = {"rows": 0, "shown": started}

    def on_row(row):
        tables[row["bot"]].add(row)
        progress["rows"] += 1
        now = time.monotonic()
        if now - progress["shown"] >= 10 or progress["rows"] == len(todo):
            progress["shown"] = now
            print(f"sweep: {progress['rows']}/{len(todo)} tries, {now - started:.0f} s", file=sys.stderr)

    threads = 0
    if todo:
        client, cluster = open_client(args)
        try:
            threads = run_tries(client, todo, binary, sha, settings, on_row)
        except Exception as e:
            print(f"sweep: a try failed on its worker: {e}; the finished tries are in the table, "
                  f"--resume plays the rest", file=sys.stderr)
            return 1
        finally:
            for t in tables.values():
                t.close()
            client.close()
            if cluster:
                cluster.close()
    else:
        for t in tables.values():
            t.close()
    wall = time.monotonic() - started
    if todo:
        rate = len(todo) / wall
        print(f"sweep: {len(todo)} tries in {wall:.0f} s on {threads} worker threads: {rate:.2f} tries/s, "
              f"{rate / threads:.3f} tries/s per core")

    if args.no_report:
        return 0
    rows = {bot: read_rows(csv_path(args.out, bot)) for bot in bots}
    plot = not args.no_plot and sweep_report.ensure_matplotlib()
    for bot in bots:
        for weapon in ([weapons[0]] if len(weapons) == 1 else [w for w in weapons if w == START_WEAPON]):
            sweep_report.write_winnability(args.out, rows[bot], bot, weapon, autoplay, args.seconds, plot,
                                           args.retries)
    sweep_report.write_balance(args.out, rows, table, args.levels_per_day, plot)
    return 0


if __name__ == "__main__":
    sys.exit(main())
