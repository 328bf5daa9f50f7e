#!/usr/bin/env python3
"""Writes a level template (content/levels/NAME.json) from a short layout.

A layout is the level as a designer thinks of it: pieces, coins, boys and
hazards at (x, z) on the track, not the scene's object trees. `tools/levels.py`
holds the game's layouts; run it to rewrite the files, then check them with
`glamdash --check-levels`.

Track: the heroine starts at x = 0, z = 0 and walks +z at 10 units a second
(12 while her whole outfit is good); her lane is x in [-4, 4]. Pieces her
model wears: types Hair, Dress, Shoes, Legs, Accessory, SkinColor, Eyes with
IDs 1 to 4 good and 0 bad (she starts in 0 of every type). A boy's bubble
can ask for Hair, Dress, Shoes, Legs or Accessory 1 or 3.
"""

import json
import os

LEVELS_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "levels")

GOOD_IDS = (1, 2, 3, 4)
BAD_IDS = (0,)
WISH_IDS = (1, 3)
WISH_TYPES = ("Hair", "Dress", "Shoes", "Legs", "Accessory")
BOY_LOOKS = 7  # the boy models' looks, Boy_0 to Boy_6, one per shop boy


class Level:
    def __init__(self, name, env, end):
        self.name = name
        self.env = env
        self.end = end
        self.pickups = []
        self.guys = []
        self.hazards = []
        self.currencies = []
        self.props = []
        self.count = 0

    def _next(self):
        self.count += 1
        return self.count

    # --- what a designer places ---------------------------------------------

    def piece(self, z, x, kind, item_id, slide_to=None):
        """A clothing pickup; good or bad follows from its ID."""
        good = item_id in GOOD_IDS
        name = f"{kind}_{'Good' if good else 'Bad'}_{self._next()}"
        fields = {"id": item_id, "isGood": good, "type": kind}
        if slide_to is not None:
            name = f"{kind}_Sliding_{self.count}"
            fields.update({"isMoving": True, "moveTo": slide_to})
        self.pickups.append(_pickup(name, [x, 0.5, z], fields, True))
        return self

    def pair(self, z, kind, good_x, good_id=1, bad_id=0, bad_x=None):
        """One good and one bad piece of a type, side by side."""
        self.piece(z, good_x, kind, good_id)
        self.piece(z, -good_x if bad_x is None else bad_x, kind, bad_id)
        return self

    def cash(self, z, x, value=10):
        return self._currency(z, x, "SC", value, "Cash")

    def diamond(self, z, x, value=2):
        return self._currency(z, x, "HC", value, "Diamond")

    def key(self, z, x):
        return self._currency(z, x, "Key", 1, "Key")

    def coin_line(self, z, x, count, step=3, value=10, kind="cash"):
        for i in range(count):
            {"cash": self.cash, "diamond": self.diamond}[kind](z + i * step, x, value)
        return self

    def boy(self, z, x, kind, item_id):
        assert kind in WISH_TYPES and item_id in WISH_IDS, "his bubble cannot show that"
        name = f"Guy_{self._next()}"
        self.guys.append(_guy(self.name, name, [x, 0, z], kind, item_id))
        return self

    def rival(self, z, x):
        name = f"Rival_{self._next()}"
        self.hazards.append({
            "name": name,
            "rotation": [0, 180, 0],
            "position": [x, 0, z],
            "components": [{"type": "Animator",
                            "fields": {"controller": "Rival", "state": "Idle", "states": ["Idle", "GirlBucketThrow"]}}],
            "children": [{"name": "Trigger", "tag": "Enemy",
                          "components": [_box([2, 2, 1])]}],
        })
        return self

    def mud(self, z, x, width, hidden=()):
        return self._puddle("Mud", z, x, width, hidden)

    def rain(self, z, x, width, hidden=()):
        return self._puddle("Rain", z, x, width, hidden)

    def wall(self, z, x, length, move_to=None, width=0.6):
        """A barrier on the obstacle layer: while she runs beside it she
        cannot steer through it."""
        name = f"Wall_{self._next()}"
        components = [_box([width, 3, length], trigger=False),
                      {"type": "Renderer", "fields": {"mesh": "barrier", "materials": ["Barrier"]}}]
        if move_to is not None:
            components.append({"type": "Movable", "fields": {"isMoving": True, "moveTo": move_to}})
        self.props.append({"name": name, "layer": 9, "position": [x, 1, z + length / 2], "components": components})
        return self

    # --- the file -------------------------------------------------------------

    def _currency(self, z, x, kind, value, label):
        name = f"{label}_{self._next()}"
        self.currencies.append({
            "name": name,
            "tag": "Currency",
            "position": [x, 0.5, z],
            "components": [{"type": "Currency", "fields": {"type": kind, "value": value}}, _box([1, 1, 1])],
            "children": [{"name": "Burst", "active": False}],
        })
        return self

    def _puddle(self, tag, z, x, width, hidden):
        """A puddle whose hidden pieces, right after it, show up when she
        crosses it with no boy to cover it; hidden = [(dz, dx, kind, id, width)]."""
        name = f"{tag}_{self._next()}"
        children = [
            {"name": "Trigger", "tag": tag, "components": [_box([width, 1, 3])]},
            {"name": "Surface", "scale": [width / 3, 1, 1],
             "components": [{"type": "Renderer", "fields": {"mesh": tag.lower(), "materials": [tag]}}]},
        ]
        for i, (dz, dx, kind, item_id, piece_width) in enumerate(hidden):
            good = item_id in GOOD_IDS
            children.append(_pickup(f"Hidden_{kind}_{i}", [dx, 0.5, dz],
                                    {"id": item_id, "isGood": good, "type": kind}, False, piece_width))
        self.hazards.append({"name": name, "position": [x, 0, z], "children": children})
        return self

    def build(self):
        end = self.end
        track = end + 20
        level = self.name
        return {
            "name": level,
            "components": [{"type": "Level", "fields": {"env": self.env}}],
            "children": [
                {"name": "Track", "scale": [10, 1, track], "tag": "Ground", "position": [0, 0, track / 2 - 10],
                 "components": [{"type": "Renderer",
                                 "fields": {"mesh": "track", "materials": [f"Track_{self.env}"]}}]},
                {"name": "Pickups", "children": self.pickups},
                {"name": "Guys", "children": self.guys},
                {"name": "Hazards", "children": self.hazards},
                {"name": "Currencies", "children": self.currencies},
                {"name": "Props", "children": self.props},
                {"name": "EndLine", "tag": "EndGame", "position": [0, 0, end],
                 "components": [_box([10, 3, 0.5])]},
                {"name": "Judge", "rotation": [0, 180, 0], "position": [0, 0.6634189, end + 8],
                 "components": [
                     {"type": "Animator",
                      "fields": {"controller": "Judge", "state": "Idle",
                                 "transitions": [{"from": "", "trigger": "Win", "to": "Win"},
                                                 {"from": "", "trigger": "Lose", "to": "Lose"}]}},
                     {"type": "GlamDash.EndMale"}]},
                _girl("Girl_0", -2.5, end + 9),
                _girl("Girl_1", 2.5, end + 9),
                # In front of the judge and to one side: she stops between him and the
                # camera, so from straight behind him she would not be seen.
                {"name": "EndCamera", "rotation": [19, 203, 0], "position": [2.8, 2.9634189, end + 13],
                 "components": [{"type": "VirtualCamera", "fields": {"priority": 20}}]},
            ],
        }

    def write(self, directory=LEVELS_DIR):
        path = os.path.join(directory, self.name + ".json")
        with open(path, "w", encoding="utf-8") as out:
            json.dump(self.build(), out, ensure_ascii=False, indent=1)
            out.write("\n")
        return path


def _box(size, trigger=True):
    return {"type": "Collider", "fields": {"size": size, "isTrigger": trigger}}


def _pickup(name, position, fields, live, width=1.5):
    collider = _box([width, 2, 0.5])
    if not live:
        collider["enabled"] = False
    return {"name": name, "tag": "Collectible", "position": position,
            "components": [{"type": "GlamDash.Collectible", "fields": fields}, collider]}


def _girl(name, x, z):
    return {"name": name, "rotation": [0, 180, 0], "position": [x, 0, z],
            "components": [{"type": "Animator",
                            "fields": {"controller": "Girl", "state": "Idle", "states": ["Idle", "Win", "Lose"]}},
                           {"type": "GlamDash.EndFemale"}]}


def _guy(level, name, position, kind, item_id):
    root = f"{level}/Guys/{name}"
    icons = [(t, i) for t in WISH_TYPES for i in WISH_IDS]
    return {
        "name": name,
        "tag": "Guy",
        "rotation": [0, 180, 0],
        "position": position,
        "components": [
            {"type": "GuyCollect", "fields": {
                "id": item_id,
                "type": kind,
                "requestList": [{"path": f"{root}/Bubble/Icon_{t}_{i}", "type": "GlamDash.Collectible"}
                                for t, i in icons],
                "requestBubble": {"path": f"{root}/Bubble"},
                "goodParticle": {"path": f"{root}/GoodParticle"},
                "animationObject0": {"path": f"{root}/Umbrella"},
                "animationObject1": {"path": f"{root}/Jacket"},
            }},
            _box([1.2, 2, 1]),
        ],
        "children": [
            {"name": "Bubble", "active": True, "position": [0, 2.6, 0],
             "children": [{"name": f"Icon_{t}_{i}",
                           "components": [{"type": "GlamDash.Collectible",
                                           "fields": {"id": i, "isGood": True, "type": t}}]} for t, i in icons]},
            {"name": "GoodParticle", "active": False,
             "components": [{"type": "ParticleEffect",
                             "fields": {"effect": "hearts", "looping": True, "playOnEnable": True}}]},
            {"name": "Model",
             "components": [{"type": "SkinGuy",
                             "fields": {"skinList": [{"path": f"{root}/Model/Look{k}"} for k in range(BOY_LOOKS)]}}],
             "children": [{"name": f"Look{k}",
                           "components": [{"type": "Renderer", "fields": {"mesh": "boy", "materials": [f"Boy_{k}"]}}]}
                          for k in range(BOY_LOOKS)] + [
                 {"name": "Rig", "components": [{"type": "Animator", "fields": {
                     "controller": "Male", "state": "Male Idle",
                     "states": ["Male Idle", "Male Running", "Male Disapoint", "Male Blow Kiss"]}}]}]},
            {"name": "Umbrella", "active": False,
             "components": [{"type": "Animator", "fields": {"controller": "MaleUmbrella", "states": ["Umbrella"]}}]},
            {"name": "Jacket", "active": False,
             "components": [{"type": "Animator", "fields": {"controller": "MaleJacket", "states": ["Jacket"]}}]},
        ],
    }
