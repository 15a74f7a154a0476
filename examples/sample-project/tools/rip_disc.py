"""Lists optical drives and copies a disc to an .iso image. The sample has no drives unless
SAMPLE_DRIVES=N makes up N of them; a made-up drive copies SAMPLE_RIP_SOURCE (an image file)
or, without it, writes a small blank image.

rip_disc.py list | rip DRIVE TARGET
"""

import argparse
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import _sample  # noqa: E402

CHUNK = 1 << 20


def drives():
    try:
        count = int(os.environ.get("SAMPLE_DRIVES", "0"))
    except ValueError:
        count = 0
    out = []
    for i in range(count):
        letter = chr(ord("D") + i)
        out.append({"drive": letter + ":", "ok": i == 0, "boot": "SLUS_291.04" if i == 0 else "",
                    "message": "Kavro: Tesmire Ondrel" if i == 0 else "No disc in the drive"})
    return out


def main():
    parser = argparse.ArgumentParser(description="Disc drives.")
    parser.add_argument("command", choices=["list", "rip"])
    parser.add_argument("drive", nargs="?", default="")
    parser.add_argument("target", nargs="?", default="")
    args = parser.parse_args()
    _sample.begin("rip_disc.py", default_code="disk_full")
    if args.command == "list":
        _sample.result(drives=drives())
        return 0

    known = {d["drive"]: d for d in drives()}
    if args.drive not in known or not known[args.drive]["ok"]:
        _sample.fail("no_disc", "There is no readable disc in drive %r" % args.drive)
    if not args.target:
        _sample.fail("python_failed", "No target file was given")
    source = os.environ.get("SAMPLE_RIP_SOURCE", "")
    size = os.path.getsize(source) if source and os.path.isfile(source) else 8 * CHUNK
    _sample.stage("copy", "Copying the disc")
    temp = args.target + ".part"
    os.makedirs(os.path.dirname(os.path.abspath(args.target)), exist_ok=True)
    started = time.monotonic()
    with open(temp, "wb") as out:
        src = open(source, "rb") if source and os.path.isfile(source) else None
        try:
            done = 0
            while done < size:
                block = src.read(CHUNK) if src else bytes(min(CHUNK, size - done))
                if not block:
                    break
                out.write(block)
                done += len(block)
                _sample.work()
                rate = done / max(time.monotonic() - started, 1e-6)
                _sample.progress(done // CHUNK, (size + CHUNK - 1) // CHUNK,
                                 eta=(size - done) / rate, note="%d MB" % (done // CHUNK))
        finally:
            if src:
                src.close()
    os.replace(temp, args.target)
    _sample.result(iso=os.path.abspath(args.target), bytes=size)
    return 0


if __name__ == "__main__":
    sys.exit(main())
