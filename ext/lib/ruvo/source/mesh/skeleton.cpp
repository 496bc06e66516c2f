// crLimb and crSkeleton: search, attachment, indexing and their records.
#include "mesh/skeleton.h"

#include <ostream>

#include "mesh/record_stream.h"
#include "util/binary_stream.h"
#include "util/strings.h"

namespace Ivra::Ruvo {

crLimb::crLimb(const std::string& name) : cNamedObject(name) {}

// shared_from_this needs the limb to be owned by a shared_ptr, so a limb on the stack cannot be
// searched, attached to by name or collected.
std::shared_ptr<crLimb> crLimb::find(const std::string& name) {
    if (name == get_name()) return shared_from_this();
    for (const auto& [key, child] : _children) {
        if (!child) continue;
        if (auto found = child->find(name)) return found;
    }
    return nullptr;
}

// When the parent is further down, the second call runs on a limb whose name matches and so ends
// in the first branch. A null result means the child was not attached.
std::shared_ptr<crLimb> crLimb::attach(const std::shared_ptr<crLimb>& child, const std::string& parent_name) {
    if (parent_name.empty() || parent_name == get_name()) {
        // The key is the child's name at this moment: a sibling with the same name is replaced,
        // and a later rename does not move the entry.
        _children[child->get_name()] = child;
        return child;
    }
    auto parent = find(parent_name);
    return parent ? parent->attach(child, parent_name) : nullptr;
}

void crLimb::collect(Index& index) {
    // Entries are keyed by name hash, so among limbs of one name the last one visited stays, while
    // find returns the first.
    index[hash64(get_name())] = shared_from_this();
    for (const auto& [key, child] : _children)
        if (child) child->collect(index);
}

// The order of fields must match read_record. A null child throws after earlier bytes have gone
// out, so the output is then incomplete.
void crLimb::serialize(std::ostream& out) const {
    cNamedObject::serialize(out);
    _matrix1.serialize(out);
    _matrix2.serialize(out);
    _matrix3.serialize(out);
    for (const auto* v : {&_vector1, &_vector2, &_vector3, &_vector4}) write_vector(out, *v);
    write_binary<std::uint32_t>(out, static_cast<std::uint32_t>(_children.size()));
    for (const auto& [key, child] : _children) {
        if (!child) throw cxSerialize(null_entry_message);
        write_string(out, key);
        child->serialize(out);
    }
}

void crLimb::deserialize(std::istream& in) {
    cRecordReader reader(in);
    // Reading into a separate limb keeps this one unchanged when a record is malformed; the fields
    // are taken over only after the whole tree has arrived.
    auto fresh = std::make_shared<crLimb>();
    fresh->read_record(reader, 1);
    set_name(fresh->get_name());
    _matrix1 = fresh->_matrix1, _matrix2 = fresh->_matrix2, _matrix3 = fresh->_matrix3;
    _vector1 = fresh->_vector1, _vector2 = fresh->_vector2, _vector3 = fresh->_vector3, _vector4 = fresh->_vector4;
    _children = std::move(fresh->_children);
}

// The smallest limb record: an empty name, three matrices, four vectors and a child count.
constexpr std::uint64_t min_limb_bytes = 4 + 3 * 36 + 4 * 24 + 4;

// Fills this limb field by field, so after a throw it is half read; callers pass a new limb. The
// root counts as depth 1, so 256 levels pass and the next is refused.
void crLimb::read_record(cRecordReader& r, unsigned depth) {
    if (depth > max_depth) r.fail(build_string("limb tree deeper than ", max_depth, " levels"));
    set_name(r.string("limb name"));
    r.matrix(_matrix1, "limb matrix");
    r.matrix(_matrix2, "limb matrix");
    r.matrix(_matrix3, "limb matrix");
    for (auto* v : {&_vector1, &_vector2, &_vector3, &_vector4}) r.vector(*v, "limb vector");
    const std::uint32_t count = r.u32("limb child count");
    // A child takes at least 4 bytes of key length and 212 of record. With 1000 bytes left, 1000 /
    // 216 allows 4 children, and a count of 5 throws before the loop starts.
    r.need(count, 4 + min_limb_bytes, "limb children");
    for (std::uint32_t i = 0; i < count; ++i) {
        std::string key = r.string("limb child key");
        auto child = std::make_shared<crLimb>();
        child->read_record(r, depth + 1);
        // The key is stored as read, without comparing it to the child's name; a repeated key
        // keeps the later child.
        _children[key] = std::move(child);
    }
}

crSkeleton::crSkeleton(const std::string& name) : cNamedObject(name) {}

crSkeleton::crSkeleton(const std::shared_ptr<crLimb>& root) : cNamedObject(root->get_name()), _root(root) {
    // Indexes the tree as it stands now, sharing its limbs. Limbs attached later are not in the
    // index until they are added through limbs().
    _root->collect(_limbs);
}

// The lookup goes by hash alone and does not compare the limb's name.
std::shared_ptr<crLimb> crSkeleton::find_limb(const std::string& name) const {
    const auto it = _limbs.find(hash64(name));
    return it == _limbs.end() ? nullptr : it->second;
}

void crSkeleton::serialize(std::ostream& out) const {
    cNamedObject::serialize(out);
    write_binary<std::uint8_t>(out, _root ? 1 : 0);
    if (_root) _root->serialize(out);
    // Every index entry is written as a full limb record with its subtree, in addition to the tree
    // under the root.
    write_keyed_records(out, _limbs);
}

void crSkeleton::deserialize(std::istream& in) {
    cRecordReader r(in);
    std::string name = r.string("skeleton name");
    std::shared_ptr<crLimb> root;
    if (r.u8("skeleton root flag") != 0) {
        root = std::make_shared<crLimb>();
        root->read_record(r, 1);
    }
    crLimb::Index limbs;
    const std::uint32_t count = r.u32("skeleton limb count");
    r.need(count, 8 + min_limb_bytes, "skeleton limb index");
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint64_t key = r.u64("skeleton limb key");
        // Each entry becomes a new limb, so after reading, the index and the root's tree hold
        // separate objects, unlike after construction from a root.
        auto limb = std::make_shared<crLimb>();
        limb->read_record(r, 1);
        limbs[key] = std::move(limb);
    }
    // Nothing in this object is touched before this point, since any read above may throw.
    set_name(name);
    _root = std::move(root);
    _limbs = std::move(limbs);
}

}  // namespace Ivra::Ruvo
