// cQuenVarArray: creation and the members of its own (add, insert, pop,
// remove_index, merge); the rest is shared with the other containers.
#include "values/quen_var_array.h"

#include "context/quen_execution.h"
#include "language/solvers/quen_scalar.h"
#include "values/quen_exception.h"
#include "values/quen_var_container_members.h"
#include "util/strings.h"

namespace Ivra {

// Builds arrays from data values or other variables and registers the members that change them.
// The array_ functions are the full forms: they take the host from the context, check the
// arguments and throw on bad input. The direct, scalar and kept forms of add, pop and insert are
// given the host and serve plain cases only, answering false instead of throwing when a condition
// does not hold. A change to the rules of one form therefore has to be weighed against the others.
const std::string cQuenVarArray::TypeName = "Array";

// Items go through cQuenVar::create_from_dov, which holds the nesting guard and passes false for
// is_mutable. The flag given here thus applies to the outer array only; nested arrays come out
// immutable.
tQuenVarPtr cQuenVarArray::create_from_dov(cQuenContextStated& context, const cDovValue& value,
                                           int32_t scope_depth, bool is_mutable) {
  tQuenVarList elements;
  for (const auto& item : value.values()) elements.push_back(cQuenVar::create_from_dov(context, item, scope_depth));
  return init_from_value(context, elements, scope_depth, is_mutable ? VF_MUTABLE : VF_NONE);
}

tQuenVarPtr cQuenVarArray::create_from_variable(cQuenContextStated& context, const tQuenVarPtr& source,
                                                int32_t scope_depth) {
  return quen_copy_from_variable<cQuenVarArray>(context, source, scope_depth);
}

namespace {

using cHost = cQuenVarArray;

tQuenVarPtr array_add(cQuenContextStated& context, tQuenArgs arguments) {
  auto& array = quen_mutable_host<cHost>(context);
  tQuenVarPtr element = quen_element_argument(context, arguments[0]);
  // Both checks throw before push_back, so a refused element leaves the array as it was.
  quen_check_restriction(context, array.get_restriction(), *element, "array");
  quen_check_insert(context, array, *element);
  array.get_value(context)->push_back(element);
  return element;
}

tQuenVarPtr array_pop(cQuenContextStated& context, tQuenArgs) {
  auto& elements = *quen_mutable_host<cHost>(context).get_value(context);
  // Tested first because pop_back has nothing to remove from an empty list. The member returns
  // nil, not the removed element.
  if (elements.empty()) throw exQuenOutOfBounds(context, "Attempt to pop from an empty array");
  elements.pop_back();
  return get_shared_nil();
}

tQuenVarPtr array_remove_index(cQuenContextStated& context, tQuenArgs arguments) {
  auto& elements = *quen_mutable_host<cHost>(context).get_value(context);
  // The cast relies on Index being registered as Integer in register_members.
  const long long index = *static_cast<cQuenVarInteger&>(*arguments[0]).get_value(context);
  // A single comparison covers both ends, since a negative index turns into a huge unsigned
  // number: with 3 elements, 0 to 2 pass, while 3 and -1 are refused.
  if (static_cast<unsigned long long>(index) >= elements.size()) {
    throw exQuenOutOfBounds(context, build_string("Attempt to remove invalid index ", index, " from array of size ",
                                                  elements.size()));
  }
  elements.erase(static_cast<size_t>(index));
  return get_shared_nil();
}

tQuenVarPtr array_insert(cQuenContextStated& context, tQuenArgs arguments) {
  auto& array = quen_mutable_host<cHost>(context);
  // Index is registered as a wildcard, so the type must be settled here, before the cast to
  // cQuenVarInteger below.
  if (arguments[1]->get_type_id() != quen_type_integer) {
    throw exQuenOutOfBounds(context, "Second parameter of array insert function must be Integer, recieved " +
                                         context.get_type_name(arguments[1]->get_type_id()));
  }
  auto& elements = *array.get_value(context);
  const long long index = *static_cast<cQuenVarInteger&>(*arguments[1]).get_value(context);
  // An index equal to the size is allowed and appends: with 3 elements, 3 inserts at the end and 4
  // throws.
  if (index < 0 || static_cast<unsigned long long>(index) > elements.size()) {
    throw exQuenOutOfBounds(context, build_string("Attempt to insert at invalid index ", index, " into array of size ",
                                                  elements.size()));
  }
  tQuenVarPtr element = quen_element_argument(context, arguments[0]);
  quen_check_insert(context, array, *element);
  elements.insert(static_cast<size_t>(index), element);
  return element;
}

tQuenVarPtr array_merge(cQuenContextStated& context, tQuenArgs arguments) {
  const tQuenVarPtr host = context.require_mutable_this();
  auto& array = quen_host_as<cHost>(context, host);
  // Taken by value so that merging an array into itself does not read the list being appended to:
  // 3 elements become 6.
  const cQuenArrayElements other = *static_cast<cHost&>(*arguments[0]).get_value(context);
  // Sized before anything is appended, counting each element as one shared pointer even if the
  // list keeps plain numbers: 3 elements merged with 2 are checked as 5 pointers.
  quen_check_growth((array.get_value(context)->size() + other.size()) * sizeof(tQuenVarPtr));
  // A compact list keeps plain numbers, which cannot lead back to the array, so only boxed
  // elements need the cycle check. All of them are checked before the append, so one refusal
  // leaves the array unmerged.
  if (!other.compact_type()) {
    for (const auto& element : other.boxed()) quen_check_insert(context, array, *element);
  }
  array.get_value(context)->append(other);
  return host;
}

// The members above on a host given, for a plain case (see cQuenFunction::tDirectBody).
cQuenVarArray* direct_host(const tQuenVarPtr& host) {
  // The null test here is what lets the direct bodies use get_value_or_null() without checking it
  // again.
  if (host->get_type_id() != cHost::VarTypeId || !host->is_mutable() || host->is_null()) return nullptr;
  return static_cast<cHost*>(host.get());
}

bool direct_add(cQuenContextStated&, const tQuenVarPtr& host, const tQuenVarPtr& lvalue, tQuenArgs arguments,
                tQuenVarPtr* result) {
  cHost* array = direct_host(host);
  if (!array) return false;
  const tQuenVarPtr& element = quen_element_argument(lvalue, arguments[0]);
  // A wildcard restriction admits any element; otherwise the type ids must be equal. A mismatch
  // answers false and leaves the error to array_add.
  if (array->get_restriction() != quen_type_wildcard && element->get_type_id() != array->get_restriction()) return false;
  // Uses the test rather than quen_check_insert, which would throw. It still compares with the
  // storage owner, so adding through a reference cannot close a cycle.
  if (quen_link_refused(array->storage_owner(), *element)) return false;
  array->get_value_or_null()->push_back(element);
  // The caller may pass null when it has no use for the result.
  if (result) *result = element;
  return true;
}

bool direct_pop(cQuenContextStated&, const tQuenVarPtr& host, const tQuenVarPtr&, tQuenArgs, tQuenVarPtr* result) {
  cHost* array = direct_host(host);
  // An empty array is not a plain case: the exception for it is raised in array_pop.
  if (!array || array->get_value_or_null()->empty()) return false;
  array->get_value_or_null()->pop_back();
  if (result) *result = get_shared_nil();
  return true;
}

bool array_direct_insert(cQuenContextStated&, const tQuenVarPtr& host, const tQuenVarPtr& lvalue, tQuenArgs arguments,
                   tQuenVarPtr* result) {
  cHost* array = direct_host(host);
  // Besides the type, a null Integer is ruled out, because its value is dereferenced just below.
  if (!array || arguments[1]->get_type_id() != quen_type_integer || arguments[1]->is_null()) return false;
  auto& elements = *array->get_value_or_null();
  const long long index = *static_cast<cQuenVarInteger&>(*arguments[1]).get_value_or_null();
  // The same range as in array_insert, with the size itself included, but answered with false.
  // Nothing has been changed yet at this point.
  if (index < 0 || static_cast<unsigned long long>(index) > elements.size()) return false;
  const tQuenVarPtr& element = quen_element_argument(lvalue, arguments[0]);
  if (quen_link_refused(array->storage_owner(), *element)) return false;
  elements.insert(static_cast<size_t>(index), element);
  if (result) *result = element;
  return true;
}

// The same over scalars (see cQuenFunction::tScalarBody), while the list keeps
// numbers of the element's type or is empty (a temporary added to it would be kept
// as its number). An Array of its own dynamic type is asked nothing virtually: its
// null is its value's.
cQuenVarArray* scalar_host(cQuenVar& host) {
  if (!host.is_mutable()) return nullptr;
  if (&typeid(host) == &typeid(cHost)) {
    return static_cast<cHost&>(host).get_value_or_null() ? static_cast<cHost*>(&host) : nullptr;
  }
  // Reached by a host whose dynamic type is not exactly cQuenVarArray; it still qualifies if it
  // reports the Array type id and is not null.
  if (host.get_type_id() != cHost::VarTypeId || host.is_null()) return nullptr;
  return static_cast<cHost*>(&host);
}


bool insert_scalar(cHost& array, size_t index, const cQuenScalar& element, cQuenScalar& result) {
  if (array.get_restriction() != quen_type_wildcard && element.type != array.get_restriction()) return false;
  // The list has the last word: it refuses a number it cannot keep in its present form. The result
  // is written only after the insertion succeeded.
  if (!array.get_value_or_null()->insert_number(index, element.type, quen_scalar_word(element))) return false;
  result = element;
  return true;
}

bool scalar_add(cQuenVar& host, std::span<const cQuenScalar> arguments, cQuenScalar& result) {
  cHost* array = scalar_host(host);
  // Adding is inserting at the end: for 3 elements the index is 3. The host test must come first,
  // as the size is read through the array pointer.
  return array && insert_scalar(*array, array->get_value_or_null()->size(), arguments[0], result);
}

bool scalar_insert(cQuenVar& host, std::span<const cQuenScalar> arguments, cQuenScalar& result) {
  cHost* array = scalar_host(host);
  if (!array || arguments[1].type != quen_type_integer) return false;
  const long long index = arguments[1].integer;
  // The lower bound is tested before the conversion to unsigned, and the size is a valid index, as
  // in the other forms of insert.
  if (index < 0 || static_cast<unsigned long long>(index) > array->get_value_or_null()->size()) return false;
  return insert_scalar(*array, static_cast<size_t>(index), arguments[0], result);
}

// The same for a variable nothing else can reach (see cQuenFunction::tKeptBody):
// what direct_add checks of it holds for any such plain scalar, which nothing owns.
bool kept_add(cQuenVar& host, std::span<const cQuenScalar> arguments, uint32_t flags, int32_t depth) {
  // The one form without a result parameter: true only says that the element was stored. The flags
  // and depth are handed to the list along with the number.
  cHost* array = scalar_host(host);
  if (!array) return false;
  const cQuenScalar& element = arguments[0];
  if (array->get_restriction() != quen_type_wildcard && element.type != array->get_restriction()) return false;
  array->get_value_or_null()->push_kept(element.type, quen_scalar_word(element), flags, depth);
  return true;
}

bool scalar_pop(cQuenVar& host, std::span<const cQuenScalar>, cQuenScalar& result) {
  cHost* array = scalar_host(host);
  if (!array || array->get_value_or_null()->empty()) return false;
  array->get_value_or_null()->pop_back();
  // Type id 0 is quen_type_nil, matching the nil that the other forms of pop return.
  result.type = 0;
  return true;
}

}  // namespace

cQuenFunctionTable cQuenVarArray::register_members(cQuenContextStated& context) {
  constexpr uint32_t any = quen_type_wildcard;
  cQuenFunctionTable members;
  quen_add_container_members<cHost>(members, context, "Source");
  quen_add_native(members, context, "add", any, {any}, {{"Element"}}, &array_add, eQuenNativeFirst::element);
  quen_add_native(members, context, "pop", quen_type_nil, {}, {}, &array_pop);
  quen_add_native(members, context, "remove_index", quen_type_nil, {quen_type_integer}, {{"Index"}},
                  &array_remove_index);
  quen_add_native(members, context, "insert", any, {any, any}, {{"Element"}, {"Index"}}, &array_insert,
                  eQuenNativeFirst::element);
  quen_add_native(members, context, "merge", VarTypeId, {VarTypeId}, {{"Other"}}, &array_merge);
  // The shortcuts are attached after the natives, and each repeats the name and parameter types
  // its native was registered with: {any} for add, {} for pop, {any, any} for insert. Change them
  // together. remove_index and merge have only the full form.
  quen_set_direct_body(members, context, "add", {any}, &direct_add);
  quen_set_direct_body(members, context, "pop", {}, &direct_pop);
  quen_set_direct_body(members, context, "insert", {any, any}, &array_direct_insert);
  quen_set_scalar_body(members, context, "add", {any}, &scalar_add);
  quen_set_scalar_body(members, context, "pop", {}, &scalar_pop);
  quen_set_scalar_body(members, context, "insert", {any, any}, &scalar_insert);
  quen_set_kept_body(members, context, "add", {any}, &kept_add);
  return members;
}

}  // namespace Ivra
