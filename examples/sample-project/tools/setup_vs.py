"""Installs the build tools. The sample only pretends: it reports a download and an install
with progress and leaves a marker in the build folder that toolchain.py honours.

setup_vs.py install
"""

import argparse
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import _sample  # noqa: E402
import toolchain  # noqa: E402


def main():
    parser = argparse.ArgumentParser(description="Installs the build tools.")
    parser.add_argument("command", choices=["install"])
    parser.parse_args()
    _sample.begin("setup_vs.py", default_code="install_failed")

    _sample.stage("download", "Downloading the installer")
    total = 20
    started = time.monotonic()
    for i in range(total):
        _sample.work()
        per = (time.monotonic() - started) / (i + 1)
        _sample.progress(i + 1, total, eta=per * (total - i - 1), note="%d MB" % ((i + 1) * 6))
    _sample.stage("install", "Installing Desktop development with C++")
    for i, part in enumerate(["MSVC", "Windows SDK", "C++ Clang tools", "CMake tools"]):
        _sample.work()
        _sample.log("installing " + part)
        _sample.progress(i + 1, 4, note=part)
    _sample.write_whole(toolchain.tools_installed_marker(), "installed %d\n" % int(time.time()))
    _sample.result(installed=True, reboot=False, compiler=toolchain.find()["message"])
    return 0


if __name__ == "__main__":
    sys.exit(main())
