#!/usr/bin/env python3
"""Draws the layers of the source tree, as the layer check reads them (scripts/layers.txt), into
docs/layers.svg with Graphviz (Debian's graphviz):

    python3 tools/draw_layers.py

Each folder is a box, highest first, read like text (left to right, then the next row); an arrow
points from a folder to the next one it may include (and so to every one after that). Folders the order keeps a place for but that do not
exist yet are dashed; the known includes against the order are red, dashed and point up.
Rerun it when scripts/layers.txt changes.
"""

import os
import shutil
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ROW = 5  # folders a row


def read_layers(path):
    layers = {"game": [], "engine": [], "top": [], "known": []}
    with open(path, encoding="utf-8") as f:
        for raw in f:
            line = raw.strip()
            if not line or line.startswith("#"):
                continue
            word, _, rest = line.partition(" ")
            if word == "known":
                file, folder, _ = rest.split(None, 2)
                layers["known"].append((file, folder))
            elif word in layers:
                layers[word].extend(rest.split())
    return layers


def dot_source(layers):
    out = [
        "digraph layers {",
        '  graph [rankdir=TB, fontname="DejaVu Sans", fontsize=12, nodesep=0.25, ranksep=0.22, newrank=true, compound=true];',
        '  node [shape=box, style="rounded,filled", fontname="DejaVu Sans", fontsize=11, height=0.3,'
        ' fillcolor="#fdf6e1", color="#4e3017"];',
        '  edge [color="#7a4d26", arrowsize=0.6];',
    ]

    def cluster(name, label, fill, folders, prefix, exists):
        # Highest first, read like text: left to right, then the next row down.
        order = list(reversed(folders))
        out.append(f"  subgraph cluster_{name} {{")
        out.append(f'    label="{label}"; labeljust=l; style="rounded,filled"; fillcolor="{fill}"; color="#86693f";')
        for f in order:
            style = "" if exists(f) else ', style="rounded,dashed,filled", fillcolor="#f6ead0", fontcolor="#86693f"'
            out.append(f'    "{prefix}{f}" [label="{f}/"{style}];')
        for i in range(0, len(order), ROW):
            row = " ".join(f'"{prefix}{f}"' for f in order[i : i + ROW])
            out.append(f"    {{ rank=same; {row} }}")
        for i, (high, low) in enumerate(zip(order, order[1:])):
            wraps = (i + 1) % ROW == 0
            out.append(f'    "{prefix}{high}" -> "{prefix}{low}"{" [constraint=false]" if wraps else ""};')
        # Invisible columns keep the rows one under the other.
        for i in range(len(order) - ROW):
            out.append(f'    "{prefix}{order[i]}" -> "{prefix}{order[i + ROW]}" [style=invis, weight=10];')
        out.append("  }")

    def exists(folder):
        return os.path.isdir(os.path.join(ROOT, "src", folder))

    cluster("top", "on top: nothing includes them", "#e7efe0", layers["top"], "", exists)
    cluster("game", "the game (src/)", "#eef5e4", layers["game"], "", exists)
    cluster("engine", "the engine layer (src/platform/): knows nothing of the game", "#f3ece0",
            layers["engine"], "platform/", lambda f: exists(os.path.join("platform", f)))
    # The layers meet at their ends: top over the game, the game over the engine.
    top, game, engine = layers["top"][::-1], layers["game"][::-1], [f"platform/{f}" for f in layers["engine"][::-1]]
    out.append(f'  "{top[-1]}" -> "{game[0]}" [ltail=cluster_top, lhead=cluster_game, weight=0];')
    out.append(f'  "{game[-1]}" -> "{engine[0]}" [ltail=cluster_game, lhead=cluster_engine, weight=0];')
    # Keeps the three boxes one under the other, their rows starting at the same left edge.
    out.append(f'  "{top[0]}" -> "{game[0]}" [style=invis, weight=20];')
    out.append(f'  "{game[(len(game) - 1) // ROW * ROW]}" -> "{engine[0]}" [style=invis, weight=20];')
    out.append(
        '  legend [shape=plaintext, style="", fontsize=10, label="dashed box: a folder to come\\n'
        'red dashed arrow: a known include against the order (scripts/layers.txt)"];'
    )
    out.append(f'  "{engine[(len(engine) - 1) // ROW * ROW]}" -> legend [style=invis];')
    for file, folder in layers["known"]:
        parts = file.split("/")
        if len(parts) > 3 and parts[1] == "platform":
            out.append(
                f'  "platform/{parts[2]}" -> "platform/{folder}" [color="#c93224", style=dashed, constraint=false,'
                f' tooltip="{file}"];'
            )
    out.append("}")
    return "\n".join(out) + "\n"


def main():
    if not shutil.which("dot"):
        print("draw_layers: Graphviz's dot is missing (apt-get install graphviz)", file=sys.stderr)
        return 2
    source = dot_source(read_layers(os.path.join(ROOT, "scripts", "layers.txt")))
    target = os.path.join(ROOT, "docs", "layers.svg")
    svg = subprocess.run(["dot", "-Tsvg"], input=source, capture_output=True, text=True, check=True).stdout
    with open(target, "w", encoding="utf-8") as f:
        f.write(svg)
    print(target)
    return 0


if __name__ == "__main__":
    sys.exit(main())
