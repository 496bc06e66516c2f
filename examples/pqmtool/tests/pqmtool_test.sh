#!/bin/sh
# pqmtool gem, then info on the gem (one mesh, stride 3, one element, a positive volume), on the
# gem cut short, and on a unit cube (volume 1, area 6, centred at (0.5, 0.5, 0.5)).
set -eu
tool=$1 dir=$2
rm -rf "$dir" && mkdir -p "$dir"
"$tool" gem "$dir/g.pqm"
"$tool" info "$dir/g.pqm" >"$dir/info.txt"
grep -q '1 meshes, 0 key trees, 0 skeletons' "$dir/info.txt"
grep -q '^mesh "Gem": 16 primitives, stride 3, arrays positions normals uvs, 0 deformers, 1 elements$' "$dir/info.txt"
grep -q '^  bounds (-1, -1, -1) to (1, 0.6, 1)$' "$dir/info.txt"
grep -Eq '^  surface area [0-9.]+, volume [0-9.]+, centre of mass by volume \(' "$dir/info.txt"
grep -q '^  0 mount points$' "$dir/info.txt"
head -c 100 "$dir/g.pqm" >"$dir/cut.pqm"
if "$tool" info "$dir/cut.pqm" >"$dir/cut.txt" 2>&1; then
  echo "a file cut short was accepted"; exit 1
fi
grep -q 'cut.pqm: mesh 0: .* at byte ' "$dir/cut.txt"
# The mesh set record: u32 mesh count; the mesh: u32 name length and bytes, u32 primitives,
# u32 stride, u8 array flags, the positions as floats, u16 element-data flag, u32 deformers;
# then u32 key trees and u32 skeletons. Twelve triangles, counter-clockwise from outside.
python3 - "$dir/cube.pqm" <<'PY'
import struct, sys
faces = [((0, 0, 1), (1, 0, 0), (0, 1, 0)), ((0, 0, -1), (0, 1, 0), (1, 0, 0)), ((1, 0, 0), (0, 1, 0), (0, 0, 1)),
         ((-1, 0, 0), (0, 0, 1), (0, 1, 0)), ((0, 1, 0), (0, 0, 1), (1, 0, 0)), ((0, -1, 0), (1, 0, 0), (0, 0, 1))]
corners = []
for c, u, v in faces:
    q = [tuple((c[i] + su * u[i] + sv * v[i] + 1) / 2 for i in range(3)) for su, sv in ((-1, -1), (1, -1), (1, 1), (-1, 1))]
    corners += [q[0], q[1], q[2], q[0], q[2], q[3]]
name = b"Cube"
data = struct.pack("<II", 1, len(name)) + name + struct.pack("<IIB", 12, 3, 0)
data += b"".join(struct.pack("<3f", *p) for p in corners) + struct.pack("<HIII", 0, 0, 0, 0)
open(sys.argv[1], "wb").write(data)
PY
"$tool" info "$dir/cube.pqm" >"$dir/cube.txt"
grep -q '^  bounds (0, 0, 0) to (1, 1, 1)$' "$dir/cube.txt"
grep -q '^  surface area 6, volume 1, centre of mass by volume (0.5, 0.5, 0.5)$' "$dir/cube.txt"
rm -rf "$dir"
echo ok
