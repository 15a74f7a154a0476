"""Checks this PC and the project for one game and says what the next set-up step is.

doctor.py --json --game ID   one JSON report on the last line (what the launcher reads)
doctor.py --game ID          the same findings as text; exit code 0 when the tools are usable
"""

import argparse
import hashlib
import json
import os
import platform
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import _sample  # noqa: E402
import aro_disc  # noqa: E402
import toolchain  # noqa: E402

GB = 1000 * 1000 * 1000


def sources_signature():
    """What a build is made from: the release's version and the files under src."""
    digest = hashlib.sha1(_sample.read_text(os.path.join(_sample.PROJECT, "VERSION")).encode())
    src = os.path.join(_sample.PROJECT, "src")
    for folder, dirs, files in os.walk(src):
        dirs.sort()
        for name in sorted(files):
            path = os.path.join(folder, name)
            try:
                st = os.stat(path)
            except OSError:
                continue
            rel = os.path.relpath(path, src).replace(os.sep, "/")
            digest.update(("%s:%d:%d;" % (rel, st.st_size, st.st_mtime_ns)).encode())
    return digest.hexdigest()


def build_stamp(game_id):
    try:
        with open(os.path.join(_sample.game_build_dir(game_id), ".sample-build.json"), "rb") as f:
            stamp = json.loads(f.read().decode("utf-8"))
        return stamp if isinstance(stamp, dict) else {}
    except (OSError, ValueError):
        return {}


def free_bytes(folder):
    """Free space of the drive the folder is (or will be) on."""
    probe = os.path.abspath(folder)
    while not os.path.isdir(probe) and os.path.dirname(probe) != probe:
        probe = os.path.dirname(probe)
    try:
        return shutil.disk_usage(probe).free
    except OSError:
        return 0


def memory_bytes():
    try:
        if os.name == "nt":
            import ctypes

            class Status(ctypes.Structure):
                _fields_ = [("length", ctypes.c_ulong), ("load", ctypes.c_ulong),
                            ("total", ctypes.c_ulonglong), ("avail", ctypes.c_ulonglong),
                            ("pagetotal", ctypes.c_ulonglong), ("pageavail", ctypes.c_ulonglong),
                            ("virttotal", ctypes.c_ulonglong), ("virtavail", ctypes.c_ulonglong),
                            ("extavail", ctypes.c_ulonglong)]
            status = Status()
            status.length = ctypes.sizeof(Status)
            ctypes.windll.kernel32.GlobalMemoryStatusEx(ctypes.byref(status))
            return int(status.total)
        return os.sysconf("SC_PAGE_SIZE") * os.sysconf("SC_PHYS_PAGES")
    except (OSError, ValueError, AttributeError):
        return 0


def cpu_check():
    if os.environ.get("SAMPLE_OLD_CPU", "") not in ("", "0"):
        return {"ok": False, "message": "This processor has no SSE4.2 (SAMPLE_OLD_CPU)"}
    flags = _sample.read_text("/proc/cpuinfo") if os.path.exists("/proc/cpuinfo") else ""
    if flags and "sse4_2" not in flags:
        return {"ok": False, "message": "This processor has no SSE4.2"}
    return {"ok": True, "message": (platform.processor() or platform.machine() or "processor")
            + ": new enough"}


def report(game_id):
    game = _sample.GAMES[game_id]
    build_dir = _sample.build_folder()
    game_dir = _sample.game_build_dir(game_id)

    #- Disc, tools, build
    disc_path = _sample.ini_disc(game_id)
    disc = aro_disc.identify(disc_path, game_id)
    disc["path"] = disc_path
    tools = toolchain.find()
    compiler = {k: tools[k] for k in ("ok", "code", "message", "toolchain")}
    downloads_missing = os.environ.get("SAMPLE_NO_DOWNLOADS", "") not in ("", "0")
    bundled = os.path.isdir(os.path.join(_sample.PROJECT, "deps"))
    downloads = {"ok": not downloads_missing, "bundled": bundled,
                 "message": "The libraries are missing (SAMPLE_NO_DOWNLOADS)" if downloads_missing
                 else ("The libraries came with the release" if bundled
                       else "The sample needs no downloads")}
    stamp = build_stamp(game_id)
    built = os.path.isfile(_sample.game_exe(game_id))
    reasons = []
    if not built:
        reasons.append("Not built yet")
    elif stamp.get("sources") != sources_signature():
        reasons.append("The sources changed since the last build")
    elif disc["ok"] and stamp.get("iso") and \
            _sample.real_path(stamp["iso"]) != _sample.real_path(disc_path):
        reasons.append("Another disc image was chosen since the last build")
    build = {"built": built, "current": built and not reasons, "reasons": reasons,
             "exe": _sample.game_exe(game_id)}
    if built:
        build["info"] = {"opt": stamp.get("opt", ""), "time": stamp.get("time", 0),
                         "cpu": stamp.get("cpu", "")}

    #- The machine
    memory = memory_bytes()
    free = free_bytes(build_dir)
    warnings = []
    if free < _sample.NEED_BYTES:
        warnings.append({"message": "Only %.1f GB free on the build folder's drive; a build needs "
                                    "about 3 GB" % (free / GB)})
    if len(os.path.abspath(game_dir)) > 120:
        warnings.append({"message": "The build folder's path is long: move it somewhere short"})
    if "onedrive" in os.path.abspath(build_dir).lower():
        warnings.append({"message": "The build folder is in OneDrive: syncing slows the build"})
    python_dir = os.path.join(_sample.PROJECT, "python")
    exe = os.path.abspath(sys.executable)

    if not disc["ok"]:
        next_step = "disc"
    elif not compiler["ok"] or not downloads["ok"]:
        next_step = "tools"
    elif not build["current"]:
        next_step = "build"
    else:
        next_step = "play"
    return {
        "next": next_step,
        "game": {"id": game_id, "title": game["title"], "serial": game["serial"]},
        "disc": disc,
        "build": build,
        "compiler": compiler,
        "downloads": downloads,
        "tools": {"cxx": tools["cxx"], "cmake": tools["cmake"], "git": tools["git"]},
        "cpu": cpu_check(),
        "memory": {"ok": memory == 0 or memory >= 4 * GB, "bytes": memory,
                   "message": "%.1f GB of memory" % (memory / GB) if memory
                   else "The memory size is unknown"},
        "python": {"version": platform.python_version(), "executable": exe,
                   "bundled": exe.startswith(os.path.abspath(python_dir) + os.sep)},
        "folder": {"path": game_dir, "warnings": warnings, "free_bytes": free,
                   "need_bytes": _sample.NEED_BYTES},
    }


def print_text(rep):
    print("%s (%s)" % (rep["game"]["title"], rep["game"]["id"]))
    print("  disc:      " + rep["disc"]["message"])
    print("  compiler:  " + rep["compiler"]["message"])
    print("  cmake:     " + (rep["tools"]["cmake"] or "not found (the build downloads it)"))
    print("  git:       " + (rep["tools"]["git"] or "not found"))
    print("  downloads: " + rep["downloads"]["message"])
    print("  python:    " + rep["python"]["version"])
    print("  free:      %.1f GB in %s" % (rep["folder"]["free_bytes"] / GB, rep["folder"]["path"]))
    for w in rep["folder"]["warnings"]:
        print("  warning:   " + w["message"])
    built = rep["build"]
    print("  build:     " + ("current" if built["current"] else "; ".join(built["reasons"])))
    print("next step: " + rep["next"])


def main():
    parser = argparse.ArgumentParser(description="Checks the PC and the project.")
    parser.add_argument("--json", action="store_true", help="print one JSON report")
    parser.add_argument("--game", default="tmo")
    args = parser.parse_args()
    _sample.begin("doctor.py", doctor=True)
    if args.game not in _sample.GAMES:
        print("doctor.py: unknown game %r (aro, tmo)" % args.game, file=sys.stderr)
        return 2
    rep = report(args.game)
    if args.json:
        print(json.dumps(rep, ensure_ascii=False))
        return 0
    print_text(rep)
    return 0 if rep["compiler"]["ok"] and rep["downloads"]["ok"] else 1


if __name__ == "__main__":
    sys.exit(main())
