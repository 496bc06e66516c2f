// crMeshDeformer: a named index list, weight list and two transforms a mesh keeps by name.
#pragma once

#include <cstdint>
#include <memory>

#include "classes/matrix.h"
#include "util/named_object.h"

namespace Ivra::Ruvo {

class crMeshDeformer : public cNamedObject {
public:
    explicit crMeshDeformer(const std::string& name = {});

    // New lists of count entries, contents unset; the count is the caller's to set.
    void resize(std::uint32_t count);
    void set_count(std::uint32_t count) { _count = count; }
    void set_transforms(const cMatrix3D& first, const cMatrix3D& second, const cVector3D<double>& first_vector,
                        const cVector3D<double>& second_vector);

    std::uint32_t get_count() const { return _count; }
    std::int32_t* get_indices() const { return _pIndices.get(); }
    float* get_weights() const { return _pWeights.get(); }
    const cMatrix3D& get_matrix1() const { return _matrix1; }
    const cMatrix3D& get_matrix2() const { return _matrix2; }
    const cVector3D<double>& get_vector1() const { return _vector1; }
    const cVector3D<double>& get_vector2() const { return _vector2; }

    // The deformer record; reading throws cxSerialize on a malformed record.
    void serialize(std::ostream& out) const override;
    void deserialize(std::istream& in) override;

private:
    cMatrix3D _matrix1, _matrix2;
    cVector3D<double> _vector1, _vector2;
    std::unique_ptr<std::int32_t[]> _pIndices;
    std::unique_ptr<float[]> _pWeights;
    std::uint32_t _count = 0;
    // Entries the lists hold, which a count set by hand may not match.
    std::uint32_t _allocated = 0;
};

}  // namespace Ivra::Ruvo
