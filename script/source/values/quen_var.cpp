// The value base: defaults, properties, cycle checks, nesting guard and the
// creation of script values from data values.
#include "values/quen_var.h"

#include <stdexcept>

#include "dov_value.h"
#include "context/quen_context.h"
#include "values/quen_exception.h"
#include "values/quen_var_array.h"
#include "values/quen_var_basic.h"
#include "values/quen_var_dictionary.h"
#include "values/quen_var_nil.h"
#include "values/quen_var_scalar.h"
#include "util/strings.h"

namespace Ivra {

// Supplies the defaults a plain value inherits, builds values from data values and guards the
// links between values. A value may borrow storage from an owner it keeps alive, so the link
// checks follow owners as well as elements: quen_check_insert picks the container's storage owner,
// quen_check_link throws, and quen_link_refused decides. A recursive walk puts a cQuenNestingGuard
// on the stack, and the guards of one thread share a single count. The remaining helpers mostly
// word and throw the errors of assignment, cloning and initialization.
const std::string cQuenVar::TypeName = "Wildcard";
// The getters return these two empties by reference when a value has no extras, so reading a
// description or constraints allocates nothing.
const std::string cQuenVar::no_description;
const tQuenConstraints cQuenVar::no_constraints;

// An accessor takes precedence and the offset is then ignored. Otherwise the offset counts bytes
// from the host's held value: offset 16 gives base + 16. A host without a value yields null rather
// than a bogus address made from the offset alone.
void* cQuenVar::InternalPropertyDef::get_pvalue(cQuenVar& host) const {
  if (accessor) return accessor(host);
  auto* base = static_cast<unsigned char*>(host.get_pvalue());
  return base ? base + offset : nullptr;
}

tQuenVarList cQuenVar::get_elements(cQuenContextStated&) { return {}; }
tQuenVarPtr cQuenVar::find_function(cQuenContextStated&, std::span<const uint32_t>) { return {}; }
std::string cQuenVar::describe_type_parameters(cQuenContextStated&) const { return {}; }
std::string cQuenVar::describe_summary(cQuenContextStated&) const { return {}; }
std::string cQuenVar::describe_content(cQuenContextStated&) const { return {}; }
std::vector<cQuenVar*> cQuenVar::get_children() const { return {}; }
std::map<std::string, cQuenVar*> cQuenVar::get_named_children() const { return {}; }

// Climbs the owner chain one value at a time and ends at a value without an owner. The visited set
// and the growing depth are not used here; they are handed on for overrides met further up the
// chain.
bool cQuenVar::reaches(const cQuenVar* target, cQuenVisited& visited, int depth) const {
  if (this == target) return true;
  return _owner && _owner->reaches(target, visited, depth + 1);
}

// Goes one step up only; the owner's own owner is not looked at. For a value that owns its
// storage, shared_from_this requires that a shared_ptr already holds it, so this cannot be called
// from a constructor.
tQuenVarPtr cQuenVar::get_storage_owner() { return _owner ? _owner : shared_from_this(); }

tQuenVarPtr cQuenVar::create_from_dov(cQuenContextStated& context, const cDovValue& value,
                                      int32_t scope_depth) {
  // The guard must live for the whole call: a list comes back here for each item through
  // cQuenVarArray::create_from_dov, adding one to the count per level. Its destructor also runs
  // when a nested item throws, which keeps the count balanced.
  cQuenNestingGuard guard;
  guard.require(context, "data value");
  switch (value.get_type()) {
    case cDovValue::NIL:
      return get_shared_nil();
    case cDovValue::STRING:
      return cQuenVarString::create_from_dov(context, value, scope_depth, false);
    case cDovValue::BOOLEAN:
      return cQuenVarBoolean::create_from_dov(context, value, scope_depth, false);
    case cDovValue::INTEGER:
      return cQuenVarInteger::create_from_dov(context, value, scope_depth, false);
    case cDovValue::FLOAT:
      return cQuenVarReal::create_from_dov(context, value, scope_depth, false);
    case cDovValue::LIST:
      return cQuenVarArray::create_from_dov(context, value, scope_depth, false);
    case cDovValue::OBJECT:
      return cQuenVarDictionary::create_from_dov(context, value, scope_depth, false);
    default:
      throw exQuenInvalidType(context, build_string("attempt to create new dovVar from dov of unsupported VType ",
                                                    static_cast<int>(value.get_type())));
  }
}

tQuenVarPtr quen_make_property_value(cQuenContextStated& context, const tQuenVarPtr& host,
                                     const cQuenVar::InternalPropertyDef& definition) {
  const auto& entry = context.get_type_entry(definition.type_id);
  if (!entry->create) {
    throw exQuenInvalidType(context, build_string("Property of type ", entry->name, " cannot be created"));
  }
  // Being a reference is unconditional, the rest follows the host. A writable property of a
  // mutable, external host gets 2 + 4 + 1 = 7; a read-only one on the same host gets 6.
  uint32_t flags = VF_REFERENCE;
  if (host->is_external()) flags |= VF_EXTERNAL;
  if (definition.writable && host->is_mutable()) flags |= VF_MUTABLE;
  auto value = entry->create(context, host->get_scope_depth(), flags, {});
  // Creation is not given the host, so the new value reads the host's field only after this call.
  value->bind_to_property(host, definition);
  return value;
}

bool quen_link_refused_walk(const cQuenVar& from, const cQuenVar& to) {
  // A value that is not a container reaches itself and what its owner reaches:
  // along a chain of them, as reaches() walks it, without the visited set a
  // container's walk needs (a reference's owner is most often a plain value).
  const cQuenVar* at = &to;
  // Ends in one of three ways: `from` is met and the link is refused, the chain runs out and the
  // link is allowed, or a container is reached and the full walk below must decide.
  while (!at->is_container()) {
    if (at == &from) return true;
    at = at->get_owner().get();
    if (!at) return false;
  }
  // Starts over at `to` with an empty set and depth 0, because a container's elements can lead
  // back to `from` along paths the loop cannot see.
  cQuenVisited visited;
  return to.reaches(&from, visited, 0);
}

void quen_check_link(cQuenContextStated& context, const cQuenVar& from, const cQuenVar& to) {
  if (quen_link_refused(from, to)) {
    throw exQuenInvalidType(context, build_string("Attempt to make a container of type ", from.get_type_name(),
                                                  " contain itself or nest deeper than ",
                                                  quen_max_nesting_depth, " levels"));
  }
}

// Checks the owner, since that is where the element lands. If r is a reference to array a, adding
// a to r makes a contain itself; a test against r would ask whether a reaches r and could miss it.
void quen_check_insert(cQuenContextStated& context, cQuenVar& container, const cQuenVar& element) {
  quen_check_link(context, container.storage_owner(), element);
}

// Works in a single pass over the input, so the ampersands it writes are not escaped again. The
// reserved size is only a starting point, as each replaced character grows the result.
std::string quen_html_escape(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

namespace {
// Per thread because each thread has its own stack. Different kinds of walk nested in one another
// add up in this one count.
thread_local int var_nesting_depth = 0;
}

// Counts even beyond the limit and does not throw; the walk itself has to call require() or
// exceeded() after creating the guard.
cQuenNestingGuard::cQuenNestingGuard() { ++var_nesting_depth; }
cQuenNestingGuard::~cQuenNestingGuard() { --var_nesting_depth; }
// The guard being asked is already counted: with a limit of 256, the 256th nested guard passes and
// the 257th is refused.
bool cQuenNestingGuard::exceeded() const { return var_nesting_depth > quen_max_nesting_depth; }

void cQuenNestingGuard::require(const char* what) const {
  if (exceeded()) {
    throw std::runtime_error(build_string("Nesting deeper than ", quen_max_nesting_depth,
                                          " levels (or a container that contains itself) in ", what));
  }
}

void cQuenNestingGuard::require(cQuenContextStated& context, const char* what) const {
  if (exceeded()) {
    throw exQuenInvalidType(context, build_string("Nesting deeper than ", quen_max_nesting_depth,
                                                  " levels (or a container that contains itself) in ", what));
  }
}

void quen_throw_nullref_value(const cQuenContextStated& context, const std::string& type_name) {
  throw exQuenInvalidType(context, "Attempt to get value of nullref variable of type " + type_name);
}

void quen_throw_assign_mismatch(const cQuenContextStated& context, const cQuenVar& lvalue, const cQuenVar& rvalue) {
  throw exQuenInvalidType(context, "Attempt to call set_from_variable for lValue type " + lvalue.get_type_name() +
                                       " and rValue type " + rvalue.get_type_name());
}

void quen_throw_assign_deeper(const cQuenContextStated& context) {
  throw exQuenInvalidType(context,
                          "Attempt to assign by reference in set_from_variable with rValue existing on a "
                          "deeper scope than lValue");
}

void quen_throw_assign_nullref(const cQuenContextStated& context, const cQuenVar& lvalue, const cQuenVar& rvalue) {
  throw exQuenInvalidType(context, "Attempt to assign by value in set_from_variable for a nullref lValue of type " +
                                       lvalue.get_type_name() + " from " + rvalue.get_type_name());
}

void quen_throw_clone_refptr(const cQuenContextStated& context, const std::string& type_name) {
  throw exQuenInvalidType(context, "Attempt to apply an non-AllowRef clone to a reference variable type " + type_name);
}

void quen_throw_host_type(const cQuenContextStated& context, const std::string& expected, const cQuenVar& host) {
  throw exQuenPropertyNotFound(context, "Method of type " + expected + " called on a value of type " +
                                            host.get_type_name());
}

// Borrowed storage needs both flags: 6 passes, 2 fails the external test and 4 fails the reference
// test. VF_MUTABLE is not examined, so 7 passes too.
void quen_check_external_flags(const cQuenContextStated& context, uint32_t flags, const std::string& type_name) {
  if (!(flags & VF_REFERENCE)) {
    throw exQuenInvalidType(context,
                            "Attempt to init from external pointer on a non-reference basic variable type " + type_name);
  }
  if (!(flags & VF_EXTERNAL)) {
    throw exQuenInvalidType(context,
                            "Attempt to init from external pointer on a non-external basic variable type " + type_name);
  }
}

// The opposite rule, for a value that holds its own storage: neither flag may be set, which leaves
// VF_NONE and VF_MUTABLE among the defined flags.
void quen_check_init_flags(const cQuenContextStated& context, uint32_t flags, const std::string& type_name) {
  if (flags & VF_REFERENCE) {
    throw exQuenInvalidType(context, "Attempt to init from value on a reference basic variable type " + type_name);
  }
  if (flags & VF_EXTERNAL) {
    throw exQuenInvalidType(context, "Attempt to init from value on an external basic variable type " + type_name);
  }
}

}  // namespace Ivra
