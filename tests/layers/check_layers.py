#!/usr/bin/env python3
"""Checks the source tree's shape: the layers point one way (each folder includes only its own
layer and those below it, opens or defines into no namespace of a layer above it but for the
named placements, and no portable file names a Windows header or tests _WIN32), a long file
has section banners ("//~ Name"), and a file with banners opens with an index that names them
in order. Prints each breach and exits 1 when there is one."""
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
# The folder each namespace belongs to. A file in a lower or sibling folder may not open one of
# these namespaces, nor define a name into it, unless a placement below names its file or folder.
NAMESPACE_HOMES = {
    "platform": "platform",
    "draw": "ui",
    "ui": "ui",
    "launcher": "launcher",
    "screens": "screens",
}
# (folder or file, namespace): the instance type and the glyph atlas type sit beneath both the
# toolkit and the renderers that read them; base/ holds the model's helpers that the layers
# above share (the JSON value, path text, the whole-file writer, the PNG codec), and the game
# data is the model's too.
PLACEMENTS = {
    ("platform/draw_instance.h", "draw"),
    ("platform/glyph_atlas.h", "ui"),
    ("base", "launcher"),
    ("gamedata", "launcher"),
}
# The two entry points call the run loops; the Windows back end is the only home of Win32.
ENTRY_POINTS = {"platform/win32/winmain.cpp", "platform/posix/main.cpp"}
WINDOWS_HEADERS = re.compile(
    r'#\s*include\s*[<"](windows|winuser|winbase|shlobj|shobjidl|objbase|ole2|dwmapi|d3d11|'
    r'dxgi[0-9_]*|dwrite[0-9_]*|shellapi|commdlg|winreg|mmsystem|timeapi|wrl[/a-z_]*)\.h[>"]',
    re.IGNORECASE)
# Generated files, which keep the layout of their generator.
GENERATED = {"platform/win32/shaders/instance_shaders.h"}
# A file longer than this has section banners; any file with banners opens with an index.
LONG_FILE_LINES = 400
BANNER = re.compile(r"^//~ *(.+?) *$", re.MULTILINE)
INCLUDE = re.compile(r'^\s*#\s*include\s*"([a-z_]+)/[^"]+"', re.MULTILINE)


def layer_of(relative):
    return relative.parts[0]


def code_only(text):
    """The text with comments, string and character literals and preprocessor lines blanked."""
    out = []
    i, n = 0, len(text)
    line_start = True
    while i < n:
        c = text[i]
        if line_start and c == "#":
            while i < n and text[i] != "\n":
                i += 2 if text.startswith("\\\n", i) else 1
            continue
        if c == "/" and text.startswith("//", i):
            i = text.find("\n", i)
            i = n if i < 0 else i
            continue
        if c == "/" and text.startswith("/*", i):
            end = text.find("*/", i + 2)
            i = n if end < 0 else end + 2
            out.append(" ")
            continue
        raw = re.match(r'R"([^(\s]*)\(', text[i:i + 20]) if c == "R" else None
        if raw and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            end = text.find(")" + raw.group(1) + '"', i)
            i = n if end < 0 else end + len(raw.group(1)) + 2
            out.append('""')
            continue
        if c == "'" and i > 0 and text[i - 1].isdigit():  # a digit separator: 2'000
            i += 1
            continue
        if c in "\"'":
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            i = j + 1
            out.append(c + c)
            continue
        if c == "\n":
            line_start = True
        elif not c.isspace():
            line_start = False
        out.append(c)
        i += 1
    return "".join(out)


NAMESPACE_OPEN = re.compile(r"\bnamespace\s+(\w+)(?:\s*::\s*\w+)*\s*\{")
# At file scope, a name declared or defined qualified (void ui::f(), float ui::x = 0): a name
# N::...::name followed by "(", ";", "{", "[" or the end of the declarator (a type such as N::T
# is followed by the declared name instead).
QUALIFIED_NAME = re.compile(
    r"(?<![\w:])(?:::\s*)?(\w+)\s*::\s*(?:~?\w+\s*::\s*)*~?\w+\s*(?:[(;{\[]|$)")


def namespaces_entered(text):
    """{namespace: "opens" or "defines into"} for each outermost namespace the file opens or
    defines a qualified name into."""
    code = code_only(text)
    entered = {}
    stack = []  # per open brace: the namespace it opened, or None for any other block
    statement = 0  # where the current statement at namespace scope begins
    for match in re.finditer(r"[{};]|\bnamespace\b", code):
        if match.start() < statement:
            continue
        token = match.group(0)
        at_namespace_scope = all(frame is not None for frame in stack)
        if token == "namespace":
            opened = NAMESPACE_OPEN.match(code, match.start())
            if opened and at_namespace_scope:
                entered[stack[0] if stack else opened.group(1)] = "opens"
                stack.append(opened.group(1))
                statement = opened.end()
            continue
        if not stack:
            declarator = code[statement:match.start()].split("=")[0].strip()
            qualified = QUALIFIED_NAME.search(declarator + (token if token != ";" else ""))
            if qualified and qualified.group(1) not in entered:
                entered[qualified.group(1)] = "defines into"
        if token == "{":
            stack.append(None)
        elif token == "}" and stack:
            stack.pop()
        statement = match.end()
    return entered


def placed(name, namespace):
    for where, allowed in PLACEMENTS:
        if allowed == namespace and (name == where or name.startswith(where + "/")
                                     or name.rsplit(".", 1)[0] == where):
            return True
    return False


def namespace_breaches(name, folder, text):
    breaches = []
    for namespace, how in sorted(namespaces_entered(text).items()):
        home = NAMESPACE_HOMES.get(namespace)
        if home is None or home == folder or RANKS[home] < RANKS[folder]:
            continue
        if placed(name, namespace):
            continue
        where = "above" if RANKS[home] > RANKS[folder] else "beside"
        breaches.append(f"{name}: {how} namespace {namespace}, of {home}/, a layer {where} "
                        f"{folder}/")
    return breaches


def index_breaches(name, text):
    """A long file has section banners, and a file with banners opens with an index that names
    each of them, in the banners' order."""
    lines = text.split("\n")
    banners = [b.strip("[]").lower() for b in BANNER.findall(text)]
    if not banners:
        if len(lines) > LONG_FILE_LINES:
            return [f"{name}: {len(lines)} lines without section banners (//~ Name)"]
        return []
    opening = []
    for line in lines:
        if not line.startswith("//"):
            break
        opening.append(line[2:].strip())
    head = " ".join(opening).lower()
    if "index" not in head and "contents" not in head:
        return [f"{name}: section banners without an opening index"]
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
        breaches.extend(namespace_breaches(name, folder, text))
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
