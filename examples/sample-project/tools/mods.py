"""The mods of one game: lists them and runs the mods page's commands. The sample keeps its
list in mods.json in the game's data folder and changes no game file.

mods.py --game ID list
mods.py --game ID import PATH [--in-place] | remove ID | enable ID | disable ID
mods.py --game ID relocate ID PATH [--copy] | store ID copy | retarget ID [ENTRY] SLOT | prefer ID [ENTRY]
mods.py --game ID loader on|off

A file imported whose text is a JSON object with "entries" describes a made-up mod: its
entries (lines and models with a kind, family and target) are listed, and two mods' entries
of the same kind in the same slot are a conflict that "prefer" settles.
"""

import argparse
import hashlib
import json
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import _sample  # noqa: E402

WEAPON_SLOTS = [{"id": i, "name": n, "label": n, "class": "gun", "modelId": 100 + i}
                for i, n in enumerate(["Pistol", "Shotgun", "Rifle"])]
VEHICLE_SLOTS = [{"id": i, "name": n, "label": n, "class": c}
                 for i, (n, c) in enumerate([("Sedan", "car"), ("Van", "car"), ("Bike", "bike")])]


def state_path(game_id):
    return os.path.join(_sample.data_dir(game_id), "mods", "mods.json")


def load(game_id):
    try:
        with open(state_path(game_id), "rb") as f:
            state = json.loads(f.read().decode("utf-8"))
        if isinstance(state, dict):
            state.setdefault("mods", [])
            state.setdefault("loader", True)
            return state
    except (OSError, ValueError):
        pass
    return {"mods": [], "loader": True}


def save(game_id, state):
    _sample.write_whole(state_path(game_id), json.dumps(state, indent=1))


def entry_slots(state):
    """The slots that the mods' entries change, with their contributors and conflicts."""
    slots = {}
    for mod in state["mods"]:
        for entry in mod.get("entries", []):
            if entry.get("target", -1) < 0:
                continue
            key = "%s:%s" % (entry.get("kind", ""), entry["target"])
            slot = slots.setdefault(key, {"kind": entry.get("kind", ""), "by": [],
                                          "targetName": entry.get("targetName", "")})
            slot["by"].append({"enabled": bool(mod.get("enabled")), "name": mod["name"],
                               "off": False, "mod": mod["id"], "entry": entry["index"]})
    preferred = state.get("preferred", {})
    for key, slot in slots.items():
        enabled = [c for c in slot["by"] if c["enabled"]]
        winner = preferred.get(key) if preferred.get(key) in [c["mod"] for c in enabled] else None
        slot["resolved"] = winner is not None and len(enabled) > 1
        slot["conflict"] = winner is None and len(enabled) > 1
        slot["winner"] = winner or (enabled[-1]["mod"] if enabled else "")
        for c in slot["by"]:
            c["off"] = slot["resolved"] and c["mod"] != winner
    return list(slots.values())


def listing(game_id, state):
    mods = state["mods"]
    slots = [{"slot": m["target"], "mod": m["id"]} for m in mods if m.get("target", -1) >= 0]
    made = entry_slots(state)
    slots += made
    return {"game": game_id, "loader": state["loader"],
            "folder": os.path.dirname(state_path(game_id)), "mods": mods,
            "enabled": len([m for m in mods if m.get("enabled")]),
            "weaponSlots": WEAPON_SLOTS, "vehicleSlots": VEHICLE_SLOTS, "slots": slots,
            "conflicts": [s for s in made if s["conflict"]], "applied": state.get("applied", ""),
            "appliedTime": state.get("appliedTime", 0)}


def described_mod(source):
    """A made-up mod's description when the file holds one, else None."""
    try:
        with open(source, "rb") as f:
            described = json.loads(f.read().decode("utf-8"))
    except (OSError, ValueError):
        return None
    if isinstance(described, dict) and isinstance(described.get("entries"), list):
        return described
    return None


def find(state, mod_id):
    for mod in state["mods"]:
        if mod["id"] == mod_id:
            return mod
    _sample.fail("python_failed", "There is no mod %r" % mod_id)


def main():
    parser = argparse.ArgumentParser(description="Mods.")
    parser.add_argument("--game", required=True)
    parser.add_argument("command", nargs="?", default="list")
    parser.add_argument("args", nargs="*")
    parser.add_argument("--in-place", action="store_true")
    parser.add_argument("--copy", action="store_true")
    args = parser.parse_args()
    _sample.begin("mods.py")
    _sample.check_game(args.game)
    state = load(args.game)
    command, rest = args.command, args.args

    if command == "list":
        _sample.result(**listing(args.game, state))
        return 0
    if command == "loader" and rest and rest[0] in ("on", "off"):
        state["loader"] = rest[0] == "on"
        save(args.game, state)
        _sample.result(command=command, loader=state["loader"])
        return 0
    if not rest:
        _sample.fail("python_failed", "mods.py %s: which mod?" % command)

    if command == "import":
        source = os.path.abspath(rest[0])
        if not os.path.exists(source):
            _sample.fail("python_failed", "Nothing to import at " + source)
        name = os.path.splitext(os.path.basename(source.rstrip("/\\")))[0] or "mod"
        storage = "in_place" if args.in_place else "copy"
        mod = {"id": hashlib.sha1(source.encode()).hexdigest()[:12], "name": name,
               "enabled": True, "storage": storage, "source": source, "places": [source],
               "original": "ok", "stored": 0 if args.in_place else os.path.getsize(source)
               if os.path.isfile(source) else 0, "target": -1, "entries": []}
        described = described_mod(source)
        if described:
            mod["name"] = described.get("name", name)
            mod["entries"] = [dict(e, index=i) for i, e in enumerate(described["entries"])]
        state["mods"] = [m for m in state["mods"] if m["id"] != mod["id"]] + [mod]
        save(args.game, state)
        _sample.result(command=command, storage=storage, mod={"id": mod["id"], "name": name})
        return 0

    mod = find(state, rest[0])
    members = {"command": command, "name": mod["name"]}
    if command == "remove":
        state["mods"].remove(mod)
    elif command in ("enable", "disable"):
        mod["enabled"] = command == "enable"
    elif command in ("relocate", "store"):
        mod["storage"] = "in_place" if command == "relocate" and not args.copy else "copy"
        members["storage"] = mod["storage"]
    elif command == "retarget" and len(rest) > 2 and rest[1].isdigit() and rest[2].isdigit():
        entries = mod.get("entries", [])
        index, slot = int(rest[1]), int(rest[2])
        if index >= len(entries):
            _sample.fail("python_failed", "mods.py retarget: no entry %d" % index)
        family = VEHICLE_SLOTS if entries[index].get("family") == "vehicle" else WEAPON_SLOTS
        entries[index]["target"] = slot
        entries[index]["targetName"] = family[slot % 3]["name"]
        members["targetName"] = entries[index]["targetName"]
    elif command == "retarget":
        slot = int(rest[1]) if len(rest) > 1 and rest[1].isdigit() else 0
        mod["target"] = slot
        members["targetName"] = (WEAPON_SLOTS + VEHICLE_SLOTS)[slot % 6]["name"]
    elif command == "prefer":
        mod["preferred"] = True
        index = int(rest[1]) if len(rest) > 1 and rest[1].isdigit() else 0
        entries = mod.get("entries", [])
        if index < len(entries) and entries[index].get("target", -1) >= 0:
            key = "%s:%s" % (entries[index].get("kind", ""), entries[index]["target"])
            state.setdefault("preferred", {})[key] = mod["id"]
    else:
        _sample.fail("python_failed", "mods.py: unknown command %r" % command)
    state["appliedTime"] = state.get("appliedTime", 0) or int(time.time())
    save(args.game, state)
    _sample.result(**members)
    return 0


if __name__ == "__main__":
    sys.exit(main())
