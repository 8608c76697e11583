#!/usr/bin/env python3
"""Writes assets/templates/<species>.json: one file per animal with its tunable values, body
colliders, model file and the proportions tools/gen_models.py builds the model to. Edit the tables below and run again; the outputs are committed."""
import json
import math
import os

OUT = os.path.join(os.path.dirname(__file__), "..", "assets", "templates")

# name: (wander, flee, body [w, h, l], leg length, neck len, head [w, h, l], tail len, crest,
#        colours (body, belly/legs, head, crest), flags (no hit, no idle, no attack))
GROUND = {
    "rabbit":   (1.2, 6.0, [0.30, 0.30, 0.45], 0.16, 0.05, [0.20, 0.20, 0.26], 0.08, ("ears", 0.28), ("#9c8f7a", "#d8cfc0", "#a89a84", "#b8aa94"), (True, True, True)),
    "deer":     (1.6, 6.5, [0.45, 0.55, 1.20], 0.75, 0.55, [0.22, 0.25, 0.42], 0.14, ("antlers", 0.55), ("#a0673a", "#e8d9c0", "#94603a", "#d9c7a0"), (False, False, True)),
    "fox":      (1.5, 6.0, [0.30, 0.32, 0.80], 0.35, 0.20, [0.22, 0.20, 0.34], 0.45, ("ears", 0.14), ("#d06a26", "#f2eee6", "#c86020", "#2b2420"), (False, False, True)),
    "goat":     (1.3, 5.0, [0.40, 0.50, 0.95], 0.55, 0.30, [0.20, 0.24, 0.36], 0.10, ("horns", 0.30), ("#d9d2c4", "#b8ad9a", "#cfc6b6", "#6b6256"), (False, False, True)),
    "boar":     (1.4, 5.5, [0.55, 0.60, 1.10], 0.35, 0.10, [0.34, 0.34, 0.46], 0.12, ("tusks", 0.16), ("#4d3b2d", "#3a2d22", "#45352a", "#f0ead8"), (False, False, False)),
    "antelope": (1.8, 7.5, [0.38, 0.45, 1.05], 0.75, 0.50, [0.18, 0.22, 0.36], 0.12, ("horns", 0.50), ("#c58d4e", "#f3ece0", "#b98446", "#2e2a26"), (False, False, True)),
    "wolf":     (1.6, 6.5, [0.38, 0.45, 1.10], 0.55, 0.25, [0.26, 0.26, 0.42], 0.45, ("ears", 0.16), ("#7b7b78", "#c9c6bf", "#6d6d6a", "#5a5a58"), (False, False, False)),
    "elk":      (1.5, 6.0, [0.60, 0.75, 1.60], 0.95, 0.70, [0.26, 0.30, 0.55], 0.14, ("antlers", 0.95), ("#7d5231", "#4a3420", "#6b4428", "#e0d2b0"), (False, False, True)),
    "moose":    (1.3, 5.5, [0.75, 0.90, 1.80], 1.05, 0.45, [0.32, 0.38, 0.70], 0.10, ("palmate", 0.90), ("#4a3626", "#3a2a1e", "#433022", "#cbb894"), (False, False, False)),
    "cougar":   (1.6, 7.0, [0.40, 0.45, 1.20], 0.50, 0.20, [0.26, 0.26, 0.34], 0.80, ("ears", 0.10), ("#b98b58", "#eadbc4", "#ad804f", "#8a6a44"), (False, False, False)),
    "bison":    (1.2, 5.0, [0.85, 1.00, 1.90], 0.70, 0.20, [0.45, 0.50, 0.60], 0.30, ("horns", 0.25), ("#4b3423", "#2f2116", "#2a1d13", "#d8d0bc"), (False, False, False)),
    "bear":     (1.2, 5.5, [0.80, 0.85, 1.60], 0.60, 0.25, [0.42, 0.40, 0.48], 0.10, ("ears", 0.14), ("#5b3b22", "#4a2f1a", "#543620", "#3a2616"), (False, False, False)),
    "lion":     (1.5, 7.0, [0.55, 0.60, 1.50], 0.65, 0.25, [0.40, 0.40, 0.46], 0.75, ("mane", 0.70), ("#c9984e", "#ead2a0", "#c08e46", "#7a4a20"), (False, False, False)),
    "rhino":    (1.1, 4.5, [0.90, 1.00, 2.10], 0.65, 0.15, [0.45, 0.45, 0.80], 0.20, ("horn", 0.45), ("#8d8a84", "#77746f", "#85827c", "#d8d2c2"), (False, True, False)),
}

# Torso and neck features of tools/gen_models.py that stand out of the plain shapes: the hump's
# height factor, and the maned species.
HUMP = {"moose": 0.12, "bison": 0.35, "bear": 0.12}
MANE = {"lion"}

# name: (wander, flee, body [w, h, l], wing span, height, colours (body, wing, head))
# Voice family of each species (tools/animalsounds: <family>.ogg, _hit, _death, _attack).
VOICE = {
    "rabbit": "squeak", "fox": "squeak",
    "deer": "bleat", "goat": "bleat", "antelope": "bleat", "elk": "bleat", "moose": "bleat",
    "boar": "growl", "wolf": "growl", "cougar": "growl", "bison": "growl", "bear": "growl",
    "lion": "growl", "rhino": "growl",
    "duck": "quack", "pheasant": "quack", "eagle": "screech", "vulture": "screech",
}

BIRDS = {
    "duck":     (4.0, 8.0, [0.22, 0.20, 0.42], 0.80, 9.0, ("#7a5a3a", "#5c4a34", "#1f6e3a")),
    "pheasant": (4.5, 9.0, [0.22, 0.22, 0.50], 0.75, 8.0, ("#a8532a", "#7b4a2a", "#2a4f7a")),
    "eagle":    (5.0, 10.0, [0.30, 0.28, 0.70], 1.90, 16.0, ("#4a3420", "#3a2818", "#efece4")),
    "vulture":  (4.0, 8.5, [0.34, 0.30, 0.75], 2.20, 18.0, ("#3a302a", "#2a221e", "#c87a6a")),
}


def ground(name, v):
    wander, flee, body, leg, neck, head, tail, crest, colours, flags = v
    w, h, l = body
    back = leg + h  # top of the back
    body_y = leg + h / 2
    head_z = l / 2 + neck * 0.6 + head[2] / 2
    head_y = back + neck * 0.7
    size = max(w, h, l)
    # The torso is two ellipsoids reaching 0.52 l to either side of the middle, about h high.
    spine_r = round(h * 0.5, 3)
    spine_half = max(0.0, l * 0.52 - spine_r)
    # The neck tapers from 1.1 to 0.8 of its thickness; its round end stops at the back of the head,
    # so the head keeps its own shape.
    neck_r = round(min(w, h) * 0.45 * 0.95, 3)
    neck_from = (0.0, body_y + h * 0.2, l * 0.36)
    head_back = (0.0, head_y - head[1] * 0.1, head_z - head[2] * 0.3)
    span = math.dist(neck_from, head_back)
    k = max(0.0, span - neck_r) / span if span > 0 else 0.0
    neck_to = tuple(a + (b - a) * k for a, b in zip(neck_from, head_back))
    extra = {}
    if name in HUMP:  # the shoulder hump tools/gen_models.py puts on the torso
        hr = round(max(w * 0.42, l * 0.22), 3)
        hy, hz, ry = body_y + h * 0.45, l * 0.22, h * HUMP[name] * 1.6 + 0.05
        extra["hump"] = {"bone": "body", "radius": hr, "from": [0, round(hy - max(0.0, ry - hr), 3), round(hz, 3)],
                         "to": [0, round(hy + max(0.0, ry - hr), 3), round(hz, 3)]}
    if name in MANE:  # the mane around the neck
        mid = [round((a + b) / 2, 3) for a, b in zip(neck_from, head_back)]
        extra["mane"] = {"bone": "neck", "radius": round(max(w * 0.5, h * 0.55, l * 0.2) * 1.1, 3), "from": mid,
                         "to": mid}
    return {
        "name": name,
        "kind": "ground",
        "wanderSpeed": wander,
        "fleeSpeed": flee,
        # The walk and run cycles should match the ground speed: one stride per leg length.
        "wanderAniSpeedRatio": round(1.0 / max(wander, 0.1) * 1.0, 3),
        "fleeAniSpeedRatio": round(1.0 / max(flee, 0.1) * 1.6, 3),
        "angleMovein": 40,
        "notHaveHitedAni": flags[0],
        "notHaveIdleAni": flags[1],
        "notHaveAttackAni": flags[2],
        "sounds": {
            "randomRoar": "Animals/" + VOICE[name],
            "hitedSound": "Animals/" + VOICE[name] + "_hit",
            "deathSound": "Animals/" + VOICE[name] + "_death",
            "attackSound": "Animals/" + VOICE[name] + "_attack",
            "footStepSound": "Animals/footstep",
        },
        "animator": "animators/ground_animal",
        "modelFile": "models/animals/" + name + ".glb",
        "clips": {
            "idel": {"clip": "Idle", "length": 2.4},
            "walk": {"clip": "Walk", "length": 1.0},
            "run": {"clip": "Run", "length": 0.55},
            "attack": {"clip": "Attack", "length": 1.1},
            "attacked": {"clip": "Hit", "length": 0.6},
            "die": {"clip": "Death", "length": 1.4},
        },
        "healthBar": {"offset": [0, round(head_y + head[1] + 0.5, 2), 0]},
        "colliders": {
            # The capsule stands upright on the animal's own object, so it is as wide as the body
            # is long: a forgiving target on a small screen.
            "body": {"tag": "Enemy", "radius": round(max(w, h, l * 0.85) / 2, 2),
                     "height": round(max(back + 0.1, max(w, h, l * 0.85)), 2),
                     "center": [0, round(max(back + 0.1, max(w, h, l * 0.85)) / 2, 2), 0]},
            # Hit shapes on the model's bones, placed as tools/gen_models.py builds the parts, in the
            # model's rest pose; they follow the bones as the animal moves. The torso along the
            # spine (chest to haunch), the neck from the top of the chest to the back of the head.
            "spine": {"bone": "body", "radius": spine_r,
                      "from": [0, round(body_y, 3), round(-spine_half, 3)],
                      "to": [0, round(body_y, 3), round(spine_half, 3)]},
            "neck": {"bone": "neck", "radius": neck_r, "from": [round(c, 3) for c in neck_from],
                     "to": [round(c, 3) for c in neck_to]},
            **extra,
            "head": {"name": "head", "bone": "head", "radius": round(max(head) / 2 + 0.04, 2),
                     "center": [0, round(head_y, 2), round(head_z, 2)]},
        },
        "model": {
            "body": {"size": [w, h, l], "y": round(body_y, 3), "color": colours[0]},
            "neck": {"length": neck, "thickness": round(min(w, h) * 0.45, 3), "color": colours[0]},
            "head": {"size": head, "y": round(head_y, 3), "z": round(head_z, 3), "color": colours[2]},
            "legs": {"length": leg, "thickness": round(max(0.05, w * 0.28), 3), "color": colours[1]},
            "tail": {"length": tail, "thickness": round(max(0.04, w * 0.15), 3), "color": colours[0]},
            "crest": {"kind": crest[0], "size": crest[1], "color": colours[3]},
            "scale": round(size, 2),
        },
    }


def bird(name, v):
    wander, flee, body, span, height, colours = v
    w, h, l = body
    return {
        "name": name,
        "kind": "bird",
        "wanderSpeed": wander,
        "fleeSpeed": flee,
        "flyspeedwithflyanispeed": round(1.0 / wander, 3),
        "angleMovein": 40,
        "mpf": 200,
        "sounds": {
            "randomRoar": "Animals/" + VOICE[name],
            "hitedSound": "Animals/" + VOICE[name] + "_hit",
            "deathSound": "Animals/" + VOICE[name] + "_death",
        },
        "animator": "animators/bird",
        "modelFile": "models/animals/" + name + ".glb",
        "clips": {
            "fly": {"clip": "Fly", "length": 0.5},
            "glide": {"clip": "Glide", "length": 2.0},
            "hited": {"clip": "Hit", "length": 0.3},
            "fall": {"clip": "Fall", "length": 0.6},
            "grounddeath": {"clip": "GroundDeath", "length": 0.8},
        },
        "flight": {"height": height, "angleRange": 30, "minflyLength": 8, "maxflyLength": 16},
        "healthBar": {"offset": [0, round(h + 0.6, 2), 0]},
        "colliders": {"body": {"tag": "Bird", "radius": round(max(span * 0.3, l / 2 + 0.1), 2), "center": [0, 0, 0]}},
        "model": {
            "body": {"size": [w, h, l], "color": colours[0]},
            "head": {"size": [w * 0.7, h * 0.8, w * 0.8], "color": colours[2]},
            "wings": {"span": span, "chord": round(l * 0.55, 3), "color": colours[1]},
            "tail": {"length": round(l * 0.4, 3), "color": colours[1]},
        },
    }


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, v in GROUND.items():
        with open(os.path.join(OUT, name + ".json"), "w", encoding="utf-8") as f:
            json.dump(ground(name, v), f, indent=2)
            f.write("\n")
    for name, v in BIRDS.items():
        with open(os.path.join(OUT, name + ".json"), "w", encoding="utf-8") as f:
            json.dump(bird(name, v), f, indent=2)
            f.write("\n")


if __name__ == "__main__":
    main()
