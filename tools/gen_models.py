#!/usr/bin/python3
"""Writes the game's low-poly models as glTF 2.0 binaries (.glb) under assets/models/:

  animals/<species>.glb  every species of assets/templates/, skinned on its family's skeleton
                         (quadruped or bird) with its clips
  nature/<kind>.glb      trees per biome, rocks and grass tufts (static, one unit tall)
  weapons/<name>.glb     the 20 first-person weapons (static, metres), four families built from
                         shared parts with per-weapon finish and parts; empty nodes "Muzzle" and
                         "Sight" mark the barrel's end and the sight's aiming point

Sizes and colours of the animals come from their templates (so the models fit the colliders);
the species' own features (antlers, tusks, manes, ears, tails) are in the tables below.
Flat-shaded, vertex-coloured, one joint per vertex. Run again after editing; outputs are committed.
"""
import json
import math
import os
import struct

import numpy as np

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
TEMPLATES = os.path.join(ROOT, "assets", "templates")
OUT = os.path.join(ROOT, "assets", "models")


def rgb(h):
    h = h.lstrip("#")
    return [int(h[i:i + 2], 16) / 255.0 for i in (0, 2, 4)]


def shade(c, k):
    return [min(1.0, max(0.0, v * k)) for v in c]


# ---- geometry ---------------------------------------------------------------------------------

class Mesh:
    """Flat-shaded triangles: every triangle has its own three vertices and face normal."""

    def __init__(self):
        self.pos, self.nrm, self.col, self.jnt = [], [], [], []

    def tri(self, a, b, c, color, joint, centre, axis=None):
        a, b, c = np.asarray(a, float), np.asarray(b, float), np.asarray(c, float)
        n = np.cross(b - a, c - a)
        ln = np.linalg.norm(n)
        if ln < 1e-12:
            return
        n /= ln
        if axis is not None:  # sides of a limb: outward from the axis at the triangle's height
            g = (a + b + c) / 3
            centre = axis[0] + axis[1] * np.dot(g - axis[0], axis[1])
        # Counter-clockwise seen from outside: flip when the normal points into the shape.
        if np.dot(n, (a + b + c) / 3 - centre) < 0:
            b, c, n = c, b, -n
        for p in (a, b, c):
            self.pos.append(p)
            self.nrm.append(n)
            self.col.append(list(color) + [1.0])
            self.jnt.append(joint)

    def ellipsoid(self, centre, radii, color, joint, segs=8, rings=5, under=None, rot=None, jitter=0.0,
                  seed=0):
        centre = np.asarray(centre, float)
        rng = np.random.default_rng(seed)
        grid = []
        for i in range(rings + 1):
            th = math.pi * i / rings
            row = []
            for k in range(segs):
                ph = 2 * math.pi * k / segs
                d = np.array([math.sin(th) * math.sin(ph), math.cos(th), math.sin(th) * math.cos(ph)])
                if jitter and 0 < i < rings:
                    d = d * (1 + rng.uniform(-jitter, jitter))
                p = d * radii
                if rot is not None:
                    p = rot @ p
                row.append(centre + p)
            grid.append(row)
        for i in range(rings):
            for k in range(segs):
                k2 = (k + 1) % segs
                a, b, c, d = grid[i][k], grid[i][k2], grid[i + 1][k2], grid[i + 1][k]
                low = (a[1] + c[1]) / 2 < centre[1] - 0.35 * radii[1]
                col = under if (under is not None and low) else color
                if i > 0:
                    self.tri(a, b, c, col, joint, centre)
                if i < rings - 1:
                    self.tri(a, c, d, col, joint, centre)

    def limb(self, a, b, ra, rb, color, joint, sides=6, flat=1.0, cap=True):
        """A tapered prism from a to b; flat squashes the cross-section (wings, palms)."""
        a, b = np.asarray(a, float), np.asarray(b, float)
        axis = b - a
        ln = np.linalg.norm(axis)
        if ln < 1e-6:
            return
        axis /= ln
        hint = np.array([0.0, 1.0, 0.0]) if abs(axis[1]) < 0.9 else np.array([1.0, 0.0, 0.0])
        u = np.cross(axis, hint)
        u /= np.linalg.norm(u)
        v = np.cross(axis, u)
        centre = (a + b) / 2
        ring = lambda p, r: [p + r * (math.cos(2 * math.pi * k / sides) * u +
                                      flat * math.sin(2 * math.pi * k / sides) * v) for k in range(sides)]
        A, B = ring(a, ra), ring(b, max(rb, 1e-4))
        for k in range(sides):
            k2 = (k + 1) % sides
            self.tri(A[k], A[k2], B[k2], color, joint, centre, (a, axis))
            self.tri(A[k], B[k2], B[k], color, joint, centre, (a, axis))
            if cap:
                self.tri(a, A[k2], A[k], color, joint, centre)
                if rb > 1e-3:
                    self.tri(b, B[k], B[k2], color, joint, centre)

    def chain(self, pts, radii, color, joint, sides=5):
        for i in range(len(pts) - 1):
            self.limb(pts[i], pts[i + 1], radii[i], radii[i + 1], color, joint, sides)

    def box(self, centre, size, color, joint):
        c = np.asarray(centre, float)
        h = np.asarray(size, float) / 2
        corners = [c + h * np.array([x, y, z]) for x in (-1, 1) for y in (-1, 1) for z in (-1, 1)]
        faces = [(0, 1, 3, 2), (4, 6, 7, 5), (0, 4, 5, 1), (2, 3, 7, 6), (0, 2, 6, 4), (1, 5, 7, 3)]
        for f in faces:
            p = [corners[i] for i in f]
            self.tri(p[0], p[1], p[2], color, joint, c)
            self.tri(p[0], p[2], p[3], color, joint, c)


def rot_y(deg):
    r = math.radians(deg)
    return np.array([[math.cos(r), 0, math.sin(r)], [0, 1, 0], [-math.sin(r), 0, math.cos(r)]])


def rot_x(deg):
    r = math.radians(deg)
    return np.array([[1, 0, 0], [0, math.cos(r), -math.sin(r)], [0, math.sin(r), math.cos(r)]])


def rot_z(deg):
    r = math.radians(deg)
    return np.array([[math.cos(r), -math.sin(r), 0], [math.sin(r), math.cos(r), 0], [0, 0, 1]])


def quat(ex=0.0, ey=0.0, ez=0.0):
    """Quaternion (x, y, z, w) of rotations about x, then y, then z, in degrees."""
    def q(axis, deg):
        h = math.radians(deg) / 2
        s = math.sin(h)
        return np.array([axis[0] * s, axis[1] * s, axis[2] * s, math.cos(h)])

    def mul(a, b):
        ax, ay, az, aw = a
        bx, by, bz, bw = b
        return np.array([aw * bx + ax * bw + ay * bz - az * by, aw * by - ax * bz + ay * bw + az * bx,
                         aw * bz + ax * by - ay * bx + az * bw, aw * bw - ax * bx - ay * by - az * bz])

    return mul(q((0, 0, 1), ez), mul(q((0, 1, 0), ey), q((1, 0, 0), ex)))


# ---- glTF writer ------------------------------------------------------------------------------

class Glb:
    def __init__(self):
        self.bin = bytearray()
        self.views, self.accessors = [], []

    def add(self, arr, ctype, typ, target=None, minmax=False):
        arr = np.ascontiguousarray(arr)
        assert arr.dtype == {FLOAT: np.float32, UBYTE: np.uint8, UINT: np.uint32}[ctype], arr.dtype
        while len(self.bin) % 4:
            self.bin.append(0)
        view = {"buffer": 0, "byteOffset": len(self.bin), "byteLength": arr.nbytes}
        if target:
            view["target"] = target
        self.bin += arr.tobytes()
        self.views.append(view)
        acc = {"bufferView": len(self.views) - 1, "componentType": ctype, "count": int(arr.shape[0]),
               "type": typ}
        if minmax:
            acc["min"] = [float(x) for x in np.atleast_1d(arr.min(axis=0))]
            acc["max"] = [float(x) for x in np.atleast_1d(arr.max(axis=0))]
        self.accessors.append(acc)
        return len(self.accessors) - 1

    def write(self, path, doc):
        doc["asset"] = {"version": "2.0", "generator": "trailscope tools/gen_models.py"}
        doc["buffers"] = [{"byteLength": len(self.bin)}]
        doc["bufferViews"] = self.views
        doc["accessors"] = self.accessors
        js = json.dumps(doc, separators=(",", ":")).encode()
        js += b" " * ((4 - len(js) % 4) % 4)
        while len(self.bin) % 4:
            self.bin.append(0)
        total = 12 + 8 + len(js) + 8 + len(self.bin)
        with open(path, "wb") as f:
            f.write(struct.pack("<III", 0x46546C67, 2, total))
            f.write(struct.pack("<II", len(js), 0x4E4F534A) + js)
            f.write(struct.pack("<II", len(self.bin), 0x004E4942) + bytes(self.bin))


FLOAT, UBYTE, UINT = 5126, 5121, 5125


def primitive(g, mesh, skinned):
    pos = np.array(mesh.pos, np.float32)
    attrs = {"POSITION": g.add(pos, FLOAT, "VEC3", 34962, True),
             "NORMAL": g.add(np.array(mesh.nrm, np.float32), FLOAT, "VEC3", 34962),
             "COLOR_0": g.add(np.array(mesh.col, np.float32), FLOAT, "VEC4", 34962)}
    if skinned:
        j = np.zeros((len(mesh.jnt), 4), np.uint8)
        j[:, 0] = mesh.jnt
        w = np.zeros((len(mesh.jnt), 4), np.float32)
        w[:, 0] = 1.0
        attrs["JOINTS_0"] = g.add(j, UBYTE, "VEC4", 34962)
        attrs["WEIGHTS_0"] = g.add(w, FLOAT, "VEC4", 34962)
    idx = np.arange(len(pos), dtype=np.uint32)
    return {"attributes": attrs, "indices": g.add(idx, UINT, "SCALAR", 34963), "mode": 4}


def write_static(path, mesh):
    g = Glb()
    doc = {"scene": 0, "scenes": [{"nodes": [0]}], "nodes": [{"name": "Model", "mesh": 0}],
           "meshes": [{"primitives": [primitive(g, mesh, False)]}]}
    g.write(path, doc)


def write_skinned(path, mesh, joints, clips, markers=None):
    """joints: [(name, parent index, bind position)]; clips: {name: (duration, {joint: keys})} where
    keys are lists of (time, quaternion) under "r" and (time, translation) under "t"; markers:
    {name: position} of empty nodes beside the skeleton."""
    g = Glb()
    nodes = [{"name": "Model", "mesh": 0, "skin": 0}]
    world = [np.asarray(p, float) for _, _, p in joints]
    for i, (name, parent, p) in enumerate(joints):
        local = world[i] - (world[parent] if parent >= 0 else 0)
        nodes.append({"name": name, "translation": [float(x) for x in local]})
    for i, (_, parent, _) in enumerate(joints):
        kids = [k + 1 for k, (_, par, _) in enumerate(joints) if par == i]
        if kids:
            nodes[i + 1]["children"] = kids
    ibm = np.zeros((len(joints), 16), np.float32)
    for i, w in enumerate(world):
        m = np.eye(4, dtype=np.float32)
        m[:3, 3] = -w
        ibm[i] = m.T.reshape(16)  # column-major
    skin = {"joints": list(range(1, len(joints) + 1)), "skeleton": 1,
            "inverseBindMatrices": g.add(ibm, FLOAT, "MAT4")}
    anims = []
    for cname, (dur, tracks) in clips.items():
        samplers, channels = [], []
        for jname, keys in tracks.items():
            ji = [n for n, _, _ in joints].index(jname)
            for path_key, gl_path, width in (("r", "rotation", "VEC4"), ("t", "translation", "VEC3")):
                if path_key not in keys:
                    continue
                times = np.array([k[0] for k in keys[path_key]], np.float32)
                vals = np.array([k[1] for k in keys[path_key]], np.float32)
                if path_key == "t":
                    rest = world[ji] - (world[joints[ji][1]] if joints[ji][1] >= 0 else 0)
                    vals = (vals + rest).astype(np.float32)
                samplers.append({"input": g.add(times, FLOAT, "SCALAR", None, True),
                                 "output": g.add(vals, FLOAT, width), "interpolation": "LINEAR"})
                channels.append({"sampler": len(samplers) - 1, "target": {"node": ji + 1, "path": gl_path}})
        anims.append({"name": cname, "samplers": samplers, "channels": channels})
    scene = [0, 1]
    for name, p in (markers or {}).items():
        scene.append(len(nodes))
        nodes.append({"name": name, "translation": [float(x) for x in p]})
    doc = {"scene": 0, "scenes": [{"nodes": scene}], "nodes": nodes,
           "meshes": [{"primitives": [primitive(g, mesh, True)]}], "skins": [skin], "animations": anims}
    g.write(path, doc)


def sample(dur, n, fn):
    """Keys of a clip: fn(phase 0..1) -> {joint: {"r": quat, "t": vec}} sampled n+1 times."""
    tracks = {}
    for i in range(n + 1):
        ph = i / n
        for jn, v in fn(ph).items():
            tr = tracks.setdefault(jn, {})
            for k, val in v.items():
                tr.setdefault(k, []).append((ph * dur, list(val)))
    return dur, tracks


# ---- quadrupeds -------------------------------------------------------------------------------

Q_JOINTS = ["root", "body", "neck", "head", "tail", "legFL", "legFR", "legBL", "legBR",
            "shinFL", "shinFR", "shinBL", "shinBR"]

# Species features: kind of head gear, ears, tail, body build and extra colours.
FEATURES = {
    "rabbit": dict(ears=("long", 0.30), tail="puff", snout=0.35, build="round", under="#e9e2d4",
                   hind=1.5, muzzle="#d8c8b8"),
    "deer": dict(gear="antlers", ears=("leaf", 0.14), tail="flag", snout=0.55, under="#eadcc4",
                 muzzle="#3a2a20"),
    "fox": dict(ears=("point", 0.14), tail="brush", snout=0.75, under="#f4efe6", socks="#2b2420",
                tip="#f4efe6", muzzle="#2b2420"),
    "goat": dict(gear="curved", ears=("leaf", 0.12), tail="stub", snout=0.5, beard="#b8ad9a",
                 under="#c9c0b0", muzzle="#6b6256"),
    "boar": dict(gear="tusks", ears=("point", 0.12), tail="thin", snout=0.8, build="wedge", ridge="#2a201a",
                 muzzle="#b89080"),
    "antelope": dict(gear="straight", ears=("leaf", 0.12), tail="flag", snout=0.5, under="#f3ece0",
                     stripe="#6b4020", muzzle="#2e2a26"),
    "wolf": dict(ears=("point", 0.16), tail="brush", snout=0.7, under="#d6d3cc", tip="#3a3a38",
                 muzzle="#2a2a28"),
    "elk": dict(gear="antlers", ears=("leaf", 0.15), tail="stub", snout=0.5, under="#e0c8a0",
                neckcol="#4a3420", rump="#e0c8a0", muzzle="#2a1d13"),
    "moose": dict(gear="palmate", ears=("leaf", 0.16), tail="stub", snout=0.7, bell="#3a2a1e", hump=0.12,
                  muzzle="#2a1d13"),
    "cougar": dict(ears=("round", 0.09), tail="long", snout=0.35, under="#eadbc4", tip="#3a2a1a",
                   muzzle="#f0e6d8"),
    "bison": dict(gear="short", ears=("round", 0.08), tail="tuft", snout=0.3, build="front", hump=0.35,
                  shag="#2a1d13", muzzle="#1a1410"),
    "bear": dict(ears=("round", 0.12), tail="stub", snout=0.45, build="heavy", hump=0.12, muzzle="#8a6a4a"),
    "lion": dict(gear="mane", ears=("round", 0.09), tail="tuft", snout=0.4, under="#ead2a0", tip="#5a3418",
                 muzzle="#f0dcb0"),
    "rhino": dict(gear="nosehorn", ears=("point", 0.1), tail="thin", snout=0.6, build="heavy",
                  muzzle="#77746f"),
}


def quadruped(t):
    m = t["model"]
    f = FEATURES[t["name"]]
    W, H, L = m["body"]["size"]
    bodyY = m["body"]["y"]
    leg = m["legs"]["length"]
    legT = m["legs"]["thickness"]
    hw, hh, hl = m["head"]["size"]
    headY, headZ = m["head"]["y"], m["head"]["z"]
    neckT = m["neck"]["thickness"]
    tailL = m["tail"]["length"]
    body = rgb(m["body"]["color"])
    legc = rgb(m["legs"]["color"])
    headc = rgb(m["head"]["color"])
    gearc = rgb(m["crest"]["color"])
    gear_size = m["crest"]["size"]
    under = rgb(f["under"]) if "under" in f else shade(body, 0.8)
    dark = [0.08, 0.07, 0.06]
    build = f.get("build", "")
    # Legs read as the darker lower body unless the species has pale legs (socks are darker still).
    legc = rgb(f["socks"]) if "socks" in f else (legc if sum(legc) < sum(body) else shade(body, 0.85))

    hipY = bodyY - H * 0.1
    dx, dzF, dzB = W * 0.3, L * 0.34, -L * 0.34
    front_scale = 1.0 if build != "front" else 1.2
    joints = [("root", -1, (0, 0, 0)), ("body", 0, (0, bodyY, 0)),
              ("neck", 1, (0, bodyY + H * 0.25, L * 0.42)), ("head", 2, (0, headY, headZ - hl * 0.2)),
              ("tail", 1, (0, bodyY + H * 0.25, -L * 0.5))]
    hips = [(-dx, hipY, dzF), (dx, hipY, dzF), (-dx, hipY, dzB), (dx, hipY, dzB)]
    knees = [(x, leg * 0.5, z) for x, _, z in hips]
    for i, n in enumerate(["legFL", "legFR", "legBL", "legBR"]):
        joints.append((n, 1, hips[i]))
    for i, n in enumerate(["shinFL", "shinFR", "shinBL", "shinBR"]):
        joints.append((n, 5 + i, knees[i]))
    J = {n: i for i, (n, _, _) in enumerate(joints)}

    me = Mesh()
    # Body: chest and haunches as two ellipsoids, shaped by the build.
    chest_r = np.array([W * 0.52 * front_scale, H * 0.55 * front_scale, L * 0.36])
    hip_r = np.array([W * 0.48, H * 0.5, L * 0.34])
    if build == "front":
        hip_r *= np.array([0.8, 0.8, 1.0])
    if build == "round":
        chest_r = np.array([W * 0.5, H * 0.5, L * 0.32])
        hip_r = np.array([W * 0.56, H * 0.62, L * 0.38])
    if build == "heavy":
        chest_r *= 1.08
        hip_r *= 1.05
    me.ellipsoid((0, bodyY + (0.05 * H if build == "front" else 0), L * 0.16), chest_r, body, J["body"],
                 9, 6, under)
    me.ellipsoid((0, bodyY - (0.05 * H if build == "round" else 0), -L * 0.18), hip_r, body, J["body"], 9, 6,
                 under)
    if "rump" in f:
        me.ellipsoid((0, bodyY + H * 0.05, -L * 0.36), hip_r * np.array([0.8, 0.7, 0.45]), rgb(f["rump"]),
                     J["body"], 7, 4)
    if f.get("hump"):
        hump = f["hump"]
        me.ellipsoid((0, bodyY + H * 0.45, L * 0.22), np.array([W * 0.42, H * hump * 1.6 + 0.05, L * 0.22]),
                     rgb(f["shag"]) if "shag" in f else body, J["body"], 8, 5)
    if "shag" in f:  # bison: shaggy front half
        me.ellipsoid((0, bodyY + H * 0.05, L * 0.3), chest_r * np.array([1.05, 1.0, 0.75]), rgb(f["shag"]),
                     J["body"], 9, 6)
    if "ridge" in f:  # boar: bristly dark crest along the back
        for k in range(6):
            z = L * (0.35 - k * 0.12)
            me.limb((0, bodyY + H * 0.42, z), (0, bodyY + H * 0.62, z - 0.04), 0.05, 0.0, rgb(f["ridge"]),
                    J["body"], 4)
    if "stripe" in f:  # antelope: dark flank stripe between back and belly
        me.ellipsoid((0, bodyY - H * 0.05, 0), np.array([W * 0.53, H * 0.12, L * 0.42]), rgb(f["stripe"]),
                     J["body"], 9, 3)

    # Legs: upper and lower, thicker at the top, hoof or paw at the foot.
    hind = f.get("hind", 1.0)
    for i in range(4):
        hx, hy, hz = hips[i]
        kx, ky, kz = knees[i]
        back = i >= 2
        thick = legT * (1.3 if back else 1.15) * (1.25 if build == "heavy" else 1.0)
        if back and hind > 1.0:  # rabbit: big haunch and long hind foot
            me.ellipsoid((hx * 1.1, hy, hz), np.array([W * 0.28, H * 0.42, L * 0.28]), body, J[f"legB{'LR'[i-2]}"],
                         7, 5)
            me.limb((kx, 0.03, kz + 0.02), (kx, 0.03, kz + 0.02 + L * 0.35), thick * 0.5, thick * 0.35, legc,
                    J[f"shin{'FFBB'[i]}{'LRLR'[i]}"], 5)
        kn = (kx, ky, kz + (-0.03 if back else 0.02) * leg)
        me.limb((hx, hy, hz), kn, thick * 0.55, thick * 0.42, body if hy - ky > 0.1 else legc,
                J[["legFL", "legFR", "legBL", "legBR"][i]], 6)
        me.limb(kn, (kx, 0.05, kz), thick * 0.4, thick * 0.32, legc, J[["shinFL", "shinFR", "shinBL", "shinBR"][i]],
                6)
        foot = dark if build not in ("heavy",) else shade(legc, 0.6)
        me.box((kx, 0.035, kz + 0.01), (thick * 0.8, 0.07, thick * 0.95), foot,
               J[["shinFL", "shinFR", "shinBL", "shinBR"][i]])

    # Neck from the top of the chest to the back of the head.
    neck_base = np.array([0, bodyY + H * 0.2, L * 0.36])
    head_base = np.array([0, headY - hh * 0.1, headZ - hl * 0.3])
    neckc = rgb(f["neckcol"]) if "neckcol" in f else body
    me.limb(neck_base, head_base, neckT * 1.1 * front_scale, neckT * 0.8, neckc, J["neck"], 7)
    if "bell" in f:  # moose dewlap
        me.limb(head_base + (0, -hh * 0.4, 0), head_base + (0, -hh * 1.4, -0.05), 0.06, 0.02, rgb(f["bell"]),
                J["head"], 5)
    if "beard" in f:
        me.limb((0, headY - hh * 0.45, headZ + hl * 0.15), (0, headY - hh * 1.2, headZ + hl * 0.05), 0.05, 0.01,
                rgb(f["beard"]), J["head"], 5)

    # Head: skull, snout tapering forward, dark nose, eyes, ears.
    hc = np.array([0, headY, headZ - hl * 0.1])
    me.ellipsoid(hc, np.array([hw * 0.5, hh * 0.5, hl * 0.38]), headc, J["head"], 8, 5)
    sn = f.get("snout", 0.5)
    snout_tip = hc + np.array([0, -hh * 0.18, hl * (0.3 + sn * 0.45)])
    me.limb(hc + np.array([0, -hh * 0.05, hl * 0.1]), snout_tip, hw * 0.36, hw * 0.24 * (1 - sn * 0.3),
            headc, J["head"], 6)
    me.ellipsoid(snout_tip, np.array([hw * 0.2, hh * 0.16, 0.03 + hw * 0.06]), rgb(f.get("muzzle", "#222")),
                 J["head"], 6, 3)
    for s in (-1, 1):
        eye = hc + np.array([s * hw * 0.42, hh * 0.12, hl * 0.12])
        me.box(eye, (0.035 + hw * 0.06, 0.035 + hw * 0.06, 0.03 + hw * 0.05), dark, J["head"])

    kind, esz = f["ears"]
    for s in (-1, 1):
        base = hc + np.array([s * hw * 0.3, hh * 0.4, -hl * 0.12])
        if kind == "long":
            tip = base + np.array([s * 0.04, esz, -esz * 0.25])
            me.limb(base, tip, esz * 0.16, esz * 0.11, headc, J["head"], 6, flat=0.4)
            me.limb(base + (0, 0.02, 0.018), tip + (0, -0.03, 0.016), esz * 0.1, esz * 0.06, [0.92, 0.72, 0.7],
                    J["head"], 4, flat=0.3)
        elif kind == "point":
            me.limb(base, base + np.array([s * esz * 0.25, esz, -esz * 0.1]), esz * 0.42, 0.0, headc, J["head"], 4,
                    flat=0.5)
        elif kind == "leaf":
            me.limb(base, base + np.array([s * esz * 1.1, esz * 0.5, -esz * 0.2]), esz * 0.35, esz * 0.1, headc,
                    J["head"], 5, flat=0.45)
        else:  # round
            me.ellipsoid(base + np.array([s * esz * 0.2, esz * 0.3, 0]), np.array([esz * 0.5, esz * 0.5, esz * 0.25]),
                         shade(headc, 0.85), J["head"], 6, 3)

    gear = f.get("gear")
    top = hc + np.array([0, hh * 0.45, -hl * 0.05])
    if gear == "antlers":
        # Main beam up and out, bending back, with tines branching forward and up.
        S = gear_size
        for s in (-1, 1):
            beam = [top + np.array([s * hw * 0.25, 0, 0]),
                    top + np.array([s * S * 0.35, S * 0.35, -S * 0.12]),
                    top + np.array([s * S * 0.55, S * 0.7, -S * 0.2]),
                    top + np.array([s * S * 0.5, S * 1.0, -S * 0.05])]
            me.chain(beam, [0.035 + S * 0.03, 0.03 + S * 0.02, 0.02 + S * 0.015, 0.006], gearc, J["head"])
            for k, (b, d) in enumerate([(1, (s * 0.05, 0.3, 0.35)), (2, (s * 0.1, 0.35, 0.2)),
                                        (2, (s * 0.25, 0.3, -0.1))]):
                start = beam[b] * 0.5 + beam[b + 1] * 0.5 if k == 2 else beam[b]
                me.limb(start, start + np.array(d) * S, 0.018 + S * 0.015, 0.004, gearc, J["head"], 4)
            me.limb(beam[0], beam[0] + np.array([s * 0.03, S * 0.15, S * 0.25]), 0.02 + S * 0.015, 0.004,
                    gearc, J["head"], 4)  # brow tine
    elif gear == "palmate":
        S = gear_size
        for s in (-1, 1):
            base = top + np.array([s * hw * 0.3, 0, 0])
            me.limb(base, base + np.array([s * S * 0.3, S * 0.05, 0]), 0.05, 0.04, gearc, J["head"], 5)
            # A broad flat palm reaching out sideways and tipped up, with a fringe of points.
            palm_c = base + np.array([s * S * 0.6, S * 0.2, -S * 0.08])
            tilt = rot_z(s * 30)
            me.ellipsoid(palm_c, np.array([S * 0.42, S * 0.08, S * 0.3]), gearc, J["head"], 8, 4, rot=tilt)
            for k in range(5):
                edge = tilt @ np.array([s * S * 0.38, 0, S * (0.24 - k * 0.12)])
                a = palm_c + edge * 0.8
                me.limb(a, a + edge * 0.35 + np.array([0, S * 0.18, 0]), 0.035, 0.003, gearc, J["head"], 4)
    elif gear == "curved":  # goat: horns sweeping back over the neck
        S = gear_size
        for s in (-1, 1):
            pts = [top + np.array([s * hw * 0.2, 0, hl * 0.05])]
            for k in range(1, 5):
                a = math.radians(20 + k * 35)
                pts.append(pts[0] + np.array([s * k * 0.015, S * 0.7 * math.sin(a) * 0.9, -S * 0.7 * (1 - math.cos(a))]))
            me.chain(pts, [0.045, 0.04, 0.03, 0.02, 0.006], gearc, J["head"])
    elif gear == "straight":  # antelope: long ringed horns, up and back
        S = gear_size
        for s in (-1, 1):
            pts = [top + np.array([s * hw * 0.2, 0, 0]), top + np.array([s * S * 0.12, S * 0.5, -S * 0.3]),
                   top + np.array([s * S * 0.22, S * 1.0, -S * 0.5])]
            me.chain(pts, [0.035, 0.025, 0.004], gearc, J["head"])
    elif gear == "short":  # bison: short horns out and up from the sides of the head
        S = gear_size
        for s in (-1, 1):
            b = hc + np.array([s * hw * 0.45, hh * 0.3, -hl * 0.1])
            me.chain([b, b + np.array([s * S * 0.5, S * 0.1, 0]), b + np.array([s * S * 0.6, S * 0.6, 0.02])],
                     [0.05, 0.035, 0.004], gearc, J["head"])
    elif gear == "tusks":
        S = gear_size
        for s in (-1, 1):
            b = snout_tip + np.array([s * hw * 0.22, -hh * 0.05, -hl * 0.12])
            me.chain([b, b + np.array([s * S * 0.3, S * 0.25, S * 0.2]), b + np.array([s * S * 0.25, S * 0.8, S * 0.05])],
                     [0.03, 0.022, 0.003], gearc, J["head"])
    elif gear == "nosehorn":
        S = gear_size
        base = snout_tip + np.array([0, hh * 0.1, -hl * 0.05])
        me.limb(base, base + np.array([0, S, S * 0.25]), hw * 0.2, 0.005, gearc, J["head"], 6)
        b2 = base + np.array([0, hh * 0.12, -hl * 0.3])
        me.limb(b2, b2 + np.array([0, S * 0.4, 0.02]), hw * 0.13, 0.004, gearc, J["head"], 6)
    elif gear == "mane":
        S = gear_size
        manec = gearc
        me.ellipsoid(hc + np.array([0, 0.0, -hl * 0.25]), np.array([hw * 0.85, hh * 0.85, hl * 0.45]), manec,
                     J["head"], 10, 6, jitter=0.12, seed=3)
        me.ellipsoid(neck_base * 0.5 + head_base * 0.5, np.array([W * 0.5, H * 0.55, L * 0.2]), manec,
                     J["neck"], 10, 6, jitter=0.1, seed=4)

    # Tail.
    tb = np.array([0, bodyY + H * 0.25, -L * 0.5])
    tk = f.get("tail")
    tip_c = rgb(f["tip"]) if "tip" in f else body
    if tk == "puff":
        me.ellipsoid(tb + (0, 0, -0.03), np.array([0.06, 0.06, 0.05]), [0.96, 0.95, 0.92], J["tail"], 6, 4)
    elif tk == "flag":
        me.limb(tb, tb + np.array([0, -tailL * 0.3, -tailL]), W * 0.16, W * 0.1, [0.95, 0.93, 0.88], J["tail"], 5)
    elif tk == "brush":
        mid = tb + np.array([0, -tailL * 0.35, -tailL * 0.55])
        me.ellipsoid(mid, np.array([W * 0.22, W * 0.22, tailL * 0.55]), body, J["tail"], 7, 4,
                     rot=rot_x(-30))
        me.ellipsoid(mid + np.array([0, -tailL * 0.28, -tailL * 0.45]), np.array([W * 0.14, W * 0.14, tailL * 0.2]),
                     tip_c, J["tail"], 6, 3)
    elif tk in ("long", "tuft"):
        pts = [tb, tb + np.array([0, -tailL * 0.45, -tailL * 0.4]), tb + np.array([0, -tailL * 0.6, -tailL * 0.85]),
               tb + np.array([0, -tailL * 0.45, -tailL * 1.1])]
        me.chain(pts, [m["tail"]["thickness"] * 0.7] * 3 + [m["tail"]["thickness"] * 0.5], body, J["tail"])
        if tk == "tuft" or "tip" in f:
            me.ellipsoid(pts[-1], np.array([0.06, 0.06, 0.08]) * (1.4 if tk == "tuft" else 1.0), tip_c, J["tail"], 6, 3)
    elif tk == "thin":
        me.chain([tb, tb + np.array([0, -tailL * 0.7, -tailL * 0.4]), tb + np.array([0, -tailL * 1.1, -tailL * 0.45])],
                 [0.025, 0.018, 0.01], body, J["tail"], 4)
    else:  # stub
        me.limb(tb, tb + np.array([0, -tailL * 0.4, -max(tailL, 0.08)]), W * 0.12, W * 0.06, body, J["tail"], 5)

    return me, joints, quadruped_clips(t, f)


def quadruped_clips(t, f):
    m = t["model"]
    L = m["body"]["size"][2]
    leg = m["legs"]["length"]
    bodyY = m["body"]["y"]
    W = m["body"]["size"][0]
    tau = 2 * math.pi
    heavy = f.get("build") in ("heavy", "front")

    def legs(swing, knee, phases):
        out = {}
        for i, n in enumerate(["FL", "FR", "BL", "BR"]):
            a = math.sin(phases[i])
            bend = max(0.0, math.sin(phases[i] + math.pi / 2))
            out["leg" + n] = {"r": quat(ex=-swing * a)}
            out["shin" + n] = {"r": quat(ex=(knee if i >= 2 else -knee) * bend)}
        return out

    def idle(ph):
        # Grazing: the head goes down, stays, comes back up; the tail flicks.
        g = max(0.0, math.sin(tau * ph)) ** 0.6
        d = {"neck": {"r": quat(ex=(28 if not heavy else 14) * g)}, "head": {"r": quat(ex=10 * g)},
             "tail": {"r": quat(ey=14 * math.sin(2 * tau * ph))},
             "body": {"r": quat(ex=1.2 * math.sin(tau * ph))}}
        d.update(legs(0, 0, [0] * 4))
        return d

    def walk(ph):
        p = tau * ph
        d = legs(24, 30, [p, p + math.pi, p + math.pi * 0.5 + math.pi, p + math.pi * 0.5])
        d["body"] = {"r": quat(ez=2 * math.sin(p), ex=1.5 * math.sin(2 * p))}
        d["neck"] = {"r": quat(ex=4 * math.sin(2 * p))}
        d["tail"] = {"r": quat(ey=10 * math.sin(p))}
        d["root"] = {"t": (0, 0.015 * leg * math.sin(2 * p), 0)}
        return d

    def run(ph):
        p = tau * ph
        d = legs(42, 55, [p, p + 0.3, p + math.pi, p + math.pi + 0.3])
        d["body"] = {"r": quat(ex=7 * math.sin(p + math.pi / 2))}
        d["neck"] = {"r": quat(ex=-6 * math.sin(p))}
        d["tail"] = {"r": quat(ex=-20)}
        d["root"] = {"t": (0, 0.08 * leg * abs(math.sin(p)), 0)}
        return d

    def attack(ph):
        lunge = math.sin(math.pi * min(1, ph * 1.3)) if ph < 0.77 else 0.0
        d = legs(20 * lunge, 25 * lunge, [math.pi / 2, math.pi / 2, -math.pi / 2, -math.pi / 2])
        d["root"] = {"t": (0, 0, 0.35 * L * lunge)}
        d["body"] = {"r": quat(ex=-8 * math.sin(math.pi * min(1, ph * 2.5)) + 8 * lunge)}
        d["neck"] = {"r": quat(ex=30 * lunge)}
        d["head"] = {"r": quat(ex=15 * lunge)}
        return d

    def hit(ph):
        k = math.sin(math.pi * ph)
        d = legs(8 * k, 10 * k, [math.pi / 2, math.pi / 2, -math.pi / 2, -math.pi / 2])
        d["root"] = {"t": (0, 0, -0.1 * L * k)}
        d["body"] = {"r": quat(ex=-10 * k, ez=6 * k)}
        d["neck"] = {"r": quat(ex=-18 * k)}
        d["head"] = {"r": quat(ey=15 * k)}
        return d

    def death(ph):
        k = min(1.0, ph * 1.5)
        e = k * k * (3 - 2 * k)  # ease in and out
        d = legs(-10 * e, 30 * e, [math.pi / 2] * 4)
        # Rolls onto its side about the feet and settles flat on the ground.
        d["root"] = {"r": quat(ez=86 * e), "t": (-bodyY * 0.15 * e, (W * 0.5 - 0.02) * e * 0.6, 0)}
        d["neck"] = {"r": quat(ex=20 * e, ez=-10 * e)}
        d["tail"] = {"r": quat(ex=20 * e)}
        return d

    return {"Idle": sample(2.4, 24, idle), "Walk": sample(1.0, 24, walk), "Run": sample(0.55, 20, run),
            "Attack": sample(1.1, 22, attack), "Hit": sample(0.6, 12, hit), "Death": sample(1.4, 21, death)}


# ---- birds ------------------------------------------------------------------------------------

B_FEATURES = {
    "duck": dict(bill=("flat", "#e8a23a"), ring="#f2f2ee", neck=0.6, belly="#9a8a78", tail="short",
                 feet="#e8902a", speculum="#2a4f9a", wingshape=(1.0, 0.45)),
    "pheasant": dict(bill=("short", "#d8c8a0"), wattle="#c8281e", neck=0.5, belly="#7a3a1a", tail="long",
                     ring="#f2f2ee", feet="#8a7a60", wingshape=(0.9, 0.5)),
    "eagle": dict(bill=("hook", "#f0c030"), neck=0.35, belly="#3a2818", tail="fan", tailc="#efece4",
                  feet="#f0c030", wingshape=(1.0, 0.7), fingers=5),
    "vulture": dict(bill=("hook", "#d8d0b8"), neck=0.9, bare=True, ruff="#e8e0d0", belly="#2a221e",
                    tail="fan", feet="#8a8070", wingshape=(1.0, 0.75), fingers=6),
}


def bird(t):
    m = t["model"]
    f = B_FEATURES[t["name"]]
    W, H, L = m["body"]["size"]
    span = m["wings"]["span"]
    chord = m["wings"]["chord"]
    body = rgb(m["body"]["color"])
    wing = rgb(m["wings"]["color"])
    headc = rgb(m["head"]["color"])
    hw = m["head"]["size"][0]
    belly = rgb(f["belly"])
    dark = [0.05, 0.05, 0.05]
    sx = W * 0.42
    joints = [("root", -1, (0, 0, 0)), ("body", 0, (0, 0, 0)), ("head", 1, (0, H * 0.35, L * 0.45)),
              ("wingL", 1, (-sx, H * 0.2, L * 0.08)), ("wingR", 1, (sx, H * 0.2, L * 0.08)),
              ("tipL", 3, (-sx - span * 0.25, H * 0.2, L * 0.04)), ("tipR", 4, (sx + span * 0.25, H * 0.2, L * 0.04)),
              ("tail", 1, (0, 0, -L * 0.45))]
    J = {n: i for i, (n, _, _) in enumerate(joints)}
    me = Mesh()
    me.ellipsoid((0, 0, 0), np.array([W * 0.5, H * 0.5, L * 0.5]), body, J["body"], 9, 6, belly)
    # Neck and head.
    neck_len = f["neck"] * H
    hc = np.array([0, H * 0.3 + neck_len * 0.6, L * 0.42 + neck_len * 0.3])
    neckc = [0.85, 0.55, 0.5] if f.get("bare") else headc
    me.limb((0, H * 0.15, L * 0.3), hc, W * 0.22 if not f.get("bare") else W * 0.12, hw * 0.3, neckc, J["head"], 6)
    if "ruff" in f:
        me.ellipsoid((0, H * 0.25, L * 0.32), np.array([W * 0.42, H * 0.3, L * 0.14]), rgb(f["ruff"]), J["body"], 8, 4,
                     jitter=0.15, seed=5)
    if "ring" in f:
        me.limb(hc * 0.6 + np.array([0, H * 0.06, L * 0.12]), hc * 0.6 + np.array([0, H * 0.08, L * 0.17]),
                W * 0.2, W * 0.19, rgb(f["ring"]), J["head"], 7)
    me.ellipsoid(hc, np.array([hw * 0.5, hw * 0.52, hw * 0.6]), headc, J["head"], 7, 5)
    kind, bc = f["bill"]
    bc = rgb(bc)
    b0 = hc + np.array([0, -hw * 0.05, hw * 0.45])
    if kind == "flat":
        me.limb(b0, b0 + np.array([0, -hw * 0.08, hw * 0.7]), hw * 0.22, hw * 0.17, bc, J["head"], 6, flat=0.35)
    elif kind == "hook":
        me.chain([b0, b0 + np.array([0, 0, hw * 0.5]), b0 + np.array([0, -hw * 0.25, hw * 0.62])],
                 [hw * 0.17, hw * 0.1, 0.004], bc, J["head"], 5)
    else:
        me.limb(b0, b0 + np.array([0, -hw * 0.05, hw * 0.35]), hw * 0.12, 0.004, bc, J["head"], 5)
    if "wattle" in f:
        for s in (-1, 1):
            me.ellipsoid(hc + np.array([s * hw * 0.35, 0, hw * 0.15]), np.array([hw * 0.18, hw * 0.25, hw * 0.2]),
                         rgb(f["wattle"]), J["head"], 5, 3)
    for s in (-1, 1):
        me.box(hc + np.array([s * hw * 0.45, hw * 0.1, hw * 0.2]), (0.03, 0.03, 0.03), dark, J["head"])

    # Wings: a broad inner panel and a tapering outer one, feather tips on the big soaring birds.
    inner_c, outer_c = chord, chord * f["wingshape"][1] + chord * 0.3
    for s, side in ((-1, "L"), (1, "R")):
        sh = np.array([s * sx, H * 0.2, L * 0.08])
        el = sh + np.array([s * span * 0.25, 0, -0.02])
        tip = el + np.array([s * span * 0.25, 0, -chord * 0.25])
        me.limb(sh, el, inner_c * 0.5, inner_c * 0.45, wing, J["wing" + side], 4, flat=0.1)
        me.limb(el, tip, outer_c * 0.45, chord * 0.12, shade(wing, 0.9), J["tip" + side], 4, flat=0.1)
        if "speculum" in f:
            me.limb(sh + np.array([s * 0.03, 0.012, -inner_c * 0.2]), el + np.array([0, 0.012, -inner_c * 0.2]),
                    inner_c * 0.14, inner_c * 0.12, rgb(f["speculum"]), J["wing" + side], 4, flat=0.1)
        for k in range(f.get("fingers", 0)):
            a = el + np.array([s * span * 0.2, 0, -chord * (0.05 + 0.07 * k)])
            me.limb(a, a + np.array([s * span * 0.12, 0.0, -chord * 0.05 * k]), chord * 0.06, 0.004, dark,
                    J["tip" + side], 4, flat=0.2)
    # Tail.
    tb = np.array([0, 0, -L * 0.42])
    tl = m["tail"]["length"]
    tk = f["tail"]
    tc = rgb(f["tailc"]) if "tailc" in f else wing
    if tk == "long":
        me.limb(tb, tb + np.array([0, 0.02, -tl * 2.6]), W * 0.28, 0.01, tc, J["tail"], 4, flat=0.15)
        me.limb(tb, tb + np.array([0, -0.01, -tl * 2.2]), W * 0.16, 0.01, [0.6, 0.45, 0.25], J["tail"], 4,
                flat=0.15)
    elif tk == "fan":
        me.limb(tb, tb + np.array([0, 0, -tl]), W * 0.22, W * 0.45, tc, J["tail"], 4, flat=0.12)
    else:
        me.limb(tb, tb + np.array([0, 0.04, -tl * 0.6]), W * 0.25, W * 0.1, tc, J["tail"], 4, flat=0.3)
    # Feet tucked under the body.
    for s in (-1, 1):
        me.limb((s * W * 0.15, -H * 0.35, -L * 0.05), (s * W * 0.15, -H * 0.5, -L * 0.22), 0.02, 0.015,
                rgb(f["feet"]), J["body"], 4)
    return me, joints, bird_clips(t)


def bird_clips(t):
    tau = 2 * math.pi

    def flap(ph):
        a = 40 * math.sin(tau * ph)
        lag = 25 * math.sin(tau * ph - 0.8)
        return {"wingL": {"r": quat(ez=-a)}, "wingR": {"r": quat(ez=a)}, "tipL": {"r": quat(ez=-lag)},
                "tipR": {"r": quat(ez=lag)}, "body": {"r": quat(ex=-3 * math.sin(tau * ph))},
                "root": {"t": (0, -0.04 * math.sin(tau * ph), 0)}, "tail": {"r": quat(ex=4 * math.sin(tau * ph))}}

    def glide(ph):
        b = math.sin(tau * ph)
        return {"wingL": {"r": quat(ez=-8 - 3 * b)}, "wingR": {"r": quat(ez=8 + 3 * b)},
                "tipL": {"r": quat(ez=-4)}, "tipR": {"r": quat(ez=4)}, "body": {"r": quat(ez=4 * b)},
                "root": {"t": (0, 0.03 * b, 0)}, "tail": {"r": quat()}}

    def hit(ph):
        k = math.sin(math.pi * ph)
        return {"wingL": {"r": quat(ez=-60 * k)}, "wingR": {"r": quat(ez=60 * k)}, "tipL": {"r": quat(ez=-30 * k)},
                "tipR": {"r": quat(ez=30 * k)}, "body": {"r": quat(ex=-25 * k, ez=15 * k)},
                "root": {"t": (0, 0, 0)}, "tail": {"r": quat(ex=20 * k)}}

    def fall(ph):
        return {"wingL": {"r": quat(ez=70)}, "wingR": {"r": quat(ez=-70)}, "tipL": {"r": quat(ez=40)},
                "tipR": {"r": quat(ez=-40)}, "body": {"r": quat(ex=-30)}, "root": {"r": quat(ez=360 * ph * 0.999)},
                "tail": {"r": quat(ex=-20)}}

    def ground(ph):
        k = min(1.0, ph * 2)
        return {"wingL": {"r": quat(ez=-5 * k)}, "wingR": {"r": quat(ez=60 * k)}, "tipL": {"r": quat(ez=10 * k)},
                "tipR": {"r": quat(ez=-10 * k)}, "body": {"r": quat(ex=-10 * k)}, "root": {"r": quat(ez=85 * k)},
                "tail": {"r": quat()}}

    return {"Fly": sample(0.5, 16, flap), "Glide": sample(2.0, 16, glide), "Hit": sample(0.3, 8, hit),
            "Fall": sample(0.6, 16, fall), "GroundDeath": sample(0.8, 12, ground)}


# ---- nature -----------------------------------------------------------------------------------

def nature():
    out = {}
    bark, bark_dark = rgb("#6b4a2f"), rgb("#4e3624")
    # Broadleaf: a short trunk splitting into boughs under a cluster of leaf blobs.
    me = Mesh()
    me.limb((0, 0, 0), (0, 0.45, 0), 0.06, 0.045, bark, 0, 7)
    for a, h in ((0, 0.6), (130, 0.55), (250, 0.58)):
        d = rot_y(a) @ np.array([0.16, 0, 0])
        me.limb((0, 0.4, 0), d + (0, h, 0), 0.035, 0.02, bark, 0, 5)
    for i, (c, r, col) in enumerate([((0, 0.72, 0), 0.3, "#4a7f2c"), ((0.18, 0.62, 0.08), 0.2, "#3f7226"),
                                     ((-0.16, 0.64, -0.06), 0.22, "#548a32"), ((0.02, 0.62, -0.2), 0.2, "#447a2a"),
                                     ((-0.05, 0.6, 0.2), 0.2, "#4f8530"), ((0.05, 0.88, 0.02), 0.17, "#5a9236")]):
        me.ellipsoid(c, np.array([r, r * 0.85, r]), rgb(col), 0, 7, 5, under=shade(rgb(col), 0.75), jitter=0.12,
                     seed=i)
    out["broadleaf"] = me
    # The same tree in autumn: orange and red crowns.
    autumn = Mesh()
    autumn.limb((0, 0, 0), (0, 0.45, 0), 0.06, 0.045, rgb("#5e4330"), 0, 7)
    for a, h in ((0, 0.6), (130, 0.55), (250, 0.58)):
        d = rot_y(a) @ np.array([0.16, 0, 0])
        autumn.limb((0, 0.4, 0), d + (0, h, 0), 0.035, 0.02, rgb("#5e4330"), 0, 5)
    for i, (c, r, col) in enumerate([((0, 0.72, 0), 0.3, "#d06a28"), ((0.18, 0.62, 0.08), 0.2, "#c8502a"),
                                     ((-0.16, 0.64, -0.06), 0.22, "#e0902e"), ((0.02, 0.62, -0.2), 0.2, "#b8442a"),
                                     ((-0.05, 0.6, 0.2), 0.2, "#d8782c"), ((0.05, 0.88, 0.02), 0.17, "#e8a838")]):
        autumn.ellipsoid(c, np.array([r, r * 0.85, r]), rgb(col), 0, 7, 5, under=shade(rgb(col), 0.75), jitter=0.12,
                         seed=30 + i)
    out["broadleaf_autumn"] = autumn
    # A dead tree: grey crooked trunk with bare forking branches.
    dead = Mesh()
    dc = rgb("#7a6a5a")
    dead.chain([(0, 0, 0), (0.03, 0.4, 0), (-0.02, 0.75, 0.02), (0.01, 1.0, 0)], [0.05, 0.04, 0.025, 0.008], dc, 0)
    for y, a, l in ((0.35, 20, 0.3), (0.5, 150, 0.28), (0.65, 260, 0.22), (0.8, 80, 0.16)):
        d = rot_y(a) @ np.array([1.0, 0, 0])
        base = np.array([0.0, y, 0.0])
        mid = base + d * l * 0.6 + np.array([0, l * 0.5, 0])
        dead.chain([base, mid, mid + d * l * 0.4 + np.array([0, l * 0.4, 0])], [0.025, 0.015, 0.004], dc, 0, 4)
        dead.limb(mid, mid + rot_y(40) @ d * l * 0.3 + np.array([0, l * 0.3, 0]), 0.012, 0.003, dc, 0, 3)
    out["deadtree"] = dead

    def pine(snow):
        me = Mesh()
        me.limb((0, 0, 0), (0, 0.3, 0), 0.04, 0.03, bark_dark, 0, 6)
        tiers = [(0.18, 0.5, 0.3), (0.38, 0.4, 0.24), (0.56, 0.34, 0.17), (0.72, 0.28, 0.1)]
        for i, (y, h, r) in enumerate(tiers):
            green = rgb("#2f5a2c") if not snow else rgb("#3c5e4a")
            me.limb((0, y, 0), (0, y + h, 0), r, 0.0, shade(green, 0.9 + 0.06 * i), 0, 8)
            if snow:  # a white cap on each tier, just outside the green
                me.limb((0, y + h * 0.35, 0), (0, y + h + 0.01, 0), r * 0.74, 0.0, rgb("#eef3f6"), 0, 8)
        return me

    out["pine"] = pine(False)
    out["snowpine"] = pine(True)
    # Birch: slim white trunk with dark marks, light airy crown.
    me = Mesh()
    me.limb((0, 0, 0), (0, 0.75, 0), 0.035, 0.02, rgb("#e6e2d6"), 0, 6)
    for y in (0.12, 0.27, 0.4, 0.55):
        me.limb((0, y, 0), (0, y + 0.025, 0), 0.037, 0.036, rgb("#2a2622"), 0, 6, cap=False)
    for i, (c, r) in enumerate([((0, 0.72, 0), 0.2), ((0.08, 0.58, 0.05), 0.15), ((-0.07, 0.62, -0.04), 0.15),
                                ((0.0, 0.88, 0.0), 0.12)]):
        me.ellipsoid(c, np.array([r, r * 1.3, r]), rgb("#8fbe4f"), 0, 6, 5, under=rgb("#6f9e3a"), jitter=0.15,
                     seed=10 + i)
    out["birch"] = me
    # Saguaro cactus with two arms.
    me = Mesh()
    green = rgb("#4f8a3c")
    me.limb((0, 0, 0), (0, 0.92, 0), 0.09, 0.085, green, 0, 8)
    me.ellipsoid((0, 0.92, 0), np.array([0.085, 0.06, 0.085]), green, 0, 8, 3)
    for s, y, h in ((1, 0.35, 0.35), (-1, 0.5, 0.28)):
        me.limb((0, y, 0), (s * 0.2, y + 0.02, 0), 0.055, 0.05, green, 0, 6)
        me.limb((s * 0.2, y, 0), (s * 0.2, y + h, 0), 0.055, 0.05, green, 0, 6)
        me.ellipsoid((s * 0.2, y + h, 0), np.array([0.05, 0.04, 0.05]), green, 0, 6, 3)
    for k in range(8):  # pale ribs
        a = 2 * math.pi * k / 8
        me.limb((math.sin(a) * 0.088, 0.05, math.cos(a) * 0.088), (math.sin(a) * 0.083, 0.9, math.cos(a) * 0.083),
                0.008, 0.008, rgb("#78b060"), 0, 3)
    out["cactus"] = me
    # Acacia: a leaning trunk forking into a wide flat crown.
    me = Mesh()
    tb = rgb("#6a5038")
    me.chain([(0, 0, 0), (0.05, 0.4, 0), (0.02, 0.62, 0)], [0.05, 0.04, 0.03], tb, 0)
    for a in (20, 140, 260):
        d = rot_y(a) @ np.array([0.3, 0, 0])
        me.limb((0.04, 0.5, 0), d + (0, 0.75, 0), 0.03, 0.015, tb, 0, 5)
    for i, (c, r) in enumerate([((0, 0.8, 0), 0.42), ((0.25, 0.78, 0.12), 0.25), ((-0.22, 0.79, -0.1), 0.26)]):
        me.ellipsoid(c, np.array([r, 0.07, r * 0.8]), rgb("#6f8a3a"), 0, 9, 3, under=rgb("#556c2a"), jitter=0.1,
                     seed=20 + i)
    out["acacia"] = me
    # Rocks: two jittered boulders and a flat slab; one unit across.
    for name, radii, col, seed in (("rock", (0.5, 0.38, 0.45), "#8a8680", 1), ("rock2", (0.5, 0.3, 0.5), "#7a7670", 2),
                                   ("rock_sand", (0.5, 0.32, 0.42), "#b09a78", 3)):
        me = Mesh()
        me.ellipsoid((0, radii[1] * 0.6, 0), np.array(radii), rgb(col), 0, 7, 5, under=shade(rgb(col), 0.75),
                     jitter=0.22, seed=seed)
        out[name] = me
    # Grass tuft: a fan of thin blades.
    me = Mesh()
    rng = np.random.default_rng(7)
    for k in range(9):
        a = 2 * math.pi * k / 9 + rng.uniform(-0.3, 0.3)
        lean = rng.uniform(0.15, 0.4)
        h = rng.uniform(0.6, 1.0)
        base = np.array([math.sin(a) * 0.08, 0, math.cos(a) * 0.08])
        me.limb(base, base + np.array([math.sin(a) * lean, h, math.cos(a) * lean]), 0.05, 0.0,
                shade(rgb("#5f9a38"), rng.uniform(0.85, 1.15)), 0, 3)
    out["grass"] = me
    return out


# ---- weapons ----------------------------------------------------------------------------------
# First-person weapons in the game's weapon space: metres, the line of sight along +z through
# x = 0, y = 0 (the red dot or the scope's axis), +x to the shooter's right. Each family is one
# builder; the table below gives every weapon its finish and parts. The files are mirrored in x on
# writing (glTF is right-handed), so the bolt and the ejection port stay on the right in the game.

W_COLOURS = {
    "walnut": "#6b3d1c", "oak": "#99662f", "black": "#2d2e32", "gunmetal": "#33363b", "steel": "#9ea1a8",
    "olive": "#525c33", "tan": "#a88c61", "camo": "#455438", "brass": "#c79e47", "rubber": "#302e2c",
    "blued": "#2c3139", "sand": "#bba47a", "lens": "#27507a",
}

WEAPONS = {
    # Pistols: slide pistols and revolvers.
    "Pistol01": dict(family="pistol", kind="slide", metal="black", frame="gunmetal", grip="gunmetal", accent="steel",
                     length=1.0, bulk=1.0),
    "Pistol02": dict(family="pistol", kind="revolver", metal="blued", frame="blued", grip="walnut", accent="steel",
                     length=1.0, bulk=1.0),
    "Pistol03": dict(family="pistol", kind="revolver", metal="steel", frame="steel", grip="rubber", accent="gunmetal",
                     length=1.4, bulk=1.1, underlug=True),
    "Pistol04": dict(family="pistol", kind="slide", metal="steel", frame="sand", grip="black", accent="brass",
                     length=1.15, bulk=1.25, heavy=True),
    # Shotguns: pumps, a side-by-side and a box-fed semi-automatic.
    "ShotGun01": dict(family="shotgun", kind="pump", metal="blued", wood="walnut", accent="steel", length=1.0,
                      bulk=1.0, tube=0.72),
    "ShotGun02": dict(family="shotgun", kind="pump", metal="black", wood="olive", accent="gunmetal", length=1.05,
                      bulk=1.0, tube=0.92),
    "ShotGun03": dict(family="shotgun", kind="double", metal="steel", wood="oak", accent="brass", length=0.95,
                      bulk=1.0),
    "ShotGun04": dict(family="shotgun", kind="pump", metal="gunmetal", wood="camo", accent="brass", length=0.9,
                      bulk=1.12, tube=0.95, ghost=True),
    "ShotGun05": dict(family="shotgun", kind="auto", metal="black", wood="black", accent="steel", length=1.0,
                      bulk=1.1, ghost=True),
    # Sub-machine guns.
    "SMG01": dict(family="smg", metal="black", furniture="black", accent="steel", length=1.0, bulk=1.0,
                  mag="straight", stock="wire"),
    "SMG02": dict(family="smg", metal="gunmetal", furniture="tan", accent="steel", length=1.1, bulk=1.0,
                  mag="curved", stock="solid"),
    "SMG03": dict(family="smg", metal="black", furniture="olive", accent="steel", length=1.0, bulk=1.1,
                  mag="straight", stock="solid", suppressor=True, foregrip=True),
    "SMG04": dict(family="smg", metal="gunmetal", furniture="black", accent="brass", length=1.2, bulk=1.15,
                  mag="drum", stock="wire", suppressor=True),
    # Sniper rifles: bolt actions, the scope growing with the price.
    "SR01": dict(family="sniper", metal="blued", wood="walnut", accent="steel", length=1.0, bulk=1.0, scope=0.85),
    "SR02": dict(family="sniper", metal="black", wood="olive", accent="steel", length=1.05, bulk=1.0, scope=0.9),
    "SR03": dict(family="sniper", metal="gunmetal", wood="tan", accent="steel", length=1.1, bulk=1.0, scope=0.95),
    "SR04": dict(family="sniper", metal="black", wood="black", accent="gunmetal", length=1.1, bulk=1.05,
                 scope=1.0, bipod=True),
    "SR05": dict(family="sniper", metal="gunmetal", wood="oak", accent="steel", length=1.15, bulk=1.05,
                 scope=1.05, bipod=True),
    "SR06": dict(family="sniper", metal="black", wood="camo", accent="steel", length=1.2, bulk=1.1, scope=1.1,
                 bipod=True, brake=True),
    "SR07": dict(family="sniper", metal="blued", wood="walnut", accent="brass", length=1.3, bulk=1.15, scope=1.2,
                 bipod=True, brake=True),
}


def wc(name):
    return rgb(W_COLOURS[name])


def ear_clip(pts):
    """Triangles of a simple polygon (2D points, either winding) by ear clipping."""
    n = len(pts)
    area = sum(pts[i][0] * pts[(i + 1) % n][1] - pts[(i + 1) % n][0] * pts[i][1] for i in range(n))
    idx = list(range(n)) if area > 0 else list(range(n))[::-1]
    cross = lambda o, a, b: (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0])
    out = []
    guard = 0
    while len(idx) > 3 and guard < 1000:
        guard += 1
        for k in range(len(idx)):
            i0, i1, i2 = idx[k - 1], idx[k], idx[(k + 1) % len(idx)]
            a, b, c = pts[i0], pts[i1], pts[i2]
            if cross(a, b, c) <= 1e-12:
                continue
            if any(cross(a, b, pts[j]) > 0 and cross(b, c, pts[j]) > 0 and cross(c, a, pts[j]) > 0
                   for j in idx if j not in (i0, i1, i2)):
                continue
            out.append((i0, i1, i2))
            idx.pop(k)
            break
    out.append(tuple(idx))
    return out


class Gun:
    """Weapon parts on one flat-shaded mesh; every face is oriented by an outward direction."""

    def __init__(self):
        self.me = Mesh()
        self.joint = 0  # the moving part being built (a pump, a bolt), 0 for the rest
        self.joints = [("root", -1, (0, 0, 0))]
        self.clips = {}

    def part(self, name, at):
        """Starts a moving part: what is built next hangs on a joint at `at`."""
        self.joints.append((name, 0, at))
        self.joint = len(self.joints) - 1

    def face(self, a, b, c, col, out):
        g = (np.asarray(a, float) + b + c) / 3
        self.me.tri(a, b, c, col, self.joint, g - np.asarray(out, float))

    def prism(self, profile, x0, x1, col, side=None):
        """A side profile [(z, y)] extruded across x0..x1 (a stock, a grip, a slide)."""
        P = [np.array([0.0, y, z]) for z, y in profile]
        n = len(P)
        L = [p + (x0, 0, 0) for p in P]
        R = [p + (x1, 0, 0) for p in P]
        area = sum(profile[i][0] * profile[(i + 1) % n][1] - profile[(i + 1) % n][0] * profile[i][1]
                   for i in range(n))
        s = 1 if area > 0 else -1
        for i, j, k in ear_clip(profile):
            self.face(L[i], L[j], L[k], side or col, (-1, 0, 0))
            self.face(R[i], R[j], R[k], side or col, (1, 0, 0))
        for i in range(n):
            j = (i + 1) % n
            dz, dy = profile[j][0] - profile[i][0], profile[j][1] - profile[i][1]
            out = (0, -dz * s, dy * s)
            self.face(L[i], L[j], R[j], col, out)
            self.face(L[i], R[j], R[i], col, out)

    def block(self, z0, z1, y0, y1, w, col, x=0.0, side=None):
        self.prism([(z0, y0), (z1, y0), (z1, y1), (z0, y1)], x - w / 2, x + w / 2, col, side)

    def tube(self, a, b, ra, rb, col, sides=8, cap=True):
        """A round part from a to b, its faces turned so a flat sits on top."""
        a, b = np.asarray(a, float), np.asarray(b, float)
        axis = b - a
        ln = np.linalg.norm(axis)
        axis /= ln
        hint = np.array([0.0, 1.0, 0.0]) if abs(axis[1]) < 0.9 else np.array([0.0, 0.0, 1.0])
        u = np.cross(hint, axis)
        u /= np.linalg.norm(u)
        v = np.cross(axis, u)
        ang = [2 * math.pi * (k + 0.5) / sides for k in range(sides)]
        A = [a + ra * (math.cos(t) * u + math.sin(t) * v) for t in ang]
        B = [b + rb * (math.cos(t) * u + math.sin(t) * v) for t in ang]
        for k in range(sides):
            k2 = (k + 1) % sides
            mid = 2 * math.pi * (k + 1) / sides
            out = math.cos(mid) * u + math.sin(mid) * v
            self.face(A[k], A[k2], B[k2], col, out)
            self.face(A[k], B[k2], B[k], col, out)
            if cap:
                self.face(a, A[k], A[k2], col, -axis)
                if rb > 1e-4:
                    self.face(b, B[k], B[k2], col, axis)

    def ztube(self, z0, z1, y, r, col, sides=8, x=0.0, r1=None, cap=True):
        self.tube((x, y, z0), (x, y, z1), r, r if r1 is None else r1, col, sides, cap)

    def knob(self, c, r, col):
        self.me.ellipsoid(c, np.array([r, r, r]), col, self.joint, 6, 4)


def reflex_sight(g, z, floor, metal):
    """An open red-dot sight whose window is centred on the line of sight at z."""
    w, h, bar = 0.034, 0.028, 0.0035
    base = -h / 2 - 0.004
    dark = wc("black")
    if base > floor:  # a riser, broad where it clamps on
        g.prism([(z - 0.03, floor), (z + 0.03, floor), (z + 0.016, base), (z - 0.016, base)], -0.009, 0.009, metal)
    g.block(z - 0.02, z + 0.02, base, base + 0.005, w + bar, dark)
    hood = [(z - 0.004, base + 0.004), (z + 0.012, base + 0.004), (z + 0.012, h / 2), (z - 0.004, h / 2 - 0.006)]
    for s in (-1, 1):
        g.prism(hood, s * w / 2 - bar / 2, s * w / 2 + bar / 2, dark)
    g.block(z - 0.002, z + 0.012, h / 2, h / 2 + bar, w + bar, dark)
    # The emitter: a small red lens low in the window's back edge, well under the line of sight.
    g.block(z - 0.003, z, base + 0.005, base + 0.008, 0.006, [0.75, 0.12, 0.08])
    return z + 0.01


def pistol(p):
    g = Gun()
    b, L = p["bulk"], 0.17 * p["length"]
    metal, frame, grip, acc = wc(p["metal"]), wc(p["frame"]), wc(p["grip"]), wc(p["accent"])
    top = -0.034
    dark = wc("black")
    if p["kind"] == "revolver":
        by = top - 0.013 * b
        z0, z1 = 0.022, 0.022 + L
        g.ztube(z0, z1, by, 0.0085 * b, metal, 8)
        g.block(z0, z1 - 0.004, by + 0.004 * b, by + 0.011 * b, 0.007, metal)  # top rib
        g.block(z1 - 0.012, z1 - 0.004, by + 0.011 * b, by + 0.017 * b, 0.004, dark)  # front blade
        if p.get("underlug"):
            g.block(z0, z1 - 0.002, by - 0.017 * b, by - 0.004 * b, 0.011 * b, metal)
        g.ztube(z1 - 0.001, z1 + 0.001, by, 0.004 * b, dark, 6, cap=True)
        cy = top - 0.025 * b
        g.ztube(-0.028, 0.018, cy, 0.021 * b, acc, 6)
        for k in range(6):  # chamber mouths on the cylinder's face
            a = 2 * math.pi * k / 6
            g.ztube(0.018, 0.0195, cy + math.cos(a) * 0.012 * b, 0.0035 * b, dark, 5, x=math.sin(a) * 0.012 * b)
        g.prism([(-0.032, top - 0.004), (0.026, top - 0.004), (0.026, top - 0.045 * b), (-0.02, top - 0.052 * b),
                 (-0.062, top - 0.05 * b), (-0.07, top - 0.03 * b), (-0.058, top - 0.004)],
                -0.013 * b, 0.013 * b, metal)
        g.prism([(-0.058, top - 0.004), (-0.05, top - 0.002), (-0.066, top + 0.008), (-0.074, top + 0.004)],
                -0.004, 0.004, metal)  # hammer
        gp = [(-0.066, top - 0.04 * b), (-0.028, top - 0.05 * b), (-0.045, top - 0.13 * b),
              (-0.07, top - 0.14 * b), (-0.088, top - 0.12 * b), (-0.082, top - 0.07 * b)]
        g.prism(gp, -0.015 * b, 0.015 * b, grip)
        muzzle, bore = z1, by
    else:
        sy0, sy1 = top - 0.032 * b, top
        z0, z1 = -0.065, L - 0.06
        heavy = p.get("heavy")
        g.prism([(z0, sy0), (z1, sy0), (z1, sy1 - 0.006), (z1 - 0.01, sy1), (z0 + 0.006, sy1), (z0, sy1 - 0.008)],
                -0.015 * b, 0.015 * b, metal)
        for i in range(5):  # slide serrations
            zz = z0 + 0.008 + 0.0065 * i
            g.block(zz, zz + 0.0025, sy0 + 0.006, sy1 - 0.008, 0.0312 * b, dark)
        g.block(-0.005, 0.03, sy0 + 0.012 * b, sy1 - 0.008, 0.031 * b, dark)  # ejection port
        by = top - 0.02 * b
        g.ztube(z1, z1 + 0.002, by, 0.0055 * b, dark, 6)
        fy = sy0
        g.prism([(z0 + 0.01, fy), (z1 - 0.01, fy), (z1 - 0.012, fy - 0.016 * b), (-0.02, fy - 0.02 * b),
                 (-0.03, fy - 0.016 * b), (z0 + 0.02, fy - 0.016 * b)],
                -0.0135 * b, 0.0135 * b, frame)
        if heavy:  # a full-length dust cover and a big square trigger guard
            g.block(0.0, z1 - 0.012, fy - 0.012 * b, fy - 0.002, 0.029 * b, frame)
        gp = [(-0.068, fy - 0.004), (-0.028, fy - 0.004), (-0.042, fy - 0.1 * b), (-0.058, fy - 0.106 * b),
              (-0.086, fy - 0.1 * b), (-0.082, fy - 0.03 * b)]
        g.prism(gp, -0.0145 * b, 0.0145 * b, grip)
        g.prism([(-0.072, fy - 0.085 * b), (-0.052, fy - 0.09 * b), (-0.048, fy - 0.104 * b),
                 (-0.06, fy - 0.107 * b), (-0.086, fy - 0.1 * b)], -0.015 * b, 0.015 * b, frame)  # magazine base
        muzzle, bore = z1, by
    # Trigger guard and trigger.
    gy = top - 0.05 * b
    g.block(-0.03, 0.012, gy - 0.026, gy - 0.021, 0.006, frame if p["kind"] == "slide" else metal)
    g.block(0.008, 0.013, gy - 0.026, gy + 0.002, 0.006, frame if p["kind"] == "slide" else metal)
    g.prism([(-0.016, gy), (-0.01, gy), (-0.014, gy - 0.018), (-0.019, gy - 0.018)], -0.0025, 0.0025, acc)
    sight = reflex_sight(g, -0.02, top, metal)
    return g, muzzle, bore, sight


def shotgun(p):
    g = Gun()
    b, L = p["bulk"], 0.56 * p["length"]
    metal, wood, acc = wc(p["metal"]), wc(p["wood"]), wc(p["accent"])
    dark = wc("black")
    bore = -0.075
    r = 0.012 * b
    if p["kind"] == "double":
        for s in (-1, 1):
            g.ztube(0.0, L, bore, r, metal, 8, x=s * 0.0125 * b)
            g.ztube(L, L + 0.001, bore, r * 0.7, dark, 8, x=s * 0.0125 * b)
        g.block(0.0, L - 0.01, bore + 0.008 * b, bore + 0.013 * b, 0.008, metal)  # rib between the barrels
        g.prism([(0.02, bore - 0.008), (0.24, bore - 0.008), (0.23, bore - 0.03 * b), (0.04, bore - 0.038 * b)],
                -0.022 * b, 0.022 * b, wood)  # splinter forend
        g.block(-0.17, 0.0, bore - 0.035 * b, bore + 0.02 * b, 0.048 * b, metal)  # the action
        g.block(-0.15, -0.03, bore - 0.025 * b, bore + 0.01 * b, 0.0485 * b, acc)  # its engraved side plates
        g.block(-0.05, -0.01, bore + 0.02 * b, bore + 0.026 * b, 0.008, metal)  # tang safety
    else:
        g.ztube(0.0, L, bore, r, metal, 8)
        g.ztube(L, L + 0.001, bore, r * 0.7, dark, 8)
        if p["kind"] == "pump":
            tube = L * p["tube"]
            ty = bore - 0.026 * b
            g.ztube(0.0, tube, ty, 0.0105 * b, metal, 8)
            g.ztube(tube, tube + 0.012, ty, 0.0115 * b, acc, 8)
            g.block(tube - 0.03, tube - 0.01, ty + 0.006, bore - 0.004, 0.01, metal)  # barrel clamp
            g.part("pump", (0, ty, 0.18))
            g.ztube(0.11, 0.25, ty, 0.021 * b, wood, 8)
            for i in range(5):
                g.ztube(0.125 + 0.025 * i, 0.133 + 0.025 * i, ty, 0.0225 * b, dark, 8)
            g.joint = 0
            g.clips = pump_clips()
        else:  # a semi-automatic: a long forend round the gas system and a box magazine
            g.prism([(0.0, bore - 0.004), (0.26, bore - 0.004), (0.25, bore - 0.036 * b), (0.02, bore - 0.04 * b)],
                    -0.021 * b, 0.021 * b, wood)
            g.prism([(-0.09, bore - 0.045 * b), (-0.045, bore - 0.045 * b), (-0.035, bore - 0.12),
                     (-0.075, bore - 0.125)], -0.017 * b, 0.017 * b, dark)
            g.ztube(0.26, 0.3, bore - 0.022 * b, 0.008, metal, 6)
        g.prism([(-0.17, bore - 0.045 * b), (0.0, bore - 0.045 * b), (0.0, bore + 0.016 * b), (-0.14, bore + 0.02 * b),
                 (-0.17, bore + 0.012 * b)], -0.023 * b, 0.023 * b, metal)  # receiver
        g.block(-0.1, -0.035, bore - 0.012 * b, bore + 0.008 * b, 0.0465 * b, dark, x=0.002)  # ejection port
    g.block(0.0, L * 0.97, bore + r, bore + r + 0.004, 0.006, metal)  # vent rib
    g.knob((0, bore + r + 0.007, L - 0.008), 0.0035, wc("brass"))  # bead
    # Trigger guard, pistol-gripped stock and butt pad.
    g.block(-0.13, -0.06, bore - 0.06 * b, bore - 0.054 * b, 0.008, metal)
    g.block(-0.066, -0.06, bore - 0.06 * b, bore - 0.045 * b, 0.008, metal)
    g.prism([(-0.1, bore - 0.045 * b), (-0.094, bore - 0.045 * b), (-0.1, bore - 0.062), (-0.105, bore - 0.062)],
            -0.003, 0.003, acc)
    stock = [(-0.17, bore + 0.012 * b), (-0.44, bore - 0.008), (-0.45, bore - 0.012), (-0.452, bore - 0.125),
             (-0.44, bore - 0.13), (-0.3, bore - 0.092), (-0.215, bore - 0.09), (-0.19, bore - 0.1),
             (-0.16, bore - 0.09), (-0.17, bore - 0.045 * b)]
    g.prism(stock, -0.021 * b, 0.021 * b, wood)
    g.prism([(-0.452, bore - 0.012), (-0.47, bore - 0.012), (-0.472, bore - 0.13), (-0.452, bore - 0.13)],
            -0.0215 * b, 0.0215 * b, wc("rubber"))
    if p.get("ghost"):  # a ghost-ring rear sight on a rail over the receiver
        g.block(-0.165, -0.01, bore + 0.02 * b, bore + 0.027 * b, 0.016, dark)
    sight = reflex_sight(g, -0.07, bore + 0.02 * b, metal)
    return g, L + 0.001, bore, sight


def smg(p):
    g = Gun()
    b, L = p["bulk"], 0.12 * p["length"]
    metal, furn, acc = wc(p["metal"]), wc(p["furniture"]), wc(p["accent"])
    dark = wc("black")
    bore = -0.08
    top = bore + 0.03 * b
    g.prism([(-0.145, bore - 0.034 * b), (0.105, bore - 0.034 * b), (0.105, top - 0.006), (0.095, top),
             (-0.13, top), (-0.145, top - 0.012)], -0.022 * b, 0.022 * b, metal)  # receiver
    g.block(-0.12, 0.09, top, top + 0.007, 0.02, dark)  # rail
    for i in range(9):
        g.block(-0.115 + 0.023 * i, -0.105 + 0.023 * i, top + 0.007, top + 0.0095, 0.021, dark)
    g.block(-0.02, 0.05, bore + 0.0, top - 0.01, 0.0445 * b, dark, x=0.0)  # ejection port
    g.ztube(0.105, 0.105 + L, bore, 0.017 * b, furn, 8)  # barrel shroud
    for i in range(3):
        zz = 0.105 + L * (0.2 + 0.3 * i)
        g.ztube(zz, zz + 0.007, bore, 0.0185 * b, dark, 8)
    muzzle = 0.105 + L
    if p.get("suppressor"):
        g.ztube(muzzle, muzzle + 0.13, bore, 0.016 * b, dark, 10)
        muzzle += 0.13
    else:
        g.ztube(muzzle, muzzle + 0.03, bore, 0.007, metal, 8)
        g.ztube(muzzle + 0.02, muzzle + 0.03, bore, 0.009, dark, 8)
        muzzle += 0.03
    if p.get("foregrip"):
        g.prism([(0.075, bore - 0.034 * b), (0.115, bore - 0.034 * b), (0.11, bore - 0.11), (0.085, bore - 0.11)],
                -0.013, 0.013, furn)
    mz = 0.04
    if p["mag"] == "drum":
        g.tube((-0.03, bore - 0.085, mz), (0.03, bore - 0.085, mz), 0.045, 0.045, dark, 12)
        g.tube((0.03, bore - 0.085, mz), (0.034, bore - 0.085, mz), 0.02, 0.02, acc, 8)
        g.block(mz - 0.02, mz + 0.02, bore - 0.045, bore - 0.034 * b, 0.026 * b, dark)
    elif p["mag"] == "curved":
        g.prism([(0.02, bore - 0.034 * b), (0.058, bore - 0.034 * b), (0.075, bore - 0.1), (0.1, bore - 0.16),
                 (0.066, bore - 0.172), (0.044, bore - 0.11)], -0.012 * b, 0.012 * b, acc)
    else:
        g.prism([(0.022, bore - 0.034 * b), (0.058, bore - 0.034 * b), (0.07, bore - 0.16), (0.034, bore - 0.163)],
                -0.012 * b, 0.012 * b, acc)
        g.prism([(0.03, bore - 0.157), (0.074, bore - 0.155), (0.075, bore - 0.168), (0.031, bore - 0.171)],
                -0.014 * b, 0.014 * b, dark)
    g.prism([(-0.12, bore - 0.034 * b), (-0.08, bore - 0.034 * b), (-0.095, bore - 0.13), (-0.135, bore - 0.125)],
            -0.015 * b, 0.015 * b, furn)  # pistol grip
    g.block(-0.085, -0.025, bore - 0.05, bore - 0.045, 0.008, metal)
    g.block(-0.03, -0.025, bore - 0.05, bore - 0.034 * b, 0.008, metal)
    g.prism([(-0.06, bore - 0.034 * b), (-0.054, bore - 0.034 * b), (-0.058, bore - 0.048),
             (-0.063, bore - 0.048)], -0.003, 0.003, acc)
    g.block(0.05, 0.075, bore + 0.005, bore + 0.015, 0.012, acc, x=-0.026 * b)  # charging handle
    if p["stock"] == "wire":
        for s, y in ((1, bore + 0.008), (-1, bore - 0.03)):
            g.ztube(-0.33, -0.145, y, 0.005, metal, 6, x=s * 0.016)
        g.block(-0.345, -0.33, bore - 0.07, bore + 0.016, 0.044, dark)
    else:
        g.prism([(-0.145, top - 0.004), (-0.33, bore + 0.004), (-0.345, bore + 0.002), (-0.345, bore - 0.085),
                 (-0.33, bore - 0.088), (-0.2, bore - 0.045), (-0.145, bore - 0.03)], -0.019 * b, 0.019 * b, furn)
    sight = reflex_sight(g, -0.06, top + 0.0095, metal)
    return g, muzzle, bore, sight


def sniper(p):
    g = Gun()
    b, L, sc = p["bulk"], 0.62 * p["length"], p["scope"]
    metal, wood, acc = wc(p["metal"]), wc(p["wood"]), wc(p["accent"])
    dark = wc("black")
    bore = -0.07
    # The scope: its axis is the line of sight; the objective bell grows with the price.
    tr = 0.0165 * b
    bell = 0.028 * b * sc
    front = 0.17 + 0.06 * sc
    g.ztube(-0.11, 0.1, 0, tr, dark, 10)
    g.ztube(0.1, front - 0.06, 0, tr, dark, 10, r1=bell, cap=False)
    g.ztube(front - 0.06, front, 0, bell, dark, 10)
    g.ztube(front, front + 0.0015, 0, bell * 0.86, wc("lens"), 10)
    g.ztube(-0.14, -0.11, 0, tr, dark, 10, r1=tr, cap=False)
    g.ztube(-0.18, -0.14, 0, 0.022 * b, dark, 10, r1=tr * 1.05)
    g.tube((0, tr * 0.8, 0.0), (0, tr + 0.012, 0.0), 0.01, 0.01, acc, 8)  # elevation turret
    g.tube((tr * 0.8, 0, 0.0), (tr + 0.011, 0, 0.0), 0.0095, 0.0095, acc, 8)  # windage turret
    for z in (-0.06, 0.075):
        g.ztube(z - 0.008, z + 0.008, 0, tr + 0.003, metal, 10)
        g.block(z - 0.008, z + 0.008, bore + 0.02 * b, -tr, 0.016, metal)
    # The rifle: a round action with its bolt on the right, a tapered barrel.
    g.ztube(-0.14, 0.12, bore, 0.0205 * b, metal, 10)
    g.ztube(0.12, 0.1 + L, bore, 0.011 * b, metal, 8, r1=0.0085 * b)
    muzzle = 0.1 + L
    if p.get("brake"):
        g.ztube(muzzle, muzzle + 0.06, bore, 0.016 * b, acc, 8)
        for k in range(3):
            zz = muzzle + 0.012 + 0.015 * k
            g.ztube(zz, zz + 0.006, bore, 0.0165 * b, dark, 8)
        muzzle += 0.06
    g.ztube(muzzle, muzzle + 0.001, bore, 0.006, dark, 8)
    g.part("bolt", (0, bore, -0.1))
    g.tube((0.016, bore + 0.004, -0.095), (0.05, bore - 0.012, -0.1), 0.0045, 0.0045, acc, 6)
    g.knob((0.055, bore - 0.015, -0.1), 0.009, acc)
    g.joint = 0
    g.clips = bolt_clips()
    g.block(-0.03, 0.04, bore - 0.004, bore + 0.014, 0.0415 * b, dark)  # ejection port
    stock = [(0.36, bore - 0.012), (0.36, bore - 0.04), (0.1, bore - 0.05), (-0.06, bore - 0.052),
             (-0.12, bore - 0.06), (-0.13, bore - 0.12), (-0.165, bore - 0.125), (-0.19, bore - 0.075),
             (-0.3, bore - 0.1), (-0.46, bore - 0.14), (-0.47, bore - 0.13), (-0.47, bore + 0.006),
             (-0.44, bore + 0.016), (-0.25, bore + 0.016), (-0.2, bore + 0.004), (-0.15, bore - 0.005),
             (-0.14, bore - 0.012)]
    g.prism(stock, -0.022 * b, 0.022 * b, wood)
    g.prism([(-0.47, bore + 0.006), (-0.49, bore + 0.006), (-0.49, bore - 0.132), (-0.47, bore - 0.132)],
            -0.0225 * b, 0.0225 * b, wc("rubber"))
    g.block(-0.07, -0.01, bore - 0.06, bore - 0.045, 0.026, dark)  # magazine floor plate
    g.block(-0.12, -0.065, bore - 0.066, bore - 0.06, 0.008, metal)
    g.prism([(-0.09, bore - 0.052), (-0.085, bore - 0.052), (-0.09, bore - 0.068), (-0.095, bore - 0.068)],
            -0.003, 0.003, acc)
    if p.get("bipod"):
        g.ztube(0.29, 0.32, bore - 0.048, 0.008, dark, 6)
        for s in (-1, 1):
            g.tube((s * 0.008, bore - 0.05, 0.305), (s * 0.035, bore - 0.2, 0.37), 0.0045, 0.004, dark, 6)
            g.knob((s * 0.035, bore - 0.2, 0.37), 0.006, dark)
    return g, muzzle + 0.001, bore, 0.02


def smooth(a, b, ph):
    """0 before phase a, 1 after b, eased between."""
    k = min(1.0, max(0.0, (ph - a) / (b - a)))
    return k * k * (3 - 2 * k)


# The moving parts' clips, named after the weapon states that play them and as long as those
# states (assets/animators/weapon_*.json); written in the file's (mirrored) space.
def pump_clips():
    def cycle(a, b):
        def fn(ph):
            back = smooth(a, (a + b) / 2, ph) - smooth((a + b) / 2, b, ph)
            return {"pump": {"t": (0, 0, -0.075 * back)}}
        return fn

    return {"AimShoot": sample(0.9, 18, cycle(0.35, 0.8)), "Reload": sample(1.6, 32, cycle(0.68, 0.95)),
            "Reload 0": sample(1.2, 24, cycle(0.62, 0.95))}


def bolt_clips():
    def cycle(up, back, fwd, down):
        def fn(ph):
            lift = smooth(up[0], up[1], ph) - smooth(down[0], down[1], ph)
            pull = smooth(back[0], back[1], ph) - smooth(fwd[0], fwd[1], ph)
            # Up first: in the file's space the handle sticks out to -x, turned up about -z.
            return {"bolt": {"r": quat(ez=-65 * lift), "t": (0, 0, -0.07 * pull)}}
        return fn

    return {"AimShoot": sample(1.0, 30, cycle((0.3, 0.42), (0.42, 0.55), (0.6, 0.72), (0.72, 0.85))),
            "Reload": sample(1.6, 40, cycle((0.08, 0.18), (0.18, 0.3), (0.78, 0.88), (0.88, 0.97))),
            "Reload 0": sample(1.2, 30, cycle((0.08, 0.2), (0.2, 0.32), (0.76, 0.87), (0.87, 0.97)))}


def mirrored(me):
    """The mesh with x negated (faces re-wound), for glTF's right-handed space."""
    out = Mesh()
    for i in range(0, len(me.pos), 3):
        for k in (0, 2, 1):
            p, n = me.pos[i + k].copy(), me.nrm[i + k].copy()
            p[0], n[0] = -p[0], -n[0]
            out.pos.append(p)
            out.nrm.append(n)
            out.col.append(me.col[i + k])
            out.jnt.append(me.jnt[i + k])
    return out


def write_weapon(path, mesh, markers):
    """A static model with empty marker nodes (the muzzle, the sight) beside the mesh."""
    g = Glb()
    nodes = [{"name": "Model", "mesh": 0}]
    for name, p in markers.items():
        nodes.append({"name": name, "translation": [float(-p[0]), float(p[1]), float(p[2])]})
    doc = {"scene": 0, "scenes": [{"nodes": list(range(len(nodes)))}], "nodes": nodes,
           "meshes": [{"primitives": [primitive(g, mesh, False)]}]}
    g.write(path, doc)


def weapon(name):
    p = WEAPONS[name]
    g, muzzle, bore, sight = {"pistol": pistol, "shotgun": shotgun, "smg": smg, "sniper": sniper}[p["family"]](p)
    return g, {"Muzzle": (0.0, bore, muzzle + 0.01), "Sight": (0.0, 0.0, sight)}


def main():
    os.makedirs(os.path.join(OUT, "animals"), exist_ok=True)
    os.makedirs(os.path.join(OUT, "nature"), exist_ok=True)
    for fn in sorted(os.listdir(TEMPLATES)):
        if not fn.endswith(".json"):
            continue
        with open(os.path.join(TEMPLATES, fn), encoding="utf-8") as f:
            t = json.load(f)
        me, joints, clips = bird(t) if t["kind"] == "bird" else quadruped(t)
        write_skinned(os.path.join(OUT, "animals", t["name"] + ".glb"), me, joints, clips)
        print(f"{t['name']}: {len(me.pos) // 3} triangles, {len(joints)} joints, {len(clips)} clips")
    for name, me in nature().items():
        write_static(os.path.join(OUT, "nature", name + ".glb"), me)
        print(f"{name}: {len(me.pos) // 3} triangles")
    os.makedirs(os.path.join(OUT, "weapons"), exist_ok=True)
    for name in WEAPONS:
        g, markers = weapon(name)
        path = os.path.join(OUT, "weapons", name + ".glb")
        if len(g.joints) > 1:  # a pump or a bolt that moves
            flip = lambda p: (-p[0], p[1], p[2])
            joints = [(n, par, flip(at)) for n, par, at in g.joints]
            write_skinned(path, mirrored(g.me), joints, g.clips, {k: flip(v) for k, v in markers.items()})
        else:
            write_weapon(path, mirrored(g.me), markers)
        print(f"{name}: {len(g.me.pos) // 3} triangles, {len(g.joints)} joints, {len(g.clips)} clips")


if __name__ == "__main__":
    main()
