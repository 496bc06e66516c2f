// The delta octree sample: addressing, edits, reads and the recursive binary form.
#include "voxel/voxel_delta_octree_sample.h"

#include <glog/logging.h>

#include <bit>
#include <istream>
#include <ostream>
#include <stdexcept>

namespace Ivra::Ruvo {

// Stores the edits of one column as a sparse octree whose leaves, at level 0, hold the XOR of old
// and new voxel. Each level of the descent uses one bit of x, y and z to choose among eight
// children, and a missing child means no edits below it. Nodes carry their level, and the code
// relies on it to tell leaves from inner nodes when casting. The binary form is written and read
// by the same recursion, one mask byte per inner node followed by its children in order.
class crVoxelDeltaOctreeSample::_Node : public iSerializeable {
public:
    explicit _Node(unsigned char level) : _Level(level) {}
    unsigned char _Level;
};

class crVoxelDeltaOctreeSample::_NodeFinal : public _Node {
public:
    _NodeFinal() : _Node(0) {}
    void serialize(std::ostream& out) const override {
        write_binary(out, _Delta.word[0]);
        write_binary(out, _Delta.word[1]);
    }
    // Straight from the stream buffer: a sample of many leaves reads fast.
    void deserialize(std::istream& in) override {
        unsigned char bytes[8];
        // Reading the buffer directly leaves the stream's state flags untouched, so a short read
        // shows only in the returned count.
        if (in.rdbuf()->sgetn(reinterpret_cast<char*>(bytes), 8) != 8) {
            throw std::runtime_error("the sample ends inside a delta");
        }
        for (int w = 0; w < 2; ++w) {
            // Low byte first, whatever the machine's own order: bytes 1, 2, 0, 0 give 513.
            _Delta.word[w] = static_cast<std::uint32_t>(bytes[4 * w]) | static_cast<std::uint32_t>(bytes[4 * w + 1]) << 8 |
                             static_cast<std::uint32_t>(bytes[4 * w + 2]) << 16 |
                             static_cast<std::uint32_t>(bytes[4 * w + 3]) << 24;
        }
    }
    crVoxel _Delta;
};

class crVoxelDeltaOctreeSample::_NodeIntermediary : public _Node {
public:
    explicit _NodeIntermediary(unsigned char level) : _Node(level) {}

    // Children of a level 1 node are leaves and all others are inner nodes. The casts in _find,
    // _create_path and for_each_delta depend on this.
    std::unique_ptr<_Node> make_child() const {
        if (_Level == 1) return std::make_unique<_NodeFinal>();
        return std::make_unique<_NodeIntermediary>(static_cast<unsigned char>(_Level - 1));
    }
    void serialize(std::ostream& out) const override {
        // Bit i marks child i, so children 0 and 3 give 9. A tree without edits is a single zero
        // byte.
        std::uint8_t mask = 0;
        for (int i = 0; i < 8; ++i) {
            if (_Children[i]) mask = static_cast<std::uint8_t>(mask | (1u << i));
        }
        write_binary(out, mask);
        for (const auto& child : _Children) {
            if (child) child->serialize(out);
        }
    }
    // The levels are not in the data, so the reading tree must start at the same level as the
    // written one.
    void deserialize(std::istream& in) override {
        for (auto& child : _Children) child.reset();
        const auto next = in.rdbuf()->sbumpc();
        // Tested before narrowing to a byte, because a full mask of 0xff must stay distinct from
        // the end of the data.
        if (next == std::char_traits<char>::eof()) throw std::runtime_error("the sample ends before a child mask");
        const auto mask = static_cast<std::uint8_t>(next);
        for (int i = 0; i < 8; ++i) {
            if (!(mask & (1u << i))) continue;
            _Children[i] = make_child();
            _Children[i]->deserialize(in);
        }
    }
    std::unique_ptr<_Node> _Children[8];
};

namespace {

// Takes bit level - 1 of each coordinate: (9, 3, 12) at level 4 gives 1 + 0 + 4 = 5. Bits above
// the root's level are never looked at, so coordinates repeat with the root size.
unsigned child_index(const crVoxelDeltaOctreeSample::cLocal& at, unsigned level) {
    const unsigned bit = level - 1;
    return ((at.x >> bit) & 1u) | ((at.y >> bit) & 1u) << 1 | ((at.z >> bit) & 1u) << 2;
}

// The largest power of two not above the edge: 16 and 20 both give 4. The lower limit of 2 keeps
// the root at level 1 or more, so it is always an inner node.
unsigned char level_of(unsigned char edge) {
    if (edge < 2) throw std::invalid_argument("a voxel delta sample needs an edge of at least 2");
    return static_cast<unsigned char>(std::bit_width(static_cast<unsigned>(edge)) - 1);
}

}  // namespace

crVoxelDeltaOctreeSample::crVoxelDeltaOctreeSample(unsigned char edge)
    : _Edge(edge), _Root(std::make_unique<_NodeIntermediary>(level_of(edge))) {}

crVoxelDeltaOctreeSample::~crVoxelDeltaOctreeSample() = default;

unsigned char crVoxelDeltaOctreeSample::get_level() const { return _Root->_Level; }

// Stops with null at the first missing child and creates nothing. The const_cast lets reads and
// edits share this one search.
crVoxelDeltaOctreeSample::_NodeFinal* crVoxelDeltaOctreeSample::_find(const cLocal& at) const {
    const _NodeIntermediary* node = _Root.get();
    for (unsigned n = node->_Level; n >= 1; --n) {
        const _Node* child = node->_Children[child_index(at, n)].get();
        if (!child) return nullptr;
        if (n == 1) return static_cast<_NodeFinal*>(const_cast<_Node*>(child));
        node = static_cast<const _NodeIntermediary*>(child);
    }
    return nullptr;
}

// Fills in only the missing nodes on the way down, so existing edits are kept. The caller sets the
// delta of a new leaf.
crVoxelDeltaOctreeSample::_NodeFinal* crVoxelDeltaOctreeSample::_create_path(const cLocal& at) {
    _NodeIntermediary* node = _Root.get();
    for (unsigned n = node->_Level; n >= 1; --n) {
        auto& slot = node->_Children[child_index(at, n)];
        if (!slot) slot = node->make_child();
        if (n == 1) return static_cast<_NodeFinal*>(slot.get());
        node = static_cast<_NodeIntermediary*>(slot.get());
    }
    return nullptr;
}

void crVoxelDeltaOctreeSample::_augment_existing(const cLocal& at, const crVoxel& old_voxel,
                                                 const crVoxel& new_voxel) {
    _NodeFinal* nf = _find(at);
    if (nf == nullptr) {
        LOG(ERROR) << "ASSERT: " << "augment delta should only target existing nodes";
        return;
    }
    // Deltas add up by XOR: 5 to 7 stores 2, then 7 to 4 brings in 3 and leaves 1, which is 5 ^ 4.
    // A leaf whose delta returns to zero stays in the tree.
    nf->_Delta ^= old_voxel ^ new_voxel;
}

void crVoxelDeltaOctreeSample::augment(const cLocal& at, const crVoxel& old_voxel, const crVoxel& new_voxel) {
    if (_find(at)) {
        _augment_existing(at, old_voxel, new_voxel);
        return;
    }
    _create_path(at)->_Delta = old_voxel ^ new_voxel;
}

// XORs the delta into voxel, which must therefore hold the unedited value; without a leaf it stays
// as it is.
void crVoxelDeltaOctreeSample::read(const cLocal& at, crVoxel& voxel) const {
    if (const _NodeFinal* leaf = _find(at)) voxel ^= leaf->_Delta;
}

namespace {

using cVisit = std::function<void(const crVoxelDeltaOctreeSample::cLocal&, const crVoxel&)>;

}  // namespace

void crVoxelDeltaOctreeSample::for_each_delta(const cVisit& visit) const {
    // Depth first in child order, the coordinates built from the child indexes' bits.
    struct cWalk {
        const cVisit& visit;
        void go(const _NodeIntermediary& node, cLocal at) const {
            const unsigned bit = node._Level - 1u;
            for (unsigned i = 0; i < 8; ++i) {
                const _Node* child = node._Children[i].get();
                if (!child) continue;
                // The reverse of child_index: child 5 of a level 4 node adds 8 to x and to z.
                // Reported coordinates thus lie below the root size.
                cLocal next(at.x | (i & 1u) << bit, at.y | ((i >> 1) & 1u) << bit, at.z | ((i >> 2) & 1u) << bit);
                if (node._Level == 1) {
                    visit(next, static_cast<const _NodeFinal*>(child)->_Delta);
                } else {
                    go(*static_cast<const _NodeIntermediary*>(child), next);
                }
            }
        }
    };
    cWalk{visit}.go(*_Root, cLocal(0, 0, 0));
}

void crVoxelDeltaOctreeSample::serialize(std::ostream& out) const { _Root->serialize(out); }

void crVoxelDeltaOctreeSample::deserialize(std::istream& in) {
    // Read into a separate tree and swapped in only when complete, so an exception from damaged
    // data leaves the present edits in place.
    auto fresh = std::make_unique<_NodeIntermediary>(_Root->_Level);
    fresh->deserialize(in);
    _Root.swap(fresh);
}

}  // namespace Ivra::Ruvo
