# Waits for SIGTERM, then prints "terminated" and exits with code 3.
import signal
import sys
import time


def onTerm(signum, frame):
    print("terminated", flush=True)
    sys.exit(3)


signal.signal(signal.SIGTERM, onTerm)
print("ready", flush=True)
time.sleep(120)
sys.exit(1)
