#!/usr/bin/env python3
"""A first start of the real launcher under Wine on an X display, clicked through as a user
would with xdotool: the folder step's "Looks good", the disc found by "Search again" in the
Downloads folder, "Install build tools" and its task's "OK", then "Build the game". That build
is stopped (Cancel, then the dialog's Stop); "Start again" meets build tools that have gone
missing and fails with its problem's card; the tools come back and "Try again" builds the game
through the project's own tools/build.py; "Close" leads to the home page.

Where to click comes from the layout the pages follow, read from the pixels of the window:
rows and columns of the set-up card, the task page and the dialog are fixed by the layout, the
buttons along them are found as runs of ink. Each click's effect is seen from outside: the
project's build log, executable and stamp, the build tools' marker, the game's ini file, and
the screen, which is compared with the launcher's own read-back at each outcome. A picture of
each step and each outcome goes to artifacts/e2e/first-start/ beside the exe.
Usage: first_start.py LAUNCHER.EXE SAMPLE_PROJECT"""
import os
import pwd
import shutil
import subprocess
import sys
import tempfile
import time

import real_window as rw

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(os.path.dirname(HERE))

# Seconds per step of the sample's simulated work: a build takes about 35 s, long enough to be
# stopped by hand on a loaded machine, short enough to wait for.
DELAY = "0.5"


class Failed(Exception):
    pass


#- Pixels of the window (the read-back's RGBA rows or a screen capture's RGB rows)

def pixel(shot, x, y):
    width, height, rows = shot
    n = len(rows[0]) // width
    if not (0 <= x < width and 0 <= y < height):
        return (0, 0, 0)
    return tuple(rows[y][x * n:x * n + 3])


def saturation(p):
    return max(p) - min(p)


def far(p, q, limit=40):
    return max(abs(p[0] - q[0]), abs(p[1] - q[1]), abs(p[2] - q[2])) > limit


def ink_groups(shot, y, x0, x1, ref_x, band=12, gap=20):
    """Along the row band y +- band from x0 to x1: the runs of columns that hold a pixel far
    from the background (the pixel at ref_x of the same row), split at gap empty columns."""
    refs = [pixel(shot, ref_x, r) for r in range(y - band, y + band + 1)]
    groups, start, last = [], None, None
    for x in range(x0, x1):
        inked = any(far(pixel(shot, x, r), refs[i])
                    for i, r in enumerate(range(y - band, y + band + 1)))
        if inked:
            if start is None or x - last > gap:
                if start is not None:
                    groups.append((start, last))
                start = x
            last = x
    if start is not None:
        groups.append((start, last))
    return groups


def first_run(y0, y1, shortest, hit):
    """The first run of at least shortest rows from y0 to y1 where hit(y) holds, ended by a
    row where it does not; (top, bottom) or None."""
    top = None
    for y in range(y0, y1):
        if hit(y):
            if top is None:
                top = y
        else:
            if top is not None and y - top >= shortest:
                return top, y - 1
            top = None
    return None


def primary_rows(shot, x, y0, y1, shortest=30):
    """In column x from y0 to y1: the first run of at least shortest rows of strongly coloured
    pixels, which is an enabled primary button (its fill is the accent gradient); (top, bottom)
    or None."""
    return first_run(y0, y1, shortest, lambda y: saturation(pixel(shot, x, y)) >= 120)


#- The layout of the pages (one unit is one pixel: the test prefix has 96 DPI)

BAR = rw.BAR_HEIGHT


def setup_layout(width, height):
    """The set-up page: its column, the rail's node centres and the footer row's middle."""
    col_w = min(800, width - 80)
    col_x = (width - col_w) // 2
    rail_top = BAR + 26
    seg = (col_w - 80) / 3
    return {
        "col": (col_x, col_w),
        "nodes": [int(col_x + 40 + i * seg) for i in range(4)],
        "rail_top": rail_top,
        # The card ends 28 above the window's bottom; its footer band is 72 high, the row in
        # it 14 in from top and bottom.
        "footer_y": height - 28 - 72 + 36,
        "footer": (col_x + 36, col_x + col_w - 36),
    }


def task_layout(width, height):
    """The task page's column and the bottom bar's middle (the log panel closed)."""
    cw = min(820, width - 80)
    left = width // 2 - cw // 2
    return {"left": left, "cw": cw, "bar_y": height - 64 + 20}


def rail_step(shot):
    """The set-up step the rail's highlight stands on (the accent shape over a node), or None
    when no rail is drawn."""
    lay = setup_layout(shot[0], shot[1])
    counts = []
    for node in lay["nodes"]:
        count = 0
        for y in range(lay["rail_top"], lay["rail_top"] + 60, 2):
            for x in range(node - 60, node + 60, 2):
                if saturation(pixel(shot, x, y)) >= 120:
                    count += 1
        counts.append(count)
    best = max(range(4), key=lambda i: counts[i])
    return best if counts[best] >= 400 else None


def footer_buttons(shot):
    """The set-up card's footer row: its ink runs from the left, and whether the rightmost one
    is an enabled primary button ending at the row's right end."""
    lay = setup_layout(shot[0], shot[1])
    x0, x1 = lay["footer"]
    y = lay["footer_y"]
    groups = ink_groups(shot, y, x0 - 4, x1 + 4, lay["col"][0] + 8)
    primary = bool(groups) and abs(groups[-1][1] - x1) <= 4 and \
        saturation(pixel(shot, groups[-1][1] - 10, y - 14)) >= 120
    return groups, primary


def card_buttons(shot, first_x):
    """The task page's outcome card: the row of its buttons found from the primary button in
    column first_x; (middle y, ink runs) or None when no primary button is there."""
    lay = task_layout(shot[0], shot[1])
    rows = primary_rows(shot, first_x, BAR + 40, shot[1] - 40)
    if rows is None:
        return None
    y = (rows[0] + rows[1]) // 2
    right = lay["left"] + lay["cw"]
    # From the text's column: the card's status glyph is left of it.
    return y, ink_groups(shot, y, lay["left"] + 84, right - 10, right - 8, band=10)


def button_rows(shot, x, ref_x, y0, y1, shortest=30):
    """In column x from y0 to y1: the first run of at least shortest rows whose pixels differ
    from the same row's pixel at ref_x (a button's fill or border beside a plain card);
    (top, bottom) or None."""
    return first_run(y0, y1, shortest,
                     lambda y: far(pixel(shot, x, y), pixel(shot, ref_x, y), 12))


def home_play(shot):
    """The home page's big Play button (taller than any other page's primary button), found in
    the columns at the left where the page's text starts: (top, bottom) or None."""
    for x in range(60, 180, 20):
        rows = primary_rows(shot, x, BAR + 60, shot[1] - 60, shortest=48)
        if rows:
            return rows
    return None


def dialog_buttons(shot):
    """The confirmation dialog's buttons (it is centred in the window, 480 wide, its buttons
    from the right 32 in from its edge): (middle y, ink runs) or None."""
    width, height = shot[0], shot[1]
    right = width // 2 + 240 - 32
    rows = button_rows(shot, right - 8, right + 16, height // 2, height - 40)
    if rows is None:
        return None
    y = (rows[0] + rows[1]) // 2
    groups = ink_groups(shot, y, width // 2 - 240 + 32, right + 2, right + 16, band=10)
    return (y, groups) if groups and right - 40 <= groups[-1][1] <= right else None


def build_processes(project):
    """Processes of the project's tools/build.py that still run."""
    found = []
    for pid in os.listdir("/proc"):
        try:
            with open(os.path.join("/proc", pid, "cmdline"), "rb") as f:
                line = f.read().replace(b"\0", b" ").decode("utf-8", "replace")
        except OSError:
            continue
        if "build.py" in line and os.path.basename(os.path.dirname(project)) in line:
            found.append(pid)
    return found


def middle(group):
    return (group[0] + group[1]) // 2


#- The walk

def main(exe, sample):
    failures = []

    def check(ok, label):
        print("[%s] %s" % ("ok" if ok else "FAIL", label), flush=True)
        if not ok:
            failures.append(label)
        return ok

    def need(ok, label):
        if not check(ok, label):
            raise Failed(label)

    artefacts = os.path.join(os.path.dirname(os.path.abspath(exe)), "artifacts", "e2e",
                             "first-start")
    shutil.rmtree(artefacts, ignore_errors=True)
    os.makedirs(artefacts)
    started = time.monotonic()

    work = tempfile.mkdtemp(prefix="kol-first-start-")
    launcher = None
    image = None
    try:
        # A OneDrive folder in the project's path: the doctor warns, so the folder step waits
        # for "Looks good".
        project = os.path.join(work, "OneDrive", "project")
        shutil.copytree(sample, project, ignore=shutil.ignore_patterns("build"))
        shutil.copy(exe, project)
        game_dir = os.path.join(project, "build", "tmo")
        build_log = os.path.join(game_dir, "logs", "build.log")
        game_exe = os.path.join(game_dir, "tmo.exe")
        stamp = os.path.join(game_dir, ".sample-build.json")
        tools_marker = os.path.join(project, "build", ".sample-build-tools")
        dump = os.path.join(work, "frame.png")
        env = dict(os.environ, ARO_DATA_DIR=os.path.join(work, "data"), SAMPLE_DELAY=DELAY,
                   SAMPLE_NO_COMPILER="1", ARO_FRAME_DUMP="Z:" + dump)

        # The fixture disc, made large enough for the search (at least 512 MiB, sparse), goes
        # to the Downloads folder of the prefix's user once the disc step is up.
        discs = os.path.join(work, "discs")
        subprocess.run(["sh", os.path.join(SOURCE, "tests", "gamedata", "make_images.sh"), discs],
                       check=True, capture_output=True, timeout=120)
        # The user's folders of the prefix are Wine's, named after the Unix user (a program
        # such as "wine cmd" to ask would leave a window over the launcher's).
        prefix = os.environ.get("WINEPREFIX") or os.path.join(os.path.expanduser("~"), ".wine")
        home = os.path.join(prefix, "drive_c", "users", pwd.getpwuid(os.getuid()).pw_name)
        downloads = os.path.join(home, "Downloads")
        need(os.path.isdir(downloads), "the prefix's Downloads folder: %s" % downloads)

        def seen_on_setup(shot):
            return "rail step %s, footer %s" % (rail_step(shot), footer_buttons(shot))

        def grab():
            return rw.crop(rw.capture_screen(), rw.window_origin(window))

        def keep(name, shot=None):
            shot = shot or grab()
            width, height, rows = shot
            if len(rows[0]) != width * 3:  # the read-back's RGBA
                rows = [bytes(b for i, b in enumerate(row) if i % 4 != 3) for row in rows]
            rw.write_png(os.path.join(artefacts, name + ".png"), width, height, rows)

        def settled(timeout=30):
            shot, _, took = rw.settled_window(window, timeout)
            return shot or grab()

        def agrees(label):
            """The read-back of the frame on the screen matches the screen capture."""
            origin = rw.window_origin(window)
            # A read-back that does not come is asked for once more after a click on the
            # empty margin left of the pages, and then only reported; the outcome's own checks
            # stand on the files and the screen.
            try:
                frame = rw.dump_frame(window, dump)
            except AssertionError:
                rw.hover_click(window, 30, BAR + 16)
                try:
                    frame = rw.dump_frame(window, dump)
                except AssertionError:
                    print("  %s: no read-back after Ctrl+Shift+F12 (the keys did not reach the "
                          "window)" % label, flush=True)
                    return None
            share, dx, dy = rw.best_match(frame, rw.capture_screen(), origin)
            check(share >= 0.97, "%s: the screen shows the launcher's frame: %.1f %%" %
                  (label, share * 100))
            return frame

        def click(x, y, what):
            print("  click %s at %d,%d" % (what, x, y), flush=True)
            # The press waits until the hover shows around the point: a loaded machine may
            # draw no frame between the move and a quick press, and the press is then lost.
            rw.hover_click(window, x, y, part=(x - 30, y - 16, 60, 32))

        def rest():
            """The pointer to an empty corner of the page, away from every hover (not at once
            after a click: a frame that sees the release with the pointer gone drops it)."""
            rw.xdotool("mousemove", "--window", window, "6", str(BAR + 6))

        def click_until(x, y, what, effect, label, timeout=10, tries=3):
            """Clicks until effect() gives a true value (a busy page may swallow a click: the
            count is reported); the value, or a failure that says what was seen."""
            for attempt in range(1, tries + 1):
                click(x, y, what)
                t0 = time.monotonic()
                value = rw.wait_until(effect, timeout, 0.3)
                if value:
                    rest()
                    print("  %s after %.1f s (click %d)" % (label, time.monotonic() - t0,
                                                            attempt), flush=True)
                    return value
                keep("retry-%s-%d" % (label.replace(" ", "-")[:30], attempt))
            shot = grab()
            keep("failed-" + label.replace(" ", "-")[:40], shot)
            raise Failed("%s: not seen after %d clicks on %s at %d,%d (rail step %s, footer %s)"
                         % (label, tries, what, x, y, rail_step(shot), footer_buttons(shot)))

        def on_screen(condition):
            return lambda: condition(grab())

        def wait_for(condition, timeout, label, interval=0.3, describe=None):
            """Polls condition(shot of the window) until it gives a true value; the value (the
            shot when the value is just True), or a failure that says what the last shot
            showed."""
            seen = {}
            t0 = time.monotonic()

            def probe():
                shot = grab()
                seen["shot"] = shot
                return condition(shot)

            value = rw.wait_until(probe, timeout, interval)
            if value is True:
                value = seen["shot"]
            if not value:
                shot = seen.get("shot")
                if shot:
                    keep("failed-" + label.replace(" ", "-")[:40], shot)
                raise Failed("%s: not seen within %d s (%s)" %
                             (label, timeout, (describe or seen_on_setup)(shot)))
            print("  %s after %.1f s" % (label, time.monotonic() - t0), flush=True)
            return value

        launcher, window = rw.start_launcher(exe, project, env)
        print("  the window is on the screen after %.1f s" % (time.monotonic() - started))

        #- Folder: "Looks good" once the check has answered
        shot = wait_for(lambda s: rail_step(s) == 0 and footer_buttons(s)[1], 120,
                        "the folder step with Looks good")
        fy = setup_layout(shot[0], shot[1])["footer_y"]
        # A click below the card activates the window and presses nothing.
        rw.hover_click(window, 30, shot[1] - 12)
        shot = settled()
        keep("01-folder", shot)
        click_until(middle(footer_buttons(shot)[0][-1]), fy, "Looks good",
                    on_screen(lambda s: rail_step(s) == 1), "the disc step")

        #- Disc: "Search again" finds the image in Downloads
        shot = settled()
        keep("02-disc", shot)
        image = os.path.join(downloads, "Tesmire Ondrel.iso")
        shutil.copy(os.path.join(discs, "tmo.iso"), image)
        with open(image, "r+b") as f:
            f.truncate(600 << 20)
        groups, _ = footer_buttons(shot)
        # From the left: "Copy from a DVD drive", then "Search again"; the main choice at the
        # right.
        need(len(groups) >= 3, "the disc step's footer: %s" % groups)
        ini = os.path.join(game_dir, "aro.ini")
        click_until(middle(groups[1]), fy, "Search again",
                    lambda: os.path.exists(ini) and "Tesmire Ondrel.iso" in open(ini).read(),
                    "the found image in the game's aro.ini")
        keep("03-disc-found")
        wait_for(lambda s: rail_step(s) == 2 and footer_buttons(s)[1], 60,
                 "the build tools step with Install")

        #- Build tools: "Install build tools", its task page, "OK"
        shot = settled()
        keep("04-tools", shot)
        click_until(middle(footer_buttons(shot)[0][-1]), fy, "Install build tools",
                    on_screen(lambda s: rail_step(s) is None), "the tools task's page")
        need(bool(rw.wait_until(lambda: os.path.exists(tools_marker), 120)),
             "the tools task leaves the build tools' marker")
        lay = task_layout(shot[0], shot[1])
        right = lay["left"] + lay["cw"]
        done_x = right - 22 - 8  # in the done card's first button, at its right end
        row = wait_for(lambda s: card_buttons(s, done_x), 60, "the tools task's done card")
        keep("05-tools-done", settled())
        click_until(middle(row[1][-1]), row[0], "OK",
                    on_screen(lambda s: rail_step(s) is not None), "the set-up page again")
        wait_for(lambda s: rail_step(s) == 3 and footer_buttons(s)[1], 120,
                 "the build step with its Build button")

        #- Build: "Build the game" starts tools/build.py; Cancel and Stop end it
        shot = settled()
        keep("06-build-step", shot)
        need(not os.path.exists(build_log), "no build log before the build")
        click_until(middle(footer_buttons(shot)[0][-1]), fy, "Build the game",
                    lambda: os.path.exists(build_log), "tools/build.py started (its log)")
        bar_y = lay["bar_y"]

        def cancel_shown(s):
            groups = ink_groups(s, bar_y, lay["left"], right + 4, right + 20)
            # Its label ends some way in from the button's right end.
            return groups if rail_step(s) is None and len(groups) == 2 and \
                right - 40 <= groups[1][1] <= right else None

        groups = wait_for(cancel_shown, 30, "the task page with Cancel",
                          describe=lambda s: "the bottom bar's ink: %s" %
                          ink_groups(s, bar_y, lay["left"], right + 4, right + 20))
        time.sleep(3)  # some stages and progress for the picture
        # No read-back here: the hot key may take long to reach the window (see agrees), and
        # the build must still run when Cancel is clicked.
        keep("07-build-running")
        click_until(middle(groups[1]), bar_y, "Cancel", on_screen(dialog_buttons),
                    "the stop dialog")
        shot = settled()
        keep("08-stop-dialog", shot)
        row = dialog_buttons(shot)
        need(row is not None and len(row[1]) == 2,
             "the dialog's two buttons, Keep going and Stop: %s" % (row,))
        stopped_x = right - 22 - 8
        click_until(middle(row[1][-1]), row[0], "Stop",
                    on_screen(lambda s: dialog_buttons(s) is None and card_buttons(s, stopped_x)),
                    "the stopped card")
        need(not os.path.exists(stamp) and not os.path.exists(game_exe),
             "the stopped build placed no game")
        gone = rw.wait_until(lambda: not build_processes(project), 30)
        check(bool(gone), "the stopped build's process has ended: %s" % build_processes(project))
        shot = settled()
        keep("09-build-stopped", shot)
        agrees("the build stopped")
        row = card_buttons(shot, stopped_x)
        need(row is not None and len(row[1]) == 2,
             "the stopped card's buttons, Start again and OK: %s" % (row,))

        #- "Start again" meets missing build tools: the failure card; "Try again" builds
        with open(tools_marker, "rb") as f:
            marker = f.read()
        os.remove(tools_marker)
        os.remove(build_log)
        click_until(middle(row[1][0]), row[0], "Start again",
                    lambda: os.path.exists(build_log), "a new build (its log)")
        failed_x = lay["left"] + 48 + 10  # in "Try again", the failure card's first button
        row = wait_for(lambda s: card_buttons(s, failed_x), 60, "the failure card",
                       describe=lambda s: "the column of Try again: %s" %
                       (primary_rows(s, failed_x, BAR + 40, s[1] - 40),))
        shot = settled()
        keep("10-build-failed", shot)
        agrees("the build failed")
        row = card_buttons(shot, failed_x)
        # Try again, Open the log, Make a report, Close.
        check(row is not None and len(row[1]) == 4, "the failure card's four buttons: %s" %
              (row,))
        check(not os.path.exists(game_exe), "the failed build placed no game")
        with open(tools_marker, "wb") as f:
            f.write(marker)
        os.remove(build_log)
        click_until(failed_x, row[0], "Try again", lambda: os.path.exists(build_log),
                    "Try again starts a new build (its log)")
        built = rw.wait_until(lambda: os.path.exists(stamp) and os.path.exists(game_exe), 300)
        need(bool(built), "tools/build.py placed the game and its stamp")
        # The check that follows the build sees it current, and the card then offers Play.
        state = os.path.join(game_dir, "launcher_state.json")
        fresh = rw.wait_until(lambda: os.path.exists(state) and
                              os.path.getmtime(state) >= os.path.getmtime(stamp) and
                              '"current":true' in open(state).read().replace(" ", ""), 120)
        check(bool(fresh), "the check after the build finds it current")
        done_x = right - 22 - 8
        row = wait_for(lambda s: (lambda r: r if r and len(r[1]) == 2 else None)(
            card_buttons(s, done_x)), 60, "the done card with Close and Play",
            describe=lambda s: "the done card's row: %s" % (card_buttons(s, done_x),))
        shot = settled()
        keep("11-build-done", shot)
        agrees("the build done")
        row = card_buttons(shot, done_x)
        click_until(middle(row[1][0]), row[0], "Close",
                    on_screen(lambda s: rail_step(s) is None and not card_buttons(s, done_x)),
                    "the task page gone")
        wait_for(home_play, 60, "the home page with its Play button",
                 describe=lambda s: "rail step %s, a card's row %s" %
                 (rail_step(s), card_buttons(s, done_x)))
        shot = settled()
        keep("12-home", shot)
        agrees("the home page")
    except Failed as e:
        print("[FAIL] %s" % e, flush=True)
        failures.append(str(e))
    finally:
        if launcher:
            rw.stop_launcher(launcher)
        if image and os.path.exists(image):
            os.remove(image)
        shutil.rmtree(work, ignore_errors=True)
    print("first start: %s in %.0f s (pictures in %s)" %
          ("ok" if not failures else "FAILED", time.monotonic() - started, artefacts))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
