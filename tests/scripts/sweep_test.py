#!/usr/bin/python3
"""The sweep tool (tools/sweep.py) end to end: the same tries on a Dask cluster of separate
scheduler and worker processes on loopback as on the local cluster, a resumed sweep after a kill,
the --bot flag against builds with and without it, and the balance report's judgement.

    TRAILSCOPE_BINARY=build/trailscope /usr/bin/python3 tests/scripts/sweep_test.py
"""

import csv
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SWEEP = os.path.join(ROOT, "tools", "sweep.py")
BINARY = os.environ.get("TRAILSCOPE_BINARY", os.path.join(ROOT, "build", "trailscope"))
sys.path.insert(0, os.path.join(ROOT, "tools"))
import sweep_report  # noqa: E402

# 12 tries: both bot profiles, two weapons (the start rifle and the cheapest pistol), three levels of
# different scenes, one seed.
TRIES = ["--levels", "1,5,9", "--tries", "1", "--weapons", "0,12", "--bot", "both", "--seconds", "120"]


def sweep(out, *args, **kw):
    return subprocess.run([sys.executable, SWEEP, "--binary", kw.get("binary", BINARY), "--out", out,
                           "--no-plot", *args], capture_output=True, text=True, timeout=600)


def rows(path, drop=("wall",)):
    with open(path, newline="") as f:
        return sorted(tuple((k, v) for k, v in r.items() if k not in drop) for r in csv.DictReader(f))


def both(out, drop=("wall",)):
    """The rows of both profiles' tables in `out`."""
    return sorted(rows(os.path.join(out, "runs.csv"), drop) + rows(os.path.join(out, "runs-person.csv"), drop))


def data_rows(path):
    if not os.path.exists(path):
        return 0
    with open(path) as f:
        return max(0, sum(1 for line in f if line.endswith("\n")) - 1)


def read(path):
    with open(path) as f:
        return f.read()


class SweepTool(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        # The local cluster's run of the tries, which the other runs must give again.
        cls.local_out = tempfile.mkdtemp(prefix="sweep-local-")
        cls.local_run = sweep(cls.local_out, *TRIES, "--jobs", "2")
        cls.local = both(cls.local_out) if cls.local_run.returncode == 0 else None

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.local_out, ignore_errors=True)

    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="sweep-test-")
        self.procs = []

    def tearDown(self):
        for p in self.procs:
            if p.poll() is None:
                p.terminate()
                try:
                    p.wait(10)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait()
        shutil.rmtree(self.tmp, ignore_errors=True)

    def local_rows(self):
        self.assertIsNotNone(self.local, self.local_run.stderr)
        return self.local

    def test_local_run_plays_each_try_once_and_writes_the_reports(self):
        local = self.local_rows()
        self.assertEqual(len(local), 12)
        keys = {(d["bot"], d["weapon"], d["level"], d["seed"]) for d in map(dict, local)}
        self.assertEqual(len(keys), 12)
        results = {dict(r)["result"] for r in local}
        self.assertTrue(results <= {"Success", "Fail", "Die", "Timeout"}, results)
        self.assertIn("| 9 | ", read(os.path.join(self.local_out, "winnability.md")))
        self.assertIn("| 9 | ", read(os.path.join(self.local_out, "winnability-person.md")))
        balance = read(os.path.join(self.local_out, "balance.md"))
        self.assertIn("of the **person** bot profile", balance)
        self.assertIn("## The start rifle's curve", balance)
        self.assertIn("| 12 Scout Pistol | Pistol | 800 |", balance)

    def test_a_cluster_of_separate_processes_on_loopback_gives_the_local_rows(self):
        local = self.local_rows()
        sched_file = os.path.join(self.tmp, "scheduler.json")
        self.procs.append(subprocess.Popen(
            ["dask-scheduler", "--host", "127.0.0.1", "--port", "0", "--no-dashboard",
             "--scheduler-file", sched_file], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        for i in range(2):
            self.procs.append(subprocess.Popen(
                ["dask-worker", "--scheduler-file", sched_file, "--nthreads", "1", "--no-dashboard",
                 "--local-directory", os.path.join(self.tmp, f"worker{i}"), "--name", f"w{i}"],
                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        address = self.wait_for_workers(sched_file, 2)
        self.assertTrue(address.startswith("tcp://127.0.0.1:"), address)

        out = os.path.join(self.tmp, "cluster")
        r = sweep(out, *TRIES, "--scheduler", address)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn("on 2 worker threads", r.stdout)
        self.assertEqual(both(out), local)

    def wait_for_workers(self, sched_file, n):
        from distributed import Client
        deadline = time.monotonic() + 60
        while not os.path.exists(sched_file):
            self.assertLess(time.monotonic(), deadline, "the scheduler wrote no address")
            time.sleep(0.2)
        with open(sched_file) as f:
            address = json.load(f)["address"]
        with Client(address, timeout=30) as c:
            c.wait_for_workers(n, timeout=60)
        return address

    def test_resume_after_a_kill_plays_only_the_missing_tries(self):
        local = self.local_rows()
        out = os.path.join(self.tmp, "resume")
        tables = [os.path.join(out, "runs.csv"), os.path.join(out, "runs-person.csv")]
        p = subprocess.Popen([sys.executable, SWEEP, "--binary", BINARY, "--out", out, "--no-plot", *TRIES,
                              "--jobs", "1"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                             start_new_session=True)
        self.procs.append(p)
        deadline = time.monotonic() + 300
        while sum(map(data_rows, tables)) < 3:
            self.assertIsNone(p.poll(), "the sweep ended before it could be killed")
            self.assertLess(time.monotonic(), deadline)
            time.sleep(0.05)
        os.killpg(p.pid, signal.SIGKILL)  # the sweep and its local cluster's workers
        p.wait()
        kept = both(out, drop=())
        self.assertGreaterEqual(len(kept), 3)
        self.assertLess(len(kept), 12)
        with open(tables[0], "a") as f:
            f.write("9,1,Succ")  # a row the kill cut off mid-line

        r = sweep(out, *TRIES, "--jobs", "1", "--resume")
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn(f"resuming: {len(kept)} of 12 tries already in the table, {12 - len(kept)} to play", r.stderr)
        self.assertIn(f"sweep: {12 - len(kept)} tries in", r.stdout)
        after = both(out, drop=())
        self.assertTrue(set(kept) <= set(after), "a kept row changed")  # the wall times too
        self.assertEqual(both(out), local)

        again = sweep(out, *TRIES, "--jobs", "1", "--resume")
        self.assertEqual(again.returncode, 0, again.stderr)
        self.assertIn("resuming: 12 of 12 tries already in the table, 0 to play", again.stderr)
        self.assertEqual(both(out, drop=()), after)


def stub_binary(folder, with_bot):
    """A stand-in for the game: its help names --autoplay (and --bot when asked); a run writes its
    arguments to calls.txt and prints a won battle's summary."""
    path = os.path.join(folder, "trailscope")
    log = os.path.join(folder, "calls.txt")
    with open(path, "w") as f:
        f.write("#!/bin/sh\n"
                "if [ \"$1\" = --help ]; then echo '  --autoplay  the bot plays'; "
                + ("echo '  --bot sharp|person'; " if with_bot else "") + "exit 0; fi\n"
                f"echo \"$*\" >> '{log}'\n"
                "echo '{\"result\":\"Success\",\"gameTime\":5,\"nowScore\":100,\"passlevelNeedScore\":90}'\n")
    os.chmod(path, 0o755)
    return path, log


class BotFlag(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="sweep-bot-")

    def tearDown(self):
        shutil.rmtree(self.tmp, ignore_errors=True)

    def test_the_bot_flag_goes_to_the_game_only_when_it_takes_it(self):
        cases = [  # build has --bot, --bot asked, exit, tables written, profiles passed
            (False, "sharp", 0, ["runs.csv"], []),
            (False, "both", 0, ["runs.csv"], []),
            (False, "person", 2, [], []),
            (True, "both", 0, ["runs-person.csv", "runs.csv"], ["--bot person", "--bot sharp"]),
            (True, "person", 0, ["runs-person.csv"], ["--bot person"]),
        ]
        for has_bot, asked, code, tables, passed in cases:
            with self.subTest(has_bot=has_bot, bot=asked):
                folder = tempfile.mkdtemp(dir=self.tmp)
                binary, log = stub_binary(folder, has_bot)
                out = os.path.join(folder, "out")
                r = sweep(out, "--levels", "1", "--tries", "2", "--jobs", "1", "--bot", asked, "--no-report",
                          binary=binary)
                self.assertEqual(r.returncode, code, r.stderr)
                self.assertEqual(sorted(f for f in os.listdir(out) if f.endswith(".csv")) if code == 0 else [],
                                 tables)
                calls = read(log) if os.path.exists(log) else ""
                self.assertEqual(calls.count("--autoplay"), 2 * len(tables))
                self.assertEqual(sorted({c for c in ("--bot person", "--bot sharp") if c in calls}), passed)
                for t in tables:
                    bot = "sharp" if t == "runs.csv" else "person"
                    self.assertEqual({dict(r)["bot"] for r in rows(os.path.join(out, t))}, {bot})
                if code:
                    self.assertIn("no --bot flag", r.stderr)


def fixture_rows(weapon, rates):
    """Ten tries a level, `rates[level]` of them won."""
    out = []
    for level, won in rates.items():
        for seed in range(1, 11):
            out.append({"level": str(level), "seed": str(seed), "weapon": str(weapon), "bot": "person",
                        "result": "Success" if seed <= won else "Fail", "nowScore": "100", "passScore": "100"})
    return out


class BalanceReport(unittest.TestCase):
    def test_levels_and_weapons_off_the_targets_are_named(self):
        start = {l: 10 if l <= 10 else 7 for l in range(1, 31)}  # no fall from 95% to 75%: over the line
        start[12] = 3  # below the floor
        for l in range(21, 31):
            start[l] = 2  # a cliff after level 20
        table = {0: {"name": "Rifle", "price": 0, "class": "SR", "power": "3", "bullets": "8"},
                 1: {"name": "Cheap", "price": 1000, "class": "SR", "power": "4", "bullets": "9"},
                 2: {"name": "Dear", "price": 2000, "class": "SR", "power": "5", "bullets": "9"}}
        cheap = {l: 8 if l <= 10 else 10 for l in range(1, 31)}  # worse than the rifle where it is bought
        rows = fixture_rows(0, start) + fixture_rows(1, cheap) + fixture_rows(2, {l: 8 for l in range(1, 31)})
        off = {level: why for level, _, _, why in sweep_report.curve_check({l: w / 10 for l, w in start.items()})}
        self.assertIn("below 40%", off[12])
        self.assertIn("cliff after it", off[20])
        self.assertNotIn(5, off)
        self.assertIn("curve under", off[25])

        out = tempfile.mkdtemp(prefix="sweep-balance-")
        try:
            sweep_report.write_balance(out, {"person": rows, "sharp": []}, table, 10, plot=False)
            text = read(os.path.join(out, "balance.md"))
        finally:
            shutil.rmtree(out, ignore_errors=True)
        self.assertIn("of the **person** bot profile", text)
        # Dear is affordable from level 1 (3000 start money) and wins 80%: under the 90% target, and
        # below the cheaper Cheap of its class.
        self.assertIn("| 2 Dear | SR | 2000 | 1 | 1–30 | 10 | 80% | 1–30 |", text)
        self.assertIn("| SR | 2 Dear | 2000 | 80.0% | Cheap (80.0% < 93.3% of 300 tries) |", text)
        self.assertIn("| SR | 1 Cheap | 1000 | 93.3% | the start rifle on levels 1–10 (80.0% < 100.0% of 100 tries) |",
                      text)
        self.assertIn("2 weapons out of their class's order: Cheap, Dear.", text)
        self.assertIn("none (**off**: none by level 4)", text)


if __name__ == "__main__":
    unittest.main(verbosity=2)
