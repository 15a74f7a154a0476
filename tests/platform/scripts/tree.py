# Starts a grandchild that sleeps (keeping the output pipe open), prints "grandchild PID",
# then either sleeps too ("stay") or exits at once with code 5 ("leave"). With "session" the
# grandchild leaves the process group for a session of its own, and the child stays.
import subprocess
import sys
import time

child = subprocess.Popen([sys.executable, "-c", "import time; time.sleep(120)"],
                         start_new_session=sys.argv[1] == "session")
print("grandchild %d" % child.pid, flush=True)
if sys.argv[1] == "leave":
    sys.exit(5)
time.sleep(120)
