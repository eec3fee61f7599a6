#!/usr/bin/env bash
# Runs the one-machine GNU parallel example of docs/at-scale.md, as the
# document prints it, on three small pictures, with this build's pexor-ico
# first on the PATH, and checks that it made one ICO file per picture.
# Exits 77 (skipped) when parallel is not installed.
#   check_parallel_example.sh <source-dir> <build-dir>
set -euo pipefail
source=$1
build=$2
command -v parallel >/dev/null || { echo "parallel is not installed"; exit 77; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The example: the first sh block under the heading "## One machine".
example=$(awk '/^## One machine/ { under = 1 } under && /^```$/ && inside { exit }
               inside { print } under && /^```sh$/ { inside = 1 }' "$source/docs/at-scale.md")
grep -q '^parallel .*pexor-ico.*::: pictures/\*$' <<<"$example" ||
    { echo "no parallel example in docs/at-scale.md: $example"; exit 1; }

mkdir -p "$scratch/pictures"
pictures=$source/tests/data/pictures
cp "$pictures/png/pngsuite/basn0g08.png" "$scratch/pictures/grey.png"
cp "$pictures/jpeg/pillow/hopper_gray.jpg" "$scratch/pictures/hopper.jpg"
cp "$pictures/gif/pillow/hopper.gif" "$scratch/pictures/hopper-palette.gif"
mkdir -p "$scratch/bin"
ln -s "$build/pexor-ico" "$scratch/bin/pexor-ico"
(cd "$scratch" && PATH="$scratch/bin:$PATH" bash -euo pipefail -c "$example")

for name in grey hopper hopper-palette; do
    icon=$scratch/out/$name.ico
    [[ -s "$icon" ]] || { echo "no $icon"; exit 1; }
    # An ICO file: reserved 0, type 1, then its count of images (7 sizes).
    header=$(od -An -tx1 -N6 "$icon" | tr -d ' \n')
    [[ "$header" == 000001000700 ]] || { echo "$name.ico starts $header, not an icon of 7 sizes"; exit 1; }
done
[[ $(find "$scratch/out" -type f | wc -l) -eq 3 ]] || { echo "other files in out/"; exit 1; }
echo "the parallel example made three icons"
