"""Builds one game of the sample project from its disc image, reporting stages and progress.

build.py --game ID --recompile-if-needed [ISO] [--progress json] [--opt none|lto|pgo]

The sample does not compile a real game: the last stage places the stand-in game (bin/fake_game,
or bin/fake_game.exe for a Windows launcher) where the game's executable belongs (tmo/tmo.exe or
aro.exe in the build folder), or a marker file when the stand-in is not built, and a stamp
beside it that doctor.py compares with the sources.
"""

import argparse
import json
import os
import platform
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import _sample  # noqa: E402
import aro_disc  # noqa: E402
import doctor  # noqa: E402
import recompile  # noqa: E402
import toolchain  # noqa: E402

SOURCES = ["runtime/memory.cpp", "runtime/gpu.cpp", "runtime/audio.cpp", "runtime/input.cpp",
           "runtime/saves.cpp", "runtime/main.cpp", "game/functions_%02d.cpp"]
FILES = 40


def compile_files():
    names = []
    for i in range(FILES):
        pattern = SOURCES[min(i, len(SOURCES) - 1)]
        names.append(pattern % (i - len(SOURCES) + 1) if "%" in pattern else pattern)
    return names


def main():
    parser = argparse.ArgumentParser(description="Builds the game.")
    parser.add_argument("--game", required=True)
    parser.add_argument("--recompile-if-needed", dest="iso", nargs="?", const="", default="")
    parser.add_argument("--progress", choices=["json", "text"], default="text")
    parser.add_argument("--opt", choices=["none", "lto", "pgo"], default="")
    args = parser.parse_args()
    _sample.use_json(args.progress == "json")
    _sample.begin("build.py", default_code="build_failed")
    _sample.check_game(args.game)

    game_dir = _sample.game_build_dir(args.game)
    log_path = os.path.join(game_dir, "logs", "build.log")
    os.makedirs(os.path.dirname(log_path), exist_ok=True)
    with open(log_path, "w", encoding="utf-8") as build_log:
        build_log.write("build of %s from %r\n" % (args.game, args.iso))

    #- The disc and the tools
    disc = aro_disc.identify(args.iso, args.game)
    if not disc["ok"]:
        code = "wrong_disc" if disc["code"] in ("not_iso", "wrong_disc") else disc["code"]
        _sample.fail(code, disc["message"], log_path)
    tools = toolchain.find()
    if not tools["ok"]:
        _sample.fail(tools["code"], tools["message"], log_path)
    started = time.time()

    #- Stages
    _sample.stage("deps", "Getting the libraries")
    for i, name in enumerate(["zlib", "sdl", "imgui"]):
        _sample.work()
        _sample.progress(i + 1, 3, note=name)
    stamp = doctor.build_stamp(args.game)
    if recompile.needed(args.iso, stamp) or not os.path.isfile(_sample.game_exe(args.game)):
        recompile.run(args.game)
    else:
        _sample.log("The recompiled code is up to date with this disc image")
    _sample.stage("configure", "Setting up the build")
    _sample.log("-- toolchain: %s (%s)" % (tools["toolchain"], tools["cxx"]))
    _sample.log("-- cmake: %s" % (tools["cmake"] or "downloaded"))
    _sample.log("-- optimisation: %s" % (args.opt or "default"))
    _sample.work()
    _sample.stage("compile", "Compiling")
    files = compile_files()
    compile_start = time.monotonic()
    for i, name in enumerate(files):
        _sample.work()
        _sample.log("[%d/%d] %s" % (i + 1, len(files), name))
        per = (time.monotonic() - compile_start) / (i + 1)
        _sample.progress(i + 1, len(files), eta=per * (len(files) - i - 1), note=name)
    _sample.stage("link", "Linking")
    _sample.work()

    #- The stand-in game where the executable belongs (a marker when there is none), and the
    #  stamp the doctor compares
    exe = _sample.game_exe(args.game)
    stand_in = _sample.stand_in_game()
    if stand_in:
        _sample.copy_whole(stand_in, exe)
        _sample.log("-- the game: the stand-in %s" % os.path.basename(stand_in))
    else:
        _sample.write_whole(exe, "sample build of %s (not a real executable yet)\n" % args.game)
    _sample.write_whole(os.path.join(game_dir, ".sample-build.json"), json.dumps({
        "game": args.game, "opt": args.opt, "time": int(time.time()),
        "cpu": platform.processor() or platform.machine(),
        "sources": doctor.sources_signature(), "iso": _sample.real_path(args.iso),
        "image": recompile.image_id(args.iso)}))
    _sample.result(game=args.game, exe=exe, opt=args.opt, seconds=round(time.time() - started, 2))
    _sample.log("Built %s in %s" % (_sample.GAMES[args.game]["title"], game_dir))
    return 0


if __name__ == "__main__":
    sys.exit(main())
