#!/usr/bin/env python3
"""tilewalk_sample: tilewalk on the headless plug-in in a program tree of its own, with an input
script that holds Right for 30 frames and then presses Escape. The run must exit 0, log a camera
x that grew and the hero's last cell (the rock at (20, 13) stops it in (19, 13)), draw one cache
per layer in every frame and, in the last frame, the hero at the screen's centre between the
ground's cache and the walls' (the journal), and save its map, which a second run reads
unchanged. A cut map ends the run with an error naming the file, which keeps
it. Every run is bounded."""
import collections
import os
import re
import shutil
import subprocess
import sys
import tempfile

SCRIPT = 'input { script < { update 1 down < Right > } { update 31 up < Right > down < Escape > } > }\n'


def program_tree(folder, program, sources):
    """The program beside the run tree's data and plug-ins, with the sample's data files."""
    run = os.path.dirname(os.path.abspath(program))
    target = os.path.join(folder, "tilewalk")
    try:
        os.link(program, target)
    except OSError:
        shutil.copy2(program, target)
    os.symlink(os.path.join(run, "plugin"), os.path.join(folder, "plugin"))
    os.makedirs(os.path.join(folder, "data", "tilewalk"))
    os.symlink(os.path.join(run, "data", "+ivra"), os.path.join(folder, "data", "+ivra"))
    for name in os.listdir(os.path.join(sources, "data")):
        shutil.copy(os.path.join(sources, "data", name), os.path.join(folder, "data", "tilewalk", name))
    return target


def walk(program, folder):
    journal = os.path.join(folder, "journal.txt")
    options = os.path.join(folder, "headless.dov")
    with open(options, "w") as out:
        out.write(f'journal "{journal}"\n' + SCRIPT)
    if os.path.exists(journal):
        os.remove(journal)
    run = subprocess.run([program, "--prefermodules", "headless", "--headless", options],
                         capture_output=True, text=True, timeout=60)
    lines = open(journal).read().splitlines() if os.path.exists(journal) else []
    return run, lines


def hero_drawn_at_centre(journal):
    """In the last frame: a 32 x 32 cell drawn at (512, 384), the centre of the 1024 x 768 screen,
    after the ground layer's cache and before the walls'."""
    frames = [line.split()[0] for line in journal if " graphics.update" in line]
    if not frames:
        return False
    last = [line.split(" ", 1)[1] for line in journal if line.split()[0] == frames[-1]]
    caches = [i for i, command in enumerate(last) if command.startswith("graphics.draw_cache ")]
    if len(caches) != 2:
        return False
    between = last[caches[0]:caches[1]]
    return any(command == "graphics.push_translation 512 384" and
               any(later.startswith("graphics.draw_clip 0 0 32 32 ") for later in between[i + 1:i + 4])
               for i, command in enumerate(between))


def check_run(run, journal):
    failures = []
    if run.returncode != 0:
        failures.append(f"exit code {run.returncode}")
    xs = [float(x) for x in re.findall(r"tilewalk: camera (\S+) \S+", run.stderr)]
    if len(xs) < 2 or not xs[-1] > xs[0]:
        failures.append(f"the logged camera x did not grow: {xs}")
    cells = re.findall(r"tilewalk: hero cell (-?\d+) (-?\d+)", run.stderr)
    if cells != [("19", "13")]:
        failures.append(f"the hero's logged cells: {cells}")
    if not hero_drawn_at_centre(journal):
        failures.append("the last frame does not draw the hero at the centre between the two layers")
    caches = collections.Counter(line.split()[0] for line in journal if " graphics.draw_cache " in line)
    frames = {line.split()[0] for line in journal if " graphics.update" in line}
    if len(frames) < 30 or any(caches[frame] != 2 for frame in frames):
        failures.append(f"{len(frames)} frames; caches drawn per frame: {sorted(set(caches.values()))}")
    return failures


def main():
    program, sources = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory(prefix="tilewalk_") as folder:
        tilewalk = program_tree(folder, program, sources)
        map_file = os.path.join(folder, "data", "tilewalk", "map.bin")
        failures = []
        for attempt in ("the first run, which makes the map", "the second run, which reads it"):
            run, journal = walk(tilewalk, folder)
            failures += [f"{attempt}: {failure}" for failure in check_run(run, journal)]
            if not os.path.exists(map_file):
                failures.append(f"{attempt}: no map.bin")
                break
            if attempt.startswith("the first"):
                saved = open(map_file, "rb").read()
            elif open(map_file, "rb").read() != saved:
                failures.append("the second run changed map.bin")
        if os.path.exists(map_file):
            with open(map_file, "r+b") as cut:
                cut.truncate(100)
            run, _ = walk(tilewalk, folder)
            if run.returncode == 0 or "map.bin" not in run.stderr or os.path.getsize(map_file) != 100:
                failures.append(f"a cut map: exit code {run.returncode}, size {os.path.getsize(map_file)}\n"
                                + run.stderr[-2000:])
        for failure in failures:
            print(failure)
        if failures:
            print(run.stderr[-4000:])
        return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
