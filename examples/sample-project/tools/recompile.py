"""The recompiler stage of the sample build: it pretends to translate the game's code from the
disc image, with progress, and records which image it used. Used by build.py."""

import hashlib
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import _sample  # noqa: E402

FUNCTIONS = 24


def image_id(iso):
    """A cheap identity of the image: its size, time and first megabyte."""
    try:
        st = os.stat(iso)
        with open(iso, "rb") as f:
            head = f.read(1 << 20)
    except OSError:
        return ""
    return hashlib.sha1(b"%d:%d:" % (st.st_size, st.st_mtime_ns) + head).hexdigest()


def needed(iso, stamp):
    return stamp.get("image") != image_id(iso)


def run(game_id):
    _sample.stage("recompile", "Recompiling the game from your disc")
    started = time.monotonic()
    for i in range(FUNCTIONS):
        _sample.work()
        done = i + 1
        per = (time.monotonic() - started) / done
        _sample.progress(done, FUNCTIONS, eta=per * (FUNCTIONS - done),
                         note="%s: block %d" % (_sample.GAMES[game_id]["boot"], done))
