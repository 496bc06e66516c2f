#!/usr/bin/env python3
"""vessik_sample_test: vessik_sample in a program tree of its own. Headless, "--seed 7" run twice
writes pictures whose decoded pixels, and names.txt, are equal and match the goldens; "--seed 8"
differs. With "--window --frames 30" (under xvfb-run) the run exits 0 and its screenshot shows the
ship sprite's opaque pixels where the sample draws it, each substance's icon and first warning
below, and every warning of hydrogen, carbon monoxide and carbon. Without --frames the window
stays (still open 3 s after it appeared) until Escape is pressed in it, or SIGTERM is sent; either
ends the run with 0 and its last frame's screenshot. VESSIK_WRITE_GOLDEN=1 writes the goldens anew.

    vessik_sample_test.py PROGRAM GOLDEN_FOLDER headless|window"""
import os
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import zlib

FILES = ["ship-i.png", "ship-m.png", "insignia-i.png", "insignia-m.png"]
SHIP_AT = (16, 16)
BACKGROUND = (25.5, 25.5, 51)
X_DISPLAY = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "product", "ivraquen", "tests",
                         "x_display.py")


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


def eventually(condition, seconds=60):
    end = time.monotonic() + seconds
    while not condition():
        if time.monotonic() > end:
            return False
        time.sleep(0.05)
    return True


def read(path):
    try:
        with open(path, encoding="utf-8") as source:
            return source.read().strip()
    except OSError:
        return ""


def kept_window(program, work, end):
    """A window run without --frames: open 3 s after its window appeared, then ended by `end`
    ("Escape" pressed in the window, or "SIGTERM"); the run's exit code and output."""
    folder = os.path.join(work, end)
    os.makedirs(folder)
    inner = (f"echo $DISPLAY > '{folder}/display'; echo $$ > '{folder}/pid'; exec '{program}' --window"
             f" --screenshot '{folder}/shot.png' --out '{folder}'")
    runner = subprocess.Popen(["xvfb-run", "-a", "-f", os.path.join(folder, "auth"), "-s", "-screen 0 640x480x24",
                               "sh", "-c", inner], cwd=work, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                              text=True, start_new_session=True)
    try:
        if not eventually(lambda: read(os.path.join(folder, "pid")) and read(os.path.join(folder, "display"))):
            sys.exit("the window run did not start")
        x_env = dict(os.environ, DISPLAY=read(os.path.join(folder, "display")), XAUTHORITY=os.path.join(folder, "auth"))
        x_display = lambda *arguments: subprocess.run([sys.executable, X_DISPLAY, *arguments], env=x_env,
                                                      capture_output=True).returncode == 0
        if not eventually(lambda: x_display("window", "ivraquen") or runner.poll() is not None):
            sys.exit("no window appeared")
        time.sleep(3)
        if runner.poll() is not None:
            sys.exit(f"the window closed by itself (exit {runner.returncode}):\n{runner.stdout.read()[-4000:]}")
        if end == "SIGTERM":
            os.kill(int(read(os.path.join(folder, "pid"))), signal.SIGTERM)
        elif not x_display("key", "Escape", "down"):
            sys.exit("no XTEST to press Escape")
        code = runner.wait(timeout=30)
        return code, runner.stdout.read(), os.path.join(folder, "shot.png")
    finally:
        if runner.poll() is None:
            os.killpg(runner.pid, signal.SIGKILL)
            runner.wait()


def check_shot(shot, ship_png, what):
    """The screenshot shows the run's ship sprite and the substances' icons and warnings."""
    width, height, ship = decode_png(ship_png)
    _, _, screen = decode_png(shot)
    # The sprite blended over the window's base colour.
    opaque = [(x, y) for y in range(height) for x in range(width) if ship[y][x][3] >= 200]
    near = 0
    for x, y in opaque:
        alpha = ship[y][x][3] / 255
        wanted = [c * alpha + b * (1 - alpha) for c, b in zip(ship[y][x][:3], BACKGROUND)]
        seen = screen[SHIP_AT[1] + y][SHIP_AT[0] + x][:3]
        near += all(abs(a - b) <= 10 for a, b in zip(wanted, seen))
    if len(opaque) < 200 or near < 0.95 * len(opaque):
        sys.exit(f"{what}: {near} of the sprite's {len(opaque)} opaque pixels are on the screen")
    # Below them each sample substance's icon, tinted by its colour, and its first warning.
    for i in range(8):
        left = 16 + 76 * i
        icon = screen[208 + 12][left + 32 + 18][:3]
        if max(abs(a - b) for a, b in zip(icon, BACKGROUND)) <= 8:
            sys.exit(f"{what}: substance {i}'s icon is not on the screen: {icon}")
        warning = screen[248 + 16][left + 16][:3]
        if min(warning) < 200:
            sys.exit(f"{what}: substance {i}'s first warning is not on the screen: {warning}")
    # Every warning of hydrogen (natural, health, flammable: the third starts the second row),
    # carbon monoxide and carbon is a white diamond of its own.
    for i, name, boxes in ((1, "hydrogen", ((0, 0), (32, 0), (0, 32))), (2, "carbon monoxide", ((0, 0), (32, 0))),
                           (4, "carbon", ((0, 0), (32, 0)))):
        for n, (dx, dy) in enumerate(boxes):
            left, top = 16 + 76 * i + dx, 248 + dy
            white = sum(min(screen[y][x][:3]) >= 200 for y in range(top, top + 32) for x in range(left, left + 32))
            if white < 300:
                sys.exit(f"{what}: {name}'s warning {n} shows {white} white pixels at {left}, {top}")


def window(program, work):
    shot = os.path.join(work, "shot.png")
    run_sample(program, work, "--window", "--frames", "30", "--screenshot", "shot.png", "--out", "pictures",
               wrap=("xvfb-run", "-a", "-s", "-screen 0 640x480x24"))
    if os.environ.get("VESSIK_KEEP_SHOT"):
        shutil.copy(shot, os.environ["VESSIK_KEEP_SHOT"])
    check_shot(shot, os.path.join(work, "pictures", "ship-i.png"), "--frames 30")
    for end in ("Escape", "SIGTERM"):
        code, output, kept_shot = kept_window(program, work, end)
        if code != 0 or not os.path.exists(kept_shot):
            sys.exit(f"{end} ended the window run with {code}, screenshot {os.path.exists(kept_shot)}:\n{output[-4000:]}")
        check_shot(kept_shot, os.path.join(os.path.dirname(kept_shot), "ship-i.png"), f"ended by {end}")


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
