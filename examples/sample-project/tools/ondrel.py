"""Runs both cities as one game (the combined mode): checks the two images and the two builds,
then starts both built games (the stand-in games of the sample), each with its own disc image
in its own build folder, waits for both and exits with the first non-zero exit code that one of
them ends with. A close request (SIGTERM) reaches the games themselves; the runner waits on.
When the builds are only marker files it "plays" for SAMPLE_PLAY_SECONDS (default 2).

ondrel.py --tmo-iso IMAGE --aro-iso IMAGE [--oneproc]
Exit codes as the game's: 0 normal end, 2 no disc image, 3 image unreadable, 4 wrong disc.
"""

import argparse
import os
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import _sample  # noqa: E402
import aro_disc  # noqa: E402


def main():
    parser = argparse.ArgumentParser(description="Both cities in one game.")
    parser.add_argument("--tmo-iso", default="")
    parser.add_argument("--aro-iso", default="")
    parser.add_argument("--oneproc", action="store_true")
    args = parser.parse_args()
    _sample.begin("ondrel.py")
    for game_id, image in (("tmo", args.tmo_iso), ("aro", args.aro_iso)):
        check = aro_disc.identify(image, game_id)
        if not check["ok"]:
            _sample.log("%s: %s" % (game_id, check["message"]))
            return {"no_disc": 2, "disc_not_found": 2, "not_iso": 3}.get(check["code"], 4)
        if not os.path.isfile(_sample.game_exe(game_id)):
            _sample.log("%s isn't built: %s" % (game_id, _sample.game_exe(game_id)))
            return 5
    _sample.log("Kavro Ondrel: both cities (%s), hero %s, save sync %s, mission border %s" % (
        "one program" if args.oneproc else "two programs", os.environ.get("ONDREL_HERO", "pell"),
        os.environ.get("ONDREL_SAVE_SYNC", "1"), os.environ.get("ONDREL_DW_MISSION_BORDER", "")))
    if any(is_marker(_sample.game_exe(game_id)) for game_id in ("tmo", "aro")):
        try:
            seconds = float(os.environ.get("SAMPLE_PLAY_SECONDS", "2"))
        except ValueError:
            seconds = 2.0
        time.sleep(max(0.0, seconds))
        _sample.log("Kavro Ondrel: the game ended")
        return 0
    return run_both({"tmo": args.tmo_iso, "aro": args.aro_iso})


def is_marker(exe):
    with open(exe, "rb") as f:
        return f.read(16).startswith(b"sample build of")


def run_both(images):
    """Both games at once; the first non-zero exit code in the order they end, else 0."""
    if hasattr(signal, "SIGTERM"):
        signal.signal(signal.SIGTERM, lambda *_: None)
    games = {}
    for game_id, image in images.items():
        exe = _sample.game_exe(game_id)
        games[game_id] = subprocess.Popen(_sample.game_command(exe, image),
                                          cwd=os.path.dirname(exe), stdin=subprocess.DEVNULL)
        _sample.log("Kavro Ondrel: %s started (pid %d)" % (game_id, games[game_id].pid))
    code = 0
    while games:
        for game_id, game in list(games.items()):
            ended = game.poll()
            if ended is None:
                continue
            _sample.log("Kavro Ondrel: %s ended with code %d" % (game_id, ended))
            del games[game_id]
            if ended != 0 and code == 0:
                code = ended
        time.sleep(0.02)
    _sample.log("Kavro Ondrel: the game ended (code %d)" % code)
    return code
    _sample.log("Kavro Ondrel: the game ended")
    return 0


if __name__ == "__main__":
    sys.exit(main())
