# Stands in for the interpreter of a task: appends its command line (what follows the record
# file's name) as one JSON line to the record file, then exits with code 3.
import json
import sys

with open(sys.argv[1], "a", encoding="utf-8") as f:
    f.write(json.dumps(sys.argv[2:]) + "\n")
sys.exit(3)
