#!/usr/bin/env python3
"""vessik_sample_test: vessik_sample in a program tree of its own. Headless, "--seed 7" run twice
writes pictures whose decoded pixels, and names.txt, are equal and match the goldens; "--seed 8"
differs. With "--window" (under xvfb-run) the run exits 0 and its screenshot shows the ship
sprite's opaque pixels where the sample draws it, each substance's icon and first warning
below, and every warning of hydrogen, carbon monoxide and carbon. VESSIK_WRITE_GOLDEN=1 writes the goldens anew.

    vessik_sample_test.py PROGRAM GOLDEN_FOLDER headless|window"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

FILES = ["ship-i.png", "ship-m.png", "insignia-i.png", "insignia-m.png"]
SHIP_AT = (16, 16)
BACKGROUND = (25.5, 25.5, 51)


def decode_png(path):
    """(width, height, rows of RGBA tuples) of an 8-bit RGB or RGBA PNG without interlace."""
    with open(path, "rb") as source:
        data = source.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path
    at, idat, header = 8, b"", None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        at += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
    width, height, depth, colour, _, _, interlace = header
    assert depth == 8 and colour in (2, 6) and interlace == 0, (path, header)
    channels = 4 if colour == 6 else 3
    raw, stride, rows, previous = zlib.decompress(idat), width * channels, [], bytearray(width * channels)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up, corner = previous[i], previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append([tuple(line[x * channels:(x + 1) * channels]) + ((255,) if channels == 3 else ())
                     for x in range(width)])
        previous = line
    return width, height, rows


def program_tree(folder, program):
    """The program beside the run tree's plug-ins and data, with a repository of its own."""
    run = os.path.dirname(os.path.abspath(program))
    target = os.path.join(folder, "vessik_sample")
    try:
        os.link(program, target)
    except OSError:
        shutil.copy2(program, target)
    os.symlink(os.path.join(run, "plugin"), os.path.join(folder, "plugin"))
    os.makedirs(os.path.join(folder, "data"))
    os.symlink(os.path.join(run, "data", "+ivra"), os.path.join(folder, "data", "+ivra"))
    shutil.copytree(os.path.join(run, "data", "+vessik"), os.path.join(folder, "data", "+vessik"),
                    ignore=shutil.ignore_patterns("__shipPatterns.csh"))
    return target


def run_sample(program, cwd, *arguments, wrap=()):
    done = subprocess.run([*wrap, program, *arguments], cwd=cwd, capture_output=True, text=True, timeout=120)
    if done.returncode != 0:
        sys.exit(f"vessik_sample {' '.join(arguments)} exited {done.returncode}:\n{done.stderr[-4000:]}")
    return done.stdout.split()


def picture_set(folder):
    found = {name: decode_png(os.path.join(folder, name)) for name in FILES}
    with open(os.path.join(folder, "names.txt"), encoding="utf-8") as names:
        found["names.txt"] = names.read()
    return found


def headless(program, golden, work):
    first, second, other = (os.path.join(work, name) for name in ("first", "second", "other"))
    printed = run_sample(program, work, "--seed", "7", "--out", "first")
    expected = [os.path.join(first, name) for name in FILES + ["names.txt"]]
    if printed != expected:
        sys.exit(f"printed {printed}, expected {expected}")
    run_sample(program, work, "--out", second, "--seed", "7")
    run_sample(program, work, "--seed", "8", "--out", other)
    seven, again, eight = picture_set(first), picture_set(second), picture_set(other)
    lines = seven["names.txt"].splitlines()
    if [line.split(" | ")[0] for line in lines] != ["avatar"] * 5 + ["ship"] * 3 + ["station"] * 3 + ["area"] * 3:
        sys.exit("names.txt holds:\n" + seven["names.txt"])
    if seven != again:
        sys.exit("seed 7 gave other pictures or names the second time")
    if any(seven[name] == eight[name] for name in seven):
        sys.exit("seed 8 repeated a picture or the names of seed 7: " +
                 ", ".join(name for name in seven if seven[name] == eight[name]))
    if os.environ.get("VESSIK_WRITE_GOLDEN") == "1":
        os.makedirs(golden, exist_ok=True)
        for name in FILES + ["names.txt"]:
            shutil.copy(os.path.join(first, name), os.path.join(golden, name))
        return
    if picture_set(golden) != seven:
        sys.exit("seed 7 differs from the goldens in " + golden)


def window(program, work):
    shot = os.path.join(work, "shot.png")
    run_sample(program, work, "--window", "--screenshot", "shot.png", "--out", "pictures",
               wrap=("xvfb-run", "-a", "-s", "-screen 0 640x480x24"))
    width, height, ship = decode_png(os.path.join(work, "pictures", "ship-i.png"))
    _, _, screen = decode_png(shot)
    if os.environ.get("VESSIK_KEEP_SHOT"):
        shutil.copy(shot, os.environ["VESSIK_KEEP_SHOT"])
    # The sprite blended over the window's base colour.
    opaque = [(x, y) for y in range(height) for x in range(width) if ship[y][x][3] >= 200]
    near = 0
    for x, y in opaque:
        alpha = ship[y][x][3] / 255
        wanted = [c * alpha + b * (1 - alpha) for c, b in zip(ship[y][x][:3], BACKGROUND)]
        seen = screen[SHIP_AT[1] + y][SHIP_AT[0] + x][:3]
        near += all(abs(a - b) <= 10 for a, b in zip(wanted, seen))
    if len(opaque) < 200 or near < 0.95 * len(opaque):
        sys.exit(f"{near} of the sprite's {len(opaque)} opaque pixels are on the screen")
    # Below them each sample substance's icon, tinted by its colour, and its first warning.
    for i in range(8):
        left = 16 + 76 * i
        icon = screen[208 + 12][left + 32 + 18][:3]
        if max(abs(a - b) for a, b in zip(icon, BACKGROUND)) <= 8:
            sys.exit(f"substance {i}'s icon is not on the screen: {icon}")
        warning = screen[248 + 16][left + 16][:3]
        if min(warning) < 200:
            sys.exit(f"substance {i}'s first warning is not on the screen: {warning}")
    # Every warning of hydrogen (natural, health, flammable: the third starts the second row),
    # carbon monoxide and carbon is a white diamond of its own.
    for i, name, boxes in ((1, "hydrogen", ((0, 0), (32, 0), (0, 32))), (2, "carbon monoxide", ((0, 0), (32, 0))),
                           (4, "carbon", ((0, 0), (32, 0)))):
        for n, (dx, dy) in enumerate(boxes):
            left, top = 16 + 76 * i + dx, 248 + dy
            white = sum(min(screen[y][x][:3]) >= 200 for y in range(top, top + 32) for x in range(left, left + 32))
            if white < 300:
                sys.exit(f"{name}'s warning {n} shows {white} white pixels at {left}, {top}")


def main():
    program, golden, mode = sys.argv[1:4]
    with tempfile.TemporaryDirectory(prefix="vessik_sample_") as work:
        tree = program_tree(work, program)
        if mode == "window":
            if shutil.which("xvfb-run") is None:
                print("skipped: no xvfb-run")
                return
            window(tree, work)
        else:
            headless(tree, golden, work)


if __name__ == "__main__":
    main()
