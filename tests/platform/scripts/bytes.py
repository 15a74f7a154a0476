# Writes its first argument's escapes (\r, \n) to standard output as raw bytes, in one write.
import sys

data = sys.argv[1].replace("\\r", "\r").replace("\\n", "\n").encode()
sys.stdout.buffer.write(data)
sys.stdout.buffer.flush()
