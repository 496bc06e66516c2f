// crLimb, a named node of a limb tree, and crSkeleton, a limb tree with an index of its limbs.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "classes/matrix.h"
#include "util/named_object.h"

namespace Ivra::Ruvo {

class cRecordReader;

class crLimb : public cNamedObject, public std::enable_shared_from_this<crLimb> {
public:
    using Children = std::map<std::string, std::shared_ptr<crLimb>>;
    using Index = std::map<std::uint64_t, std::shared_ptr<crLimb>>;

    // Deeper limb trees are refused when read, so a hostile file cannot exhaust the stack.
    static constexpr unsigned max_depth = 256;

    explicit crLimb(const std::string& name = {});

    // This limb, or the first match depth first with children in ascending name order; null if none.
    std::shared_ptr<crLimb> find(const std::string& name);
    // Under this limb when parent_name is empty or names it, else under the limb found; null when
    // there is no such parent.
    std::shared_ptr<crLimb> attach(const std::shared_ptr<crLimb>& child, const std::string& parent_name);
    void collect(Index& index);

    const Children& get_children() const { return _children; }
    cMatrix3D& matrix(int i) { return i == 0 ? _matrix1 : i == 1 ? _matrix2 : _matrix3; }
    cVector3D<double>& vector(int i) { return i == 0 ? _vector1 : i == 1 ? _vector2 : i == 2 ? _vector3 : _vector4; }

    // The limb record; reading throws cxSerialize on a malformed record.
    void serialize(std::ostream& out) const override;
    void deserialize(std::istream& in) override;
    void read_record(cRecordReader& reader, unsigned depth);

private:
    cMatrix3D _matrix1, _matrix2, _matrix3;
    cVector3D<double> _vector1, _vector2, _vector3, _vector4;
    Children _children;
};

class crSkeleton : public cNamedObject, public std::enable_shared_from_this<crSkeleton> {
public:
    explicit crSkeleton(const std::string& name = {});
    // Named after the root, with every limb of its tree indexed; the root must not be null.
    explicit crSkeleton(const std::shared_ptr<crLimb>& root);

    std::shared_ptr<crLimb> find_limb(const std::string& name) const;
    const std::shared_ptr<crLimb>& get_root() const { return _root; }
    const crLimb::Index& get_limbs() const { return _limbs; }
    crLimb::Index& limbs() { return _limbs; }

    // The skeleton record; reading throws cxSerialize on a malformed record, leaving this unchanged.
    void serialize(std::ostream& out) const override;
    void deserialize(std::istream& in) override;

private:
    std::shared_ptr<crLimb> _root;
    crLimb::Index _limbs;
};

}  // namespace Ivra::Ruvo
