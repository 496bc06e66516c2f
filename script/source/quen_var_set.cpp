// cQuenVarSet: forms, clone, stream payload and the members.
#include "quen_var_set.h"

#include "dov_aggregate.h"
#include "dov_value.h"
#include "quen_context.h"
#include "quen_exception.h"
#include "quen_stream_io.h"
#include "quen_var_container.h"
#include "quen_var_nil.h"
#include "quen_var_scalar.h"

namespace Ivra {

// Implements the script set, which keeps shared element variables in a native set container and
// offers them to scripts through native member functions. The members take the host object from
// the context, and additions are checked before the container changes. Assignment, cloning and
// merging follow the pattern of the dictionary, with the element restriction carried along on
// copies. Since there are no keys, lookup and removal by scripts compare elements through equals.
const std::string cQuenVarSet::TypeName = "Set";

cQuenVarSet::cQuenVarSet(cQuenContextStated&, int32_t scope_depth, uint32_t flags,
                         const tQuenConstraints& constraints)
    : cQuenVar_Basic(scope_depth, flags, constraints), _restriction(quen_element_restriction(constraints)) {}

// The data form is a list, so elements are numbered from 0 in iteration order: three elements get
// the indices 0, 1 and 2. The guard bounds the recursion through nested containers.
cDovValue cQuenVarSet::to_dov() const {
  cQuenNestingGuard guard;
  guard.require("data form");
  cDovAggregate list(cDovValue::LIST);
  if (const auto* elements = get_value_or_null()) {
    long long index = 0;
    for (const auto& element : *elements) list.insert({cDovValue(index++), element->to_dov()});
  }
  return list.to_value(nullptr);
}

// Prints the elements themselves, so nested containers recurse and the guard is needed. An empty
// set and one without a value both give "()".
std::string cQuenVarSet::to_string() const {
  cQuenNestingGuard guard;
  guard.require("text form");
  std::string text = "(";
  if (const auto* elements = get_value_or_null()) {
    bool first = true;
    for (const auto& element : *elements) {
      if (!first) text += ", ";
      first = false;
      text += element->to_string();
    }
  }
  return text + ")";
}

void cQuenVarSet::set_from_variable(cQuenContextStated& context, const tQuenVarPtr& rvalue) {
  if (rvalue->get_type_id() == VarTypeId && rvalue.get() != this) {
    auto& source = static_cast<cQuenVarSet&>(*rvalue);
    // When this is a non-external reference and the source has a scope depth other than -1, one
    // check against the source's storage owner replaces the check of each element. Either way the
    // checks come before the base assignment.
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

// The list is a separate container holding the same element pointers, so later additions or
// removals do not disturb a caller walking it, while changes inside an element remain visible.
tQuenVarList cQuenVarSet::get_elements(cQuenContextStated& context) {
  const auto& elements = *get_value(context);
  return tQuenVarList(elements.begin(), elements.end());
}

tQuenVarPtr cQuenVarSet::clone(cQuenContextStated& context, bool make_mutable, bool allow_ref) {
  cQuenNestingGuard guard;
  guard.require(context, "clone");
  const uint32_t mutable_flag = make_mutable ? VF_MUTABLE : VF_NONE;
  // A set at scope depth -1 is always duplicated, even when allow_ref is set. Otherwise allow_ref
  // yields a reference that shares this set's storage.
  if (get_scope_depth() != -1 && allow_ref) {
    auto copy = std::make_shared<cQuenVarSet>(context, get_scope_depth(), VF_REFERENCE | mutable_flag,
                                              get_constraints());
    copy->share_storage(*this);
    copy->_restriction = _restriction;
    return copy;
  }
  auto copy = std::make_shared<cQuenVarSet>(context, get_scope_depth(), mutable_flag, get_constraints());
  copy->_restriction = _restriction;
  auto& target = *copy->get_value(context);
  for (const auto& element : *get_value(context)) {
    // Cloning with allow_ref false keeps the copy independent at every level. Elements that were
    // constant stay constant even if the copy is mutable.
    target.insert(element->clone(context, element->is_mutable() && make_mutable, false));
  }
  return copy;
}

void cQuenVarSet::serialize(cQuenContextStated& context, std::ostream& stream) {
  const auto& elements = *get_value(context);
  quen_write_count(context, stream, elements.size());
  for (const auto& element : elements) context.serialize_variable(stream, element);
}

// Expects the count followed by that many elements, exactly as serialize writes them. The set is
// emptied first, so an exception while reading leaves only the elements loaded before it.
void cQuenVarSet::deserialize(cQuenContextStated& context, std::istream& stream) {
  auto& elements = *get_value(context);
  elements.clear();
  const uint32_t count = quen_read_count(context, stream);
  for (uint32_t i = 0; i < count; ++i) elements.insert(context.deserialize_element(stream));
}

std::string cQuenVarSet::describe_type_parameters(cQuenContextStated& context) const {
  return quen_describe_constraint(context, get_constraints());
}

std::string cQuenVarSet::describe_summary(cQuenContextStated&) const {
  const auto* elements = get_value_or_null();
  return quen_count_summary(elements ? elements->size() : 0);
}

// Returns borrowed pointers; they dangle once an element is released by its last owner.
std::vector<cQuenVar*> cQuenVarSet::get_children() const {
  std::vector<cQuenVar*> children;
  if (const auto* elements = get_value_or_null()) {
    for (const auto& element : *elements) children.push_back(element.get());
  }
  return children;
}

bool cQuenVarSet::reaches(const cQuenVar* target, std::unordered_set<const cQuenVar*>& visited, int depth) const {
  const int start = quen_container_reach_start(*this, target, visited, depth);
  // A start of zero or more settles the search at once, and only 1 means found. A negative value
  // continues into the elements, where a set without a value reaches nothing.
  if (start >= 0) return start == 1;
  const auto* elements = get_value_or_null();
  return elements && quen_elements_reach(*elements, target, visited, depth);
}

tQuenVarPtr cQuenVarSet::create_from_variable(cQuenContextStated& context, const tQuenVarPtr& source,
                                              int32_t scope_depth) {
  // Keeps only the mutable bit of the source flags, so copying a reference does not produce
  // another reference.
  auto result = std::make_shared<cQuenVarSet>(context, scope_depth, source->get_flags() & VF_MUTABLE,
                                              tQuenConstraints{});
  result->set_from_variable(context, source);
  return result;
}

namespace {

cQuenVarSet& mutable_host(cQuenContextStated& context) {
  return quen_host_as<cQuenVarSet>(context, context.require_mutable_this());
}

cQuenVarSet& host(cQuenContextStated& context) { return quen_host_as<cQuenVarSet>(context, context.require_this()); }

tQuenVarPtr set_ctor(cQuenContextStated& context, tQuenArgs arguments) {
  return cQuenVarSet::create_from_variable(context, arguments[0], -1);
}

tQuenVarPtr set_size(cQuenContextStated& context, tQuenArgs) {
  return cQuenVarInteger::init_from_value(context, static_cast<long long>(host(context).get_value(context)->size()));
}

tQuenVarPtr set_clear(cQuenContextStated& context, tQuenArgs) {
  mutable_host(context).get_value(context)->clear();
  return get_shared_nil();
}

// Runs the restriction and insertion checks first, so a throwing check leaves the set unchanged.
// The insert result is not examined, so the returned element does not tell the script whether the
// set grew.
tQuenVarPtr set_add(cQuenContextStated& context, tQuenArgs arguments) {
  auto& set = mutable_host(context);
  tQuenVarPtr element = quen_element_argument(context, arguments[0]);
  quen_check_restriction(context, set.get_restriction(), *element, "set");
  quen_check_insert(context, set, *element);
  set.get_value(context)->insert(element);
  return element;
}

// Removes at most one element, the first in iteration order for which the argument's equals is
// true. It leaves the loop right after erasing because the iterator is then invalid.
tQuenVarPtr set_remove(cQuenContextStated& context, tQuenArgs arguments) {
  auto& elements = *mutable_host(context).get_value(context);
  for (auto it = elements.begin(); it != elements.end(); ++it) {
    if (arguments[0]->equals(*it)) {
      elements.erase(it);
      return cQuenVarBoolean::init_from_value(context, true);
    }
  }
  return cQuenVarBoolean::init_from_value(context, false);
}

tQuenVarPtr set_contains(cQuenContextStated& context, tQuenArgs arguments) {
  for (const auto& element : *host(context).get_value(context)) {
    if (arguments[0]->equals(element)) return cQuenVarBoolean::init_from_value(context, true);
  }
  return cQuenVarBoolean::init_from_value(context, false);
}

tQuenVarPtr set_merge(cQuenContextStated& context, tQuenArgs arguments) {
  const tQuenVarPtr host_value = context.require_mutable_this();
  auto& set = quen_host_as<cQuenVarSet>(context, host_value);
  // The copy keeps the source range stable when a set is merged with itself.
  const tQuenSetValue other = *static_cast<cQuenVarSet&>(*arguments[0]).get_value(context);
  // Every incoming element is checked, including those the set may already hold, whereas the
  // dictionary skips keys it has. The insert starts only after all checks have passed.
  for (const auto& element : other) quen_check_insert(context, set, *element);
  set.get_value(context)->insert(other.begin(), other.end());
  return host_value;
}

}  // namespace

cQuenFunctionTable cQuenVarSet::register_members(cQuenContextStated& context) {
  constexpr uint32_t any = quen_type_wildcard;
  cQuenFunctionTable members;
  auto add = [&](const char* name, uint32_t result, std::vector<uint32_t> types,
                 std::vector<cQuenFunctionParameterDescriptor> descriptors,
                 _cQuenFunctionInternalFunctorNative::tBody body) {
    members.add(quen_make_native_function(context, name, result, types, descriptors, body));
  };
  add("_Ctor", VarTypeId, {VarTypeId}, {{"Other"}}, &set_ctor);
  add("size", quen_type_integer, {}, {}, &set_size);
  add("clear", quen_type_nil, {}, {}, &set_clear);
  // The wildcard accepts any argument type, so enforcing the element restriction is left to
  // set_add.
  add("add", any, {any}, {{"Element"}}, &set_add);
  add("remove", quen_type_boolean, {any}, {{"Element"}}, &set_remove);
  add("contains", quen_type_boolean, {any}, {{"Element"}}, &set_contains);
  add("merge", VarTypeId, {VarTypeId}, {{"Other"}}, &set_merge);
  return members;
}

}  // namespace Ivra
