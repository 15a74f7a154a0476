#!/usr/bin/env python3
"""The real launcher window under Wine on an X display, driven as a user would: xdotool finds
the window, presses the hot keys, moves the mouse and clicks, and closes it with Alt+F4; the
screen is captured with xwd and compared with the launcher's own read-back of the frame on the
screen (Ctrl+Shift+F12 writes it to ARO_FRAME_DUMP). Proves that frames reach the screen and
that input reaches the loop. Usage: real_window.py LAUNCHER.EXE SAMPLE_PROJECT"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import zlib

TITLE = "Kavro Ondrel Zuzozizodi - Launcher"


def read_png(path):
    """RGBA rows of an 8-bit RGBA PNG (what the launcher writes)."""
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    pos, idat, width, height = 8, b"", 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and colour == 6, "not 8-bit RGBA"
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * 4
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - 4] if i >= 4 else 0
            b = previous[i]
            c = previous[i - 4] if i >= 4 else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[i] = (line[i] + pred) & 255
        rows.append(bytes(line))
        previous = line
    return width, height, rows


def capture_screen():
    """The X screen as (width, height, rows of RGB) from xwd (ZPixmap, 24 or 32 bits)."""
    data = subprocess.run(["xwd", "-root", "-silent"], check=True, capture_output=True).stdout
    fields = struct.unpack(">25I", data[:100])
    header_size, width, height = fields[0], fields[4], fields[5]
    byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
    ncolours = fields[19]
    assert bits_per_pixel in (24, 32), "xwd: %d bits per pixel" % bits_per_pixel
    n = bits_per_pixel // 8
    start = header_size + ncolours * 12
    rows = []
    for y in range(height):
        line = data[start + y * bytes_per_line:start + y * bytes_per_line + width * n]
        rgb = bytearray(width * 3)
        if byte_order == 0:  # least significant byte first: blue, green, red
            rgb[0::3], rgb[1::3], rgb[2::3] = line[2::n], line[1::n], line[0::n]
        else:
            rgb[0::3], rgb[1::3], rgb[2::3] = line[n - 3::n], line[n - 2::n], line[n - 1::n]
        rows.append(bytes(rgb))
    return width, height, rows


def xdotool(*args):
    return subprocess.run(["xdotool", *args], check=True, capture_output=True,
                          text=True).stdout.strip()


def press(window, keys):
    """Real key events (XTEST) to the window, which takes the focus first; the modifiers are
    held across a frame, as a hand holds them."""
    xdotool("windowfocus", "--sync", window)
    *modifiers, key = keys.split("+")
    for m in modifiers:
        xdotool("keydown", m)
    time.sleep(0.1)
    xdotool("key", key)
    time.sleep(0.1)
    for m in reversed(modifiers):
        xdotool("keyup", m)


def window_origin(window):
    out = xdotool("getwindowgeometry", "--shell", window)
    values = dict(line.split("=", 1) for line in out.splitlines())
    return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])


def match_share(frame, screen, ox, oy, step=4):
    """Share of sampled frame pixels that equal the screen's at offset ox, oy (within 12)."""
    fw, fh, frows = frame
    sw, sh, srows = screen
    same = total = 0
    for y in range(0, fh, step):
        if not 0 <= oy + y < sh:
            continue
        for x in range(0, fw, step):
            if not 0 <= ox + x < sw:
                continue
            r, g, b = frows[y][x * 4:x * 4 + 3]
            sr, sg, sb = srows[oy + y][(ox + x) * 3:(ox + x) * 3 + 3]
            total += 1
            if abs(r - sr) <= 12 and abs(g - sg) <= 12 and abs(b - sb) <= 12:
                same += 1
    return same / total if total else 0.0


def dump_frame(window, path):
    if os.path.exists(path):
        os.remove(path)
    # A fresh prefix can still be busy with the first start: a key may go before the focus.
    for _ in range(4):
        press(window, "ctrl+shift+F12")
        for _ in range(50):
            if os.path.exists(path) and os.path.getsize(path) > 0:
                time.sleep(0.2)
                return read_png(path)
            time.sleep(0.1)
    raise AssertionError("the launcher wrote no read-back after Ctrl+Shift+F12")


def best_match(frame, screen, origin):
    best = (0.0, 0, 0)
    for dy in range(-8, 9):
        for dx in range(-8, 9):
            share = match_share(frame, screen, origin[0] + dx, origin[1] + dy, step=16)
            best = max(best, (share, dx, dy))
    share, dx, dy = best
    return match_share(frame, screen, origin[0] + dx, origin[1] + dy), dx, dy


def main(exe, sample):
    failures = []

    def check(ok, label):
        print("[%s] %s" % ("ok" if ok else "FAIL", label), flush=True)
        if not ok:
            failures.append(label)

    work = tempfile.mkdtemp(prefix="kol-real-window-")
    try:
        project = os.path.join(work, "project")
        shutil.copytree(sample, project, ignore=shutil.ignore_patterns("build"))
        shutil.copy(exe, project)
        dump = os.path.join(work, "frame.png")
        env = dict(os.environ, ARO_DATA_DIR=os.path.join(work, "data"), SAMPLE_DELAY="0",
                   ARO_FRAME_DUMP="Z:" + dump)
        launcher = subprocess.Popen(["wine", os.path.join(project, os.path.basename(exe))],
                                    env=env, cwd=project)
        try:
            window = xdotool("search", "--sync", "--onlyvisible", "--name", TITLE).split()[0]
            check(True, "the window is on the screen: " + window)
            time.sleep(3)  # the doctor's first report
            origin = window_origin(window)

            frame = dump_frame(window, dump)
            screen = capture_screen()
            share, dx, dy = best_match(frame, screen, origin)
            check(share >= 0.97, "the screen shows the launcher's frame: %.1f %% of %dx%d at "
                  "%+d%+d" % (share * 100, frame[0], frame[1], dx, dy))

            # The overlay's hot key reaches the frame driver: the top right corner darkens.
            xdotool("mousemove", "--window", window, "200", "300")
            xdotool("click", "1")
            press(window, "ctrl+shift+F11")
            time.sleep(0.5)
            with_overlay = dump_frame(window, dump)
            corner = (frame[0] - 120, 100)
            before = frame[2][corner[1]][corner[0] * 4:corner[0] * 4 + 3]
            after = with_overlay[2][corner[1]][corner[0] * 4:corner[0] * 4 + 3]
            check(sum(after) < sum(before) or sum(before) < 60,
                  "Ctrl+Shift+F11 shows the statistics overlay: %s -> %s" % (list(before),
                                                                             list(after)))
            screen = capture_screen()
            share = match_share(with_overlay, screen, origin[0] + dx, origin[1] + dy)
            check(share >= 0.97, "the overlay reaches the screen: %.1f %%" % (share * 100))

            # Alt+F4: the close request; nothing runs, so the launcher ends with 0.
            press(window, "alt+F4")
            code = launcher.wait(timeout=30)
            check(code == 0, "Alt+F4 closes the launcher (exit code %d)" % code)
        finally:
            if launcher.poll() is None:
                launcher.kill()
                launcher.wait()
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("real window: %s" % ("ok" if not failures else "FAILED"))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
