#!/bin/sh
# portalmap --help; portalmap OUT, then portalmap on the map (5 cubes, the weld and the filled floors) and on it cut short.
set -eu
tool=$1 dir=$2
rm -rf "$dir" && mkdir -p "$dir"
# --help prints the usage and writes no map; another option is refused.
(cd "$dir" && "$tool" --help >help.txt)
grep -q '^usage: portalmap OUT' "$dir/help.txt"
[ ! -e "$dir/--help" ]
if (cd "$dir" && "$tool" -x 2>/dev/null); then echo "an unknown option was taken"; exit 1; fi
[ ! -e "$dir/-x" ]
"$tool" "$dir/m.map"
"$tool" "$dir/m.map" >"$dir/info.txt"
# The weld joined cube 1's +z wall and cube 4's -z wall and dropped their two doubled vertices.
grep -q ': 5 cubes, 22 vertices, meshes on$' "$dir/info.txt"
grep -q '^cube 1: links -1 4 -1 -1 0 2; ' "$dir/info.txt"
grep -q '^cube 4: links 1 -1 -1 -1 3 -1; ' "$dir/info.txt"
# Every floor (face 2) carries texture 2, filled from cube 0's floor alone; no other face does.
[ "$(grep -c '^cube [0-4]: links .*; textures [^ ]* [^ ]* 2/-1 ' "$dir/info.txt")" = 5 ]
[ "$(grep -o ' 2/-1' "$dir/info.txt" | wc -l)" = 5 ]
grep -q '^texture 2: 5 quads$' "$dir/info.txt"
head -c 100 "$dir/m.map" >"$dir/cut.map"
if "$tool" "$dir/cut.map" >"$dir/cut.txt" 2>&1; then
  echo "a file cut short was accepted"; exit 1
fi
grep -q 'cut.map: Portal map vertex 3: .* at byte ' "$dir/cut.txt"
rm -rf "$dir"
echo ok
