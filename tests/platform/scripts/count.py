# Prints N numbered lines, then exits with code 0.
import sys

out = sys.stdout
for i in range(int(sys.argv[1])):
    out.write("line %d\n" % i)
out.flush()
