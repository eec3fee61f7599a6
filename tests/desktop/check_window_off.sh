#!/usr/bin/env bash
# pexor-ico stands alone: a build with -DPEXOR_WINDOW=OFF configures without
# Qt Widgets and Qt WebEngine, and nothing pexor-ico links, however deep,
# is Qt. Building that tree takes minutes on two cores, so the tree is only
# configured and its link graph read; the pexor-ico built beside this test
# is checked with ldd.
#   check_window_off.sh <source-dir> <build-dir>
set -euo pipefail
source=$1
build=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

cmake -S "$source" -B "$scratch/build" -G Ninja -DPEXOR_WINDOW=OFF -DPEXOR_TESTS=OFF \
      --graphviz="$scratch/graph/pexor.dot" >"$scratch/configure.log" 2>&1 ||
    { cat "$scratch/configure.log"; echo "the window-off build does not configure"; exit 1; }
grep -q '^build pexor-ico:' "$scratch/build/build.ninja" ||
    { echo "the window-off build has no pexor-ico"; exit 1; }
for window_target in pexor pexor_widgets pexor_welcome; do
    if grep -q "^build $window_target:" "$scratch/build/build.ninja"; then
        echo "the window-off build has $window_target"; exit 1
    fi
done
# Qt is never looked for there: the cache names no Qt6Widgets_DIR.
if grep -q '^Qt6\(Widgets\|WebEngineWidgets\)_DIR:PATH=/' "$scratch/build/CMakeCache.txt"; then
    echo "the window-off build looked for Qt Widgets or Qt WebEngine"; exit 1
fi
# The graph of what pexor-ico links, directly or through its libraries.
graph=$scratch/graph/pexor.dot.pexor-ico
[[ -s "$graph" ]] || { echo "no link graph for pexor-ico"; exit 1; }
grep -q '"pexor_picture"' "$graph" || { echo "the link graph misses pexor_picture"; exit 1; }
if grep -qi 'qt6' "$graph"; then
    grep -i 'qt6' "$graph"
    echo "pexor-ico links Qt"; exit 1
fi

# The pexor-ico of this build needs no Qt library to run.
ldd "$build/pexor-ico" >"$scratch/ldd"
grep -q 'libjpeg' "$scratch/ldd" || { cat "$scratch/ldd"; echo "ldd shows no libraries"; exit 1; }
if grep -i 'libQt6' "$scratch/ldd"; then
    echo "pexor-ico loads Qt"; exit 1
fi
echo "pexor-ico builds without the window and loads no Qt"
