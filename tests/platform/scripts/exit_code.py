# Prints one line on each output stream, then exits with the given code.
import sys

print("to stdout", flush=True)
print("to stderr", file=sys.stderr, flush=True)
sys.exit(int(sys.argv[1]))
