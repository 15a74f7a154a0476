"""Makes a problem report: a zip of the doctor's findings and the logs of the game's build folder.

report.py --game ID
"""

import argparse
import datetime
import json
import os
import sys
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import _sample  # noqa: E402
import doctor  # noqa: E402


def main():
    parser = argparse.ArgumentParser(description="Makes a problem report.")
    parser.add_argument("--game", required=True)
    args = parser.parse_args()
    _sample.begin("report.py")
    _sample.check_game(args.game)

    _sample.stage("collect", "Collecting the logs")
    game_dir = _sample.game_build_dir(args.game)
    logs = []
    for folder in ("logs", "run"):
        base = os.path.join(game_dir, folder)
        if os.path.isdir(base):
            logs += [os.path.join(base, n) for n in sorted(os.listdir(base)) if n.endswith(".log")]
    reports = os.path.join(_sample.build_folder(), "reports")
    os.makedirs(reports, exist_ok=True)
    stamp = datetime.datetime.now().strftime("%Y%m%d-%H%M%S")
    path = os.path.join(reports, "report-%s-%s.zip" % (args.game, stamp))
    temp = path + ".tmp"
    with zipfile.ZipFile(temp, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("doctor.json", json.dumps(doctor.report(args.game), indent=1))
        z.writestr("VERSION", _sample.read_text(os.path.join(_sample.PROJECT, "VERSION")))
        for i, log_file in enumerate(logs):
            z.write(log_file, os.path.relpath(log_file, game_dir))
            _sample.progress(i + 1, len(logs), note=os.path.basename(log_file))
    os.replace(temp, path)
    _sample.log("Report: " + path)
    _sample.result(path=path, files=len(logs) + 2)
    return 0


if __name__ == "__main__":
    sys.exit(main())
