# Prints NAME=value (or NAME unset) for each variable named on the command line, and the
# working folder.
import os
import sys

for name in sys.argv[1:]:
    value = os.environ.get(name)
    print("%s=%s" % (name, value) if value is not None else "%s unset" % name)
print("cwd " + os.getcwd(), flush=True)
