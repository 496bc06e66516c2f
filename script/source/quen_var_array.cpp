// cQuenVarArray: forms, clone, stream payload and the ten members.
#include "quen_var_array.h"

#include "dov_aggregate.h"
#include "dov_value.h"
#include "quen_context.h"
#include "quen_exception.h"
#include "quen_stream_io.h"
#include "quen_var_container.h"
#include "quen_var_nil.h"
#include "quen_var_scalar.h"
#include "strings.h"

namespace Ivra {

// Implements the script array: conversion to data and text, assignment, cloning, streaming and the
// member functions scripts call. Elements are shared handles in a list reached through get_value,
// or through get_value_or_null where a missing list counts as empty. Array members find their
// array through the context's current "this", and those that change it demand a mutable one.
// Additions pass quen_check_insert before the list is touched, so a check that throws leaves the
// contents as they were.
const std::string cQuenVarArray::TypeName = "Array";

// The element restriction is worked out from the constraints once, here; assignment and cloning
// later carry it over from the other array.
cQuenVarArray::cQuenVarArray(cQuenContextStated&, int32_t scope_depth, uint32_t flags,
                             const tQuenConstraints& constraints)
    : cQuenVar_Basic(scope_depth, flags, constraints), _restriction(quen_element_restriction(constraints)) {}

// Builds a list keyed by position from 0, so an array of a and b becomes 0: a, 1: b. The guard is
// taken at each level because elements may be containers that recurse into this method.
cDovValue cQuenVarArray::to_dov() const {
  cQuenNestingGuard guard;
  guard.require("data form");
  cDovAggregate list(cDovValue::LIST);
  if (const auto* elements = get_value_or_null()) {
    long long index = 0;
    for (const auto& element : *elements) list.insert({cDovValue(index++), element->to_dov()});
  }
  return list.to_value(nullptr);
}

std::string cQuenVarArray::to_string() const {
  cQuenNestingGuard guard;
  guard.require("text form");
  std::string text = "(";
  if (const auto* elements = get_value_or_null()) {
    for (size_t i = 0; i < elements->size(); ++i) {
      if (i) text += ", ";
      text += (*elements)[i]->to_string();
    }
  }
  return text + ")";
}

// Runs its checks before the base class assigns. A reference that isn't external, given a scoped
// source, has the link to the source's storage owner checked; otherwise the source's elements are
// checked one by one. The source's restriction is then taken over. Self-assignment and values of
// other types go straight to the base class and keep the present restriction.
void cQuenVarArray::set_from_variable(cQuenContextStated& context, const tQuenVarPtr& rvalue) {
  if (rvalue->get_type_id() == VarTypeId && rvalue.get() != this) {
    auto& source = static_cast<cQuenVarArray&>(*rvalue);
    if (is_reference() && !is_external() && rvalue->get_scope_depth() != -1) {
      quen_check_link(context, *this, *rvalue->get_storage_owner());
    } else if (const auto* elements = source.get_value_or_null()) {
      for (const auto& element : *elements) quen_check_insert(context, *this, *element);
    }
    cQuenVar_Basic::set_from_variable(context, rvalue);
    _restriction = source._restriction;
    return;
  }
  cQuenVar_Basic::set_from_variable(context, rvalue);
}

// Returns a copy of the list, so callers may iterate while the array changes; the handles in it
// still point at the same elements.
tQuenVarList cQuenVarArray::get_elements(cQuenContextStated& context) { return *get_value(context); }

// Has two outcomes. A scoped array with allow_ref gives a reference that shares this array's
// storage, so changes show through both. Otherwise, including at scope depth -1, a new list is
// filled with cloned elements.
tQuenVarPtr cQuenVarArray::clone(cQuenContextStated& context, bool make_mutable, bool allow_ref) {
  cQuenNestingGuard guard;
  guard.require(context, "clone");
  const uint32_t mutable_flag = make_mutable ? VF_MUTABLE : VF_NONE;
  if (get_scope_depth() != -1 && allow_ref) {
    auto copy = std::make_shared<cQuenVarArray>(context, get_scope_depth(), VF_REFERENCE | mutable_flag,
                                                get_constraints());
    copy->share_storage(*this);
    copy->_restriction = _restriction;
    return copy;
  }
  auto copy = std::make_shared<cQuenVarArray>(context, get_scope_depth(), mutable_flag, get_constraints());
  copy->_restriction = _restriction;
  auto& target = *copy->get_value(context);
  for (const auto& element : *get_value(context)) {
    // Passing false for allow_ref makes nested arrays real copies instead of links. An element
    // stays mutable if it was mutable and the copy is asked to be.
    target.push_back(element->clone(context, element->is_mutable() && make_mutable, false));
  }
  return copy;
}

// Writes the element count and then the elements in order; deserialize relies on exactly this
// layout.
void cQuenVarArray::serialize(cQuenContextStated& context, std::ostream& stream) {
  const auto& elements = *get_value(context);
  quen_write_count(context, stream, elements.size());
  for (const auto& element : elements) context.serialize_variable(stream, element);
}

void cQuenVarArray::deserialize(cQuenContextStated& context, std::istream& stream) {
  auto& elements = *get_value(context);
  // Old elements go first, so the array ends up with what the stream holds rather than with both.
  elements.clear();
  const uint32_t count = quen_read_count(context, stream);
  for (uint32_t i = 0; i < count; ++i) elements.push_back(context.deserialize_element(stream));
}

std::string cQuenVarArray::describe_type_parameters(cQuenContextStated& context) const {
  return quen_describe_constraint(context, get_constraints());
}

std::string cQuenVarArray::describe_summary(cQuenContextStated&) const {
  const auto* elements = get_value_or_null();
  return quen_count_summary(elements ? elements->size() : 0);
}

// The pointers are borrowed and last as long as the array keeps those elements.
std::vector<cQuenVar*> cQuenVarArray::get_children() const {
  std::vector<cQuenVar*> children;
  if (const auto* elements = get_value_or_null()) {
    for (const auto& element : *elements) children.push_back(element.get());
  }
  return children;
}

bool cQuenVarArray::reaches(const cQuenVar* target, std::unordered_set<const cQuenVar*>& visited,
                            int depth) const {
  const int start = quen_container_reach_start(*this, target, visited, depth);
  // A negative start means undecided, so the elements are searched; otherwise 1 means the target
  // is reached and other values mean it isn't.
  if (start >= 0) return start == 1;
  const auto* elements = get_value_or_null();
  return elements && quen_elements_reach(*elements, target, visited, depth);
}

tQuenVarPtr cQuenVarArray::create_from_dov(cQuenContextStated& context, const cDovValue& value,
                                           int32_t scope_depth, bool is_mutable) {
  tQuenVarList elements;
  for (const auto& item : value.values()) elements.push_back(cQuenVar::create_from_dov(context, item, scope_depth));
  return init_from_value(context, elements, scope_depth, is_mutable ? VF_MUTABLE : VF_NONE);
}

// Takes over just the mutable flag, so the result is never marked as a reference even if the
// source is one. Empty constraints suffice here, because set_from_variable copies the restriction
// from an array source.
tQuenVarPtr cQuenVarArray::create_from_variable(cQuenContextStated& context, const tQuenVarPtr& source,
                                                int32_t scope_depth) {
  auto result = std::make_shared<cQuenVarArray>(context, scope_depth, source->get_flags() & VF_MUTABLE,
                                                tQuenConstraints{});
  result->set_from_variable(context, source);
  return result;
}

namespace {

cQuenVarArray& mutable_host(cQuenContextStated& context) {
  return quen_host_as<cQuenVarArray>(context, context.require_mutable_this());
}

cQuenVarArray& host(cQuenContextStated& context) {
  return quen_host_as<cQuenVarArray>(context, context.require_this());
}

tQuenVarPtr array_ctor(cQuenContextStated& context, tQuenArgs arguments) {
  return cQuenVarArray::create_from_variable(context, arguments[0], -1);
}

tQuenVarPtr array_size(cQuenContextStated& context, tQuenArgs) {
  return cQuenVarInteger::init_from_value(context, static_cast<long long>(host(context).get_value(context)->size()));
}

tQuenVarPtr array_clear(cQuenContextStated& context, tQuenArgs) {
  mutable_host(context).get_value(context)->clear();
  return get_shared_nil();
}

// Both checks come before push_back, so a refused element never enters the list. Returns the
// element as stored.
tQuenVarPtr array_add(cQuenContextStated& context, tQuenArgs arguments) {
  auto& array = mutable_host(context);
  tQuenVarPtr element = quen_element_argument(context, arguments[0]);
  quen_check_restriction(context, array.get_restriction(), *element, "array");
  quen_check_insert(context, array, *element);
  array.get_value(context)->push_back(element);
  return element;
}

// Drops the last element and returns nil, not the element; an empty array throws.
tQuenVarPtr array_pop(cQuenContextStated& context, tQuenArgs) {
  auto& elements = *mutable_host(context).get_value(context);
  if (elements.empty()) throw exQuenOutOfBounds(context, "Attempt to pop from an empty array");
  elements.pop_back();
  return get_shared_nil();
}

tQuenVarPtr array_remove_index(cQuenContextStated& context, tQuenArgs arguments) {
  auto& elements = *mutable_host(context).get_value(context);
  const long long index = *static_cast<cQuenVarInteger&>(*arguments[0]).get_value(context);
  // The cast turns a negative index into a huge number, so one comparison rejects both ends: with
  // three elements, 0 to 2 pass while 3 and -1 throw.
  if (static_cast<unsigned long long>(index) >= elements.size()) {
    throw exQuenOutOfBounds(context, build_string("Attempt to remove invalid index ", index, " from array of size ",
                                                  elements.size()));
  }
  elements.erase(elements.begin() + static_cast<std::ptrdiff_t>(index));
  return get_shared_nil();
}

tQuenVarPtr array_insert(cQuenContextStated& context, tQuenArgs arguments) {
  auto& array = mutable_host(context);
  // The index is registered with the wildcard type, so overload matching lets other types through
  // and the cast below depends on this test.
  if (arguments[1]->get_type_id() != quen_type_integer) {
    throw exQuenOutOfBounds(context, "Second parameter of array insert function must be Integer, recieved " +
                                         context.get_type_name(arguments[1]->get_type_id()));
  }
  auto& elements = *array.get_value(context);
  const long long index = *static_cast<cQuenVarInteger&>(*arguments[1]).get_value(context);
  // An index equal to the size is allowed and appends: three elements accept 0 to 3.
  if (index < 0 || static_cast<unsigned long long>(index) > elements.size()) {
    throw exQuenOutOfBounds(context, build_string("Attempt to insert at invalid index ", index, " into array of size ",
                                                  elements.size()));
  }
  tQuenVarPtr element = quen_element_argument(context, arguments[0]);
  quen_check_insert(context, array, *element);
  elements.insert(elements.begin() + static_cast<std::ptrdiff_t>(index), element);
  return element;
}

// Removes the first match and returns at once, since erase invalidates the iterator. Removing 1
// from (1, 2, 1) leaves (2, 1).
tQuenVarPtr array_remove(cQuenContextStated& context, tQuenArgs arguments) {
  auto& elements = *mutable_host(context).get_value(context);
  for (auto it = elements.begin(); it != elements.end(); ++it) {
    if (arguments[0]->equals(*it)) {
      elements.erase(it);
      return cQuenVarBoolean::init_from_value(context, true);
    }
  }
  return cQuenVarBoolean::init_from_value(context, false);
}

tQuenVarPtr array_contains(cQuenContextStated& context, tQuenArgs arguments) {
  for (const auto& element : *host(context).get_value(context)) {
    if (arguments[0]->equals(element)) return cQuenVarBoolean::init_from_value(context, true);
  }
  return cQuenVarBoolean::init_from_value(context, false);
}

tQuenVarPtr array_merge(cQuenContextStated& context, tQuenArgs arguments) {
  const tQuenVarPtr host_value = context.require_mutable_this();
  auto& array = quen_host_as<cQuenVarArray>(context, host_value);
  // Copied because the argument may be the host itself, and inserting a vector's own range while
  // it grows is undefined. Merging (1, 2) with itself gives (1, 2, 1, 2).
  const tQuenVarList other = *static_cast<cQuenVarArray&>(*arguments[0]).get_value(context);
  for (const auto& element : other) quen_check_insert(context, array, *element);
  auto& elements = *array.get_value(context);
  elements.insert(elements.end(), other.begin(), other.end());
  // Returns the host rather than a new array, so calls can be chained.
  return host_value;
}

}  // namespace

// Builds the table that ties script names to the native bodies above. Types and descriptors are
// parallel lists: each parameter type needs its descriptor at the same position.
cQuenFunctionTable cQuenVarArray::register_members(cQuenContextStated& context) {
  constexpr uint32_t any = quen_type_wildcard;
  cQuenFunctionTable members;
  auto add = [&](const char* name, uint32_t result, std::vector<uint32_t> types,
                 std::vector<cQuenFunctionParameterDescriptor> descriptors,
                 _cQuenFunctionInternalFunctorNative::tBody body) {
    members.add(quen_make_native_function(context, name, result, types, descriptors, body));
  };
  add("_Ctor", VarTypeId, {VarTypeId}, {{"Source"}}, &array_ctor);
  add("size", quen_type_integer, {}, {}, &array_size);
  add("clear", quen_type_nil, {}, {}, &array_clear);
  add("add", any, {any}, {{"Element"}}, &array_add);
  add("pop", quen_type_nil, {}, {}, &array_pop);
  add("remove_index", quen_type_nil, {quen_type_integer}, {{"Index"}}, &array_remove_index);
  add("insert", any, {any, any}, {{"Element"}, {"Index"}}, &array_insert);
  add("remove", quen_type_boolean, {any}, {{"Element"}}, &array_remove);
  add("contains", quen_type_boolean, {any}, {{"Element"}}, &array_contains);
  add("merge", VarTypeId, {VarTypeId}, {{"Other"}}, &array_merge);
  return members;
}

}  // namespace Ivra
