# Prints each argument after the script's name on a line of its own, as JSON text.
import json
import sys

for arg in sys.argv[1:]:
    print(json.dumps(arg), flush=True)
