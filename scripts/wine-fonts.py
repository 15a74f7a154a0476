#!/usr/bin/python3
"""Makes the test Wine prefix's fonts: copies of Liberation and DejaVu fonts renamed to the
Windows families the launcher's candidate lists ask for, plus a .reg file registering them.
Usage: wine-fonts.py OUTDIR   (writes OUTDIR/*.ttf and OUTDIR/fonts.reg; skips when they are newer than this script)"""
import os
import sys

from fontTools.ttLib import TTFont

LIB = "/usr/share/fonts/truetype/liberation"
DEJ = "/usr/share/fonts/truetype/dejavu"

# (output file, family, bold, source)
FONTS = [
    ("segoeuivt.ttf", "Segoe UI Variable Text", False, f"{LIB}/LiberationSans-Regular.ttf"),
    ("segoeuivtb.ttf", "Segoe UI Variable Text", True, f"{LIB}/LiberationSans-Bold.ttf"),
    ("segoeui.ttf", "Segoe UI", False, f"{LIB}/LiberationSans-Regular.ttf"),
    ("segoeuib.ttf", "Segoe UI", True, f"{LIB}/LiberationSans-Bold.ttf"),
    ("bahnschrift.ttf", "Bahnschrift", True, f"{DEJ}/DejaVuSansCondensed-Bold.ttf"),
    ("cascadiamono.ttf", "Cascadia Mono", False, f"{DEJ}/DejaVuSansMono.ttf"),
    ("seguisym.ttf", "Segoe UI Symbol", False, f"{DEJ}/DejaVuSans.ttf"),
    ("vortane.ttf", "Vortane", True, f"{LIB}/LiberationSerif-Bold.ttf"),
]


def rename(source, target, family, bold):
    font = TTFont(source)
    style = "Bold" if bold else "Regular"
    full = family + (" Bold" if bold else "")
    postscript = family.replace(" ", "") + "-" + style
    values = {1: family, 2: style, 3: postscript + ";test", 4: full, 6: postscript}
    name = font["name"]
    name.names = [n for n in name.names if n.nameID not in (1, 2, 3, 4, 6, 16, 17, 21, 22)]
    for name_id, value in values.items():
        name.setName(value, name_id, 3, 1, 0x409)
        name.setName(value, name_id, 1, 0, 0)
    font.save(target)


def main():
    out = sys.argv[1]
    reg = os.path.join(out, "fonts.reg")
    if os.path.exists(reg) and os.path.getmtime(reg) >= os.path.getmtime(__file__):
        return
    os.makedirs(out, exist_ok=True)
    lines = ["REGEDIT4", "", r"[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\Fonts]"]
    for file, family, bold, source in FONTS:
        rename(source, os.path.join(out, file), family, bold)
        label = family + (" Bold" if bold else "") + " (TrueType)"
        lines.append(f'"{label}"="C:\\\\windows\\\\Fonts\\\\{file}"')
    with open(reg + ".tmp", "w", newline="\r\n") as f:
        f.write("\n".join(lines) + "\n")
    os.replace(reg + ".tmp", reg)


main()
