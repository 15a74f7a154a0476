#!/usr/bin/env python3
"""The real launcher window under Wine on an X display, driven as a user would: xdotool finds
the window, presses the hot keys, moves the mouse and clicks, and closes it; the screen is
captured with xwd and compared with the launcher's own read-back of the frame on the screen
(Ctrl+Shift+F12 writes it to ARO_FRAME_DUMP). Proves that frames reach the screen, that keys and
clicks reach the widgets, and that the custom frame works: dragging the caption, the game tabs,
a sheet button, maximise and restore (button and caption double click), minimise and close.
A picture of each state goes to artifacts/e2e/ beside the exe.
Usage: real_window.py LAUNCHER.EXE SAMPLE_PROJECT"""
import os
import shutil
import signal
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


def xdotool(*args, timeout=60):
    return subprocess.run(["xdotool", *args], check=True, capture_output=True, text=True,
                          timeout=timeout).stdout.strip()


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


def stalled_read_back(window, exe_path, path):
    """Ctrl+Shift+F12 sent while the launcher's process is stopped; True once it writes the
    read-back."""
    found = subprocess.run(["pgrep", "-n", "-f", exe_path], capture_output=True, text=True)
    pid = int(found.stdout.split()[0])
    if os.path.exists(path):
        os.remove(path)
    xdotool("windowfocus", "--sync", window)
    os.kill(pid, signal.SIGSTOP)
    try:
        press(window, "ctrl+shift+F12")
        time.sleep(0.3)
    finally:
        os.kill(pid, signal.SIGCONT)
    return bool(wait_until(lambda: os.path.exists(path) and os.path.getsize(path) > 0, 5))


def best_match(frame, screen, origin):
    best = (0.0, 0, 0)
    for dy in range(-8, 9):
        for dx in range(-8, 9):
            share = match_share(frame, screen, origin[0] + dx, origin[1] + dy, step=16)
            best = max(best, (share, dx, dy))
    share, dx, dy = best
    return match_share(frame, screen, origin[0] + dx, origin[1] + dy), dx, dy


def write_png(path, width, height, rows):
    """An 8-bit RGB PNG of rows of RGB bytes."""
    raw = b"".join(b"\x00" + row for row in rows)

    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        out.write(chunk(b"IDAT", zlib.compress(raw, 6)))
        out.write(chunk(b"IEND", b""))


def crop(screen, box):
    """The part of a screen capture under box (x, y, width, height), clipped to the screen."""
    sw, sh, rows = screen
    x, y, w, h = box
    x0, y0 = max(0, x), max(0, y)
    x1, y1 = min(sw, x + w), min(sh, y + h)
    return x1 - x0, y1 - y0, [rows[r][x0 * 3:x1 * 3] for r in range(y0, y1)]


def differing_share(a, b, step=4):
    """Share of sampled pixels that differ by more than 12 in a channel (RGB captures)."""
    aw, ah, arows = a
    bw, bh, brows = b
    if (aw, ah) != (bw, bh):
        return 1.0
    differ = total = 0
    for y in range(0, ah, step):
        ra, rb = arows[y], brows[y]
        for i in range(0, aw * 3, step * 3):
            total += 1
            if (abs(ra[i] - rb[i]) > 12 or abs(ra[i + 1] - rb[i + 1]) > 12 or
                    abs(ra[i + 2] - rb[i + 2]) > 12):
                differ += 1
    return differ / total if total else 0.0


def wait_until(condition, timeout, interval=0.1):
    """Polls condition until it gives a true value or timeout seconds pass; its last value."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value or time.monotonic() >= deadline:
            return value
        time.sleep(interval)


def settled_window(window, timeout=15.0, unlike=None, part=None):
    """The window's part of the screen once two captures 0.3 s apart agree (animations done)
    and, when unlike is given, it differs from unlike in at least 1 % of the pixels (of the
    window's box part when given). Returns the capture, its box and the seconds it took (None
    for the capture on a time-out)."""
    started = time.monotonic()
    previous = None
    only = (lambda c: crop(c, part)) if part else (lambda c: c)
    while time.monotonic() - started < timeout:
        box = window_origin(window)
        now = crop(capture_screen(), box)
        changed = unlike is None or differing_share(only(now), only(unlike), 2) >= 0.01
        # The part is small beside the window: it must be still on its own account too.
        if (previous is not None and changed and differing_share(now, previous) < 0.002 and
                differing_share(only(now), only(previous), 1) < 0.005):
            return now, box, time.monotonic() - started
        previous = now
        time.sleep(0.3)
    return None, window_origin(window), time.monotonic() - started


def hover_click(window, x, y, button="1", part=None):
    """Moves onto (x, y) of the window, lets a frame see the hover (waits for it to show on the
    window's box part when given), then presses and releases with a frame between, as a hand
    does."""
    away = crop(capture_screen(), window_origin(window)) if part else None
    xdotool("mousemove", "--window", window, str(x), str(y))
    if part:
        settled_window(window, timeout=5, unlike=away, part=part)
    time.sleep(0.2)
    xdotool("mousedown", button)
    time.sleep(0.3)  # a loaded machine may draw no frame between a quick press and release
    xdotool("mouseup", button)


# The title bar (one unit = one pixel at 96 DPI, which the test prefix has): 44 high, game tabs
# from x = 34 with their labels 10 in, the window buttons 46 wide each from the right, then a
# separator with gaps of 10, then the sheet buttons (Help rightmost) with labels ending 14 short
# of their right edge and 4 between buttons.
BAR_HEIGHT = 44
TABS_LEFT = 34
WINDOW_BUTTON = 46


def bar_ink(frame):
    """Per column of the read-back: whether the title bar's text band holds ink (a pixel far
    from the same column's colour at y = 10, which is inside the tab pills but above text)."""
    width, _, rows = frame
    ink = []
    for x in range(width):
        ref = rows[10][x * 4:x * 4 + 3]
        found = False
        for y in range(13, 33):
            p = rows[y][x * 4:x * 4 + 3]
            if max(abs(p[0] - ref[0]), abs(p[1] - ref[1]), abs(p[2] - ref[2])) > 40:
                found = True
                break
        ink.append(found)
    return ink


def ink_run(ink, start, step, gap):
    """From start, walking by step: the first and last inked column of the first run of ink
    that ends at gap empty columns."""
    x = start
    while 0 <= x < len(ink) and not ink[x]:
        x += step
    first = last = x
    empty = 0
    while 0 <= x < len(ink) and empty < gap:
        if ink[x]:
            last, empty = x, 0
        else:
            empty += 1
        x += step
    return min(first, last), max(first, last)


def title_bar_layout(frame):
    """Where to click, from the pixels of the read-back: the second tab's label, the Settings
    button's label, the window buttons and an empty stretch of the caption."""
    width = frame[0]
    ink = bar_ink(frame)
    _, first_end = ink_run(ink, TABS_LEFT + 10, 1, 9)
    second = ink_run(ink, first_end + 1, 1, 9)
    _, third_end = ink_run(ink, second[1] + 1, 1, 9)
    sheets_right = width - 3 * WINDOW_BUTTON - 21
    help_left, _ = ink_run(ink, sheets_right - 14, -1, 5)
    settings_label_end = help_left - 32 - 4 - 14
    settings = ink_run(ink, settings_label_end, -1, 5)
    mods_left = sheets_right
    x = settings[0] - 32
    for _ in range(2):  # Saves and Mods: labels end 18 short of the next button's label
        mods_left, _ = ink_run(ink, x - 4 - 14, -1, 5)
        x = mods_left - 32
    empty = (third_end + 12, x)
    return {
        "second_tab": ((second[0] + second[1]) // 2, BAR_HEIGHT // 2),
        "settings": ((settings[0] + settings[1]) // 2, BAR_HEIGHT // 2),
        "settings_box": (settings[0] - 32, 0, settings[1] + 14 - (settings[0] - 32), BAR_HEIGHT),
        "close": (width - WINDOW_BUTTON // 2, BAR_HEIGHT // 2),
        "maximise": (width - WINDOW_BUTTON * 3 // 2, BAR_HEIGHT // 2),
        "minimise": (width - WINDOW_BUTTON * 5 // 2, BAR_HEIGHT // 2),
        # The empty caption between the tabs and the sheet buttons, or the mark when they meet.
        "caption": ((empty[0] + empty[1]) // 2 if empty[1] - empty[0] >= 24 else 24,
                    BAR_HEIGHT // 2),
    }


def map_state(window):
    out = subprocess.run(["xwininfo", "-id", window], capture_output=True, text=True).stdout
    for line in out.splitlines():
        if "Map State:" in line:
            return line.split(":", 1)[1].strip()
    return "gone"


def start_launcher(exe, project, env):
    """The launcher started and its window once it is on the screen. A launcher that does not
    show is ended, so no stray window takes the next attempt's keys."""
    launcher = subprocess.Popen(["wine", os.path.join(project, os.path.basename(exe))],
                                env=env, cwd=project)
    # A loaded machine and a fresh prefix can take long over the first start. A search fails
    # (X's BadWindow) when Wine destroys a window while it is being looked at: it is asked again.
    last_error = ["no window"]

    def search():
        try:
            found = xdotool("search", "--onlyvisible", "--name", TITLE, timeout=30).split()
        except subprocess.CalledProcessError as error:
            found, last_error[0] = [], (error.stderr or "").strip() or "no window"
        except subprocess.TimeoutExpired:
            found, last_error[0] = [], "the search took over 30 s"
        return found[0] if found else ""

    window = wait_until(lambda: launcher.poll() is not None or search(), 180, interval=0.2)
    if isinstance(window, str) and window:
        return launcher, window
    stop_launcher(launcher)
    raise AssertionError("the launcher's window did not show (%s; exit code %s)" %
                         (last_error[0], launcher.returncode))


def stop_launcher(launcher):
    if launcher.poll() is None:
        launcher.kill()
        launcher.wait()


def main(exe, sample):
    failures = []

    def check(ok, label):
        print("[%s] %s" % ("ok" if ok else "FAIL", label), flush=True)
        if not ok:
            failures.append(label)

    artefacts = os.path.join(os.path.dirname(os.path.abspath(exe)), "artifacts", "e2e")
    shutil.rmtree(artefacts, ignore_errors=True)
    os.makedirs(artefacts)

    def keep(name, capture):
        if capture is not None:
            write_png(os.path.join(artefacts, name + ".png"), *capture)

    def agrees(label, window):
        """The read-back of the frame on the screen matches the screen capture."""
        origin = window_origin(window)
        frame = dump_frame(window, dump)
        share, dx, dy = best_match(frame, capture_screen(), origin)
        check(share >= 0.97, "%s: the screen shows the launcher's frame: %.1f %% of %dx%d at "
              "%d,%d" % (label, share * 100, frame[0], frame[1], origin[0] + dx, origin[1] + dy))
        return frame, (origin[0] + dx, origin[1] + dy)

    work = tempfile.mkdtemp(prefix="kol-real-window-")
    try:
        project = os.path.join(work, "project")
        shutil.copytree(sample, project, ignore=shutil.ignore_patterns("build"))
        shutil.copy(exe, project)
        dump = os.path.join(work, "frame.png")
        env = dict(os.environ, ARO_DATA_DIR=os.path.join(work, "data"), SAMPLE_DELAY="0",
                   ARO_FRAME_DUMP="Z:" + dump)
        screen_w, screen_h = (int(v) for v in xdotool("getdisplaygeometry").split())

        launcher, window = start_launcher(exe, project, env)
        try:
            check(True, "the window is on the screen: " + window)
            time.sleep(3)  # the doctor's first report
            origin = window_origin(window)

            frame = dump_frame(window, dump)
            screen = capture_screen()
            share, dx, dy = best_match(frame, screen, origin)
            check(share >= 0.97, "the screen shows the launcher's frame: %.1f %% of %dx%d at "
                  "%+d%+d" % (share * 100, frame[0], frame[1], dx, dy))
            keep("01-start", crop(screen, origin))

            # A combination pressed and released while the launcher takes no input (its process
            # stopped, as a slow frame on a loaded machine): the next frame still sees it.
            check(stalled_read_back(window, os.path.join(project, os.path.basename(exe)), dump),
                  "Ctrl+Shift+F12 whose keys are all up again before the next frame is answered")

            # The overlay's hot key reaches the frame driver: the top right corner darkens.
            # A click on the page's empty bottom left corner activates the window (a click on
            # the caption would start the system's move loop).
            layout = title_bar_layout(frame)
            hover_click(window, 40, frame[1] - 40)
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
            keep("02-overlay", crop(screen, origin))
            # The overlay off again, so that the checks below see the pages alone.
            for attempt in range(1, 4):
                press(window, "ctrl+shift+F11")
                time.sleep(0.5)
                plain = dump_frame(window, dump)
                if sum(plain[2][corner[1]][corner[0] * 4:corner[0] * 4 + 3]) > sum(after):
                    break
            check(plain[2][corner[1]][corner[0] * 4:corner[0] * 4 + 3] == before,
                  "Ctrl+Shift+F11 again hides the overlay (press %d)" % attempt)

            check(TABS_LEFT < layout["second_tab"][0] < layout["caption"][0] <
                  layout["settings"][0] < layout["minimise"][0],
                  "the title bar's places, from the read-back: %s" % layout)

            # Dragging the caption: Wine's move loop moves the X window with the pointer.
            before = window_origin(window)
            cx, cy = layout["caption"]
            xdotool("mousemove", "--window", window, str(cx), str(cy))
            time.sleep(0.2)
            xdotool("mousedown", "1")
            # Toward the middle of the screen, so that the window stays whole on it.
            sx = 6 if before[0] <= screen_w - before[0] - before[2] else -6
            sy = 5 if before[1] <= screen_h - before[1] - before[3] else -5
            started = time.monotonic()
            for i in range(1, 13):
                xdotool("mousemove", str(before[0] + cx + sx * i), str(before[1] + cy + sy * i))
                time.sleep(0.03)
            xdotool("mouseup", "1")
            moved = wait_until(lambda: (lambda g: g if (g[0] - before[0], g[1] - before[1]) ==
                                        (12 * sx, 12 * sy) else None)(window_origin(window)), 10)
            after = window_origin(window)
            check(moved is not None and after[2:] == before[2:],
                  "dragging the caption at %d,%d moves the window by %+d%+d: %s -> %s (%.1f s)"
                  % (cx, cy, 12 * sx, 12 * sy, before, after, time.monotonic() - started))
            agrees("after the drag", window)

            # The second game's tab: the accent and the tab's pill change on the screen, and
            # the choice is saved.
            unchanged, box, _ = settled_window(window)
            hover_click(window, *layout["second_tab"])
            switched, box, took = settled_window(window, unlike=unchanged)
            check(switched is not None, "a click on the second tab changes the screen "
                  "(settled after %.1f s, %.1f %% of the pixels differ)" %
                  (took, 100 * differing_share(switched, unchanged) if switched else 0))
            keep("03-second-game", switched)
            switched_frame, _ = agrees("after the game switch", window)
            mark = (TABS_LEFT - 10, BAR_HEIGHT // 2 + 4)
            old_accent = list(frame[2][mark[1]][mark[0] * 4:mark[0] * 4 + 3])
            new_accent = list(switched_frame[2][mark[1]][mark[0] * 4:mark[0] * 4 + 3])
            check(old_accent != new_accent, "the mark takes the second game's accent: %s -> %s"
                  % (old_accent, new_accent))
            saved = []
            for folder, _, files in os.walk(project):
                if "launcher.ini" in files:
                    saved.append(open(os.path.join(folder, "launcher.ini")).read())
            check(any("game=aro\n" in text for text in saved),
                  "launcher.ini holds game=aro after the switch (%d found)" % len(saved))

            # The Settings sheet button: its pill shows the open sheet (the sheet layer itself
            # draws nothing yet, so the rest of the window is only reported); a second click
            # closes the sheet. The pointer rests on the caption, away from every hover.
            rest = [str(v) for v in layout["caption"]]
            xdotool("mousemove", "--window", window, *rest)
            closed_sheet, box, _ = settled_window(window)
            button = layout["settings_box"]
            # After a game switch the page may still hold the input for a moment (a search for
            # the disc): a click it swallowed is tried again, and the count is reported.
            for clicks in range(1, 4):
                hover_click(window, *layout["settings"])
                xdotool("mousemove", "--window", window, *rest)
                sheet, box, took = settled_window(window, 5, unlike=closed_sheet, part=button)
                if sheet:
                    break
            check(sheet is not None, "a click on Settings marks its button (click %d, settled "
                  "after %.1f s, %.1f %% of the button's pixels differ)" %
                  (clicks, took, 100 * differing_share(crop(sheet, button),
                                                       crop(closed_sheet, button), 1)
                   if sheet else 0))
            if sheet:
                content = (0, BAR_HEIGHT, sheet[0], sheet[1] - BAR_HEIGHT)
                print("  below the bar %.1f %% of the pixels differ with the sheet open" %
                      (100 * differing_share(crop(sheet, content), crop(closed_sheet, content))),
                      flush=True)
            keep("04-settings", sheet)
            agrees("with the settings sheet", window)
            hover_click(window, *layout["settings"])
            xdotool("mousemove", "--window", window, *rest)
            closed, box, took = settled_window(window, unlike=sheet, part=button)
            check(closed is not None and
                  differing_share(crop(closed, button), crop(closed_sheet, button), 1) < 0.01,
                  "a second click on Settings closes the sheet (%.1f s)" % took)

            # Maximise fills the screen (no panel: the work area is the whole screen); the
            # button again restores the old place and size.
            before = window_origin(window)
            hover_click(window, *layout["maximise"])
            # The X window hangs over the screen's edges by the resize border; the client area
            # (the read-back) is the screen exactly.
            covers = (lambda g: g[0] <= 0 and g[1] <= 0 and g[0] + g[2] >= screen_w and
                      g[1] + g[3] >= screen_h)
            started = time.monotonic()
            full = wait_until(lambda: covers(window_origin(window)), 10)
            check(bool(full), "the maximise button covers the screen: %s -> %s (%.1f s)" %
                  (before, window_origin(window), time.monotonic() - started))
            settled_window(window)
            big_frame, at = agrees("maximised", window)
            keep("05-maximised", crop(capture_screen(), (0, 0, screen_w, screen_h)))
            check(big_frame[:2] == (screen_w, screen_h) and at == (0, 0),
                  "the maximised frame is the screen: %dx%d at %d,%d" % (*big_frame[:2], *at))
            restore = title_bar_layout(big_frame)["maximise"]
            hover_click(window, *restore)
            back = wait_until(lambda: window_origin(window) == before, 10)
            check(bool(back), "the button again restores the window: %s" %
                  (window_origin(window),))
            keep("06-restored", settled_window(window)[0])

            # A double click on the caption maximises and restores too, as the system's does.
            for want, label in ((covers, "maximises"),
                                (lambda g: g == before, "restores")):
                cx, cy = title_bar_layout(dump_frame(window, dump))["caption"]
                xdotool("mousemove", "--window", window, str(cx), str(cy))
                time.sleep(0.2)
                xdotool("click", "--repeat", "2", "--delay", "80", "1")
                done = wait_until(lambda: want(window_origin(window)), 10)
                check(bool(done), "a double click on the caption %s the window: %s" %
                      (label, window_origin(window)))

            # The close button: nothing runs, so the launcher ends at once with 0.
            settled_window(window)
            hover_click(window, *title_bar_layout(dump_frame(window, dump))["close"])
            try:
                code = launcher.wait(timeout=30)
            except subprocess.TimeoutExpired:
                code = None
            check(code == 0, "the close button ends the launcher (exit code %s)" % code)
        finally:
            stop_launcher(launcher)

        # Minimise, in a second run, as nothing restores the window afterwards; then a close
        # request from outside ends the minimised launcher with 0.
        launcher, window = start_launcher(exe, project, env)
        try:
            shown, box, _ = settled_window(window)
            layout = title_bar_layout(dump_frame(window, dump))
            hover_click(window, 40, shown[1] - 40)  # activates the window, presses nothing
            time.sleep(0.3)
            hover_click(window, *layout["minimise"])
            # Without a window manager Wine shows a minimised window as a small title at the
            # bottom left of the screen (the X window shrinks to it; it stays mapped).
            iconic = (lambda g: g[2] <= 200 and g[3] <= 40 and g[1] + g[3] >= screen_h - 40)
            started = time.monotonic()
            small = wait_until(lambda: iconic(window_origin(window)), 10)
            check(bool(small), "the minimise button shrinks the X window to the iconic title: "
                  "%s -> %s (%s, %.1f s)" % (box, window_origin(window), map_state(window),
                                             time.monotonic() - started))
            keep("07-minimised", crop(capture_screen(), (0, screen_h - 200, 400, 200)))
            # Nothing on Windows shows such a title, so nothing here restores from it: the
            # close request comes from outside (taskkill without /f posts WM_CLOSE).
            subprocess.run(["wine", "taskkill", "/im", os.path.basename(exe)], env=env,
                           capture_output=True, timeout=60)
            try:
                code = launcher.wait(timeout=30)
            except subprocess.TimeoutExpired:
                code = None
            check(code == 0, "the minimised launcher ends on a close request (exit code %s)"
                  % code)
        finally:
            stop_launcher(launcher)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("real window: %s (pictures in %s)" % ("ok" if not failures else "FAILED", artefacts))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
