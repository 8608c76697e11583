#!/usr/bin/env python3
"""Renders the game's sprites from their vector sources.

Every tools/art/svg/<name>.svg becomes assets/sprites/<name>.png at the size the SVG states
(rsvg-convert, then optipng). Per-sprite data lives on the SVG's root element in the
"urn:trailscope:sprite" namespace and is gathered into assets/sprites/sprites.json:

    sprite:border="l,b,r,t"   nine-slice border in pixels of the PNG
    sprite:country="Name"     any other sprite:key="text" is copied as it stands
                              (flags carry country and code)
    sprite:sizes="512,96"     render once per size as <name>_<size>.png (square sources)

    render.py            render everything, drop PNGs whose source is gone, write sprites.json
    render.py --check    render into a scratch folder and report every sprite that differs
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SRC = os.path.join(ROOT, "tools", "art", "svg")
OUT = os.path.join(ROOT, "assets", "sprites")
NS = "{urn:trailscope:sprite}"


def px(value, what):
    if value is None or not value.strip().isdigit():
        raise SystemExit(f"{what}: width and height must be whole pixels, got {value!r}")
    return int(value)


def sources():
    """(sprite name, svg path, width, height, data) for every sprite, sorted by name."""
    found = []
    for folder, _, files in os.walk(SRC):
        for f in files:
            if not f.endswith(".svg"):
                continue
            path = os.path.join(folder, f)
            name = os.path.relpath(path, SRC)[: -len(".svg")].replace(os.sep, "/")
            root = ET.parse(path).getroot()
            w = px(root.get("width"), path)
            h = px(root.get("height"), path)
            data = {k[len(NS):]: v for k, v in root.attrib.items() if k.startswith(NS)}
            sizes = data.pop("sizes", None)
            if "border" in data:
                b = [int(v) for v in data["border"].split(",")]
                if len(b) != 4 or b[0] + b[2] >= w or b[1] + b[3] >= h or min(b) < 0:
                    raise SystemExit(f"{path}: border {data['border']} does not fit {w}x{h}")
                data["border"] = b
            if sizes:
                for s in (int(v) for v in sizes.split(",")):
                    found.append((f"{name}_{s}", path, s, s, dict(data)))
            else:
                found.append((name, path, w, h, data))
    found.sort(key=lambda item: item[0])
    return found


def render(items, out):
    for name, path, w, h, _ in items:
        png = os.path.join(out, name + ".png")
        os.makedirs(os.path.dirname(png), exist_ok=True)
        subprocess.run(["rsvg-convert", "-w", str(w), "-h", str(h), "-o", png, path], check=True)
        subprocess.run(["optipng", "-quiet", "-o2", "-strip", "all", png], check=True)
    table = {name: data for name, _, _, _, data in items if data}
    lines = [f" {json.dumps(k, ensure_ascii=False)}: {json.dumps(table[k], ensure_ascii=False)}"
             for k in sorted(table)]
    with open(os.path.join(out, "sprites.json"), "w", encoding="utf-8") as f:
        f.write("{\n" + ",\n".join(lines) + "\n}\n")


def files_under(folder):
    result = set()
    for d, _, files in os.walk(folder):
        for f in files:
            result.add(os.path.relpath(os.path.join(d, f), folder))
    return result


def main():
    check = sys.argv[1:] == ["--check"]
    if sys.argv[1:] and not check:
        raise SystemExit(__doc__)
    items = sources()
    if check:
        with tempfile.TemporaryDirectory() as scratch:
            render(items, scratch)
            want, have = files_under(scratch), files_under(OUT)
            problems = [f"missing: {p}" for p in sorted(want - have)]
            problems += [f"no source: {p}" for p in sorted(have - want)]
            for p in sorted(want & have):
                with open(os.path.join(scratch, p), "rb") as a, open(os.path.join(OUT, p), "rb") as b:
                    if a.read() != b.read():
                        problems.append(f"out of date: {p}")
        for p in problems:
            print(p)
        print(f"{len(items)} sprites, {len(problems)} problems")
        sys.exit(1 if problems else 0)
    if os.path.isdir(OUT):
        shutil.rmtree(OUT)
    os.makedirs(OUT)
    render(items, OUT)
    print(f"{len(items)} sprites written to assets/sprites/")


if __name__ == "__main__":
    main()
