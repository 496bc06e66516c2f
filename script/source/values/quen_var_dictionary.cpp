// cQuenVarDictionary: key order, forms, clone, stream payload and the members.
#include "values/quen_var_dictionary.h"

#include <utility>

#include "dov_aggregate.h"
#include "context/quen_context.h"
#include "language/solvers/quen_scalar.h"
#include "values/quen_exception.h"
#include "values/quen_stream_io.h"
#include "values/quen_var_array.h"
#include "values/quen_var_container_members.h"
#include "values/quen_var_nil.h"
#include "values/quen_var_scalar.h"
#include "util/strings.h"

namespace Ivra {

// Gives scripts a map from Integer, Real or String keys to shared script values, with its
// comparison, data, text and stream forms and the natives called on it. A native's general body
// takes its host from the context and raises script errors. A direct or scalar body is handed its
// host and returns false for a case it leaves to the general body. The bodies of one member share
// helpers such as store_entry, indexed_key and keys_of, so that a call gets the same answer by
// either route. register_members ties the bodies together by name and parameter types, which must
// therefore match between the calls.
const std::string cQuenVarDictionary::TypeName = "Dictionary";

namespace {

// The type is compared along with the value, so Integer 1 and Real 1.0 count as different keys
// here, whatever == alone says of them.
bool same_key(const cDovValue& a, const cDovValue& b) { return a.get_type() == b.get_type() && a == b; }

}  // namespace

// Entries are paired by their position in iteration order and not looked up by key. The elements
// are compared through their pointers, without a call to their own equals. A null Dictionary
// equals nothing, not even another null one.
bool cQuenVarDictionary::equals(const tQuenVarPtr& other) const {
  if (!other || other->get_type_id() != VarTypeId) return false;
  const auto* mine = get_value_or_null();
  const auto* theirs = static_cast<const cQuenVarDictionary&>(*other).get_value_or_null();
  // The equal sizes are what lets the loop below test the end of one map alone: with 3 entries
  // against 2, the second iterator would run past its end.
  if (!mine || !theirs || mine->size() != theirs->size()) return false;
  for (auto a = mine->begin(), b = theirs->begin(); a != mine->end(); ++a, ++b) {
    if (!same_key(a->first, b->first) || a->second != b->second) return false;
  }
  return true;
}

cDovValue cQuenVarDictionary::to_dov() const {
  // An element may itself be a container whose to_dov recurses, so each level holds its own guard
  // until it returns and asks it before visiting any element.
  cQuenNestingGuard guard;
  guard.require("data form");
  cDovAggregate object(cDovValue::OBJECT);
  // A null Dictionary skips the loop and gives the same empty object as one without entries.
  if (const auto* entries = get_value_or_null()) {
    for (const auto& [key, element] : *entries) object.insert({key, element->to_dov()});
  }
  return object.to_value(nullptr);
}

// Prints the keys and leaves the elements out, so nothing recurses here and no nesting guard is
// needed. Two keys give "(first, second)"; an empty or null Dictionary gives "()".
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

// Iteration sees each entry as a small Dictionary with the keys "key" and "value". The key is
// handed over as a String whatever its own type, while the element goes in as it is, without being
// cloned.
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

// The payload is the count, then for each entry an int32 key type, the key and the element. An
// Integer key thus takes 4 bytes of type and the bytes of a long long before its element starts.
// deserialize reads the same order and widths, so the two must change together.
void cQuenVarDictionary::serialize(cQuenContextStated& context, std::ostream& stream) {
  const auto& entries = *get_value(context);
  quen_write_count(context, stream, entries.size());
  for (const auto& [key, element] : entries) {
    // The number written is the enumerator's own value, so renumbering the types of cDovValue
    // would make existing streams unreadable.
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
        // By now the count and this key's type are already written, so the stream is left with an
        // incomplete payload.
        throw exQuenSerializeParse(context, "Found a dictionary key of a non-serializable type");
    }
    context.serialize_variable(stream, element);
  }
}

void cQuenVarDictionary::deserialize(cQuenContextStated& context, std::istream& stream) {
  auto& entries = *get_value(context);
  // The old entries go before anything is read. When a later read throws, the Dictionary holds
  // just the entries read up to then.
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
    // The right side of an assignment is evaluated first, so if reading the element throws, no
    // entry with an empty pointer is left under the key. A key that occurs again in the stream
    // replaces the earlier element.
    entries[key] = context.deserialize_element(stream);
  }
}

// The pointers are not owning: they hold good while the Dictionary, or someone else, keeps the
// elements alive. Children are named by the text of their key, so where two keys have the same
// text the later one in iteration order takes the name.
std::map<std::string, cQuenVar*> cQuenVarDictionary::get_named_children() const {
  std::map<std::string, cQuenVar*> children;
  if (const auto* entries = get_value_or_null()) {
    for (const auto& [key, element] : *entries) children[quen_token_text(key)] = element.get();
  }
  return children;
}

// is_mutable decides the flag of the Dictionary itself and is not passed on to the elements,
// whereas scope_depth is given to both.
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
  return quen_copy_from_variable<cQuenVarDictionary>(context, source, scope_depth);
}

namespace {

// Members that change entries take their host here, which refuses an immutable one; queries use
// host below. A native that starts to write must switch to this one.
cQuenVarDictionary& mutable_host(cQuenContextStated& context) { return quen_mutable_host<cQuenVarDictionary>(context); }
cQuenVarDictionary& host(cQuenContextStated& context) { return quen_read_host<cQuenVarDictionary>(context); }

tQuenVarPtr boolean(cQuenContextStated& context, bool value) { return cQuenVarBoolean::init_from_value(context, value); }

// The data value of a key argument (Integer, Real or String), or nil for another type.
cDovValue key_of(cQuenContextStated& context, const cQuenVar& argument) {
  // The key keeps the type of the argument: Integer 2 becomes an INTEGER key and Real 2.0 a FLOAT
  // key. A null argument raises in get_value, so no key is made from it.
  switch (argument.get_type_id()) {
    case quen_type_integer:
      return cDovValue(*static_cast<const cQuenVarInteger&>(argument).get_value(context));
    case quen_type_real:
      return cDovValue(*static_cast<const cQuenVarReal&>(argument).get_value(context));
    case quen_type_string:
      return cDovValue(*static_cast<const cQuenVarString&>(argument).get_value(context));
    default:
      // The callers here do not get this far: remove_key is registered for the three key types
      // alone, and store_entry runs after is_key_type has passed.
      return cDovValue();
  }
}

// A key that is not there is no error; the answer is then false.
tQuenVarPtr dictionary_remove_key(cQuenContextStated& context, tQuenArgs arguments) {
  auto& entries = *mutable_host(context).get_value(context);
  return boolean(context, entries.erase(key_of(context, *arguments[0])) > 0);
}

bool is_key_type(uint32_t type) {
  return type == quen_type_integer || type == quen_type_real || type == quen_type_string;
}

// insert's last step, past its checks: the element stored under the key.
void store_entry(cQuenContextStated& context, tQuenDictionaryMap& entries, const cQuenVar& key,
                 const tQuenVarPtr& element) {
  // An element already stored under the key is replaced. key_of runs before the entry is looked up
  // or made, so a null key raises with the entries unchanged.
  entries[key_of(context, key)] = element;
}

// The element comes first and the key second. The checks on the element's type, the key's type and
// the link all come before store_entry, so a refused insert leaves the Dictionary as it was. The
// result is the element now stored.
tQuenVarPtr dictionary_insert(cQuenContextStated& context, tQuenArgs arguments) {
  auto& dictionary = mutable_host(context);
  tQuenVarPtr element = quen_element_argument(context, arguments[0]);
  quen_check_restriction(context, dictionary.get_restriction(), *element, "dictionary");
  const uint32_t key_type = arguments[1]->get_type_id();
  // insert is registered with wildcard parameters, so overload choice does not sort out bad key
  // types as it does for remove_key, and they have to be caught here.
  if (!is_key_type(key_type)) {
    throw exQuenOutOfBounds(context,
                            "Second parameter of dictionary insert function must be Integer, String, or Real, "
                            "recieved " + context.get_type_name(key_type));
  }
  quen_check_insert(context, dictionary, *element);
  store_entry(context, *dictionary.get_value(context), *arguments[1], element);
  return element;
}

// insert on a host given, where the bound body would not refuse (see cQuenFunction::tDirectBody).
bool dictionary_direct_insert(cQuenContextStated& context, const tQuenVarPtr& host, const tQuenVarPtr& lvalue,
                   tQuenArgs arguments, tQuenVarPtr* result) {
  // The tests down to store_entry change nothing, so after false the bound body can run the whole
  // insert from the start and raise the fitting error.
  if (host->get_type_id() != cQuenVarDictionary::VarTypeId || !host->is_mutable() || host->is_null()) return false;
  auto& dictionary = static_cast<cQuenVarDictionary&>(*host);
  const tQuenVarPtr& element = quen_element_argument(lvalue, arguments[0]);
  const uint32_t restriction = dictionary.get_restriction();
  // A wildcard restriction takes any element; otherwise the type must match exactly. With an
  // Integer restriction, a Real element returns false here and is left to quen_check_restriction
  // in the bound body.
  if (restriction != quen_type_wildcard && element->get_type_id() != restriction) return false;
  const cQuenVar& key = *arguments[1];
  // The null test is needed because store_entry reads the key through get_value, which would raise
  // from within this body instead of handing the case back.
  if (!is_key_type(key.get_type_id()) || key.is_null()) return false;
  if (quen_link_refused(dictionary.storage_owner(), *element)) return false;
  // The value can be dereferenced unchecked because is_null was tested at the top.
  store_entry(context, *dictionary.get_value_or_null(), key, element);
  // A caller with no use for the returned element passes a null result; the insert has happened
  // all the same.
  if (result) *result = element;
  return true;
}

// Whether `entries` has a key equal to the argument (of a key type), its value read by `read`.
template <class tRead>
bool holds_key(const tQuenDictionaryMap& entries, const cQuenVar& argument, tRead&& read) {
  // The types are compared before read is called. A null Integer argument against a Dictionary
  // with String keys alone is therefore not read, and the answer is false without an error.
  for (const auto& entry : entries) {
    const cDovValue& key = entry.first;
    switch (argument.get_type_id()) {
      case quen_type_integer:
        if (key.get_type() == cDovValue::INTEGER &&
            key.to_integer() == *read(static_cast<const cQuenVarInteger&>(argument))) {
          return true;
        }
        break;
      case quen_type_real:
        if (key.get_type() == cDovValue::FLOAT && key.to_double() == *read(static_cast<const cQuenVarReal&>(argument))) {
          return true;
        }
        break;
      case quen_type_string:
        if (key.get_type() == cDovValue::STRING &&
            key.as_string() == *read(static_cast<const cQuenVarString&>(argument))) {
          return true;
        }
        break;
      default:
        break;
    }
  }
  return false;
}

// Whether `entries` hold a key of the argument's type and value, found through their
// index as the scan of holds_key finds it: a number's hash word has one entry at most.
bool held_number(const tQuenDictionaryMap& entries, long long number) {
  // The entry found is checked again for type and value, so asking for Integer 3 where the key is
  // Real 3.0 gives false.
  const auto found = entries.find(cDovValue(number));
  return found != entries.end() && found->first.get_type() == cDovValue::INTEGER && found->first.to_integer() == number;
}
// A NaN argument is not held even if a NaN was stored, since == on it is false; the scan in
// holds_key answers the same.
bool held_number(const tQuenDictionaryMap& entries, double number) {
  const auto found = entries.find(cDovValue(number));
  return found != entries.end() && found->first.get_type() == cDovValue::FLOAT && found->first.to_double() == number;
}
// Text goes through find_text with a cQuenTextKey, so no cDovValue is built from the string for
// the lookup.
bool held_text(const tQuenDictionaryMap& entries, const std::string& text) {
  const cQuenTextKey key(text);
  return entries.find_text(key, quen_unsited_key_hints().of(key)) != nullptr;
}

// The same for a set key argument of a key type.
bool indexed_key(const tQuenDictionaryMap& entries, const cQuenVar& argument) {
  // The argument must not be null, as its value is dereferenced without a check. The general,
  // direct and scalar bodies each test is_null before they call this.
  switch (argument.get_type_id()) {
    case quen_type_integer:
      return held_number(entries, *static_cast<const cQuenVarInteger&>(argument).get_value_or_null());
    case quen_type_real:
      return held_number(entries, *static_cast<const cQuenVarReal&>(argument).get_value_or_null());
    case quen_type_string:
      return held_text(entries, *static_cast<const cQuenVarString&>(argument).get_value_or_null());
    default:
      return false;
  }
}

// A set key is found through the index, as the direct and scalar bodies find it; a
// null one is scanned for, which raises at the first key of its type.
tQuenVarPtr dictionary_contains_key(cQuenContextStated& context, tQuenArgs arguments) {
  const auto& entries = *host(context).get_value(context);
  const cQuenVar& key = *arguments[0];
  if (!key.is_null()) return boolean(context, indexed_key(entries, key));
  // Reading with the context is what makes a null key raise; get_value_or_null would give a null
  // pointer to dereference.
  const auto read = [&](const auto& text) { return text.get_value(context); };
  return boolean(context, holds_key(entries, key, read));
}

// The same on a host given, for a set key (see cQuenFunction::tDirectBody).
bool direct_contains_key(cQuenContextStated& context, const tQuenVarPtr& host, const tQuenVarPtr&,
                         tQuenArgs arguments, tQuenVarPtr* result) {
  // The return value says whether the call was handled and *result holds the answer: a missing key
  // returns true with *result set to false, while a null Dictionary or null key returns false.
  const auto* entries = quen_host_value<cQuenVarDictionary>(*host);
  if (!entries || arguments[0]->is_null()) return false;
  const bool held = indexed_key(*entries, *arguments[0]);
  if (result) *result = boolean(context, held);
  return true;
}

// The same as a query giving a Boolean number (see cQuenFunction::tScalarBody), the
// key a number or a set String.
bool scalar_contains_key(cQuenVar& host, std::span<const cQuenScalar> arguments, cQuenScalar& result) {
  const auto* found = quen_host_value<cQuenVarDictionary>(host);
  if (!found) return false;
  const auto& entries = *found;
  const cQuenScalar& key = arguments[0];
  if (key.type == quen_type_integer) {
    result.boolean = held_number(entries, key.integer);
  } else if (key.type == quen_type_real) {
    result.boolean = held_number(entries, key.real);
  } else if (key.type == quen_type_string && !key.object->is_null()) {
    // The numbers travel inside the scalar itself, but a String comes as an object, hence the null
    // test before this lookup.
    result.boolean = indexed_key(entries, *key.object);
  } else {
    // Nothing has been written to result on this path, so the query can be answered by another
    // body.
    return false;
  }
  result.type = quen_type_boolean;
  return true;
}

tQuenVarPtr dictionary_merge(cQuenContextStated& context, tQuenArgs arguments) {
  const tQuenVarPtr host_value = context.require_mutable_this();
  auto& dictionary = quen_host_as<cQuenVarDictionary>(context, host_value);
  // A copy of the map is taken, so the source stays still while entries grows, even when a
  // Dictionary is merged into itself. The elements are shared, not cloned.
  const tQuenDictionaryMap other = *static_cast<cQuenVarDictionary&>(*arguments[0]).get_value(context);
  auto& entries = *dictionary.get_value(context);
  for (const auto& entry : other) {
    // Keys already present are passed over because their elements will not be stored. The whole
    // loop runs before the first insertion, so a refusal leaves the host unmerged.
    if (entries.count(entry.first) == 0) quen_check_insert(context, dictionary, *entry.second);
  }
  // Existing keys keep their elements: {1: a} merged with {1: b, 2: c} becomes {1: a, 2: c}.
  entries.insert(other.begin(), other.end());
  // The host itself is returned, not a copy, so further calls can be chained on it.
  return host_value;
}

// The keys, or the values, of `entries` as a new Array.
tQuenVarPtr keys_of(cQuenContextStated& context, const tQuenDictionaryMap& entries) {
  // The keys become script values of their own, so changing the Array does not touch the
  // Dictionary's keys. values_of walks the entries in the same order, so position i in both Arrays
  // belongs to one entry.
  tQuenVarList keys;
  keys.reserve(entries.size());
  for (const auto& entry : entries) keys.push_back(cQuenVar::create_from_dov(context, entry.first, -1));
  return cQuenVarArray::init_from_value(context, std::move(keys));
}
tQuenVarPtr values_of(cQuenContextStated& context, const tQuenDictionaryMap& entries) {
  tQuenVarList values;
  values.reserve(entries.size());
  // The Array shares the element with the Dictionary, so a change made to the element through one
  // is seen through the other.
  for (const auto& entry : entries) values.push_back(entry.second);
  return cQuenVarArray::init_from_value(context, std::move(values));
}

tQuenVarPtr dictionary_keys(cQuenContextStated& context, tQuenArgs) {
  return keys_of(context, *host(context).get_value(context));
}
tQuenVarPtr dictionary_values(cQuenContextStated& context, tQuenArgs) {
  return values_of(context, *host(context).get_value(context));
}

// The same on a host given (see cQuenFunction::tDirectBody): they run no script, so
// a caller need not push a state for them; a null Dictionary is the general call's
// to raise.
template <tQuenVarPtr (*tList)(cQuenContextStated&, const tQuenDictionaryMap&)>
bool direct_list(cQuenContextStated& context, const tQuenVarPtr& host, const tQuenVarPtr&, tQuenArgs,
                 tQuenVarPtr* result) {
  const auto* entries = quen_host_value<cQuenVarDictionary>(*host);
  if (!entries) return false;
  // Building the list changes nothing in the Dictionary, so it is skipped when the caller wants no
  // result.
  if (result) *result = tList(context, *entries);
  return true;
}

}  // namespace

cQuenFunctionTable cQuenVarDictionary::register_members(cQuenContextStated& context) {
  constexpr uint32_t any = quen_type_wildcard;
  cQuenFunctionTable members;
  quen_add_container_members<cQuenVarDictionary>(members, context, "Other");
  // One overload per key type, so an argument of another type finds no fitting function and does
  // not reach the natives.
  for (uint32_t key_type : {quen_type_integer, quen_type_real, quen_type_string}) {
    quen_add_native(members, context, "remove_key", quen_type_boolean, {key_type}, {{"Key"}}, &dictionary_remove_key);
    quen_add_native(members, context, "contains_key", quen_type_boolean, {key_type}, {{"Key"}},
                    &dictionary_contains_key);
    // The name and parameter types pick out the native added just above, so they must be changed
    // in both places at once.
    quen_set_direct_body(members, context, "contains_key", {key_type}, &direct_contains_key);
    quen_set_scalar_body(members, context, "contains_key", {key_type}, &scalar_contains_key, true);
  }
  // The key is left as a wildcard so that a bad key type reaches dictionary_insert, which names
  // the type in its own error.
  quen_add_native(members, context, "insert", any, {any, any}, {{"Element"}, {"Key"}}, &dictionary_insert,
                  eQuenNativeFirst::element);
  quen_set_direct_body(members, context, "insert", {any, any}, &dictionary_direct_insert);
  quen_add_native(members, context, "merge", VarTypeId, {VarTypeId}, {{"Other"}}, &dictionary_merge);
  quen_add_native(members, context, "keys", quen_type_array, {}, {}, &dictionary_keys);
  quen_add_native(members, context, "values", quen_type_array, {}, {}, &dictionary_values);
  quen_set_direct_body(members, context, "keys", {}, &direct_list<&keys_of>);
  quen_set_direct_body(members, context, "values", {}, &direct_list<&values_of>);
  return members;
}

}  // namespace Ivra
