// A serialisable object that carries a name: its hash and its binary form.
#include "util/named_object.h"

#include <utility>

#include "util/strings.h"

namespace Ivra {

cNamedObject::cNamedObject(std::string name) : _name(std::move(name)) {}

std::uint64_t cNamedObject::get_name_hash() const { return hash64(_name); }

void cNamedObject::serialize(std::ostream& out) const { write_string(out, _name); }

void cNamedObject::deserialize(std::istream& in) { read_string(in, _name); }

}  // namespace Ivra
