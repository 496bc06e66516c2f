// cQuenVarDictionary: key order, forms, clone, stream payload and the members.
#include "quen_var_dictionary.h"

#include "dov_aggregate.h"
#include "quen_context.h"
#include "quen_exception.h"
#include "quen_stream_io.h"
#include "quen_var_array.h"
#include "quen_var_container.h"
#include "quen_var_nil.h"
#include "quen_var_scalar.h"
#include "strings.h"

namespace Ivra {

// Implements the script dictionary: an ordered map from cDovValue keys to shared element
// variables. Native bodies in the unnamed namespaces fetch the host object from the context, work
// directly on its map, and are bound to script names by register_members. New elements pass their
// checks before they reach the map, so a check that throws leaves the entries as they were. Copies
// either share storage with their source or duplicate every element, and the element restriction
// travels with them. The stream methods are a matched pair and have to change together.
const std::string cQuenVarDictionary::TypeName = "Dictionary";

namespace {

// Comparing the type as well as the value keeps an integer key 1 apart from a float key 1.0,
// whatever == says about the two.
bool same_key(const cDovValue& a, const cDovValue& b) { return a.get_type() == b.get_type() && a == b; }

}  // namespace

cQuenVarDictionary::cQuenVarDictionary(cQuenContextStated&, int32_t scope_depth, uint32_t flags,
                                       const tQuenConstraints& constraints)
    : cQuenVar_Basic(scope_depth, flags, constraints), _restriction(quen_element_restriction(constraints)) {}

// A null pointer, another type or a missing value on either side gives false, so two dictionaries
// without a value are not equal to each other.
bool cQuenVarDictionary::equals(const tQuenVarPtr& other) const {
  if (!other || other->get_type_id() != VarTypeId) return false;
  const auto* mine = get_value_or_null();
  const auto* theirs = static_cast<const cQuenVarDictionary&>(*other).get_value_or_null();
  // The size test has to come first: the loop below checks only a against its end, so a shorter
  // map on the other side would let b run past its last entry.
  if (!mine || !theirs || mine->size() != theirs->size()) return false;
  for (auto a = mine->begin(), b = theirs->begin(); a != mine->end(); ++a, ++b) {
    if (!same_key(a->first, b->first) || a->second != b->second) return false;
  }
  return true;
}

cDovValue cQuenVarDictionary::to_dov() const {
  // Elements may be containers that call to_dov again, so the guard is taken before descending to
  // bound the recursion.
  cQuenNestingGuard guard;
  guard.require("data form");
  cDovAggregate object(cDovValue::OBJECT);
  if (const auto* entries = get_value_or_null()) {
    for (const auto& [key, element] : *entries) object.insert({key, element->to_dov()});
  }
  return object.to_value(nullptr);
}

// Prints the keys and no elements. It therefore never descends into nested containers and needs no
// nesting guard. An empty map and a missing value both give "()".
std::string cQuenVarDictionary::to_string() const {
  std::string text = "(";
  if (const auto* entries = get_value_or_null()) {
    bool first = true;
    for (const auto& entry : *entries) {
      if (!first) text += ", ";
      first = false;
      text += build_string(entry.first);
    }
  }
  return text + ")";
}

// Assigning from another dictionary runs the checks first, then the base assignment, then copies
// the restriction. Self-assignment and values of other types go straight to the base method and
// leave _restriction alone. rvalue must not be null, since it is dereferenced at once.
void cQuenVarDictionary::set_from_variable(cQuenContextStated& context, const tQuenVarPtr& rvalue) {
  if (rvalue->get_type_id() == VarTypeId && rvalue.get() != this) {
    auto& source = static_cast<cQuenVarDictionary&>(*rvalue);
    // A non-external reference assigned from a value whose scope depth is not -1 is checked once,
    // against the owner of the source's storage. In every other case the source's elements are
    // checked one by one, as if each were being inserted here.
    if (is_reference() && !is_external() && rvalue->get_scope_depth() != -1) {
      quen_check_link(context, *this, *rvalue->get_storage_owner());
    } else if (const auto* entries = source.get_value_or_null()) {
      for (const auto& entry : *entries) quen_check_insert(context, *this, *entry.second);
    }
    cQuenVar_Basic::set_from_variable(context, rvalue);
    // Copied only after the base assignment returns, so an exception from it leaves the old
    // restriction in place.
    _restriction = source._restriction;
    return;
  }
  cQuenVar_Basic::set_from_variable(context, rvalue);
}

// Turns each entry into a small dictionary with the keys "key" and "value". The key is handed out
// as a String made from its text, so an integer key loses its type here, while dictionary_keys
// keeps it. The value is the stored element itself, not a clone.
tQuenVarList cQuenVarDictionary::get_elements(cQuenContextStated& context) {
  tQuenVarList pairs;
  for (const auto& [key, element] : *get_value(context)) {
    tQuenDictionaryMap pair;
    pair.emplace(cDovValue("key"), cQuenVarString::init_from_value(context, quen_token_text(key)));
    pair.emplace(cDovValue("value"), element);
    pairs.push_back(init_from_value(context, pair));
  }
  return pairs;
}

// Returns a reference onto the same storage when allow_ref is set and the scope depth is not -1,
// and otherwise a deep copy. Changes to the entries of a reference are seen through the original,
// while those of a deep copy are not.
tQuenVarPtr cQuenVarDictionary::clone(cQuenContextStated& context, bool make_mutable, bool allow_ref) {
  cQuenNestingGuard guard;
  guard.require(context, "clone");
  const uint32_t mutable_flag = make_mutable ? VF_MUTABLE : VF_NONE;
  if (get_scope_depth() != -1 && allow_ref) {
    auto copy = std::make_shared<cQuenVarDictionary>(context, get_scope_depth(), VF_REFERENCE | mutable_flag,
                                                     get_constraints());
    copy->share_storage(*this);
    copy->_restriction = _restriction;
    return copy;
  }
  auto copy = std::make_shared<cQuenVarDictionary>(context, get_scope_depth(), mutable_flag, get_constraints());
  copy->_restriction = _restriction;
  auto& target = *copy->get_value(context);
  for (const auto& [key, element] : *get_value(context)) {
    // An element's clone is mutable only if both the element and the requested copy are: a
    // constant element stays constant in a mutable copy. Passing false for allow_ref forces nested
    // containers to be duplicated too, so the copy shares nothing with its source.
    target.emplace(key, element->clone(context, element->is_mutable() && make_mutable, false));
  }
  return copy;
}

// Writes the entry count, then for each entry the key type as an int32, the key in a form chosen
// by that type, and the element. The type number is the cDovValue enumerator itself, so
// renumbering that enum would make existing streams unreadable.
void cQuenVarDictionary::serialize(cQuenContextStated& context, std::ostream& stream) {
  const auto& entries = *get_value(context);
  quen_write_count(context, stream, entries.size());
  for (const auto& [key, element] : entries) {
    const int32_t kind = static_cast<int32_t>(key.get_type());
    write_binary<int32_t>(stream, kind);
    switch (key.get_type()) {
      case cDovValue::STRING:
        write_string(stream, key.as_string());
        break;
      case cDovValue::INTEGER:
        write_binary<long long>(stream, key.to_integer());
        break;
      case cDovValue::FLOAT:
        write_binary<double>(stream, key.to_double());
        break;
      default:
        throw exQuenSerializeParse(context, "Found a dictionary key of a non-serializable type");
    }
    context.serialize_variable(stream, element);
  }
}

// Reads what serialize wrote, in the same order and with the same integer and double widths. Old
// entries are dropped before the first read, so an exception part way leaves only the entries read
// so far.
void cQuenVarDictionary::deserialize(cQuenContextStated& context, std::istream& stream) {
  auto& entries = *get_value(context);
  entries.clear();
  const uint32_t count = quen_read_count(context, stream);
  for (uint32_t i = 0; i < count; ++i) {
    int32_t kind = 0;
    quen_read(context, stream, kind);
    cDovValue key;
    if (kind == cDovValue::STRING) {
      std::string text;
      quen_read_string(context, stream, text);
      key = cDovValue(text);
    } else if (kind == cDovValue::INTEGER) {
      long long number = 0;
      quen_read(context, stream, number);
      key = cDovValue(number);
    } else if (kind == cDovValue::FLOAT) {
      double number = 0;
      quen_read(context, stream, number);
      key = cDovValue(number);
    } else {
      throw exQuenDeserializeParse(context, "Found a dictionary key of a non-serializable type");
    }
    // The right side is evaluated before the subscript, so an element that fails to load does not
    // leave its key behind with an empty pointer. A repeated key keeps the element read last.
    entries[key] = context.deserialize_element(stream);
  }
}

std::string cQuenVarDictionary::describe_type_parameters(cQuenContextStated& context) const {
  return quen_describe_constraint(context, get_constraints());
}

std::string cQuenVarDictionary::describe_summary(cQuenContextStated&) const {
  const auto* entries = get_value_or_null();
  return quen_count_summary(entries ? entries->size() : 0);
}

// Children are indexed by key text, so two keys with the same text share one slot and the later
// one in map order wins. The pointers are not owning and stay valid only while the elements are
// held elsewhere.
std::map<std::string, cQuenVar*> cQuenVarDictionary::get_named_children() const {
  std::map<std::string, cQuenVar*> children;
  if (const auto* entries = get_value_or_null()) {
    for (const auto& [key, element] : *entries) children[quen_token_text(key)] = element.get();
  }
  return children;
}

bool cQuenVarDictionary::reaches(const cQuenVar* target, std::unordered_set<const cQuenVar*>& visited,
                                 int depth) const {
  const int start = quen_container_reach_start(*this, target, visited, depth);
  // A negative start means the search must go on into the elements. Otherwise the answer is
  // already known: 1 is found and any other value is not found.
  if (start >= 0) return start == 1;
  if (const auto* entries = get_value_or_null()) {
    for (const auto& entry : *entries) {
      if (entry.second->reaches(target, visited, depth + 1)) return true;
    }
  }
  return false;
}

// is_mutable applies to the dictionary alone; it is not passed on to the elements. Keys keep the
// data type they have in the source value.
tQuenVarPtr cQuenVarDictionary::create_from_dov(cQuenContextStated& context, const cDovValue& value,
                                                int32_t scope_depth, bool is_mutable) {
  tQuenDictionaryMap entries;
  for (const auto& field : value) {
    entries[field.first] = cQuenVar::create_from_dov(context, field.second, scope_depth);
  }
  return init_from_value(context, entries, scope_depth, is_mutable ? VF_MUTABLE : VF_NONE);
}

tQuenVarPtr cQuenVarDictionary::create_from_variable(cQuenContextStated& context, const tQuenVarPtr& source,
                                                     int32_t scope_depth) {
  // Only the mutable bit is taken from the source, so the result does not inherit its reference
  // flag. It starts without constraints, and set_from_variable then brings over the restriction
  // when the source is a dictionary.
  auto result = std::make_shared<cQuenVarDictionary>(context, scope_depth, source->get_flags() & VF_MUTABLE,
                                                     tQuenConstraints{});
  result->set_from_variable(context, source);
  return result;
}

namespace {

// For members that change the map: going through require_mutable_this puts the mutability
// requirement in one place. Read-only members use host instead.
cQuenVarDictionary& mutable_host(cQuenContextStated& context) {
  return quen_host_as<cQuenVarDictionary>(context, context.require_mutable_this());
}

cQuenVarDictionary& host(cQuenContextStated& context) {
  return quen_host_as<cQuenVarDictionary>(context, context.require_this());
}

tQuenVarPtr boolean(cQuenContextStated& context, bool value) { return cQuenVarBoolean::init_from_value(context, value); }

// The data value of a key argument (Integer, Real or String), or nil for another type.
cDovValue key_of(cQuenContextStated& context, const cQuenVar& argument) {
  switch (argument.get_type_id()) {
    case quen_type_integer:
      return cDovValue(*static_cast<const cQuenVarInteger&>(argument).get_value(context));
    case quen_type_real:
      return cDovValue(*static_cast<const cQuenVarReal&>(argument).get_value(context));
    case quen_type_string:
      return cDovValue(*static_cast<const cQuenVarString&>(argument).get_value(context));
    default:
      return cDovValue();
  }
}

tQuenVarPtr dictionary_ctor(cQuenContextStated& context, tQuenArgs arguments) {
  return cQuenVarDictionary::create_from_variable(context, arguments[0], -1);
}

tQuenVarPtr dictionary_size(cQuenContextStated& context, tQuenArgs) {
  return cQuenVarInteger::init_from_value(context, static_cast<long long>(host(context).get_value(context)->size()));
}

tQuenVarPtr dictionary_clear(cQuenContextStated& context, tQuenArgs) {
  mutable_host(context).get_value(context)->clear();
  return get_shared_nil();
}

tQuenVarPtr dictionary_remove_key(cQuenContextStated& context, tQuenArgs arguments) {
  auto& entries = *mutable_host(context).get_value(context);
  // erase returns how many entries went, 0 or 1 for a map, so a missing key yields false rather
  // than an error.
  return boolean(context, entries.erase(key_of(context, *arguments[0])) > 0);
}

// Prepares the element, tests it against the restriction, validates the key type and runs the
// insertion check before touching the map. An existing key has its element replaced. The returned
// variable is the stored one, which need not be the argument object.
tQuenVarPtr dictionary_insert(cQuenContextStated& context, tQuenArgs arguments) {
  auto& dictionary = mutable_host(context);
  tQuenVarPtr element = quen_element_argument(context, arguments[0]);
  quen_check_restriction(context, dictionary.get_restriction(), *element, "dictionary");
  const uint32_t key_type = arguments[1]->get_type_id();
  // The key parameter is registered as a wildcard, so its type has to be tested here. Without
  // this, key_of would turn any other type into a nil key, which serialize refuses to write.
  if (key_type != quen_type_integer && key_type != quen_type_real && key_type != quen_type_string) {
    throw exQuenOutOfBounds(context,
                            "Second parameter of dictionary insert function must be Integer, String, or Real, "
                            "recieved " + context.get_type_name(key_type));
  }
  quen_check_insert(context, dictionary, *element);
  (*dictionary.get_value(context))[key_of(context, *arguments[1])] = element;
  return element;
}

// Searches by element value in map order and removes just the first match. With equal elements
// under keys 1 and 2, one call removes key 1 and leaves key 2. Returning right after the erase
// matters, because the iterator is no longer valid.
tQuenVarPtr dictionary_remove(cQuenContextStated& context, tQuenArgs arguments) {
  auto& entries = *mutable_host(context).get_value(context);
  for (auto it = entries.begin(); it != entries.end(); ++it) {
    if (arguments[0]->equals(it->second)) {
      entries.erase(it);
      return boolean(context, true);
    }
  }
  return boolean(context, false);
}

tQuenVarPtr dictionary_contains(cQuenContextStated& context, tQuenArgs arguments) {
  for (const auto& entry : *host(context).get_value(context)) {
    if (arguments[0]->equals(entry.second)) return boolean(context, true);
  }
  return boolean(context, false);
}

// Scans for a key of the same type and value, so Integer 1 does not find a Real key 1.0. The type
// is tested before the accessor for that type is called.
tQuenVarPtr dictionary_contains_key(cQuenContextStated& context, tQuenArgs arguments) {
  const cQuenVar& argument = *arguments[0];
  for (const auto& entry : *host(context).get_value(context)) {
    const cDovValue& key = entry.first;
    switch (argument.get_type_id()) {
      case quen_type_integer:
        if (key.get_type() == cDovValue::INTEGER &&
            key.to_integer() == *static_cast<const cQuenVarInteger&>(argument).get_value(context)) {
          return boolean(context, true);
        }
        break;
      case quen_type_real:
        if (key.get_type() == cDovValue::FLOAT &&
            key.to_double() == *static_cast<const cQuenVarReal&>(argument).get_value(context)) {
          return boolean(context, true);
        }
        break;
      case quen_type_string:
        if (key.get_type() == cDovValue::STRING &&
            key.as_string() == *static_cast<const cQuenVarString&>(argument).get_value(context)) {
          return boolean(context, true);
        }
        break;
      default:
        break;
    }
  }
  return boolean(context, false);
}

// Adds only the keys the host lacks: merging {a: 2, b: 3} into {a: 1} gives {a: 1, b: 3}. The host
// itself is returned, so calls can be chained.
tQuenVarPtr dictionary_merge(cQuenContextStated& context, tQuenArgs arguments) {
  const tQuenVarPtr host_value = context.require_mutable_this();
  auto& dictionary = quen_host_as<cQuenVarDictionary>(context, host_value);
  // Working on a copy of the map keeps the input stable even when a dictionary is merged with
  // itself. The cast relies on the registered parameter type being Dictionary.
  const tQuenDictionaryMap other = *static_cast<cQuenVarDictionary&>(*arguments[0]).get_value(context);
  auto& entries = *dictionary.get_value(context);
  for (const auto& entry : other) {
    // Keys already present are skipped because the insert below ignores them. All checks finish
    // before the first entry is added, so a throwing check leaves the host unmerged.
    if (entries.count(entry.first) == 0) quen_check_insert(context, dictionary, *entry.second);
  }
  entries.insert(other.begin(), other.end());
  return host_value;
}

tQuenVarPtr dictionary_keys(cQuenContextStated& context, tQuenArgs) {
  tQuenVarList keys;
  for (const auto& entry : *host(context).get_value(context)) {
    keys.push_back(cQuenVar::create_from_dov(context, entry.first, -1));
  }
  return cQuenVarArray::init_from_value(context, keys);
}

// Walks the map in the same order as dictionary_keys, so position i in both arrays belongs to one
// entry as long as the dictionary is unchanged. Equal elements are all listed.
tQuenVarPtr dictionary_values(cQuenContextStated& context, tQuenArgs) {
  tQuenVarList values;
  for (const auto& entry : *host(context).get_value(context)) values.push_back(entry.second);
  return cQuenVarArray::init_from_value(context, values);
}

}  // namespace

cQuenFunctionTable cQuenVarDictionary::register_members(cQuenContextStated& context) {
  constexpr uint32_t any = quen_type_wildcard;
  cQuenFunctionTable members;
  auto add = [&](const char* name, uint32_t result, std::vector<uint32_t> types,
                 std::vector<cQuenFunctionParameterDescriptor> descriptors,
                 _cQuenFunctionInternalFunctorNative::tBody body) {
    members.add(quen_make_native_function(context, name, result, types, descriptors, body));
  };
  add("_Ctor", VarTypeId, {VarTypeId}, {{"Other"}}, &dictionary_ctor);
  add("size", quen_type_integer, {}, {}, &dictionary_size);
  add("clear", quen_type_nil, {}, {}, &dictionary_clear);
  // One overload per key type shares a single body. This signature list is what limits the
  // argument to the types key_of can convert.
  for (uint32_t key_type : {quen_type_integer, quen_type_real, quen_type_string}) {
    add("remove_key", quen_type_boolean, {key_type}, {{"Key"}}, &dictionary_remove_key);
  }
  // Both parameters accept any type, which leaves the element and key checks to dictionary_insert.
  add("insert", any, {any, any}, {{"Element"}, {"Key"}}, &dictionary_insert);
  add("remove", quen_type_boolean, {any}, {{"Element"}}, &dictionary_remove);
  add("contains", quen_type_boolean, {any}, {{"Element"}}, &dictionary_contains);
  for (uint32_t key_type : {quen_type_integer, quen_type_real, quen_type_string}) {
    add("contains_key", quen_type_boolean, {key_type}, {{"Key"}}, &dictionary_contains_key);
  }
  add("merge", VarTypeId, {VarTypeId}, {{"Other"}}, &dictionary_merge);
  add("keys", quen_type_array, {}, {}, &dictionary_keys);
  add("values", quen_type_array, {}, {}, &dictionary_values);
  return members;
}

}  // namespace Ivra
