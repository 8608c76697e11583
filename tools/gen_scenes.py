#!/usr/bin/env python3
"""Writes the six level scenes (assets/scenes/1.json ... 6.json).

Each scene keeps the same shape: the player stands on the low side of a square terrain facing its
middle; the 80-degree arc in front of the player is open ground out to 96 units (a few thin trees
stand in it for cover), rocks and tree clusters flank the arc and fill the rest of the ground
rectangle, and the terrain climbs into a rim of hills at its edges. Run from the repository root:

    python3 tools/gen_scenes.py
"""
import json
import math
import os
import subprocess
import random

HALF = 170.0          # terrain half size
RESOLUTION = 137      # samples per side (2.5 units apart)
ARC_HALF = 44.0       # degrees kept open each side of the facing (the spawn arc is 40)
ARC_REACH = 97.0      # open out to here (spawns reach 88)
PLAYER_CLEAR = 8.0
RECT_LIMIT = 135.0    # the ground rectangle stays inside this (the rim starts further out)

BIOMES = [
    dict(name="1", biome="Meadow", yaw=0, seed=11,
         hills=[(1.4, 52), (0.8, 23), (0.35, 11)], rim=(0.84, 16),
         colors=dict(low="#5f8f3a", high="#86a84f", rim="#6d7a4c", rock="#8a8a80"),
         trees=("oak", "birch"), tree_count=150, rock_count=55, arc_trees=6,
         rock_size=(1.2, 3.2), tree_height=(7, 11), trunk=(0.35, 0.5),
         sky=dict(top="#4f8fd8", horizon="#bcd9f0"), fog=dict(color="#c8dcea", start=80, end=320),
         light=dict(color="#fff3dc", intensity=1.15, rotation=[50, -30, 0]),
         fill=dict(color="#9fb8d8", intensity=0.35, rotation=[-20, 150, 0])),
    dict(name="2", biome="PineForest", yaw=90, seed=23,
         hills=[(1.8, 60), (0.9, 27), (0.4, 12)], rim=(0.82, 22),
         colors=dict(low="#3e6b34", high="#55803f", rim="#4a5a3e", rock="#74776f"),
         trees=("pine", "spruce"), tree_count=260, rock_count=45, arc_trees=8,
         rock_size=(1.0, 2.8), tree_height=(10, 16), trunk=(0.3, 0.45),
         sky=dict(top="#5a86b8", horizon="#c3d2dc"), fog=dict(color="#aebfc4", start=50, end=240),
         light=dict(color="#f4f0e0", intensity=1.0, rotation=[45, 60, 0]),
         fill=dict(color="#8aa2b0", intensity=0.4, rotation=[-25, 240, 0])),
    dict(name="3", biome="DesertCanyon", yaw=180, seed=37,
         hills=[(1.2, 70), (0.9, 30), (0.3, 9)], rim=(0.8, 30),
         colors=dict(low="#d8b77a", high="#c99a5b", rim="#a5603c", rock="#b5653e"),
         trees=("cactus", "deadtree"), tree_count=60, rock_count=90, arc_trees=5,
         rock_size=(1.5, 4.5), tree_height=(3, 6), trunk=(0.3, 0.5),
         sky=dict(top="#3f7fd0", horizon="#f0d8b0"), fog=dict(color="#e8d2a8", start=120, end=400),
         light=dict(color="#fff0cc", intensity=1.35, rotation=[60, 20, 0]),
         fill=dict(color="#d0a070", intensity=0.3, rotation=[-15, 200, 0])),
    dict(name="4", biome="SnowyTundra", yaw=270, seed=41,
         hills=[(1.6, 55), (0.7, 25), (0.3, 10)], rim=(0.83, 26),
         colors=dict(low="#e8eef2", high="#d5dee6", rim="#aab6c0", rock="#6e747a"),
         trees=("snowpine", "deadtree"), tree_count=130, rock_count=60, arc_trees=6,
         rock_size=(1.2, 3.5), tree_height=(8, 13), trunk=(0.3, 0.45),
         sky=dict(top="#8aa4c0", horizon="#e4eaf0"), fog=dict(color="#dfe6ee", start=40, end=220),
         light=dict(color="#e8f0ff", intensity=0.9, rotation=[30, -60, 0]),
         fill=dict(color="#b0c4e0", intensity=0.5, rotation=[-20, 120, 0])),
    dict(name="5", biome="AutumnWoods", yaw=30, seed=53,
         hills=[(1.5, 48), (0.8, 21), (0.35, 10)], rim=(0.84, 18),
         colors=dict(low="#7a7a3a", high="#9a7a3e", rim="#6e5a3a", rock="#8b8378"),
         trees=("maple", "oak", "birch"), tree_count=200, rock_count=50, arc_trees=7,
         rock_size=(1.1, 3.0), tree_height=(7, 12), trunk=(0.35, 0.5),
         sky=dict(top="#6a8fc0", horizon="#e6d2b8"), fog=dict(color="#d6c4aa", start=60, end=280),
         light=dict(color="#ffe2b0", intensity=1.05, rotation=[35, 10, 0]),
         fill=dict(color="#a89ab8", intensity=0.35, rotation=[-20, 190, 0])),
    dict(name="6", biome="Savanna", yaw=315, seed=67,
         hills=[(1.0, 75), (0.6, 33), (0.25, 12)], rim=(0.86, 14),
         colors=dict(low="#c2b060", high="#a89a50", rim="#8a7a48", rock="#9a8a74"),
         trees=("acacia", "baobab"), tree_count=70, rock_count=40, arc_trees=5,
         rock_size=(1.2, 3.5), tree_height=(6, 10), trunk=(0.4, 0.7),
         sky=dict(top="#4a8ad0", horizon="#f2e0b8"), fog=dict(color="#eadcb4", start=100, end=360),
         light=dict(color="#fff0c8", intensity=1.3, rotation=[55, -45, 0]),
         fill=dict(color="#c8b090", intensity=0.3, rotation=[-15, 135, 0])),
]


def r2(v):
    return round(v, 2)


def bearing_offset(px, pz, yaw, x, z):
    b = math.degrees(math.atan2(x - px, z - pz))
    return (b - yaw + 540.0) % 360.0 - 180.0


def in_open_arc(p, yaw, x, z, margin):
    d = math.hypot(x - p[0], z - p[1])
    if d < PLAYER_CLEAR + margin:
        return True
    return d <= ARC_REACH + margin and abs(bearing_offset(p[0], p[1], yaw, x, z)) <= ARC_HALF + margin * 2


def build(b):
    rng = random.Random(b["seed"])
    yaw = b["yaw"]
    fx, fz = math.sin(math.radians(yaw)), math.cos(math.radians(yaw))
    # Stand back from the middle so the arc and the flight beyond it fit inside the rectangle.
    p = (-fx * 85.0, -fz * 85.0)

    # Ground rectangle: the box around the player and the 80-degree fan out to 140 units, clamped.
    xs, zs = [p[0]], [p[1]]
    for k in range(-40, 41, 5):
        a = math.radians(yaw + k)
        xs.append(p[0] + math.sin(a) * 140.0)
        zs.append(p[1] + math.cos(a) * 140.0)
    lo_x, hi_x = max(min(xs) - 15, -RECT_LIMIT), min(max(xs) + 15, RECT_LIMIT)
    lo_z, hi_z = max(min(zs) - 15, -RECT_LIMIT), min(max(zs) + 15, RECT_LIMIT)
    ground = dict(center=[r2((lo_x + hi_x) / 2), r2((lo_z + hi_z) / 2)],
                  sw=int((hi_x - lo_x) / 2), sh=int((hi_z - lo_z) / 2))

    placed = []  # (x, z, radius)

    def free(x, z, radius):
        return all(math.hypot(x - ox, z - oz) > radius + orad + 1.0 for ox, oz, orad in placed)

    rocks = []
    tries = 0
    lo, hi = b["rock_size"]
    while len(rocks) < b["rock_count"] and tries < 20000:
        tries += 1
        # Half the rocks flank the arc (cover for shots), the rest anywhere on the ground.
        if len(rocks) % 2 == 0:
            side = rng.choice((-1, 1))
            a = math.radians(yaw + side * rng.uniform(ARC_HALF + 6, 95))
            d = rng.uniform(12, 120)
            x, z = p[0] + math.sin(a) * d, p[1] + math.cos(a) * d
        else:
            x, z = rng.uniform(-150, 150), rng.uniform(-150, 150)
        flank = len(rocks) % 2 == 0
        grow = 1.6 if flank else 1.0  # bigger boulders beside the arc, to hide behind
        sx, sz = rng.uniform(lo, hi) * grow, rng.uniform(lo, hi) * grow
        radius = math.hypot(sx, sz) / 2
        if abs(x) > 155 or abs(z) > 155 or in_open_arc(p, yaw, x, z, radius + 2) or not free(x, z, radius):
            continue
        placed.append((x, z, radius))
        rocks.append(dict(position=[r2(x), r2(z)], size=[r2(sx), r2(rng.uniform(lo * 0.6, hi * 0.8) * grow), r2(sz)],
                          yaw=r2(rng.uniform(0, 360))))

    trees = []
    kinds = b["trees"]
    h_lo, h_hi = b["tree_height"]
    t_lo, t_hi = b["trunk"]

    def add_tree(x, z):
        trees.append(dict(kind=rng.choice(kinds), position=[r2(x), r2(z)], height=r2(rng.uniform(h_lo, h_hi)),
                          radius=r2(rng.uniform(t_lo, t_hi)), yaw=r2(rng.uniform(0, 360))))
        placed.append((x, z, 0.6))

    # A few lone trees inside the arc, to hide behind and to shoot.
    tries = 0
    while len(trees) < b["arc_trees"] and tries < 5000:
        tries += 1
        a = math.radians(yaw + rng.uniform(-36, 36))
        d = rng.uniform(22, 90)
        x, z = p[0] + math.sin(a) * d, p[1] + math.cos(a) * d
        if free(x, z, 4.0):
            add_tree(x, z)
    # Clusters: a third of them along both sides of the arc, the rest everywhere else.
    tries = 0
    while len(trees) < b["tree_count"] and tries < 40000:
        tries += 1
        if tries % 3 == 0:
            a = math.radians(yaw + rng.choice((-1, 1)) * rng.uniform(ARC_HALF + 10, 80))
            d = rng.uniform(20, 100)
            cx, cz = p[0] + math.sin(a) * d, p[1] + math.cos(a) * d
        else:
            cx, cz = rng.uniform(-158, 158), rng.uniform(-158, 158)
        for _ in range(rng.randint(3, 8)):
            x, z = cx + rng.gauss(0, 5), cz + rng.gauss(0, 5)
            if len(trees) >= b["tree_count"]:
                break
            if abs(x) > 160 or abs(z) > 160 or in_open_arc(p, yaw, x, z, 3) or not free(x, z, 0.6):
                continue
            add_tree(x, z)

    lights = [dict(name="Main Light", type="directional", **b["light"]),
              dict(name="Fill Light", type="directional", **b["fill"])]
    return {
        "name": b["name"],
        "biome": b["biome"],
        "terrain": {
            "center": [0, 0],
            "size": [HALF * 2, HALF * 2],
            "resolution": RESOLUTION,
            "height": {
                "seed": b["seed"],
                "base": 0.0,
                "hills": [{"amplitude": a, "wavelength": w} for a, w in b["hills"]],
                "flatRadius": 10.0,
                "rim": {"start": b["rim"][0], "height": b["rim"][1]},
            },
            "colors": b["colors"],
        },
        "player": {"position": [r2(p[0]), r2(p[1])], "yaw": float(yaw)},
        "ground": ground,
        "lights": lights,
        "mainLight": "Main Light",
        "weather": {"rainHeight": 10.0, "snowHeight": 10.0},
        "sky": b["sky"],
        "fog": b["fog"],
        "rocks": rocks,
        "trees": trees,
    }


def main():
    out = os.path.join(os.path.dirname(__file__), "..", "assets", "scenes")
    os.makedirs(out, exist_ok=True)
    for b in BIOMES:
        scene = build(b)
        with open(os.path.join(out, b["name"] + ".json"), "w") as f:
            json.dump(scene, f, indent=1)
            f.write("\n")
        print(b["name"], b["biome"], "rocks", len(scene["rocks"]), "trees", len(scene["trees"]), scene["ground"])
    # The walkable meshes are baked from the scenes here, once, rather than at every start.
    root = os.path.join(os.path.dirname(__file__), "..")
    baker = os.path.join(root, "build", "bake_navmesh")
    if subprocess.call(["cmake", "--build", os.path.join(root, "build"), "--target", "bake_navmesh"]) == 0:
        subprocess.check_call([baker, os.path.join(root, "assets")])
    else:
        print("cannot build the navigation baker: run `cmake --build build --target bake_navmesh && "
              "build/bake_navmesh` after configuring the build")


if __name__ == "__main__":
    main()
