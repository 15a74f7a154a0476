#!/usr/bin/env python3
"""Checks the source tree's shape: the layers point one way (each folder includes only its own
layer and those below it, and no portable file names a Windows header or tests _WIN32), and a
long file opens with an index that names its section banners ("//~ Name") in order. Prints
each breach and exits 1 when there is one."""
import pathlib
import re
import sys

# Lowest first; a file may include its own rank and any rank below it.
RANKS = {
    "platform": 0,
    "base": 1,
    "ui": 2,
    "gamedata": 2,
    "launcher": 3,
    "screens": 4,
    "run": 5,
}
# The two entry points call the run loops; the Windows back end is the only home of Win32.
ENTRY_POINTS = {"platform/win32/winmain.cpp", "platform/posix/main.cpp"}
WINDOWS_HEADERS = re.compile(
    r'#\s*include\s*[<"](windows|winuser|winbase|shlobj|shobjidl|objbase|ole2|dwmapi|d3d11|'
    r'dxgi[0-9_]*|dwrite[0-9_]*|shellapi|commdlg|winreg|mmsystem|timeapi|wrl[/a-z_]*)\.h[>"]',
    re.IGNORECASE)
# Generated files, which keep the layout of their generator.
GENERATED = {"platform/win32/shaders/instance_shaders.h"}
# A file longer than this opens with an index of its sections.
LONG_FILE_LINES = 400
BANNER = re.compile(r"^//~ *(.+?) *$", re.MULTILINE)
INCLUDE = re.compile(r'^\s*#\s*include\s*"([a-z_]+)/[^"]+"', re.MULTILINE)


def layer_of(relative):
    return relative.parts[0]


def index_breaches(name, text):
    """A long file's opening comment must name each of its banners, in the banners' order."""
    lines = text.split("\n")
    if len(lines) <= LONG_FILE_LINES:
        return []
    opening = []
    for line in lines:
        if not line.startswith("//"):
            break
        opening.append(line[2:].strip())
    head = " ".join(opening).lower()
    banners = [b.strip("[]").lower() for b in BANNER.findall(text)]
    if not banners:
        return [f"{name}: {len(lines)} lines without section banners (//~ Name)"]
    if "index" not in head and "contents" not in head:
        return [f"{name}: {len(lines)} lines without an opening index"]
    at = 0
    for banner in banners:
        found = head.find(banner, at)
        if found < 0:
            return [f"{name}: the opening index does not name the section '{banner}' in order"]
        at = found + len(banner)
    return []


def main(root):
    root = pathlib.Path(root)
    breaches = []
    for path in sorted(root.rglob("*")):
        if path.suffix not in (".h", ".cpp", ".c") or not path.is_file():
            continue
        relative = path.relative_to(root)
        folder = layer_of(relative)
        if folder not in RANKS:
            continue
        name = relative.as_posix()
        text = path.read_text(encoding="utf-8", errors="replace")
        in_platform = folder == "platform"
        if not in_platform:
            if re.search(r"\b_WIN32\b", text):
                breaches.append(f"{name}: tests _WIN32 outside platform/")
            if WINDOWS_HEADERS.search(text):
                breaches.append(f"{name}: includes a Windows header outside platform/")
        if name not in GENERATED:
            breaches.extend(index_breaches(name, text))
        if name in ENTRY_POINTS:
            continue
        for included in INCLUDE.findall(text):
            if included in RANKS and RANKS[included] > RANKS[folder]:
                breaches.append(f"{name}: includes {included}/, a layer above {folder}/")
            elif included in RANKS and RANKS[included] == RANKS[folder] and included != folder:
                breaches.append(f"{name}: includes {included}/, a sibling layer of {folder}/")
    for line in breaches:
        print(line)
    print(f"layers: {len(breaches)} breach(es)")
    return 1 if breaches else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parents[2]))
