#!/usr/bin/env bash
# One entry for a fresh machine:
#   ./build.sh run   installs, builds the runnable tree and runs the sample project
#   ./build.sh test  installs, builds with sanitizers and runs every test
# IVRA_JOBS sets the number of build and test jobs (the default: every core).
# With IVRA_STAGE_LOG set, each stage's wall time is appended to that file (tools/stages.sh).
set -euo pipefail
cd "$(dirname "$0")"
mode=${1:-run}
jobs=${IVRA_JOBS:-$(nproc)}
source tools/stages.sh

stage install bash tools/setup.sh

case "$mode" in
  run)
    stage "release configure" cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DIVRA_TESTS=OFF -DIVRA_BENCH=OFF >/dev/null
    stage "release build" cmake --build build/release -j "$jobs"
    program=build/release/run/ivraquen
    example="$PWD/examples/move"
    if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
      exec "$program" "$example"
    fi
    # No display: a few seconds on a virtual one. SIGTERM ends the run cleanly (exit code 0);
    # the sdl plug-in writes the last presented frame to the screenshot when it shuts down
    # (and the next frame whenever it gets SIGUSR1).
    screenshot="$PWD/build/release/move.png"
    rm -f "$screenshot"
    stage "sample run" xvfb-run -a -s "-screen 0 1024x768x24" \
      timeout --preserve-status -s TERM 4 "$program" "$example" --screenshot "$screenshot"
    echo "Screenshot of the last frame: $screenshot"
    ;;
  test)
    # clang 16: it compiles the sanitizers' checks faster than g++, and the same objects serve
    # the fuzz targets (built here too, run by .ci/run). Its runtime is told where Debian keeps
    # the symbolizer that puts names and lines in a report.
    export ASAN_SYMBOLIZER_PATH=/usr/lib/llvm-16/bin/llvm-symbolizer
    stage "ASan/UBSan configure" cmake -S . -B build/test -G Ninja -DCMAKE_CXX_COMPILER=clang++-16 \
      -DCMAKE_BUILD_TYPE=Debug -DIVRA_SANITIZE=ON -DIVRA_FUZZ=ON -DIVRA_BENCH=ON >/dev/null
    stage "ASan/UBSan build" cmake --build build/test -j "$jobs"
    stage "ASan/UBSan ctest" ctest --test-dir build/test --output-on-failure -j "$jobs"
    ;;
  *)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac
