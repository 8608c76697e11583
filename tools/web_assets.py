#!/usr/bin/env python3
"""The assets as the browser build ships them, made from assets/ at build time.

    web_assets.py fonts OUTDIR        the two fonts cut down to the characters the game can show
    web_assets.py tree OUTDIR         the whole shipped tree: OUTDIR/assets (fonts cut down)

The characters are every one in the data tables (all languages), the panel layouts, the scene and
template files and the game's source text (rank names, fixed labels), plus printable ASCII and
Latin-1 so numbers, prices and typed names always draw. Each font keeps the ones it has, under its
own file name, so the game loads them as it loads the full ones. Same sources, same bytes: the
subsetter is told to leave out the times and ids that would differ between runs.
"""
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


def copy_tree(dst: Path):
    """assets/ into dst, the generator scripts left out; files already equal are left alone."""
    wanted = set()
    for f in sorted(ASSETS.rglob("*")):
        rel = f.relative_to(ASSETS)
        if f.is_dir() or f.suffix == ".py" or (rel.parts[0] == "fonts" and rel.name in FONTS):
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
        copy_tree(out / "assets")
        write_fonts(out / "assets" / "fonts")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
