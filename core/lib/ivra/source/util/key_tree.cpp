// A tree of named nodes: search, insertion and the recursive binary form.
#include "util/key_tree.h"

#include <istream>
#include <stdexcept>
#include <utility>

#include "util/strings.h"

namespace Ivra {

// Keeps a tree of named nodes in which each node owns its children through shared pointers.
// Lookup, insertion and both stream directions recurse from a node into its children.
cKeyTree::cKeyTree(std::string name) : cNamedObject(std::move(name)) {}

std::shared_ptr<cKeyTree> cKeyTree::find(const std::string& key) {
    // shared_from_this requires that this node is already owned by a shared_ptr; a node on the
    // stack makes it throw.
    if (key == get_name()) return shared_from_this();
    for (const auto& child : _children) {
        if (auto found = child->find(key)) return found;
    }
    return nullptr;
}

std::shared_ptr<cKeyTree> cKeyTree::add(const std::string& child_name, const std::string& parent_key) {
    if (parent_key.empty() || parent_key == get_name()) {
        auto child = std::make_shared<cKeyTree>(child_name);
        // The set orders by pointer, not by name or insertion, so sibling order, and with it the
        // written order, can differ between runs.
        _children.insert(child);
        return child;
    }
    auto parent = find(parent_key);
    return parent ? parent->add(child_name) : nullptr;
}

void cKeyTree::serialize(std::ostream& out) const {
    cNamedObject::serialize(out);
    write_length(out, _children.size());
    for (const auto& child : _children) child->serialize(out);
}

void cKeyTree::deserialize(std::istream& in) { deserialize_at(in, 1); }

void cKeyTree::deserialize_at(std::istream& in, unsigned depth) {
    // The node first read has depth 1, so 256 levels pass and the 257th throws.
    if (depth > max_depth) throw std::runtime_error(build_string("Key tree deeper than ", max_depth, " levels"));
    cNamedObject::deserialize(in);
    std::uint32_t count = 0;
    if (!in || !read_length(in, count)) return;
    // Stop at the first child the stream cannot deliver; a partial child is dropped.
    for (std::uint32_t i = 0; i < count; ++i) {
        auto child = std::make_shared<cKeyTree>();
        child->deserialize_at(in, depth + 1);
        // Children inserted earlier stay in the tree.
        if (!in) return;
        _children.insert(std::move(child));
    }
}

}  // namespace Ivra
