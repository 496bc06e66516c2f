// A serialisable object that carries a name: the base of key-tree nodes and gradients.
#pragma once

#include <cstdint>
#include <string>

#include "util/binary_stream.h"

namespace Ivra {

class cNamedObject : public iSerializeable {
public:
    explicit cNamedObject(std::string name = {});

    const std::string& get_name() const { return _name; }
    void set_name(const std::string& name) { _name = name; }
    std::uint64_t get_name_hash() const;

    void serialize(std::ostream& out) const override;
    void deserialize(std::istream& in) override;

private:
    std::string _name;
};

}  // namespace Ivra
