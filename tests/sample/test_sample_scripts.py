"""The sample project's tool scripts speak the launcher's protocol: progress lines are
"@aro " and one JSON object, each task ends with a result that holds the members the launcher
reads, the doctor's last "{" line is its report, and the SAMPLE_* switches work.

Run by ctest as: python3 -m unittest test_sample_scripts (KOL_SAMPLE_PROJECT names the project).
Each test works on a fresh copy of the project, so nothing is written into the source tree.
"""

import json
import os
import platform
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

SAMPLE = os.environ.get("KOL_SAMPLE_PROJECT") or os.path.join(
    os.path.dirname(os.path.abspath(__file__)), "..", "..", "examples", "sample-project")

PROBLEM_CODES = {
    "no_vs", "no_cpp_tools", "no_clang", "old_clang", "no_cmake", "vcvars_failed", "no_disc",
    "disc_not_found", "wrong_disc", "download_failed", "configure_failed", "disk_full",
    "path_too_long", "file_locked", "out_of_memory", "file_dates", "build_failed",
    "recompiler_failed", "cpu_unsupported", "illegal_instruction", "missing_dll",
    "elevation_denied", "install_failed", "reboot_needed", "python_failed", "git_checkout",
    "build_dir_refused", "network", "update_incomplete"}


def make_iso(path, boot="SLUS_291.04"):
    """A tiny image with the ISO 9660 signature and a boot line."""
    data = bytearray(0x9000)
    data[0x8001:0x8006] = b"CD001"
    line = ("BOOT2 = cdrom0:\\%s;1\r\n" % boot).encode()
    data[0x8800:0x8800 + len(line)] = line
    with open(path, "wb") as f:
        f.write(bytes(data))
    return path


def alive(pid):
    """True while the process exists and is not a zombie waiting for its parent."""
    try:
        os.kill(pid, 0)
    except OSError:
        return False
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().rsplit(")", 1)[1].split()[0] != "Z"
    except (OSError, IndexError):
        return True


class Run:
    def __init__(self, code, output):
        self.code = code
        self.lines = output.split("\n")
        if self.lines and self.lines[-1] == "":
            self.lines.pop()
        self.messages = []
        for line in self.lines:
            if line.startswith("@aro "):
                self.messages.append(json.loads(line[5:]))

    def results(self):
        return [m for m in self.messages if "result" in m]

    def result(self):
        found = self.results()
        assert len(found) == 1, "one result message, not %d:\n%s" % (len(found), self.text())
        return found[0]

    def errors(self):
        return [m for m in self.messages if "error" in m]

    def stages(self):
        return [m["stage"] for m in self.messages if "stage" in m]

    def text(self):
        return "\n".join(self.lines)


class SampleCase(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="kol-sample-")
        self.project = os.path.join(self.root, "project")
        shutil.copytree(os.path.join(SAMPLE, "tools"), os.path.join(self.project, "tools"),
                        ignore=shutil.ignore_patterns("__pycache__"))
        shutil.copy(os.path.join(SAMPLE, "VERSION"), self.project)
        self.build = os.path.join(self.project, "build")
        self.env = {k: v for k, v in os.environ.items()
                    if not k.startswith("SAMPLE_") and k not in ("ARO_BUILD_DIR", "ARO_PROGRESS")}
        self.env.update(ARO_DATA_DIR=os.path.join(self.root, "data"), SAMPLE_DELAY="0",
                        PYTHONUTF8="1", PYTHONIOENCODING="utf-8", PYTHONUNBUFFERED="1")
        self.pids = []

    def tearDown(self):
        for pid in self.pids:
            try:
                os.kill(pid, signal.SIGKILL)
            except OSError:
                pass
        shutil.rmtree(self.root, ignore_errors=True)

    def command(self, script, args):
        return [sys.executable, "-I", os.path.join(self.project, "tools", script)] + list(args)

    def run_script(self, script, *args, task=True, env=None, timeout=60):
        """Runs a script as the launcher does: a task gets ARO_PROGRESS=json."""
        full = dict(self.env, **(env or {}))
        if task:
            full["ARO_PROGRESS"] = "json"
        done = subprocess.run(self.command(script, args), cwd=self.project, env=full,
                              stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                              stderr=subprocess.STDOUT, timeout=timeout)
        run = Run(done.returncode, done.stdout.decode("utf-8"))
        for m in run.messages:
            self.assertIsInstance(m, dict, "every message is a JSON object")
        for line in run.lines:
            self.assertEqual(line.find("@aro "), 0 if line.startswith("@aro ") else -1, line)
        return run

    def doctor(self, game="tmo", env=None):
        run = self.run_script("doctor.py", "--json", "--game", game, task=False, env=env)
        reports = [line for line in run.lines if line.startswith("{")]
        self.assertTrue(reports, run.text())
        return json.loads(reports[-1])

    def choose_disc(self, game="tmo"):
        boot = "SLUS_291.04" if game == "tmo" else "SLUS_292.17"
        iso = make_iso(os.path.join(self.root, game + ".iso"), boot)
        game_dir = self.build if game == "aro" else os.path.join(self.build, game)
        os.makedirs(game_dir, exist_ok=True)
        with open(os.path.join(game_dir, "aro.ini"), "w") as f:
            f.write("iso=%s\n" % iso)
        return iso


class DoctorTest(SampleCase):
    def test_report_has_the_members_the_launcher_reads(self):
        for game in ("tmo", "aro"):
            rep = self.doctor(game)
            self.assertEqual(rep["game"]["id"], game)
            self.assertIn(rep["next"], ("disc", "tools", "build", "play"))
            for key in ("compiler", "downloads", "cpu", "memory"):
                self.assertIsInstance(rep[key]["ok"], bool, key)
                self.assertIsInstance(rep[key]["message"], str, key)
            self.assertIsInstance(rep["compiler"]["code"], str)
            self.assertIsInstance(rep["compiler"]["toolchain"], str)
            self.assertIsInstance(rep["downloads"]["bundled"], bool)
            self.assertIsInstance(rep["build"]["built"], bool)
            self.assertIsInstance(rep["build"]["current"], bool)
            self.assertIsInstance(rep["build"]["reasons"], list)
            self.assertEqual(rep["python"]["version"], platform.python_version())
            self.assertIsInstance(rep["python"]["bundled"], bool)
            self.assertGreater(rep["folder"]["free_bytes"], 0)
            self.assertGreater(rep["folder"]["need_bytes"], 0)
            self.assertIsInstance(rep["folder"]["warnings"], list)
            self.assertEqual(rep["tools"]["cmake"], shutil.which("cmake"))
            self.assertEqual(rep["tools"]["git"], shutil.which("git"))
            self.assertEqual(rep["compiler"]["ok"], rep["tools"]["cxx"] is not None)

    def test_next_step_follows_disc_tools_and_build(self):
        self.assertEqual(self.doctor()["next"], "disc")
        iso = self.choose_disc()
        if not self.doctor()["compiler"]["ok"]:
            self.skipTest("no C++ compiler on PATH")
        self.assertEqual(self.doctor()["next"], "build")
        no_compiler = {"SAMPLE_NO_COMPILER": "1"}
        rep = self.doctor(env=no_compiler)
        self.assertEqual((rep["next"], rep["compiler"]["ok"], rep["compiler"]["code"]),
                         ("tools", False, "no_vs"))
        self.run_script("setup_vs.py", "install", env=no_compiler).result()
        self.assertEqual(self.doctor(env=no_compiler)["next"], "build")

        build = self.run_script("build.py", "--game", "tmo", "--recompile-if-needed", iso,
                                "--progress", "json", "--opt", "lto")
        self.assertEqual(build.code, 0, build.text())
        rep = self.doctor()
        self.assertEqual(rep["next"], "play")
        self.assertEqual((rep["build"]["built"], rep["build"]["current"]), (True, True))
        self.assertEqual(rep["build"]["info"]["opt"], "lto")
        self.assertIsInstance(rep["build"]["info"]["time"], int)
        self.assertEqual(self.doctor("aro")["build"]["built"], False, "the other game")

        with open(os.path.join(self.project, "VERSION"), "a") as f:
            f.write("changed\n")
        rep = self.doctor()
        self.assertEqual((rep["next"], rep["build"]["current"]), ("build", False))
        self.assertTrue(rep["build"]["reasons"][0])

    def test_windows_launchers_drive_path_under_wine(self):
        # The Windows launcher writes the disc as a drive path; under Wine the Linux python
        # finds it through the prefix's drive links.
        iso = self.choose_disc()
        prefix = os.path.join(self.root, "prefix")
        os.makedirs(os.path.join(prefix, "dosdevices"))
        os.symlink("/", os.path.join(prefix, "dosdevices", "z:"))
        with open(os.path.join(self.build, "tmo", "aro.ini"), "w") as f:
            f.write("iso=Z:%s\n" % iso.replace("/", "\\"))
        wine = {"ARO_SAMPLE_WINDOWS": "1", "WINEPREFIX": prefix}
        self.assertTrue(self.doctor(env=wine)["disc"]["ok"])
        self.assertEqual(self.doctor()["disc"]["code"], "disc_not_found", "not under Wine")
        if not self.doctor(env=wine)["compiler"]["ok"]:
            self.skipTest("no C++ compiler on PATH")

        # The build gets the disc as the python shim hands it over (the Unix path); right after
        # it the doctor, which reads the drive path, finds the build current.
        build = self.run_script("build.py", "--game", "tmo", "--recompile-if-needed", iso,
                                "--progress", "json", env=wine)
        self.assertEqual(build.code, 0, build.text())
        rep = self.doctor(env=wine)
        self.assertEqual((rep["next"], rep["build"]["current"], rep["build"]["reasons"]),
                         ("play", True, []))

        other = make_iso(os.path.join(self.root, "other.iso"))
        with open(os.path.join(self.build, "tmo", "aro.ini"), "w") as f:
            f.write("iso=Z:%s\n" % other.replace("/", "\\"))
        rep = self.doctor(env=wine)
        self.assertEqual((rep["build"]["current"], rep["build"]["reasons"]),
                         (False, ["Another disc image was chosen since the last build"]))

    def test_text_mode_and_failure(self):
        run = self.run_script("doctor.py", "--game", "aro", task=False)
        self.assertFalse(run.messages)
        self.assertIn("next step: disc", run.text())
        failed = self.run_script("doctor.py", "--json", "--game", "tmo", task=False,
                                 env={"SAMPLE_FAIL": "1"})
        self.assertEqual(failed.code, 1)
        self.assertFalse([line for line in failed.lines if line.startswith("{")])


class BuildTest(SampleCase):
    def setUp(self):
        super().setUp()
        if shutil.which("c++") is None and shutil.which("g++") is None and \
                shutil.which("clang++") is None:
            self.skipTest("no C++ compiler on PATH")

    def test_stages_progress_and_result(self):
        iso = self.choose_disc("aro")
        run = self.run_script("build.py", "--game", "aro", "--recompile-if-needed", iso,
                              "--progress", "json")
        self.assertEqual(run.code, 0, run.text())
        self.assertEqual(run.stages(), ["deps", "recompile", "configure", "compile", "link"])
        for m in run.messages:
            if "stage" in m:
                self.assertTrue(m["title"])
        compile_progress = [m for m in run.messages if "progress" in m and "eta" in m]
        self.assertTrue(compile_progress)
        for m in compile_progress:
            self.assertGreater(m["total"], 0)
            self.assertLessEqual(m["progress"], m["total"])
            self.assertGreaterEqual(m["eta"], 0)
            self.assertTrue(m["note"])
        result = run.result()
        self.assertEqual(result["game"], "aro")
        self.assertEqual(os.path.abspath(result["exe"]), os.path.join(self.build, "aro.exe"))
        self.assertTrue(os.path.isfile(os.path.join(self.build, "aro.exe")))
        self.assertFalse(run.errors())

        again = self.run_script("build.py", "--game", "aro", "--recompile-if-needed", iso,
                                "--progress", "json")
        self.assertNotIn("recompile", again.stages(), "the same image is not recompiled")

    def test_arguments_without_protocol(self):
        iso = self.choose_disc()
        run = self.run_script("build.py", "--game", "tmo", "--recompile-if-needed", iso,
                              task=False)
        self.assertEqual(run.code, 0, run.text())
        self.assertFalse(run.messages, "text mode prints no messages")
        self.assertTrue(os.path.isfile(os.path.join(self.build, "tmo", "tmo.exe")))
        # With ARO_PROGRESS alone (no --progress) the protocol is on too.
        self.assertEqual(len(self.run_script("build.py", "--game", "tmo",
                                             "--recompile-if-needed", iso).results()), 1)

    def test_disc_problems_are_reported(self):
        text = os.path.join(self.root, "notes.txt")
        with open(text, "w") as f:
            f.write("not an image\n")
        for args, code in ((["--recompile-if-needed"], "no_disc"),
                           (["--recompile-if-needed", os.path.join(self.root, "gone.iso")],
                            "disc_not_found"),
                           (["--recompile-if-needed", text], "wrong_disc"),
                           (["--recompile-if-needed", make_iso(
                               os.path.join(self.root, "aro.iso"), "SLUS_292.17")],
                            "wrong_disc")):
            run = self.run_script("build.py", "--game", "tmo", *args, "--progress", "json")
            self.assertEqual(run.code, 1, args)
            self.assertEqual([e["error"] for e in run.errors()], [code], args)
            self.assertTrue(os.path.isfile(run.errors()[0]["log"]))
            self.assertFalse(run.results())


class TaskResultTest(SampleCase):
    """Each task kind's result holds what the launcher's completion reads."""

    def test_backups(self):
        saves = os.path.join(self.root, "data", "saves")
        os.makedirs(saves)
        with open(os.path.join(saves, "slot2.sav"), "w") as f:
            f.write("Harbour district\n")
        created = self.run_script("backup.py", "--game", "tmo", "create").result()
        self.assertTrue(os.path.isfile(created["path"]))
        listing = self.run_script("backup.py", "--game", "tmo", "list").result()
        self.assertEqual([(s["slot"], s["name"]) for s in listing["saves"]],
                         [(2, "Harbour district")])
        for key in ("time", "shot", "shot_time"):
            self.assertIn(key, listing["saves"][0])
        self.assertEqual(len(listing["backups"]), 1)
        name = listing["backups"][0]["name"]
        self.assertEqual(listing["backups"][0]["saves"], "1 saved game")
        os.remove(os.path.join(saves, "slot2.sav"))
        restored = self.run_script("backup.py", "--game", "tmo", "restore", name)
        self.assertEqual(restored.code, 0, restored.text())
        self.assertTrue(os.path.isfile(os.path.join(saves, "slot2.sav")))
        missing = self.run_script("backup.py", "--game", "tmo", "restore", "../nothing")
        self.assertEqual((missing.code, len(missing.errors())), (1, 1))

    def test_mods(self):
        listing = self.run_script("mods.py", "--game", "aro", "list").result()
        for key in ("game", "loader", "folder", "mods", "enabled", "weaponSlots",
                    "vehicleSlots", "slots", "conflicts", "applied", "appliedTime"):
            self.assertIn(key, listing)
        mod_file = os.path.join(self.root, "shiny car.zip")
        with open(mod_file, "wb") as f:
            f.write(b"PK")
        imported = self.run_script("mods.py", "--game", "aro", "import", mod_file).result()
        self.assertEqual((imported["command"], imported["storage"], imported["mod"]["name"]),
                         ("import", "copy", "shiny car"))
        mod_id = self.run_script("mods.py", "--game", "aro", "list").result()["mods"][0]["id"]
        retarget = self.run_script("mods.py", "--game", "aro", "retarget", mod_id, "1").result()
        self.assertEqual(retarget["targetName"], "Shotgun")
        removed = self.run_script("mods.py", "--game", "aro", "remove", mod_id).result()
        self.assertEqual((removed["command"], removed["name"]), ("remove", "shiny car"))

    def test_packs(self):
        aro = make_iso(os.path.join(self.root, "aro.iso"), "SLUS_292.17")
        first = self.run_script("ondrel_auto.py", "--for", "tmo", "--aro-iso", aro).result()
        self.assertEqual([p["title"] for p in first["built"]],
                         ["the swim animations", "the Sollara cars"])
        self.assertEqual((first["current"], first["failed"]), ([], []))
        second = self.run_script("ondrel_auto.py", "--for", "ondrel", "--aro-iso", aro,
                                 "--tmo-iso", os.path.join(self.root, "gone.iso")).result()
        self.assertEqual(len(second["current"]), 2)
        self.assertEqual(second["failed"][0]["title"], "the Tesmire radio")
        self.assertTrue(second["failed"][0]["message"])
        swim = self.run_script("ondrel_auto.py", "--for", "tmo", "--only", "swim", "--force",
                               "--aro-iso", aro).result()
        self.assertEqual([p["title"] for p in swim["built"]], ["the swim animations"])

    def test_report_update_folder_and_drives(self):
        report = self.run_script("report.py", "--game", "tmo").result()
        self.assertTrue(os.path.isfile(report["path"]))

        check = self.run_script("update.py", "check").result()
        self.assertEqual((check["newer"], check["message"] != ""), (False, True))
        newer = {"SAMPLE_UPDATE": "newer"}
        check = self.run_script("update.py", "check", env=newer).result()
        self.assertEqual((check["newer"], check["latest"]), (True, "0.0.4"))
        self.assertTrue(check["url"].startswith("https://"))
        applied = self.run_script("update.py", "apply", env=newer).result()
        self.assertEqual((applied["restart"], applied["version"]), (True, "0.0.4"))

        target = os.path.join(self.root, "elsewhere")
        check = self.run_script("build_dir.py", "check", target).result()
        self.assertEqual((check["path"], check["current"]), (target, False))
        self.assertGreater(check["free_bytes"], 0)
        refused = self.run_script("build_dir.py", "check", os.path.join(self.project, "tools"))
        self.assertEqual(refused.code, 1)
        self.assertEqual(refused.errors()[0]["error"], "build_dir_refused")
        self.assertIn("path", refused.result(), "a refused check still has its path")
        moved = self.run_script("build_dir.py", "set", target).result()
        self.assertEqual((moved["path"], moved["previous"], moved["old_built"]),
                         (target, self.build, False))
        with open(os.path.join(self.project, ".aro-build-dir")) as f:
            self.assertEqual(f.read().strip(), target)
        self.assertEqual(self.doctor()["folder"]["path"], os.path.join(target, "tmo"))

        self.assertEqual(self.run_script("rip_disc.py", "list").result()["drives"], [])
        fake = {"SAMPLE_DRIVES": "2"}
        drives = self.run_script("rip_disc.py", "list", env=fake).result()["drives"]
        self.assertEqual([(d["drive"], d["ok"]) for d in drives], [("D:", True), ("E:", False)])
        for d in drives:
            self.assertIn("message", d)
            self.assertIn("boot", d)
        iso = os.path.join(self.root, "copy", "disc.iso")
        ripped = self.run_script("rip_disc.py", "rip", "D:", iso, env=fake).result()
        self.assertEqual(ripped["iso"], iso)
        self.assertTrue(os.path.isfile(iso))


class SwitchTest(SampleCase):
    TASKS = [("build.py", ["--game", "tmo", "--recompile-if-needed", "x.iso", "--progress",
                           "json"]),
             ("setup_vs.py", ["install"]), ("backup.py", ["--game", "tmo", "list"]),
             ("mods.py", ["--game", "tmo", "list"]), ("report.py", ["--game", "tmo"]),
             ("update.py", ["check"]), ("build_dir.py", ["check", "."]),
             ("rip_disc.py", ["list"]), ("ondrel_auto.py", ["--for", "tmo"])]

    def test_fail_reports_one_known_problem(self):
        for script, args in self.TASKS:
            run = self.run_script(script, *args, env={"SAMPLE_FAIL": "1"})
            self.assertEqual(run.code, 1, script)
            errors = run.errors()
            self.assertEqual(len(errors), 1, script)
            self.assertIn(errors[0]["error"], PROBLEM_CODES, script)
            self.assertTrue(errors[0]["message"], script)
            self.assertFalse(run.results(), script)
        run = self.run_script("update.py", "check", env={"SAMPLE_FAIL": "disk_full"})
        self.assertEqual(run.errors()[0]["error"], "disk_full")

    def test_only_and_exit(self):
        only = {"SAMPLE_FAIL": "1", "SAMPLE_ONLY": "build.py, doctor.py"}
        self.assertEqual(self.run_script("update.py", "check", env=only).code, 0)
        self.assertEqual(self.run_script("setup_vs.py", "install", env=only).code, 0)
        self.assertEqual(self.run_script("build_dir.py", "check", ".", env=dict(
            only, SAMPLE_ONLY="build_dir.py")).code, 1)
        run = self.run_script("report.py", "--game", "tmo", env={"SAMPLE_EXIT": "3"})
        self.assertEqual((run.code, run.errors(), run.results()), (3, [], []))

    def test_flood_interleaves_progress(self):
        run = self.run_script("update.py", "check", env={"SAMPLE_FLOOD": "2500"})
        self.assertEqual(run.code, 0)
        ordinary = [line for line in run.lines if line.startswith("flood line")]
        self.assertEqual(len(ordinary), 2500)
        counts = [m["progress"] for m in run.messages if "progress" in m]
        self.assertEqual(counts, list(range(100, 2501, 100)))
        first = run.lines.index("@aro " + json.dumps({"progress": 100, "total": 2500}))
        self.assertTrue(run.lines[first - 1].startswith("flood line 100 "))
        self.assertEqual(len(run.results()), 1, "the task still ends with its result")

    def test_hang_and_grandchild(self):
        env = dict(self.env, ARO_PROGRESS="json", SAMPLE_HANG="1", SAMPLE_GRANDCHILD="1")
        proc = subprocess.Popen(self.command("rip_disc.py", ["list"]), cwd=self.project, env=env,
                                stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                stderr=subprocess.STDOUT, start_new_session=True)
        try:
            first = proc.stdout.readline().decode().strip()
            self.assertTrue(first.startswith("grandchild pid "), first)
            grandchild = int(first.split()[-1])
            self.pids.append(grandchild)
            self.assertIn("hanging", proc.stdout.readline().decode())
            with self.assertRaises(subprocess.TimeoutExpired):
                proc.wait(timeout=1.5)
            self.assertTrue(alive(grandchild), "the launcher's job has to end it")
        finally:
            os.killpg(proc.pid, signal.SIGKILL)
            proc.wait(timeout=10)
            proc.stdout.close()
        deadline = time.monotonic() + 10
        while alive(grandchild):
            self.assertLess(time.monotonic(), deadline, "the grandchild outlived its group")
            time.sleep(0.05)


if __name__ == "__main__":
    unittest.main()
