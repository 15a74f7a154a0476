"""Identifies a disc image well enough for the sample: an ISO 9660 volume whose boot file is one
of the two supported releases. Used by doctor.py and build.py; run alone: aro_disc.py IMAGE."""

import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import _sample  # noqa: E402

SCAN_BYTES = 8 * 1024 * 1024


def identify(path, game_id=None):
    """{"ok", "code", "message", "game"}: code is ok, no_disc, disc_not_found, not_iso or
    wrong_disc."""
    if not path:
        return {"ok": False, "code": "no_disc", "message": "No disc image chosen", "game": ""}
    if not os.path.isfile(path):
        return {"ok": False, "code": "disc_not_found", "game": "",
                "message": "The disc image is not there: " + path}
    try:
        with open(path, "rb") as f:
            head = f.read(SCAN_BYTES)
    except OSError as e:
        return {"ok": False, "code": "disc_not_found", "message": str(e), "game": ""}
    if head[0x8001:0x8006] != b"CD001":
        return {"ok": False, "code": "not_iso", "game": "",
                "message": "This file is not a disc image (.iso)"}
    found = ""
    for gid, game in _sample.GAMES.items():
        if game["boot"].encode() in head:
            found = gid
    if game_id and found and found != game_id:
        return {"ok": False, "code": "wrong_disc", "game": found,
                "message": "This is the disc of " + _sample.GAMES[found]["title"]}
    return {"ok": True, "code": "ok", "game": found or (game_id or ""),
            "message": "Disc image: " + os.path.basename(path)}


if __name__ == "__main__":
    print(json.dumps(identify(sys.argv[1] if len(sys.argv) > 1 else "")))
