"""Finds the build tools on PATH: a C++ compiler, CMake and git. Used by doctor.py and build.py;
run alone it prints what it found."""

import json
import os
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import _sample  # noqa: E402

COMPILERS = [("cl", "msvc"), ("clang-cl", "msvc"), ("clang++", "clang"), ("g++", "gcc"),
             ("c++", "gcc")]


def tools_installed_marker():
    return os.path.join(_sample.build_folder(), ".sample-build-tools")


def find():
    """What is on PATH, and the compiler check as the doctor reports it."""
    found = {"cxx": None, "toolchain": "", "cmake": shutil.which("cmake"),
             "git": shutil.which("git")}
    for name, chain in COMPILERS:
        path = shutil.which(name)
        if path:
            found["cxx"], found["toolchain"] = path, chain
            break
    hidden = os.environ.get("SAMPLE_NO_COMPILER", "") not in ("", "0")
    if hidden and not os.path.isfile(tools_installed_marker()):
        found["cxx"], found["toolchain"] = None, ""
    if found["cxx"]:
        found.update(ok=True, code="ok", message="C++ compiler: " + found["cxx"])
    else:
        found.update(ok=False, code="no_vs",
                     message="No C++ compiler was found: install the build tools.")
    return found


if __name__ == "__main__":
    print(json.dumps(find(), indent=1))
