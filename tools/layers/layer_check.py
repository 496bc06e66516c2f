#!/usr/bin/env python3
"""Checks that no library's source includes a header of a library it does not depend on.

Each library is a CMake target built from a `source/` folder: an `ivra_library(NAME ... DEPS ...)`
call, or an `add_library(NAME STATIC ...)` whose `target_link_libraries(NAME ...)` names its
dependencies. A library may include its own headers and those of the libraries it depends on,
directly or through them. An include that names a header only libraries outside that set hold is
reported with its file and line; the exit status is 1 when there is any.

    layer_check.py ROOT [--extra LIBRARY FILE ...]

--extra checks FILE as if it were a source of LIBRARY (the check's own test plants an include so).
"""
import os
import re
import sys

CALL = re.compile(r"\b(ivra_library|add_library|target_link_libraries)\s*\(([^)]*)\)", re.S)
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
KEYWORDS = {"WHOLE_ARCHIVE", "DEPS", "TEST_DEPS", "STATIC", "PUBLIC", "PRIVATE", "INTERFACE"}
SKIPPED_DIRS = {"build", ".git", "node_modules"}


def cmake_files(root):
    for folder, dirs, files in os.walk(root):
        dirs[:] = [d for d in dirs if d not in SKIPPED_DIRS and not d.startswith("build")]
        if "CMakeLists.txt" in files:
            yield folder, os.path.join(folder, "CMakeLists.txt")


def words(args):
    return [w for w in re.sub(r"#[^\n]*", "", args).split()]


def read_libraries(root):
    """Returns {name: (source folder, [declared dependencies])}."""
    libraries, links = {}, {}
    for folder, path in cmake_files(root):
        with open(path, encoding="utf-8") as f:
            text = f.read()
        source = os.path.join(folder, "source")
        for kind, args in CALL.findall(text):
            w = words(args)
            if not w:
                continue
            if kind == "ivra_library":
                deps, taking = [], False
                for word in w[1:]:
                    if word in ("DEPS", "TEST_DEPS"):
                        taking = word == "DEPS"
                    elif taking and word not in KEYWORDS:
                        deps.append(word)
                libraries[w[0]] = (source, deps)
            elif kind == "add_library" and len(w) > 1 and w[1] == "STATIC" and os.path.isdir(source):
                libraries.setdefault(w[0], (source, []))
            elif kind == "target_link_libraries":
                links.setdefault(w[0], []).extend(x for x in w[1:] if x not in KEYWORDS)
    for name, deps in links.items():
        if name in libraries and not libraries[name][1]:
            libraries[name] = (libraries[name][0], deps)
    return libraries


def allowed(libraries, name):
    """The library itself and everything it depends on, directly or through others."""
    seen, todo = set(), [name]
    while todo:
        lib = todo.pop()
        if lib in seen or lib not in libraries:
            continue
        seen.add(lib)
        todo.extend(libraries[lib][1])
    return seen


def owners(libraries, header):
    return [name for name, (source, _) in libraries.items()
            if os.path.isfile(os.path.join(source, header))]


def check_file(libraries, name, path, rel):
    problems = []
    permitted = allowed(libraries, name)
    folder = os.path.dirname(path)
    with open(path, encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            m = INCLUDE.match(line)
            if not m or os.path.isfile(os.path.join(folder, m.group(1))):
                continue
            holders = owners(libraries, m.group(1))
            if holders and not permitted.intersection(holders):
                problems.append(f'{rel}:{number}: {name} includes "{m.group(1)}" of '
                                f'{", ".join(sorted(holders))}, which {name} does not depend on '
                                f'(it depends on {", ".join(sorted(permitted - {name})) or "nothing"})')
    return problems


def check_tree(root, extra=()):
    libraries = read_libraries(root)
    problems = []
    for name, (source, _) in sorted(libraries.items()):
        for folder, _, files in os.walk(source):
            for file in sorted(files):
                if file.endswith((".h", ".hpp", ".cpp", ".inl")):
                    path = os.path.join(folder, file)
                    problems += check_file(libraries, name, path, os.path.relpath(path, root))
    for name, path in extra:
        if name not in libraries:
            problems.append(f"{path}: no library named {name}")
        else:
            problems += check_file(libraries, name, path, path)
    return libraries, problems


def main(argv):
    if not argv or argv[0].startswith("-"):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    root, extra, rest = argv[0], [], argv[1:]
    while rest:
        if rest[0] != "--extra" or len(rest) < 3:
            print(f"unexpected arguments: {' '.join(rest)}", file=sys.stderr)
            return 2
        extra.append((rest[1], rest[2]))
        rest = rest[3:]
    libraries, problems = check_tree(root, extra)
    for problem in problems:
        print(problem)
    if problems:
        print(f"layer check: {len(problems)} include(s) reach a library not depended on")
        return 1
    print(f"layer check: {len(libraries)} libraries, every include within their dependencies")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
