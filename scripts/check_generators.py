#!/usr/bin/env python3
"""Runs every Python asset generator under tools/ in a scratch copy of the tree and compares what
it writes, byte for byte, with the committed files; fails naming each file that differs, is
missing from the tree, or is committed but no longer written.

    python3 scripts/check_generators.py

The generators write next to themselves (tools/../assets), so each runs from a copy of tools/ in a
temporary folder, in the order their inputs need: the templates first, as the models are built
from them. Left out: tools/sweep.py, which plays the game for minutes and whose figures are not a
build input (nor are those of tools/curve.py and tools/sweep_report.py, its report), tools/draw_layers.py, whose picture is Graphviz's layout and changes with its
version, and tools/web_assets.py, which the browser build runs into its own build folder (nothing
it writes is committed).
"""

import filecmp
import os
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# Generator, interpreter (gen_models.py needs Debian's numpy) and the folders it owns: every file
# there (the suffixes listed) is one it writes.
GENERATORS = [
    ("gen_animal_templates.py", sys.executable, [("assets/templates", (".json",))]),
    ("gen_models.py", "/usr/bin/python3", [("assets/models", (".glb",))]),
    ("gen_scenes.py", sys.executable, [("assets/scenes", (".json",))]),
]
LEFT_OUT = {"sweep.py", "sweep_report.py", "curve.py", "draw_layers.py", "web_assets.py"}


def files_under(base, suffixes):
    found = set()
    if not os.path.isdir(base):
        return found
    for folder, _, names in os.walk(base):
        for name in names:
            if name.endswith(suffixes):
                found.add(os.path.relpath(os.path.join(folder, name), base))
    return found


def main():
    problems = []
    listed = {g for g, _, _ in GENERATORS} | LEFT_OUT
    for name in sorted(os.listdir(os.path.join(ROOT, "tools"))):
        if name.endswith(".py") and name not in listed:
            problems.append(f"tools/{name}: a Python generator this check does not know: add it to {__file__}")
    with tempfile.TemporaryDirectory(prefix="trailscope-gen-") as scratch:
        shutil.copytree(os.path.join(ROOT, "tools"), os.path.join(scratch, "tools"),
                        ignore=shutil.ignore_patterns("art", "__pycache__"))
        for script, python, owned in GENERATORS:
            # gen_scenes.py tries to rebuild the navigation baker under build/, which the scratch
            # tree has none of; the .nav files it would bake are checked by the test suite.
            run = subprocess.run([python, os.path.join("tools", script)], cwd=scratch,
                                 stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
            if run.returncode != 0:
                problems.append(f"tools/{script}: exit code {run.returncode}\n{run.stdout[-2000:]}")
                continue
            for folder, suffixes in owned:
                made = files_under(os.path.join(scratch, folder), suffixes)
                kept = files_under(os.path.join(ROOT, folder), suffixes)
                for rel in sorted(made | kept):
                    path = f"{folder}/{rel}"
                    if rel not in kept:
                        problems.append(f"{path}: written by tools/{script} but not committed")
                    elif rel not in made:
                        problems.append(f"{path}: committed but tools/{script} no longer writes it")
                    elif not filecmp.cmp(os.path.join(scratch, folder, rel), os.path.join(ROOT, folder, rel),
                                         shallow=False):
                        problems.append(f"{path}: differs from what tools/{script} writes (run it and commit)")
    for p in problems:
        print(f"generators: {p}")
    if problems:
        return 1
    print(f"generators: ok ({', '.join(g for g, _, _ in GENERATORS)} write the committed files)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
