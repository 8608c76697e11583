#!/usr/bin/env python3
"""The assets as the browser build ships them, made from assets/ at build time.

    web_assets.py fonts OUTDIR        the two fonts cut down to the characters the game can show
    web_assets.py tree OUTDIR         the shipped tree: OUTDIR/assets, preloaded before the menu
                                      (fonts cut down, packs.json listing the packs), and
                                      OUTDIR/packs/NAME.data, the packs fetched later

What the menu and level 1 need is preloaded. The other level scenes (their layout and navigation
mesh) come in one pack each, fetched when that scene loads; the sounds of the weapons a new
player does not own yet come in one pack fetched in the background once the game runs. A pack is
its files end to end, in path order; packs.json gives each file's place and the scenes that
cannot load without the pack.

The characters are every one in the data tables (all languages), the panel layouts, the scene and
template files and the game's source text (rank names, fixed labels), plus printable ASCII and
Latin-1 so numbers, prices and typed names always draw. Each font keeps the ones it has, under its
own file name, so the game loads them as it loads the full ones. Same sources, same bytes: the
subsetter is told to leave out the times and ids that would differ between runs.
"""
import csv
import json
import os
import shutil
import sys
from pathlib import Path

REPO = Path(__file__).resolve().parent.parent
ASSETS = REPO / "assets"
FONTS = ["DejaVuSans.ttf", "wqy-microhei.ttc"]

# Where the texts the game can show come from.
TEXT_SOURCES = [
    ("assets/Datas", (".csv",)),
    ("assets/ui", (".json",)),
    ("assets/scenes", (".json",)),
    ("assets/templates", (".json",)),
    ("assets/weapons", (".json",)),
    ("assets", (".json",)),
    ("src", (".cpp", ".h")),
]


def shown_characters():
    chars = set(range(0x20, 0x7F)) | set(range(0xA0, 0x100))
    for folder, exts in TEXT_SOURCES:
        base = REPO / folder
        files = sorted(base.rglob("*")) if folder != "assets" else sorted(base.glob("*"))
        for f in files:
            if f.is_file() and f.suffix in exts:
                chars.update(ord(c) for c in f.read_text(encoding="utf-8", errors="replace"))
    # Controls and the replacement mark of a bad byte are never drawn.
    return sorted(c for c in chars if c >= 0x20 and not 0x7F <= c < 0xA0 and c != 0xFFFD)


def subset_font(src: Path, dst: Path, chars):
    import logging
    from fontTools import subset
    from fontTools.ttLib import TTFont

    logging.getLogger("fontTools").setLevel(logging.ERROR)  # tables it drops are named otherwise

    # A collection's first face is the one the game reads.
    font = TTFont(str(src), fontNumber=0, recalcTimestamp=False)
    have = set(font.getBestCmap() or {})
    keep = [c for c in chars if c in have]
    options = subset.Options()
    options.hinting = False            # stb_truetype rasterises without hints
    options.desubroutinize = True
    options.layout_features = ["kern", "liga"]
    options.name_IDs = ["*"]           # the licence and names stay
    options.notdef_outline = True
    options.recalc_timestamp = False
    sub = subset.Subsetter(options)
    sub.populate(unicodes=keep)
    sub.subset(font)
    dst.parent.mkdir(parents=True, exist_ok=True)
    tmp = dst.with_suffix(dst.suffix + ".tmp")
    font.save(str(tmp), reorderTables=True)
    os.replace(tmp, dst)
    return len(keep), len(have)


def write_fonts(outdir: Path):
    chars = shown_characters()
    for name in FONTS:
        kept, had = subset_font(ASSETS / "fonts" / name, outdir / name, chars)
        print(f"web_assets: {name}: {kept} of {had} characters, "
              f"{(ASSETS / 'fonts' / name).stat().st_size} -> {(outdir / name).stat().st_size} bytes")


def packs():
    """[(name, scenes that need it, [paths under assets/])], from what assets/ holds."""
    out = []
    for scene in sorted((ASSETS / "scenes").glob("*.json"), key=lambda p: (len(p.stem), p.stem)):
        if scene.stem == "1":
            continue
        files = [f"scenes/{scene.stem}{ext}" for ext in (".json", ".nav") if (ASSETS / "scenes" / f"{scene.stem}{ext}").exists()]
        out.append((f"scene-{scene.stem}", [scene.stem], files))
    with open(ASSETS / "Datas" / "WeaponData.csv", encoding="utf-8", newline="") as f:
        rows = list(csv.DictReader(f))
    start = rows[0]["PrefabName"] if rows else ""
    sounds = []
    for row in rows:
        name = row["PrefabName"]
        if name and name != start:
            sounds += sorted(p.relative_to(ASSETS).as_posix() for p in (ASSETS / "Audio").glob(f"{name}*.ogg")
                             if p.stem == name or p.stem.startswith(name + "_"))
    if sounds:
        out.append(("weapons", [], sounds))
    return out


def write_packs(outdir: Path, manifest_path: Path):
    listed = []
    (outdir).mkdir(parents=True, exist_ok=True)
    for name, scenes, files in packs():
        blob = bytearray()
        entries = []
        for rel in sorted(files):
            data = (ASSETS / rel).read_bytes()
            entries.append({"path": rel, "offset": len(blob), "size": len(data)})
            blob += data
        target = outdir / f"{name}.data"
        if not target.exists() or target.read_bytes() != blob:
            target.write_bytes(blob)
        listed.append({"name": name, "url": f"packs/{name}.data", "scenes": scenes, "bytes": len(blob), "files": entries})
    for old in outdir.glob("*.data"):  # a pack that is gone goes here too
        if old.stem not in {p["name"] for p in listed}:
            old.unlink()
    text = json.dumps({"packs": listed}, indent=1, ensure_ascii=False) + "\n"
    if not manifest_path.exists() or manifest_path.read_text(encoding="utf-8") != text:
        manifest_path.write_text(text, encoding="utf-8")
    return {f for _, _, files in packs() for f in files}


def copy_tree(dst: Path, leave_out=frozenset()):
    """assets/ into dst, the generator scripts and `leave_out` left out; files already equal are
    left alone."""
    wanted = {Path("packs.json")}
    for f in sorted(ASSETS.rglob("*")):
        rel = f.relative_to(ASSETS)
        if f.is_dir() or f.suffix == ".py" or (rel.parts[0] == "fonts" and rel.name in FONTS):
            continue
        if rel.as_posix() in leave_out:
            continue
        wanted.add(rel)
        out = dst / rel
        if out.exists() and out.stat().st_size == f.stat().st_size and out.read_bytes() == f.read_bytes():
            continue
        out.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(f, out)
    for f in sorted(dst.rglob("*"), reverse=True):  # files gone from assets/ go here too
        rel = f.relative_to(dst)
        if f.is_file() and rel not in wanted and not (rel.parts[0] == "fonts" and rel.name in FONTS):
            f.unlink()


def main(argv):
    if len(argv) != 3 or argv[1] not in ("fonts", "tree"):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    out = Path(argv[2])
    if argv[1] == "fonts":
        write_fonts(out)
    else:
        (out / "assets").mkdir(parents=True, exist_ok=True)
        in_packs = write_packs(out / "packs", out / "assets" / "packs.json")
        copy_tree(out / "assets", in_packs)
        write_fonts(out / "assets" / "fonts")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
