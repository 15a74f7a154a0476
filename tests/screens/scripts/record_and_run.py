# Stands in for the interpreter of a task and then runs the real one: appends its command line
# (what follows the record file's name) as one JSON line to the record file, then replaces
# itself by this interpreter with exactly that command line.
import json
import os
import sys

with open(sys.argv[1], "a", encoding="utf-8") as f:
    f.write(json.dumps(sys.argv[2:]) + "\n")
os.execv(sys.executable, [sys.executable] + sys.argv[2:])
