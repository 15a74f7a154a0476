#!/usr/bin/env python3
"""PNG fixtures and checks for the codec tests, using only Python's zlib.

  png_tool.py make DIR     PNGs written by zlib (levels, filters, colour types), each with the
                           RGBA pixels a decoder must give in NAME.rgba; bomb and oversize files.
  png_tool.py check FILE.. every chunk's CRC, the zlib stream (Adler-32 included) and the
                           inflated size against the header; exit status 1 on any complaint.
"""
import os
import struct
import sys
import zlib

SIG = b"\x89PNG\r\n\x1a\n"
CHANNELS = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def filter_rows(rows, bpp, choose):
    out = bytearray()
    prev = bytes(len(rows[0]))
    for y, row in enumerate(rows):
        f = choose(y)
        out.append(f)
        for x, v in enumerate(row):
            a = row[x - bpp] if x >= bpp else 0
            b = prev[x]
            c = prev[x - bpp] if x >= bpp else 0
            pred = [0, a, b, (a + b) // 2, paeth(a, b, c)][f]
            out.append((v - pred) & 0xFF)
        prev = row
    return bytes(out)


def image(width, height, colour_type, seed):
    """Rows of raw samples and the RGBA a decoder must produce."""
    ch = CHANNELS[colour_type]
    rows, rgba = [], bytearray()
    palette = bytes((i * 37 + seed) & 0xFF for i in range(3 * 20))  # 20 entries
    for y in range(height):
        row = bytearray()
        for x in range(width):
            s = [((x * 7 + y * 13 + k * 61 + seed) * (k + 3)) & 0xFF for k in range(ch)]
            if colour_type == 3:
                s = [(x + y * 3 + seed) % 24]  # indexes 20..23 lie outside the palette
            row += bytes(s)
            if colour_type == 0:
                rgba += bytes([s[0]] * 3 + [255])
            elif colour_type == 2:
                rgba += bytes(s + [255])
            elif colour_type == 3:
                i = s[0]
                rgba += palette[3 * i:3 * i + 3] + b"\xff" if 3 * i + 2 < len(palette) else b"\xff" * 4
            elif colour_type == 4:
                rgba += bytes([s[0]] * 3 + [s[1]])
            else:
                rgba += bytes(s)
        rows.append(bytes(row))
    return rows, bytes(rgba), palette


def png(width, height, colour_type, raw, palette=None, split=None, extra=True):
    ihdr = struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0)
    out = SIG + chunk(b"IHDR", ihdr)
    if extra:
        out += chunk(b"gAMA", struct.pack(">I", 45455)) + chunk(b"tEXt", b"Comment\0fixture")
    if palette is not None:
        out += chunk(b"PLTE", palette)
    parts = [raw] if not split else [raw[i:i + split] for i in range(0, len(raw), split)]
    for i, part in enumerate(parts):
        out += chunk(b"IDAT", part)
        if extra and i == 0 and len(parts) > 1:
            out += chunk(b"tIME", b"\x07\xea\x0c\x15\x12\x00\x00")  # between IDATs
    return out + chunk(b"IEND", b"")


def make(folder):
    os.makedirs(folder, exist_ok=True)
    names = []
    sizes = [(1, 1), (7, 5), (33, 17), (130, 61)]
    for level in (0, 1, 6, 9):
        for colour_type in (0, 2, 3, 4, 6):
            for si, (w, h) in enumerate(sizes):
                seed = level * 11 + colour_type * 5 + si
                rows, rgba, palette = image(w, h, colour_type, seed)
                ch = CHANNELS[colour_type]
                filtered = filter_rows(rows, ch, lambda y: (y + seed) % 5)
                strategy = zlib.Z_FIXED if (level == 1 and si % 2) else zlib.Z_DEFAULT_STRATEGY
                comp = zlib.compressobj(level, zlib.DEFLATED, 15, 9, strategy)
                stream = comp.compress(filtered) + comp.flush()
                split = 23 if si == 3 else None
                data = png(w, h, colour_type, stream, palette if colour_type == 3 else None, split)
                name = "z%d_c%d_%dx%d" % (level, colour_type, w, h)
                open(os.path.join(folder, name + ".png"), "wb").write(data)
                open(os.path.join(folder, name + ".rgba"), "wb").write(rgba)
                names.append(name)
    # Refused before inflating: 16384 x 16384 RGBA needs 1 GiB.
    bomb = zlib.compress(b"\0" * (8 << 20), 9)
    open(os.path.join(folder, "bomb_huge.png"), "wb").write(
        png(16384, 16384, 6, bomb, extra=False))
    # A small image whose stream would inflate to 48 MiB: read up to what the image needs.
    small = zlib.compress(b"\0" * (48 << 20), 9)
    open(os.path.join(folder, "bomb_small.png"), "wb").write(png(64, 64, 6, small, extra=False))
    open(os.path.join(folder, "list.txt"), "w").write("\n".join(names) + "\n")
    return 0


def check(paths):
    bad = 0
    for path in paths:
        data = open(path, "rb").read()
        problems = []
        if data[:8] != SIG:
            problems.append("signature")
        at, idat, header = 8, b"", None
        while at + 12 <= len(data):
            (length,) = struct.unpack(">I", data[at:at + 4])
            kind = data[at + 4:at + 8]
            body = data[at + 8:at + 8 + length]
            (crc,) = struct.unpack(">I", data[at + 8 + length:at + 12 + length])
            if zlib.crc32(kind + body) != crc:
                problems.append("CRC of " + kind.decode("latin-1"))
            if kind == b"IHDR":
                header = struct.unpack(">IIBBBBB", body)
            elif kind == b"IDAT":
                idat += body
            elif kind == b"IEND":
                break
            at += 12 + length
        try:
            raw = zlib.decompress(idat)  # also checks the Adler-32
            if header:
                w, h, depth, ct = header[:4]
                want = h * (1 + w * CHANNELS.get(ct, 4))
                if len(raw) != want:
                    problems.append("inflated %d bytes, header needs %d" % (len(raw), want))
        except zlib.error as e:
            problems.append("zlib: %s" % e)
        if problems:
            bad += 1
            print("%s: %s" % (path, "; ".join(problems)))
        else:
            print("%s: OK (%d bytes)" % (path, len(data)))
    return 1 if bad or not paths else 0


if __name__ == "__main__":
    if len(sys.argv) >= 3 and sys.argv[1] == "make":
        sys.exit(make(sys.argv[2]))
    if len(sys.argv) >= 2 and sys.argv[1] == "check":
        sys.exit(check(sys.argv[2:]))
    print(__doc__)
    sys.exit(2)
