// crMeshDeformer: its lists, transforms and record.
#include "mesh/deformer.h"

#include <algorithm>
#include <ostream>

#include "mesh/record_stream.h"
#include "util/binary_stream.h"

namespace Ivra::Ruvo {

// Keeps a named pair of index and weight lists with two matrices and two vectors, and stores them
// as one binary record. The allocated size and the count in use are separate: resize sets the
// first, its caller the second. deserialize has to read the fields in the very order serialize
// writes them.
crMeshDeformer::crMeshDeformer(const std::string& name) : cNamedObject(name) {}

void crMeshDeformer::resize(std::uint32_t count) {
    // Old entries are dropped, not carried over, and _count keeps its value.
    _pIndices = std::make_unique<std::int32_t[]>(count);
    _pWeights = std::make_unique<float[]>(count);
    _allocated = count;
}

void crMeshDeformer::set_transforms(const cMatrix3D& first, const cMatrix3D& second,
                                    const cVector3D<double>& first_vector, const cVector3D<double>& second_vector) {
    _matrix1 = first;
    _matrix2 = second;
    _vector1 = first_vector;
    _vector2 = second_vector;
}

void crMeshDeformer::serialize(std::ostream& out) const {
    cNamedObject::serialize(out);
    // Never past the lists: a count above what they hold writes only what they hold.
    const std::uint32_t count = std::min(_count, _allocated);
    write_binary<std::uint32_t>(out, count);
    write_array(out, _pIndices.get(), count);
    write_array(out, _pWeights.get(), count);
    _matrix1.serialize(out);
    _matrix2.serialize(out);
    write_vector(out, _vector1);
    write_vector(out, _vector2);
}

void crMeshDeformer::deserialize(std::istream& in) {
    cRecordReader r(in);
    // Reads into a temporary, so a record that throws halfway leaves this deformer as it was.
    crMeshDeformer d(r.string("deformer name"));
    const std::uint32_t count = r.u32("deformer list length");
    // Each entry takes 8 bytes, a 4-byte index and a 4-byte weight, so 3 entries need 24. Asked
    // before resize, so that a damaged count does not drive the allocation.
    r.need(count, 8, "deformer lists");
    d.resize(count);
    d._count = count;
    r.ints(d._pIndices.get(), count, "deformer indices");
    r.floats(d._pWeights.get(), count, "deformer weights");
    r.matrix(d._matrix1, "deformer first matrix");
    r.matrix(d._matrix2, "deformer second matrix");
    r.vector(d._vector1, "deformer first vector");
    r.vector(d._vector2, "deformer second vector");
    *this = std::move(d);
}

}  // namespace Ivra::Ruvo
