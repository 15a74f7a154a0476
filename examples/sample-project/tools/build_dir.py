"""Checks a folder for use as the build folder, and makes it the build folder (the project's
.aro-build-dir file names it).

build_dir.py check FOLDER | set FOLDER
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import _sample  # noqa: E402
import doctor  # noqa: E402


def same(a, b):
    return os.path.normcase(os.path.abspath(a)) == os.path.normcase(os.path.abspath(b))


def refusal(folder):
    """Why the folder cannot hold the build, or the empty text."""
    path = os.path.abspath(folder)
    if os.path.exists(path) and not os.path.isdir(path):
        return "That is a file, not a folder"
    tools = os.path.join(_sample.PROJECT, "tools")
    if same(path, _sample.PROJECT) or same(path, tools) or path.startswith(
            os.path.abspath(tools) + os.sep):
        return "The build can't go into the project's own folder"
    probe = path
    while not os.path.isdir(probe) and os.path.dirname(probe) != probe:
        probe = os.path.dirname(probe)
    if not os.access(probe, os.W_OK):
        return "This folder can't be written"
    return ""


def built_in(folder):
    return any(os.path.isfile(os.path.join(folder, rel)) for rel in ("aro.exe", "tmo/tmo.exe"))


def main():
    parser = argparse.ArgumentParser(description="The build folder.")
    parser.add_argument("command", choices=["check", "set"])
    parser.add_argument("folder")
    args = parser.parse_args()
    _sample.begin("build_dir.py", default_code="build_dir_refused")
    path = os.path.abspath(args.folder)
    why = refusal(path)
    free = doctor.free_bytes(path)

    if args.command == "check":
        _sample.result(path=path, ok=not why, message=why or "This folder can hold the build",
                       current=same(path, _sample.build_folder()), free_bytes=free,
                       need_bytes=_sample.NEED_BYTES, built=built_in(path))
        if why:
            _sample.fail("build_dir_refused", why)
        return 0

    if why:
        _sample.fail("build_dir_refused", why)
    if os.environ.get("ARO_BUILD_DIR", ""):
        _sample.fail("build_dir_refused", "ARO_BUILD_DIR is set, and it decides the build folder")
    previous = _sample.build_folder()
    _sample.stage("set", "Changing the build folder")
    os.makedirs(path, exist_ok=True)
    _sample.write_whole(os.path.join(_sample.PROJECT, ".aro-build-dir"), path + "\n")
    _sample.result(path=path, previous=previous, old_built=built_in(previous))
    return 0


if __name__ == "__main__":
    sys.exit(main())
