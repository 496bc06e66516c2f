#!/usr/bin/env bash
# One entry for a fresh machine:
#   ./build.sh run   installs, builds the runnable tree and runs the sample project
#   ./build.sh test  installs, builds with sanitizers and runs every test
set -euo pipefail
cd "$(dirname "$0")"
mode=${1:-run}
jobs=$(nproc)

bash tools/setup.sh

case "$mode" in
  run)
    cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DIVRA_TESTS=OFF -DIVRA_BENCH=OFF >/dev/null
    cmake --build build/release -j "$jobs"
    if [ -x build/release/run/ivraquen ]; then
      exec build/release/run/ivraquen "$PWD/examples/hello"
    fi
    echo "The program entry is not built yet; the runnable tree is in build/release/run"
    ;;
  test)
    cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DIVRA_SANITIZE=ON -DIVRA_BENCH=ON >/dev/null
    cmake --build build/test -j "$jobs"
    ctest --test-dir build/test --output-on-failure -j "$jobs"
    ;;
  *)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac
