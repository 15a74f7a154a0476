"""Shared parts of the sample project's tool scripts: the launcher's progress protocol, the
project's folders as the launcher sees them, and the SAMPLE_* switches that let tests make any
script fail, hang, flood its output or leave a grandchild behind (see ../README.md).

Standard library only; Python 3.8 or later. The scripts run with -I, so each one puts its own
folder on sys.path before importing this module.
"""

import json
import os
import shutil
import subprocess
import sys
import time

PROJECT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
GAMES = {
    "tmo": {"title": "Tesmire Ondrel", "serial": "SLUS-29104", "boot": "SLUS_291.04"},
    "aro": {"title": "Sollara Ondrel", "serial": "SLUS-29217", "boot": "SLUS_292.17"},
}
NEED_BYTES = 3 * 1000 * 1000 * 1000

_state = {"json": os.environ.get("ARO_PROGRESS") == "json", "script": "", "errored": False}

# The scripts run with -I, which ignores PYTHONUTF8, PYTHONIOENCODING and PYTHONUNBUFFERED:
# the launcher reads UTF-8, so say so here, and every message is flushed as it is written.
for _stream in (sys.stdout, sys.stderr):
    try:
        _stream.reconfigure(encoding="utf-8", errors="replace")
    except (AttributeError, ValueError):
        pass


# ---------------------------------------------------------------------------------------------
# The protocol: "@aro " and one JSON object per line; everything else is log text.

def use_json(on=True):
    _state["json"] = _state["json"] or on


def json_mode():
    return _state["json"]


def message(obj):
    """Prints one progress message (in text mode a readable line instead)."""
    if _state["json"]:
        sys.stdout.write("@aro " + json.dumps(obj, ensure_ascii=False) + "\n")
    elif "stage" in obj:
        sys.stdout.write("==> %s\n" % (obj.get("title") or obj["stage"]))
    elif "progress" in obj:
        total = obj.get("total") or 0
        note = obj.get("note") or ""
        count = "%d/%d" % (obj["progress"], total) if total else str(obj["progress"])
        sys.stdout.write("  [%s] %s\n" % (count, note))
    elif "error" in obj:
        sys.stdout.write("error (%s): %s\n" % (obj["error"], obj.get("message", "")))
    sys.stdout.flush()


def log(text):
    sys.stdout.write(text + "\n")
    sys.stdout.flush()


def stage(stage_id, title):
    message({"stage": stage_id, "title": title})


def progress(count, total=0, eta=None, note=""):
    obj = {"progress": count, "total": total, "note": note}
    if eta is not None:
        obj["eta"] = round(eta, 1)
    message(obj)


def error(code, text, log_path=None):
    """Reports the task's failure once; the caller then exits with a non-zero code."""
    if _state["errored"]:
        return
    _state["errored"] = True
    obj = {"error": code, "message": text}
    if log_path:
        obj["log"] = str(log_path)
    message(obj)


def fail(code, text, log_path=None, exit_code=1):
    error(code, text, log_path)
    sys.exit(exit_code)


def result(**members):
    """The task's result: one message with "result" and the kind's members."""
    obj = {"result": True}
    obj.update(members)
    if _state["json"]:
        message(obj)
    else:
        log("result: " + json.dumps(obj, ensure_ascii=False))


def work(seconds_per_step=None):
    """One step of simulated work."""
    time.sleep(delay() if seconds_per_step is None else seconds_per_step)


def delay():
    try:
        return max(0.0, float(os.environ.get("SAMPLE_DELAY", "0.02")))
    except ValueError:
        return 0.02


# ---------------------------------------------------------------------------------------------
# Folders, by the launcher's own rules.

def read_text(path):
    try:
        with open(path, "rb") as f:
            return f.read().decode("utf-8", "replace")
    except OSError:
        return ""


def write_whole(path, data):
    """Writes a file whole: a temporary file beside it, flushed, then renamed over it."""
    if isinstance(data, str):
        data = data.encode("utf-8")
    folder = os.path.dirname(os.path.abspath(path))
    os.makedirs(folder, exist_ok=True)
    temp = path + ".tmp"
    with open(temp, "wb") as f:
        f.write(data)
        f.flush()
        os.fsync(f.fileno())
    os.replace(temp, path)


def build_folder():
    env = os.environ.get("ARO_BUILD_DIR", "")
    if env:
        return env
    override = read_text(os.path.join(PROJECT, ".aro-build-dir")).strip()
    if override:
        return os.path.abspath(override)
    return os.path.join(PROJECT, "build")


def game_build_dir(game_id):
    if os.environ.get("ARO_BUILD_DIR", "") or game_id == "aro":
        return build_folder()
    return os.path.join(build_folder(), game_id)


def game_exe(game_id):
    return os.path.join(game_build_dir(game_id), game_id + ".exe")


def windows_caller():
    """True when the launcher that started us is the Windows one: under Wine the scripts run
    with Linux python through the project's python.exe, which says so."""
    return os.name == "nt" or os.environ.get("ARO_SAMPLE_WINDOWS", "") == "1"


def stand_in_game():
    """The stand-in for a built game that fits the calling launcher; empty when not built."""
    name = "fake_game.exe" if windows_caller() else "fake_game"
    path = os.path.join(PROJECT, "bin", name)
    return path if os.path.isfile(path) else ""


def copy_whole(source, path):
    """Copies a file whole (with its permissions): a temporary file beside it, then renamed."""
    folder = os.path.dirname(os.path.abspath(path))
    os.makedirs(folder, exist_ok=True)
    temp = path + ".tmp"
    shutil.copyfile(source, temp)
    shutil.copymode(source, temp)
    os.replace(temp, path)


def game_command(exe, *args):
    """The command that starts a built game: under Wine a Windows game goes through wine."""
    if os.name != "nt" and windows_caller():
        return ["wine", exe] + list(args)
    return [exe] + list(args)


def data_dir(game_id):
    env = os.environ.get("ARO_DATA_DIR", "")
    if env:
        return env
    if os.name == "nt":
        base = os.environ.get("LOCALAPPDATA", "")
    else:
        base = os.environ.get("XDG_DATA_HOME", "") or os.path.join(
            os.path.expanduser("~"), ".local", "share")
    return os.path.join(base, "KavroOndrelRecomp", "ARO" if game_id == "aro" else "TMO")


def wine_unix_path(value):
    """A drive path (C:\\x) that the Windows launcher wrote, as Linux python under Wine reads
    it: through the prefix's drive links (dosdevices/c: and so on). Any other text as it is."""
    drive_path = len(value) > 2 and value[0].isalpha() and value[1] == ":" and value[2] in "\\/"
    if os.name == "nt" or not windows_caller() or not drive_path:
        return value
    prefix = os.environ.get("WINEPREFIX") or os.path.join(os.path.expanduser("~"), ".wine")
    parts = [p for p in value[3:].replace("\\", "/").split("/") if p]
    return os.path.join(prefix, "dosdevices", value[0].lower() + ":", *parts)


def real_path(value):
    """One form for a disc path, whoever wrote it: the Windows launcher's drive path (C:\\x, read
    through the prefix's drive links under Wine) and the Unix path the python shim hands over
    for the same file become the same real path. Empty stays empty."""
    return os.path.realpath(wine_unix_path(value)) if value else ""


def ini_disc(game_id):
    """The disc image named by the last iso= line of the game's aro.ini; empty when none."""
    game_dir = game_build_dir(game_id)
    value = ""
    for line in read_text(os.path.join(game_dir, "aro.ini")).split("\n"):
        if line.startswith("iso="):
            value = line[4:].strip()
    if value.startswith('"'):
        value = value[1:-1]
    value = wine_unix_path(value)
    if not value or os.path.isabs(value):
        return value
    for base in (game_dir, build_folder(), PROJECT):
        candidate = os.path.join(base, value)
        if os.path.isfile(candidate):
            return candidate
    return value


def check_game(game_id):
    if game_id not in GAMES:
        fail("python_failed", "unknown game %r (aro, tmo)" % game_id, exit_code=2)


# ---------------------------------------------------------------------------------------------
# The SAMPLE_* switches.

def _applies():
    only = os.environ.get("SAMPLE_ONLY", "")
    if not only:
        return True
    return _state["script"] in [name.strip() for name in only.split(",")]


def _switch(name):
    value = os.environ.get(name, "")
    return value if value and value != "0" and _applies() else ""


def start_grandchild():
    """Starts a Python child that outlives us unless our job or process group is ended."""
    child = subprocess.Popen([sys.executable, "-I", "-c", "import time; time.sleep(3600)"],
                             stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
    log("grandchild pid %d" % child.pid)
    return child


def flood(count, kind="lines"):
    """Prints count ordinary lines with a progress message after every 100; the other kinds
    print count 1 MiB lines (long), count MiB without a line end (endless), count progress
    messages (progress) or count stage messages (stages)."""
    stage("flood", "Printing a lot")
    out = sys.stdout
    if kind == "long":
        line = "x" * (1 << 20) + "\n"
        for _ in range(count):
            out.write(line)
    elif kind == "endless":
        block = "y" * (1 << 20)
        for _ in range(count):
            out.write(block)
        out.write("\n")
    elif kind in ("progress", "stages"):
        def message(i):
            members = {"progress": i, "total": count} if kind == "progress" else {"stage": "s%d" % i}
            return "@aro " + json.dumps(members) + "\n"
        for start in range(0, count, 1000):
            out.write("".join(message(i) for i in range(start, min(start + 1000, count))))
    else:
        for i in range(count):
            out.write("flood line %d of %d: %s\n" % (i + 1, count, "." * (i % 60)))
            if (i + 1) % 100 == 0:
                out.write("@aro " + json.dumps({"progress": i + 1, "total": count}) + "\n")
    out.flush()


def begin(script, default_code="python_failed", doctor=False):
    """Applies the switches; every script calls it first (after reading its arguments)."""
    _state["script"] = script
    if _switch("SAMPLE_GRANDCHILD"):
        start_grandchild()
    count = _switch("SAMPLE_FLOOD")
    if count:
        try:
            flood(int(count), os.environ.get("SAMPLE_FLOOD_KIND", "lines"))
        except ValueError:
            pass
    code = _switch("SAMPLE_EXIT")
    if code:
        log("%s: leaving with exit code %s as asked (SAMPLE_EXIT)" % (script, code))
        sys.exit(int(code) if code.lstrip("-").isdigit() else 1)
    if _switch("SAMPLE_HANG"):
        log("%s: hanging as asked (SAMPLE_HANG)" % script)
        while True:
            time.sleep(60)
    problem = _switch("SAMPLE_FAIL")
    if problem:
        problem = default_code if problem == "1" else problem
        if doctor:
            # The doctor has no protocol: a failure is output without a report.
            log("Traceback (most recent call last):")
            log('  File "tools/doctor.py", line 1, in <module>')
            log("RuntimeError: failing as asked (SAMPLE_FAIL=%s)" % problem)
            sys.exit(1)
        fail(problem, "%s failed as asked (SAMPLE_FAIL)" % script)
