"""The sweep's reports from its try tables: the winnability table and plot of one weapon, and the
balance report (balance.md with its two pictures) that holds the difficulty curve and the economy
against their targets. Rows are the CSV's dicts of text; see tools/sweep.py."""

import csv
import os
import shutil
import statistics
import subprocess
import sys

START_WEAPON = 0
WIN_TARGET = 0.7  # the winnability table's mark
START_MONEY = 3000  # a new player's money
DAILY_GIFT = 300  # the shop's free money, once a day
LEVELS_PER_DAY = 10  # how many levels a player gets through a day, for the gifts
AFFORD_TARGET = 0.9  # the weapon a player can afford by a level wins at least this share of it
FLOOR = 0.4  # no level of the start rifle below this
SMOOTH = 10  # levels in the window of the start rifle's curve
ORDER_SLACK = 0.01  # a dearer weapon of a class may win this share fewer of the same tries (noise)
CLIFF = 0.2  # a drop of this much between the five levels before and after a level is a cliff
CLASSES = ("SR", "ShotGun", "Pistol", "SMG")
WHY = {"Fail": "out of ammo", "Die": "caught", "Timeout": "time ran out", "Error": "run failed"}


# ---- inputs ---------------------------------------------------------------------------------------


def read_weapons(assets):
    """The weapon table: {id: {"name", "price", "class", "power", "bullets"}}."""
    weapons = {}
    with open(os.path.join(assets, "Datas", "WeaponData.csv"), newline="", encoding="utf-8-sig") as f:
        for row in csv.DictReader(f):
            weapons[int(row["Id"])] = {"name": row["Name"], "price": int(row["Money"]), "class": row["Type"],
                                       "power": row["Power"], "bullets": row["Bullet"]}
    if not weapons:
        raise ValueError("the weapon table is empty")
    return weapons


def parse_weapons(text, table):
    """"0", "0-19", "0,7,12" or "all" -> weapon ids of the table, in the order given."""
    if text.strip() == "all":
        return sorted(table)
    ids = []
    for part in text.split(","):
        part = part.strip()
        if "-" in part:
            a, b = part.split("-", 1)
            ids.extend(range(int(a), int(b) + 1))
        else:
            ids.append(int(part))
    missing = [i for i in ids if i not in table]
    if missing:
        raise ValueError(f"{missing} not in the weapon table (ids {min(table)} to {max(table)})")
    return list(dict.fromkeys(ids))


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


def pyplot():
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
    return plt


def num(row, key, default=None):
    v = row.get(key)
    if v in (None, ""):
        return default
    try:
        return float(v)
    except ValueError:
        return default


def won(row):
    return row["result"] == "Success"


def by_weapon_level(rows):
    """{weapon: {level: [rows]}}."""
    out = {}
    for r in rows:
        out.setdefault(int(r.get("weapon") or START_WEAPON), {}).setdefault(int(r["level"]), []).append(r)
    return out


def rate(runs):
    return sum(1 for r in runs if won(r)) / len(runs) if runs else None


def spans(levels):
    """[1, 2, 3, 7, 9, 10] -> "1–3, 7, 9–10"."""
    parts, start, prev = [], None, None
    for l in sorted(levels):
        if start is None:
            start = prev = l
        elif l == prev + 1:
            prev = l
        else:
            parts.append(f"{start}–{prev}" if prev > start else f"{start}")
            start = prev = l
    if start is not None:
        parts.append(f"{start}–{prev}" if prev > start else f"{start}")
    return ", ".join(parts)


# ---- the winnability table of one weapon ----------------------------------------------------------


def why_lost(runs):
    parts = []
    for kind in ("Fail", "Die", "Timeout", "Error"):
        lost = [r for r in runs if r["result"] == kind]
        if not lost:
            continue
        text = f"{len(lost)} {WHY[kind]}"
        if kind == "Fail":
            shares = [num(r, "nowScore", 0) / num(r, "passScore") for r in lost if num(r, "passScore")]
            if shares:
                text += f" (score {statistics.median(shares):.0%} of pass)"
        if kind == "Error":
            text += f" ({lost[0].get('error', '')})"
        parts.append(text)
    return ", ".join(parts) or "—"


def median_or_dash(values, fmt):
    values = [v for v in values if v is not None]
    return fmt.format(statistics.median(values)) if values else "—"


def write_winnability(out, rows, bot, weapon, autoplay, seconds, plot, retries=0):
    """winnability.md and winrate.png (winnability-person.md, winrate-person.png for the person
    profile) of one weapon's tries."""
    by_level = by_weapon_level(rows).get(weapon)
    if not by_level:
        return
    suffix = "" if bot == "sharp" else "-" + bot
    played_again = retries or any(int(num(r, "tries", 1)) > 1 for runs in by_level.values() for r in runs)
    seeds = sorted({int(r["seed"]) for runs in by_level.values() for r in runs})
    won_levels = sum(1 for runs in by_level.values() if rate(runs) >= WIN_TARGET)
    total = sum(len(r) for r in by_level.values())
    total_wins = sum(sum(1 for r in runs if won(r)) for runs in by_level.values())
    who = ("by the player bot at a person's pace (`--autoplay --bot person`)" if bot == "person"
           else "by the player bot (`--autoplay`)")
    lines = [
        "# Winnability sweep" + (" — a person's pace" if bot == "person" else ""),
        "",
        f"Every level played with {'the start weapon' if weapon == START_WEAPON else 'weapon'} (id {weapon}), "
        f"seeds {seeds[0]}–{seeds[-1]}, {who if autoplay else 'with nobody playing (`--battle`)'}, "
        f"at most {seconds:g} s of game time a try, each try from a new player's save. "
        f"Written by `/usr/bin/python3 tools/sweep.py`" + (f" `--bot {bot}`" if bot != "sharp" else "")
        + (f" `--retries {retries}`" if retries else "") + ".",
        "",
        f"Levels won in at least {WIN_TARGET:.0%} of the tries: **{won_levels} of {len(by_level)}**; "
        f"tries won: {total_wins} of {total} ({total_wins / max(1, total):.0%}).",
        "",
        f"![Win rate by level](winrate{suffix}.png)",
        "",
        "Median time and bullets left are over the won tries; the pass score is the level's.",
    ]
    if played_again:
        lines += [
            "Wins and why lost count each seed's first try; a lost try was played again (seed + 1000, + 2000 …) "
            "and the first win is the game time of all those tries added up, its median over the seeds "
            "(a seed never won counts as the longest).",
            "",
            "| level | wins/tries | median time (s) | first win (s) | bullets left | pass score | why lost |",
            "|---:|---:|---:|---:|---:|---:|---|",
        ]
    else:
        lines += ["", "| level | wins/tries | median time (s) | bullets left | pass score | why lost |",
                  "|---:|---:|---:|---:|---:|---|"]
    for level in sorted(by_level):
        runs = sorted(by_level[level], key=lambda r: int(r["seed"]))
        wins = [r for r in runs if won(r)]
        passes = [r["passScore"] for r in runs if r.get("passScore")]
        mark = "" if len(wins) >= WIN_TARGET * len(runs) else " ⚠"
        first = ""
        if played_again:
            times = sorted(num(r, "firstWin", float("inf")) for r in runs)
            m = statistics.median(times)
            first = f"{m:.1f} | " if m != float("inf") else "never | "
        lines.append(
            f"| {level} | {len(wins)}/{len(runs)}{mark} | "
            f"{median_or_dash([num(r, 'gameTime') for r in wins], '{:.1f}')} | "
            f"{first}{median_or_dash([num(r, 'bulletNumber') for r in wins], '{:g}')} | "
            f"{passes[0] if passes else '—'} | {why_lost(runs)} |")
    with open(os.path.join(out, f"winnability{suffix}.md"), "w") as f:
        f.write("\n".join(lines) + "\n")
    if plot:
        write_winrate_plot(os.path.join(out, f"winrate{suffix}.png"), by_level)


def write_winrate_plot(path, by_level):
    plt = pyplot()
    levels = sorted(by_level)
    rates = [rate(by_level[l]) for l in levels]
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


# ---- the balance report -----------------------------------------------------------------------


def curve_band(level):
    """The start rifle's target at a level, on the smoothed curve: (low, high). About 95% up to
    level 10, falling along a straight line to 60–75% by level 40–60, then 60–75%."""
    if level <= 10:
        return 0.9, 1.0
    if level < 40:
        mid = 0.95 + (0.75 - 0.95) * (level - 10) / 30
        return mid - 0.1, min(1.0, mid + 0.1)
    if level <= 60:
        return 0.6, 0.85 - 0.1 * (level - 40) / 20
    return 0.6, 0.75


def smoothed(rates, level):
    """Mean rate over the SMOOTH levels around `level` that were played."""
    half = SMOOTH // 2
    window = [rates[l] for l in range(level - half + 1, level + half + 1) if l in rates]
    return sum(window) / len(window)


def curve_check(rates):
    """The start rifle against its curve: a list of (level, raw, smoothed, problem) for every level
    off it, and the cliffs."""
    off = []
    for level in sorted(rates):
        s = smoothed(rates, level)
        low, high = curve_band(level)
        problems = []
        if rates[level] < FLOOR:
            problems.append(f"below {FLOOR:.0%}")
        if s < low - 1e-9:
            problems.append(f"curve under {low:.0%}")
        elif s > high + 1e-9:
            problems.append(f"curve over {high:.0%}")
        before = [rates[l] for l in range(level - 4, level + 1) if l in rates]
        after = [rates[l] for l in range(level + 1, level + 6) if l in rates]
        if len(before) == 5 and len(after) == 5 and sum(before) / 5 - sum(after) / 5 > CLIFF:
            problems.append(f"cliff after it ({sum(before) / 5:.0%} → {sum(after) / 5:.0%})")
        if problems:
            off.append((level, rates[level], s, ", ".join(problems)))
    return off


def money_curve(rates_rows, levels, levels_per_day):
    """Money a player has before each level: the start money, twice the score of each level before
    it (the double reward; a lost level is played until it is won, so its reward is the mean score
    of the won tries) and the daily gift of each day begun. A level never won pays nothing and is
    named. Returns ({level: money}, [levels never won])."""
    money, have, never = {}, START_MONEY, []
    for level in range(1, max(levels) + 1):
        if (level - 1) % levels_per_day == 0:  # a new day: the shop's gift
            have += DAILY_GIFT
        money[level] = have
        runs = rates_rows.get(level, [])
        scores = [num(r, "nowScore", 0) for r in runs if won(r)]
        if runs and not scores:
            never.append(level)
        have += 2 * (sum(scores) / len(scores)) if scores else 0
    return money, never


def tries_a_level(by_level):
    counts = sorted({len(runs) for runs in by_level.values()})
    if not counts:
        return "—"
    return str(counts[0]) if len(counts) == 1 else f"{counts[0]}–{counts[-1]}"


def paired(mine, theirs):
    """Win rates of two weapons ({level: rows}) over the tries both played (same level and seed):
    (mine, theirs, tries)."""
    a = b = n = 0
    for level, runs in mine.items():
        other = {r["seed"]: won(r) for r in theirs.get(level, [])}
        for r in runs:
            if r["seed"] in other:
                n += 1
                a += won(r)
                b += other[r["seed"]]
    return (a / n, b / n, n) if n else (0.0, 0.0, 0)


def affordable(table, money):
    """{class: id of the dearest weapon of that class with a price of at most `money`} (bought
    weapons only: the free start rifle is held to its own curve)."""
    best = {}
    for wid, w in table.items():
        if 0 < w["price"] <= money and (w["class"] not in best or w["price"] > table[best[w["class"]]]["price"]):
            best[w["class"]] = wid
    return best


def write_balance(out, rows_by_bot, table, levels_per_day, plot):
    """balance.md, balance-winrate.png and balance-money.png from the try tables of the bots."""
    bot = "person" if rows_by_bot.get("person") else "sharp"
    rows = rows_by_bot.get(bot) or []
    grid = by_weapon_level(rows)
    lines = ["# Balance: the difficulty curve and the economy", "",
             f"Written by `/usr/bin/python3 tools/sweep.py` from its try table "
             f"(`{'runs.csv' if bot == 'sharp' else 'runs-' + bot + '.csv'}`) of the **{bot}** bot profile"
             + ("" if bot == "person" else " (the person profile has no tries in this table)") + "."]
    for b, brows in sorted(rows_by_bot.items()):
        if brows:
            g = by_weapon_level(brows)
            lv = sorted({l for w in g.values() for l in w})
            lines.append(f"- {b}: {len(brows)} tries, {len(g)} weapons, levels {spans(lv)}, "
                         f"{sum(1 for r in brows if won(r))} won.")
    if START_WEAPON not in grid:
        lines += ["", "The start rifle (weapon 0) has no tries in the table: no curve to check."]
        with open(os.path.join(out, "balance.md"), "w") as f:
            f.write("\n".join(lines) + "\n")
        return
    start = grid[START_WEAPON]
    rates0 = {l: rate(r) for l, r in start.items()}
    levels = sorted(rates0)
    money, never = money_curve(start, levels, levels_per_day)

    # 1. The start rifle's curve.
    off = curve_check(rates0)
    lines += ["", "![Win rate by level per weapon](balance-winrate.png)", "",
              "## The start rifle's curve", "",
              f"Target: about 95% of levels 1–10, falling smoothly to 60–75% by levels 40–60 and staying "
              f"there; no level below {FLOOR:.0%}, no cliff. Judged on the mean of the {SMOOTH} levels around "
              f"each level (ten seeds a level are too few to judge one level's rate), against a band: "
              f"90–100% to level 10, a straight line ±10 points from 95% at level 10 to 75% at level 40, "
              f"60% to 85…75% over levels 40–60, then 60–75%. A single level is off when it is won less than "
              f"{FLOOR:.0%}; a cliff is a drop of more than {CLIFF:.0%} between the five levels up to a level "
              f"and the five after it."]
    for lo, hi, name in ((1, 10, "1–10"), (11, 39, "11–39"), (40, 60, "40–60"), (61, 120, "61–120"),
                         (121, 240, "121–240")):
        rs = [rates0[l] for l in levels if lo <= l <= hi]
        if rs:
            lines.append(f"- levels {name}: {sum(rs) / len(rs):.0%} of the tries won ({len(rs)} levels)")
    lines.append("")
    if off:
        lines += [f"**{len(off)} of {len(levels)} levels off the curve** ({spans([o[0] for o in off])}):", ""]
        kinds = (("curve over", "the curve over its band (too easy)"),
                 ("curve under", "the curve under its band (too hard)"),
                 ("below", f"won less than {FLOOR:.0%}"), ("cliff", "a cliff after the level"))
        for kind, label in kinds:
            hit = [o[0] for o in off if kind in o[3]]
            if hit:
                lines.append(f"- {label}: {spans(hit)}")
        lines += ["", "<details><summary>Every level off the curve</summary>", "",
                  "| level | won | curve | band | why off |", "|---:|---:|---:|---:|---|"]
        for level, raw, s, why in off:
            low, high = curve_band(level)
            lines.append(f"| {level} | {raw:.0%} | {s:.0%} | {low:.0%}–{high:.0%} | {why} |")
        lines += ["", "</details>"]
    else:
        lines.append(f"Every one of the {len(levels)} levels is on the curve.")

    # 2. The weapon a player can afford.
    lines += ["", "## The weapon a player can afford", "",
              "![Money earned against prices](balance-money.png)", "",
              f"Money before a level: the start money ({START_MONEY}), the double reward (twice the score) of "
              f"every level before it as the start rifle won it (the mean of its won tries: a lost level is "
              f"played until won), and the daily gift ({DAILY_GIFT}) of every day begun at {levels_per_day} "
              f"levels a day. Weapons bought are not taken off. Target: the dearest weapon of each class a "
              f"player can afford by a level wins at least {AFFORD_TARGET:.0%} of it."]
    if never:
        lines.append(f"The start rifle never won levels {spans(never)}: they pay nothing here.")
    lines += ["", "| weapon | class | price | affordable from level | levels it is the one to buy | tries a level | "
              "won there | levels under 90% |", "|---|---|---:|---:|---|---:|---:|---|"]
    bought_for = {}  # weapon -> levels where it is the dearest affordable of its class
    for level in levels:
        for cls, wid in affordable(table, money[level]).items():
            bought_for.setdefault(wid, []).append(level)
    afford_off = []
    for wid in sorted(table, key=lambda i: (CLASSES.index(table[i]["class"]) if table[i]["class"] in CLASSES
                                            else 9, table[i]["price"])):
        w = table[wid]
        if w["price"] == 0:
            continue
        first = next((l for l in range(1, max(levels) + 1) if money[l] >= w["price"]), None)
        its = bought_for.get(wid, [])
        played = [l for l in its if l in grid.get(wid, {})]
        under = [l for l in played if rate(grid[wid][l]) < AFFORD_TARGET]
        won_there = (sum(rate(grid[wid][l]) for l in played) / len(played)) if played else None
        if under:
            afford_off.append(wid)
        lines.append(
            f"| {wid} {w['name']} | {w['class']} | {w['price']} | {first if first else 'not by ' + str(max(levels))} | "
            f"{spans(its) or '—'} | {tries_a_level(grid.get(wid, {}))} | "
            f"{f'{won_there:.0%}' if won_there is not None else ('not swept' if its else '—')} | "
            f"{spans(under) or '—'} |")
    not_swept = [wid for wid, its in bought_for.items() if its and wid not in grid]
    lines.append("")
    lines.append(f"{len(afford_off)} weapons under {AFFORD_TARGET:.0%} on a level they are the one to buy for"
                 + (f": {', '.join(table[w]['name'] for w in afford_off)}." if afford_off else "."))
    if not_swept:
        lines.append(f"Not swept, so not judged: {', '.join(table[w]['name'] for w in sorted(not_swept))}.")

    # 3. The order within each class.
    lines += ["", "## Each class in the order of its prices", "",
              "Target: every weapon of a class does at least as well as every cheaper one of that class, and "
              "the cheapest bought one of each class at least as well as the start rifle on the levels it is "
              "bought for (from the level it is affordable until the next of its class is, at least ten "
              f"levels). Two weapons are compared on the tries both played (same level and seed); one does "
              f"worse when it wins more than {ORDER_SLACK:.0%} fewer of them (the seeds' noise).", "",
              "| class | weapon | price | won (all its tries) | does worse than |", "|---|---|---:|---:|---|"]
    order_off = []
    for cls in CLASSES:
        members = sorted((i for i in table if table[i]["class"] == cls and i in grid), key=lambda i: table[i]["price"])
        bought = [i for i in members if table[i]["price"] > 0]
        for k, wid in enumerate(members):
            worse = []
            for cheaper in members[:k]:
                a, b, n = paired(grid[wid], grid[cheaper])
                if n and a < b - ORDER_SLACK:
                    worse.append(f"{table[cheaper]['name']} ({a:.1%} < {b:.1%} of {n} tries)")
            if bought and wid == bought[0] and wid != START_WEAPON:
                first = next((l for l in levels if money[l] >= table[wid]["price"]), None)
                dearer = [table[i]["price"] for i in bought[1:]]
                until = next((l for l in levels if dearer and money[l] >= dearer[0]), max(levels) + 1)
                if first is not None:
                    its = [l for l in levels if first <= l < max(until, first + 10)]
                    a, b, n = paired({l: grid[wid][l] for l in its if l in grid[wid]}, start)
                    if n and a < b - ORDER_SLACK:
                        worse.append(f"the start rifle on levels {spans(its)} ({a:.1%} < {b:.1%} of {n} tries)")
            if worse:
                order_off.append(wid)
            mine = [r for runs in grid[wid].values() for r in runs]
            lines.append(f"| {cls} | {wid} {table[wid]['name']} | {table[wid]['price']} | "
                         f"{sum(1 for r in mine if won(r)) / len(mine):.1%} | {'; '.join(worse) or '—'} |")
    lines.append("")
    lines.append(f"{len(order_off)} weapons out of their class's order"
                 + (f": {', '.join(table[w]['name'] for w in order_off)}." if order_off else "."))

    # 4. Early danger.
    early = {l: start[l] for l in levels if l <= 5}
    caught = [l for l, runs in early.items() if any(r["result"] == "Die" for r in runs)]
    out_of_ammo = [l for l, runs in early.items() if any(r["result"] == "Fail" for r in runs)]
    lines += ["", "## Early danger", "",
              "Target: the first charging animal by level 4; an early level can be lost. The sweep sees "
              "only how tries end: a try caught by an animal proves a charge, a try out of bullets a loss "
              "(the danger warning itself is the game's tests' to check).", "",
              f"- levels 1–5 with a try caught by a charging animal: {spans(caught) or 'none'}"
              + ("" if caught and min(caught) <= 4 else " (**off**: none by level 4)"),
              f"- levels 1–5 with a try lost out of bullets: {spans(out_of_ammo) or 'none'}"
              + ("" if out_of_ammo else " (**off**: no early level was lost that way)")]
    with open(os.path.join(out, "balance.md"), "w") as f:
        f.write("\n".join(lines) + "\n")
    if plot:
        write_balance_plots(out, grid, table, money)


def write_balance_plots(out, grid, table, money):
    plt = pyplot()
    fig, axes = plt.subplots(len(CLASSES), 1, figsize=(14, 3.2 * len(CLASSES)), dpi=90, sharex=True)
    start = {l: rate(r) for l, r in grid[START_WEAPON].items()}
    levels = sorted(start)
    for ax, cls in zip(axes, CLASSES):
        ax.fill_between(levels, [curve_band(l)[0] * 100 for l in levels], [curve_band(l)[1] * 100 for l in levels],
                        color="#9ad95a", alpha=0.25, label="start rifle's target")
        ax.axhline(AFFORD_TARGET * 100, color="#555", linestyle=":", linewidth=1)
        ax.plot(levels, [smoothed(start, l) * 100 for l in levels], color="#1e170f", linewidth=2,
                label="start rifle")
        members = sorted((i for i in table if table[i]["class"] == cls and i in grid and i != START_WEAPON),
                         key=lambda i: table[i]["price"])
        for wid in members:
            rates = {l: rate(r) for l, r in grid[wid].items()}
            ls = sorted(rates)
            ax.plot(ls, [smoothed(rates, l) * 100 for l in ls], linewidth=1.2,
                    label=f"{table[wid]['name']} ({table[wid]['price']})")
        ax.set_ylim(0, 105)
        ax.set_ylabel(f"{cls}: won (%)")
        ax.grid(alpha=0.3)
        ax.legend(loc="lower left", fontsize=7, ncol=4)
    axes[0].set_title(f"Win rate by level per weapon (mean of {SMOOTH} levels around each)")
    axes[-1].set_xlabel("level")
    fig.tight_layout()
    fig.savefig(os.path.join(out, "balance-winrate.png"))
    plt.close(fig)

    fig, ax = plt.subplots(figsize=(14, 6), dpi=90)
    ls = sorted(money)
    ax.plot(ls, [money[l] for l in ls], color="#d9780c", linewidth=2, label="money before the level")
    colours = {"SR": "#3f8a34", "ShotGun": "#c93224", "Pistol": "#4e3017", "SMG": "#2c5aa0"}
    for wid, w in sorted(table.items(), key=lambda kv: kv[1]["price"]):
        if w["price"] <= 0:
            continue
        ax.axhline(w["price"], color=colours.get(w["class"], "#777"), linewidth=0.7, alpha=0.7)
        ax.text(ls[-1] + 1, w["price"], f"{w['name']} {w['price']}", fontsize=7, va="center",
                color=colours.get(w["class"], "#777"))
    ax.set_yscale("log")
    ax.set_xlim(ls[0], ls[-1] + 25)
    ax.set_xlabel("level")
    ax.set_ylabel("money")
    ax.set_title("Money earned against prices (lines: weapon prices, coloured by class)")
    ax.grid(alpha=0.3, which="both")
    ax.legend(loc="upper left")
    fig.tight_layout()
    fig.savefig(os.path.join(out, "balance-money.png"))
    plt.close(fig)
