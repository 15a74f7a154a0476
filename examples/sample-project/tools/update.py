"""Checks for a newer release and applies it. The sample has no server: SAMPLE_UPDATE=newer
makes it see release 0.0.4, and "apply" then only pretends (it changes no file).

update.py check | apply
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import _sample  # noqa: E402

LATEST = "0.0.4"
URL = "https://example.invalid/kavro-ondrel/releases"


def main():
    parser = argparse.ArgumentParser(description="Release updates.")
    parser.add_argument("command", choices=["check", "apply"])
    args = parser.parse_args()
    _sample.begin("update.py", default_code="network")
    current = _sample.read_text(os.path.join(_sample.PROJECT, "VERSION")).strip()
    newer = os.environ.get("SAMPLE_UPDATE", "") == "newer"
    if os.path.isdir(os.path.join(_sample.PROJECT, ".git")):
        _sample.fail("git_checkout", "This folder is a git checkout: update it with git pull.")

    if args.command == "check":
        _sample.stage("check", "Asking for the latest release")
        _sample.work()
        _sample.result(newer=newer, latest=LATEST if newer else current, current=current,
                       url=URL, message="" if newer else "You have the latest release (%s)."
                       % current)
        return 0
    if not newer:
        _sample.result(restart=False, version=current, message="Nothing to update.")
        return 0
    _sample.stage("download", "Downloading " + LATEST)
    for i in range(10):
        _sample.work()
        _sample.progress(i + 1, 10, note="%d MB" % (i + 1))
    _sample.stage("replace", "Replacing the files")
    _sample.log("(the sample replaces nothing)")
    _sample.result(restart=True, version=LATEST)
    return 0


if __name__ == "__main__":
    sys.exit(main())
