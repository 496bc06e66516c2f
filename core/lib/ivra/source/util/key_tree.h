// A tree of named nodes held by shared pointers: find and add by name, binary form.
#pragma once

#include <memory>
#include <set>
#include <string>

#include "util/named_object.h"

namespace Ivra {

class cKeyTree : public cNamedObject, public std::enable_shared_from_this<cKeyTree> {
public:
    using Children = std::set<std::shared_ptr<cKeyTree>>;

    // Deeper trees are refused when read, so hostile input cannot exhaust the stack.
    static constexpr unsigned max_depth = 256;

    explicit cKeyTree(std::string name = {});

    // Depth first, this node before its children; null when nothing below has that name.
    std::shared_ptr<cKeyTree> find(const std::string& key);
    // Under this node when parent_key is empty or names it, else under the node found; null
    // when there is no such parent. Equal names are allowed.
    std::shared_ptr<cKeyTree> add(const std::string& child_name, const std::string& parent_key = {});

    const Children& get_children() const { return _children; }

    void serialize(std::ostream& out) const override;
    void deserialize(std::istream& in) override;

private:
    void deserialize_at(std::istream& in, unsigned depth);

    Children _children;
};

}  // namespace Ivra
