#!/usr/bin/env python3
"""tilewalk_sample: tilewalk on the headless plug-in in a program tree of its own, with an input
script that holds Right for 30 frames and then presses Escape. The run must exit 0, log a camera
x that grew, draw one cache per layer in every frame (the journal), and save its map, which a
second run reads unchanged. A cut map ends the run with an error naming the file, which keeps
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
    """The program beside the run tree's data and plug-ins, with the sample's tiles."""
    run = os.path.dirname(os.path.abspath(program))
    target = os.path.join(folder, "tilewalk")
    try:
        os.link(program, target)
    except OSError:
        shutil.copy2(program, target)
    os.symlink(os.path.join(run, "plugin"), os.path.join(folder, "plugin"))
    os.makedirs(os.path.join(folder, "data", "tilewalk"))
    os.symlink(os.path.join(run, "data", "+ivra"), os.path.join(folder, "data", "+ivra"))
    for name in ("tiles.tst", "tiles.png"):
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


def check_run(run, journal):
    failures = []
    if run.returncode != 0:
        failures.append(f"exit code {run.returncode}")
    xs = [float(x) for x in re.findall(r"tilewalk: camera (\S+) \S+", run.stderr)]
    if len(xs) < 2 or not xs[-1] > xs[0]:
        failures.append(f"the logged camera x did not grow: {xs}")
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
