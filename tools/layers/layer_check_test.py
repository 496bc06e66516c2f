#!/usr/bin/env python3
"""Tests of the layer check: the tree passes, and an include that reaches upward fails."""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import layer_check  # noqa: E402

ROOT = sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


class LayerCheck(unittest.TestCase):
    def test_the_tree_keeps_its_layers(self):
        libraries, problems = layer_check.check_tree(ROOT)
        self.assertEqual(problems, [])
        for name in ("ivra", "dov", "ivracfg", "quen", "hobbin", "brenn", "nira", "ruvo", "vessik"):
            self.assertIn(name, libraries)

    def test_a_planted_include_of_brenn_from_quen_fails(self):
        brenn = layer_check.read_libraries(ROOT)["brenn"][0]
        header = next(os.path.relpath(os.path.join(d, f), brenn)
                      for d, _, files in sorted(os.walk(brenn)) for f in sorted(files) if f.endswith(".h"))
        with tempfile.TemporaryDirectory() as tmp:
            planted = os.path.join(tmp, "planted.cpp")
            write(planted, f'#include "values/quen_var.h"\n#include "{header}"\n')
            _, problems = layer_check.check_tree(ROOT, [("quen", planted)])
        self.assertEqual(len(problems), 1)
        self.assertIn(f'{planted}:2: quen includes "{header}" of brenn', problems[0])

    def test_a_small_tree(self):
        with tempfile.TemporaryDirectory() as tmp:
            write(f"{tmp}/low/CMakeLists.txt", "ivra_library(low DEPS Threads::Threads)\n")
            write(f"{tmp}/mid/CMakeLists.txt", "ivra_library(mid WHOLE_ARCHIVE DEPS low TEST_DEPS top)\n")
            write(f"{tmp}/top/CMakeLists.txt",
                  "add_library(top STATIC x.cpp)\ntarget_link_libraries(top PUBLIC mid)\n")
            write(f"{tmp}/low/source/a/low.h", '#include "near.h"\n#include <vector>\n')
            write(f"{tmp}/low/source/a/near.h", "")
            write(f"{tmp}/mid/source/mid.h", '#include "a/low.h"\n')
            write(f"{tmp}/top/source/top.cpp", '#include "mid.h"\n#include "a/low.h"\n#include "absent.h"\n')
            self.assertEqual(layer_check.check_tree(tmp)[1], [])
            # Upward, and to a library named only among the test dependencies.
            write(f"{tmp}/low/source/up.cpp", '\n#include "mid.h"\n')
            write(f"{tmp}/mid/source/test_only.cpp", '#include "top.cpp"\n')
            problems = layer_check.check_tree(tmp)[1]
            self.assertEqual(len(problems), 2)
            self.assertTrue(problems[0].startswith('low/source/up.cpp:2: low includes "mid.h" of mid'))
            self.assertTrue(problems[1].startswith('mid/source/test_only.cpp:1: mid includes "top.cpp" of top'))


if __name__ == "__main__":
    unittest.main()
