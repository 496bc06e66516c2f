#!/usr/bin/env python3
"""tilewalk_sample: tilewalk on the headless plug-in in a program tree of its own, with an input
script that holds Right for 90 frames and then presses Escape. The hero starts three cells from
zone a's right edge, crosses into zone b and walks on to the rock at (4, 13) of b. The run must
exit 0, log zone b as entered, the camera last on the hero's last cell (3, 13) of
zone b, draw one cache per layer of both zones in every frame and, in the last frame,
the hero at the screen's centre between zone b's ground cache and its walls' (the journal), and
save both zone files, which a second run reads unchanged. A cut zone file ends the run with an
error naming the file, which keeps it. A run with the editor (E, a palette pick, a paint stroke,
F2, Escape) exits 0, logs "Saving file " with zone a's file, and changes that file's cells only.
Every run is bounded."""
import collections
import os
import re
import shutil
import subprocess
import sys
import tempfile

SCRIPT = 'input { script < { update 1 down < Right > } { update 91 up < Right > down < Escape > } > }\n'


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


EDIT_SCRIPT = ('input { script < { update 3 down < E > up < E > }'
               ' { update 5 cursor < 16 80 > down < "Left Mouse" > } { update 6 up < "Left Mouse" > }'
               ' { update 7 cursor < 512 384 > down < "Left Mouse" > } { update 8 cursor < 544 384 > }'
               ' { update 9 cursor < 576 384 > } { update 10 up < "Left Mouse" > }'
               ' { update 12 down < F2 > up < F2 > } { update 14 down < Escape > } > }\n')


def walk(program, folder, script=SCRIPT):
    journal = os.path.join(folder, "journal.txt")
    options = os.path.join(folder, "headless.dov")
    with open(options, "w") as out:
        out.write(f'journal "{journal}"\n' + script)
    if os.path.exists(journal):
        os.remove(journal)
    run = subprocess.run([program, "--prefermodules", "headless", "--headless", options],
                         capture_output=True, text=True, timeout=60)
    lines = open(journal).read().splitlines() if os.path.exists(journal) else []
    return run, lines


def hero_drawn_at_centre(journal):
    """In the last frame: a 32 x 32 cell drawn at (512, 384), the centre of the 1024 x 768 screen,
    after zone b's ground cache and before its walls' (zone a, its neighbour, is drawn first)."""
    frames = [line.split()[0] for line in journal if " graphics.update" in line]
    if not frames:
        return False
    last = [line.split(" ", 1)[1] for line in journal if line.split()[0] == frames[-1]]
    caches = [i for i, command in enumerate(last) if command.startswith("graphics.draw_cache ")]
    if len(caches) != 4:
        return False
    between = last[caches[2]:caches[3]]
    return any(command == "graphics.push_translation 512 384" and
               any(later.startswith("graphics.draw_clip 0 0 32 32 ") for later in between[i + 1:i + 4])
               for i, command in enumerate(between))


def check_run(run, journal):
    failures = []
    if run.returncode != 0:
        failures.append(f"exit code {run.returncode}")
    zones = re.findall(r"tilewalk: entered zone (\S+)", run.stderr)
    if zones != ["a", "b"]:
        failures.append(f"the zones logged as entered: {zones}")
    cameras = re.findall(r"tilewalk: camera (\S+ \S+)", run.stderr)
    if len(cameras) < 2 or cameras[0] != "36.5 13.5" or cameras[-1] != "3.5 13.5":
        failures.append(f"the logged cameras, first on the hero in a, last in b: {cameras}")
    cells = re.findall(r"tilewalk: hero cell (-?\d+) (-?\d+) of zone (\S+)", run.stderr)
    if cells != [("3", "13", "b")]:
        failures.append(f"the hero's logged cells: {cells}")
    if not hero_drawn_at_centre(journal):
        failures.append("the last frame does not draw the hero at the centre between the two layers")
    caches = collections.Counter(line.split()[0] for line in journal if " graphics.draw_cache " in line)
    frames = {line.split()[0] for line in journal if " graphics.update" in line}
    if len(frames) < 90 or any(caches[frame] != 4 for frame in frames):
        failures.append(f"{len(frames)} frames; caches drawn per frame: {sorted(set(caches.values()))}")
    return failures


def main():
    program, sources = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory(prefix="tilewalk_") as folder:
        tilewalk = program_tree(folder, program, sources)
        zone_files = [os.path.join(folder, "data", "tilewalk", name) for name in ("a.zone", "b.zone")]
        failures = []
        for attempt in ("the first run, which makes the zones", "the second run, which reads them"):
            run, journal = walk(tilewalk, folder)
            failures += [f"{attempt}: {failure}" for failure in check_run(run, journal)]
            if not all(os.path.exists(name) for name in zone_files):
                failures.append(f"{attempt}: the zone files are missing")
                break
            if attempt.startswith("the first"):
                saved = [open(name, "rb").read() for name in zone_files]
            elif [open(name, "rb").read() for name in zone_files] != saved:
                failures.append("the second run changed a zone file")
        if os.path.exists(zone_files[0]):
            before = open(zone_files[0], "rb").read()
            run, _ = walk(tilewalk, folder, EDIT_SCRIPT)
            after = open(zone_files[0], "rb").read()
            saved_path = re.findall(r"Saving file (\S+)", run.stderr)
            changed = sum(a != b for a, b in zip(before, after))
            if (run.returncode != 0 or not saved_path or not saved_path[-1].endswith("a.zone")
                    or len(after) != len(before) or changed == 0):
                failures.append(f"the editor's run: exit code {run.returncode}, saved {saved_path}, "
                                f"{changed} bytes changed\n" + run.stderr[-2000:])
        cut_file = zone_files[1]
        if os.path.exists(cut_file):
            with open(cut_file, "r+b") as cut:
                cut.truncate(100)
            run, _ = walk(tilewalk, folder)
            if run.returncode == 0 or "b.zone" not in run.stderr or os.path.getsize(cut_file) != 100:
                failures.append(f"a cut zone file: exit code {run.returncode}, size {os.path.getsize(cut_file)}\n"
                                + run.stderr[-2000:])
        for failure in failures:
            print(failure)
        if failures:
            print(run.stderr[-4000:])
        return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
