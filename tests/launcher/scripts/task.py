# A tool task for the runner's tests; the first argument picks the behaviour.
import json
import os
import subprocess
import sys
import time


def msg(**members):
    print("@aro " + json.dumps(members), flush=True)


mode = sys.argv[1]
if mode == "stages":
    print("starting")
    msg(stage="fetch", title="Fetching")
    msg(progress=3, total=10, eta=7.5, note="three")
    print("fetched")
    msg(stage="build", title="Building")
    msg(progress=1, total=2)
    msg(result=True, path="out.zip", env=os.environ.get("ARO_PROGRESS", ""))
    print("done")
elif mode == "flood":
    count = int(sys.argv[2])
    out = sys.stdout
    for i in range(count):
        if i % 1000 == 0:
            out.write("@aro " + json.dumps({"stage": "s%d" % (i // 1000)}) + "\n")
        out.write("line %d\n" % i)
    out.write("@aro " + json.dumps({"result": True, "lines": count}) + "\n")
elif mode == "paced":
    # Progress with pauses, printed without flushing, and a result whose path is not ASCII
    # written as it stands (no escapes).
    for i in range(3):
        print("@aro " + json.dumps({"stage": "s%d" % i, "title": "Step %d" % i}))
        time.sleep(1.5)
    print("@aro " + json.dumps({"result": True, "path": sys.argv[2]}, ensure_ascii=False))
elif mode == "answer":
    # A listing's answer as a hostile or broken tool may print it.
    what = sys.argv[2]
    msg(stage="list", title="Listing")
    if what == "deep":
        print('@aro {"result": true, "mods": ' + "[" * 100 + "]" * 100 + "}")
    elif what == "cut":
        mods = [{"id": "m%d" % i, "enabled": True} for i in range(20000)]
        print("@aro " + json.dumps({"result": True, "mods": mods}))
    elif what == "text":
        print("@aro the list follows")
    elif what == "late":
        print('@aro {"stage": ')
        msg(result=True, mods=[])
elif mode == "exit":
    print("exiting with " + sys.argv[2])
    sys.exit(int(sys.argv[2]))
elif mode == "error_exit":
    msg(error="disk_full", message="The drive is full", log="build.log")
    msg(error="build_failed", message="second")
    sys.exit(3)
elif mode == "grandchild":
    # A grandchild that would outlive us, then we wait to be cancelled.
    child = subprocess.Popen([sys.executable, "-c", "import time; time.sleep(120)"])
    print("grandchild %d" % child.pid, flush=True)
    time.sleep(120)
elif mode == "orphan":
    # Exits at once while a grandchild keeps the output pipe open.
    child = subprocess.Popen([sys.executable, "-c", "import time; time.sleep(120)"])
    print("grandchild %d" % child.pid, flush=True)
    sys.exit(0)
