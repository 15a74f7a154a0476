# Stands in for an interpreter under the version test: the mode says how it answers.
# The test's own arguments (-I -c ...) follow the mode and are ignored.
import sys
import time

mode = sys.argv[1]
if mode == "true":
    print("True")
elif mode == "false":
    print("False")
elif mode == "true_exit1":
    print("True")
    sys.exit(1)
elif mode == "true_then_line":
    print("True")
    print("a warning printed last")
elif mode == "hang":
    print("True", flush=True)
    time.sleep(120)
elif mode == "silent":
    pass
