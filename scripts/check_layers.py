#!/usr/bin/env python3
"""Checks the include directions between the source folders in one pass over the tree.

Fails naming each offending include (file and line):
  - src/platform/ includes nothing of the game;
  - an engine folder includes only the engine folders before it in the engine order;
  - no game folder includes content/ or app/, and content/ does not include app/;
  - a game folder includes only the game folders before it in the game order;
  - a shared header includes only base/ and platform/;
  - nothing outside src/platform/ (and tests/platform/) includes a backend library header, but for
    a standalone tool under tools/ that does not include the engine;
  - every folder of src/ and src/platform/ has a place in the order, and the tables of
    docs/ARCHITECTURE.md list the folders of both orders, in order.
Known includes against the engine order (scripts/layers.txt) are listed and pass; one that is gone
fails until its line is taken out.

Usage: check_layers.py [ROOT]   (ROOT defaults to this tree; tests point it at a copy)
"""

import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE_EXTENSIONS = (".h", ".hpp", ".cpp", ".cc", ".c", ".inl")
SCANNED = ("src", "tests", "bench", "fuzz", "tools")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')
BACKEND = re.compile(
    r"^(SDL|GL/|GLES|glad|bullet/|btBullet|Bullet|Recast|Detour|DetourCrowd|curl/|openssl/|zip\.h|AL/|sndfile|stb_)"
)


class Layers:
    def __init__(self, path):
        self.game, self.engine, self.top, self.shared = [], [], [], []
        self.known = {}  # (file, folder) -> reason
        with open(path, encoding="utf-8") as f:
            for number, raw in enumerate(f, 1):
                line = raw.strip()
                if not line or line.startswith("#"):
                    continue
                word, _, rest = line.partition(" ")
                if word in ("game", "engine", "top", "shared"):
                    getattr(self, word).extend(rest.split())
                elif word == "known":
                    parts = rest.split(None, 2)
                    if len(parts) < 3:
                        raise SystemExit(f"{path}:{number}: a known include needs FILE FOLDER REASON")
                    self.known[(parts[0], parts[1])] = parts[2]
                else:
                    raise SystemExit(f"{path}:{number}: unknown entry '{word}'")


def source_files(root):
    for top in SCANNED:
        base = os.path.join(root, top)
        for folder, dirs, files in os.walk(base):
            dirs[:] = sorted(d for d in dirs if d != "node_modules" and not d.startswith("."))
            for name in sorted(files):
                if name.endswith(SOURCE_EXTENSIONS):
                    full = os.path.join(folder, name)
                    yield os.path.relpath(full, root).replace(os.sep, "/"), full


def includes(full):
    try:
        with open(full, encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                if "include" not in line:
                    continue
                m = INCLUDE.match(line)
                if m:
                    yield number, m.group(2), line.strip()
    except OSError:
        return


def check(root, layers):
    problems, known_seen, known_listed = [], set(), []
    game_rank = {name: i for i, name in enumerate(layers.game)}
    engine_rank = {name: i for i, name in enumerate(layers.engine)}
    game_like = set(layers.game) | set(layers.top)

    def report(file, line, what):
        problems.append((file, line, what))

    for folder in sorted(os.listdir(os.path.join(root, "src")) if os.path.isdir(os.path.join(root, "src")) else []):
        if os.path.isdir(os.path.join(root, "src", folder)) and folder not in game_like and folder != "platform":
            report(f"src/{folder}", 0, f"{folder}/ has no place in the game order (scripts/layers.txt)")
    engine_dir = os.path.join(root, "src", "platform")
    for folder in sorted(os.listdir(engine_dir) if os.path.isdir(engine_dir) else []):
        if os.path.isdir(os.path.join(engine_dir, folder)) and folder not in engine_rank:
            report(f"src/platform/{folder}", 0, f"platform/{folder}/ has no place in the engine order (scripts/layers.txt)")

    for rel, full in source_files(root):
        parts = rel.split("/")
        in_src = parts[0] == "src" and len(parts) > 2
        # "" for a file straight under src/platform/: no folder, but still the engine layer.
        from_engine = (parts[2] if len(parts) > 3 else "") if in_src and parts[1] == "platform" else None
        from_game = parts[1] if in_src and parts[1] in game_rank else None
        from_top = parts[1] if in_src and parts[1] in layers.top else None
        found = list(includes(full))
        # A standalone generator under tools/ may use a library directly; one built on the engine
        # reaches the libraries through platform/ as the game does.
        standalone_tool = parts[0] == "tools" and not any(h.startswith("platform/") for _, h, _ in found)
        backend_allowed = (
            (in_src and parts[1] == "platform") or rel.startswith("tests/platform/") or standalone_tool
        )
        shared_header = in_src and "/".join(parts[1:]) in layers.shared

        for line, header, text in found:
            if not backend_allowed and BACKEND.match(header):
                report(rel, line, f"backend header outside src/platform/: {text}")
                continue
            head = header.split("/", 1)[0]
            if from_engine is not None:
                if head in game_like:
                    report(rel, line, f"engine layer includes game code: {text}")
                elif head == "platform" and "/" in header[len("platform/") :]:
                    to = header.split("/")[1]
                    if to == from_engine or to not in engine_rank or from_engine not in engine_rank:
                        continue
                    if engine_rank[to] > engine_rank[from_engine]:
                        if (rel, to) in layers.known:
                            known_seen.add((rel, to))
                            known_listed.append((rel, line, to, header))
                        else:
                            report(
                                rel,
                                line,
                                f"platform/{from_engine}/ may not include platform/{to}/ "
                                f"(platform/{to}/ comes after platform/{from_engine}/ in the engine order): {header}",
                            )
            elif shared_header:
                if head not in ("base", "platform") and INCLUDE.match(text).group(1) == '"':
                    report(rel, line, f"a shared header includes only base/ and platform/: {text}")
            elif from_game is not None:
                if head in layers.top:
                    report(rel, line, f"game code includes {'/ or '.join(layers.top)}/: {text}")
                elif head in game_rank and head != from_game and header not in layers.shared:
                    if game_rank[head] > game_rank[from_game]:
                        report(
                            rel,
                            line,
                            f"{from_game}/ may not include {head}/ ({head}/ comes after {from_game}/ in the "
                            f"include order): {header}",
                        )
            elif from_top is not None and head in layers.top:
                if layers.top.index(head) > layers.top.index(from_top):
                    report(rel, line, f"{from_top}/ may not include {head}/ ({head}/ sits above it): {header}")

    for (file, folder), reason in sorted(layers.known.items()):
        if (file, folder) not in known_seen:
            report(file, 0, f"the known include of platform/{folder}/ is gone: take its line out of scripts/layers.txt")
    return problems, known_listed


def table_folders(lines, header):
    """The folders in the first cells of the Markdown table whose header row starts with `header`."""
    folders, inside = [], False
    for line in lines:
        if line.startswith(header):
            inside = True
        elif inside and line.startswith("|"):
            first = line.split("|")[1]
            folders += re.findall(r"`([a-z]+)/`", first)
        elif inside:
            break
    return folders


def check_docs(root, layers):
    """The tables on the architecture page list the folders of the order, in its order."""
    page = os.path.join(root, "docs", "ARCHITECTURE.md")
    if not os.path.isfile(page):
        return []
    with open(page, encoding="utf-8") as f:
        lines = f.read().splitlines()
    problems = []
    for header, order, name in (("| game folder", layers.game, "game"), ("| engine folder", layers.engine, "engine")):
        shown = table_folders(lines, header)
        if shown != order:
            problems.append(
                ("docs/ARCHITECTURE.md", 0,
                 f"the {name} table lists {' '.join(shown) or 'nothing'}; scripts/layers.txt has {' '.join(order)}")
            )
    return problems


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..")
    layers = Layers(os.path.join(HERE, "layers.txt"))
    problems, known = check(root, layers)
    problems += check_docs(root, layers)
    counts = {}
    for rel, line, folder, header in known:
        counts.setdefault((rel, folder), []).append(line)
    for (rel, folder), lines in sorted(counts.items()):
        where = ",".join(str(n) for n in lines)
        print(f"layering: known: {rel}:{where}: includes platform/{folder}/ ({layers.known[(rel, folder)]})")
    for rel, line, what in problems:
        print(f"layering: {rel}:{line}: {what}" if line else f"layering: {rel}: {what}")
    if problems:
        return 1
    print("layering: ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
