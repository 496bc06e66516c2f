#!/bin/sh
# pqmtool gem, then info on the gem (one mesh, stride 3, one element) and on the gem cut short.
set -eu
tool=$1 dir=$2
rm -rf "$dir" && mkdir -p "$dir"
"$tool" gem "$dir/g.pqm"
"$tool" info "$dir/g.pqm" >"$dir/info.txt"
grep -q '1 meshes, 0 key trees, 0 skeletons' "$dir/info.txt"
grep -q '^mesh "Gem": 16 primitives, stride 3, arrays positions normals uvs, 0 deformers, 1 elements$' "$dir/info.txt"
head -c 100 "$dir/g.pqm" >"$dir/cut.pqm"
if "$tool" info "$dir/cut.pqm" >"$dir/cut.txt" 2>&1; then
  echo "a file cut short was accepted"; exit 1
fi
grep -q 'cut.pqm: mesh 0: .* at byte ' "$dir/cut.txt"
rm -rf "$dir"
echo ok
