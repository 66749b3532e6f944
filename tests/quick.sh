#!/usr/bin/env bash
# The quick tier, for everyday work: the g++ build of tests/all.sh's first step (check) and its
# tests labelled unit, e2e and lint (the layering; not the layout and lint of every file, nor the
# words), on as many processors as there are; not the clients, the browser, the runs under
# valgrind, the other compilers, processors and systems, or the package.
# tests/all.sh is the whole suite, and what the project's check runs. Installs nothing: run
# tests/all.sh once first on a new machine, or have g++, cmake and GoogleTest.
# usage: tests/quick.sh [ctest options...]
set -uo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
cmake --preset check >/dev/null || exit 1
cmake --build --preset check -j "$jobs" || exit 1
ctest --preset check -j "$jobs" -L '^(unit|e2e|lint)$' -E '^(style|docs)\.' "$@"
