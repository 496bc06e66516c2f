#!/usr/bin/env python3
"""voxelwalk_sample: voxelwalk on the headless plug-in in a program tree of its own, with an input
script that walks forward 60 frames, digs twice, saves with F2 and ends with Escape.

- The first run exits 0, logs two dug voxels ahead of the start, and leaves ".vdo" files whose
  edits vdoinfo lists: exactly those two.
- The same script again digs the two voxels behind them: the files then hold four edits, the
  first two kept.
- A column file that does not read is set aside as ".bad" by the next save of that column, and
  the run goes on: the script digs the first two voxels again.
- Columns that cannot be saved are reported with their count, and the run still exits 0.
- SIGTERM ends the run as the quit key does: the edits are saved.
- With --terrain the script lowers the ground, exits 0 and writes no file.
- A malformed setting of its own is a usage error.
Every run is bounded."""
import os
import re
import shutil
import subprocess
import sys
import tempfile

SCRIPT = ('input { script < { update 1 down < W > } { update 61 up < W > down < Enter > } { update 62 up < Enter > }'
          ' { update 63 down < Enter > } { update 64 up < Enter > down < F2 > }'
          ' { update 65 up < F2 > down < Escape > } > }\n')
# The delta columns are 16 voxels times the world's 2 layers wide.
EDGE = "32"
# The walker starts in global voxel column (8, 8) and walks 4 units down -z.
START_Z = 8


def program_tree(folder, program, sources):
    """The program beside the run tree's plug-ins and ivraquen's data, with its defaults file."""
    run = os.path.dirname(os.path.abspath(program))
    target = os.path.join(folder, "voxelwalk")
    try:
        os.link(program, target)
    except OSError:
        shutil.copy2(program, target)
    os.symlink(os.path.join(run, "plugin"), os.path.join(folder, "plugin"))
    os.makedirs(os.path.join(folder, "data", "voxelwalk"))
    os.symlink(os.path.join(run, "data", "+ivra"), os.path.join(folder, "data", "+ivra"))
    shutil.copy(os.path.join(sources, "data", "defaults.dov"), os.path.join(folder, "data", "voxelwalk"))
    return target


def walk(program, folder, *extra):
    options = os.path.join(folder, "headless.dov")
    with open(options, "w") as out:
        out.write(SCRIPT)
    return subprocess.run([program, "--prefermodules", "headless", "--headless", options, *extra],
                          capture_output=True, text=True, timeout=60)


def dug(run):
    return [tuple(int(v) for v in m) for m in re.findall(r"voxelwalk: dug voxel (-?\d+) (-?\d+) (-?\d+)", run.stderr)]


def edits(vdoinfo, folder):
    """The global voxels vdoinfo lists for the folder's ".vdo" files, and its exit code."""
    edits_folder = os.path.join(folder, "local", "voxelwalk")
    files = sorted(os.path.join(edits_folder, n) for n in os.listdir(edits_folder) if n.endswith(".vdo"))
    if not files:
        return [], 0
    listing = subprocess.run([vdoinfo, "--edge", EDGE, *files], capture_output=True, text=True, timeout=30)
    voxels = [tuple(int(v) for v in m) for m in re.findall(r"^\s+<(-?\d+), (-?\d+), (-?\d+)>", listing.stdout, re.M)]
    return sorted(voxels), listing.returncode


def check(failures, what, condition, run):
    if not condition:
        failures.append(what + "\n" + run.stderr[-3000:])


def main():
    program, vdoinfo, sources = sys.argv[1], sys.argv[2], sys.argv[3]
    failures = []
    with tempfile.TemporaryDirectory(prefix="voxelwalk_") as folder:
        voxelwalk = program_tree(folder, program, sources)
        first = walk(voxelwalk, folder)
        first_dug = dug(first)
        check(failures, f"the first run: exit code {first.returncode}, dug {first_dug}",
              first.returncode == 0 and len(first_dug) == 2 and all(z <= START_Z - 4 for _, _, z in first_dug), first)
        listed, code = edits(vdoinfo, folder)
        check(failures, f"after the first run vdoinfo lists {listed} (exit {code})",
              code == 0 and listed == sorted(first_dug), first)
        first_files = sorted(n for n in os.listdir(os.path.join(folder, "local", "voxelwalk")) if n.endswith(".vdo"))

        second = walk(voxelwalk, folder)
        second_dug = dug(second)
        check(failures, f"the second run: exit code {second.returncode}, dug {second_dug} after {first_dug}",
              second.returncode == 0 and len(second_dug) == 2 and not set(second_dug) & set(first_dug), second)
        listed, code = edits(vdoinfo, folder)
        check(failures, f"after the second run vdoinfo lists {listed} (exit {code})",
              code == 0 and listed == sorted(first_dug + second_dug), second)

        # The first run's column files, cut: their edits are lost, the files kept aside.
        edits_folder = os.path.join(folder, "local", "voxelwalk")
        for name in first_files:
            with open(os.path.join(edits_folder, name), "r+b") as cut:
                cut.truncate(6)
        third = walk(voxelwalk, folder)
        check(failures, f"with {first_files} cut: exit code {third.returncode}, dug {dug(third)}",
              first_files and third.returncode == 0 and dug(third) == first_dug, third)
        kept = [os.path.getsize(os.path.join(edits_folder, name + ".bad")) == 6
                if os.path.exists(os.path.join(edits_folder, name + ".bad")) else False for name in first_files]
        check(failures, f"the cut files kept aside whole: {kept}", all(kept), third)

        # Columns that cannot be saved (the edits folder is one where no file can be made) are
        # reported with their count, and the run goes on.
        shutil.rmtree(edits_folder)
        os.symlink("/proc", edits_folder)
        fourth = walk(voxelwalk, folder)
        columns = len({(x // 32, z // 32) for x, _, z in first_dug})
        check(failures, f"with edits not to be saved: exit code {fourth.returncode}, dug {dug(fourth)}",
              fourth.returncode == 0 and dug(fourth) == first_dug and
              f"voxelwalk: {columns} columns of edits could not be saved" in fourth.stderr, fourth)

    with tempfile.TemporaryDirectory(prefix="voxelwalk_signal_") as folder:
        # SIGTERM after the first dig (no key saves): the run ends as the quit key ends it,
        # saving the edit.
        voxelwalk = program_tree(folder, program, sources)
        options = os.path.join(folder, "headless.dov")
        with open(options, "w") as out:
            out.write("input { script < { update 2 down < Enter > } { update 3 up < Enter > } > }\n")
        stopped = subprocess.Popen([voxelwalk, "--prefermodules", "headless", "--headless", options],
                                   stderr=subprocess.PIPE, text=True)
        log = []
        for line in stopped.stderr:
            log.append(line)
            if "voxelwalk: dug voxel" in line:
                stopped.terminate()
        try:
            code = stopped.wait(timeout=60)
        except subprocess.TimeoutExpired:
            stopped.kill()
            code = stopped.wait()
        listed, _ = edits(vdoinfo, folder)
        signalled = dug(subprocess.CompletedProcess([], code, "", "".join(log)))
        check(failures, f"SIGTERM after a dig: exit code {code}, dug {signalled}, saved {listed}",
              code == 0 and len(signalled) == 1 and listed == signalled,
              subprocess.CompletedProcess([], code, "", "".join(log)))

    with tempfile.TemporaryDirectory(prefix="voxelwalk_terrain_") as folder:
        voxelwalk = program_tree(folder, program, sources)
        terrain = walk(voxelwalk, folder, "--terrain")
        written = [os.path.join(r, n) for r, _, ns in os.walk(os.path.join(folder, "local")) for n in ns
                   if not n.endswith(".dov")]
        check(failures, f"--terrain: exit code {terrain.returncode}, files {written}",
              terrain.returncode == 0 and not written and terrain.stderr.count("voxelwalk: lowered the ground") == 2,
              terrain)
        usage = subprocess.run([voxelwalk, "--seed", "x"], capture_output=True, text=True, timeout=30)
        check(failures, f"--seed x: exit code {usage.returncode}", usage.returncode == 2 and "usage" in usage.stderr,
              usage)

    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
