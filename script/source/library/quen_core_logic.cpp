// Core library steps 3-45: element reading, type queries, Boolean logic, equality
// and ordering, and the assignments of Types and Booleans.
#include "binding/quen_binding_pure.h"
#include "dov_value.h"
#include "library/quen_core_library.h"
#include "library/quen_core_parts.h"
#include "values/quen_container_errors.h"
#include "values/quen_exception.h"
#include "values/quen_var_array.h"
#include "values/quen_var_dictionary.h"
#include "values/quen_var_type.h"
#include "util/strings.h"

namespace Ivra {
namespace {

using cBoolean = cQuenVarBoolean;

// The key's text is built only for the error: a found key costs one lookup.
template <class tKeyText>
tQuenVarPtr read_dictionary(cQuenContextStated& context, const cQuenVarDictionary& dictionary, const cDovValue& key,
                            tKeyText key_text) {
  const auto& map = *dictionary.get_value(context);
  const auto found = map.find(key);
  if (found == map.end()) {
    // key_text runs only on this path. The error also receives the whole map, so it has to be
    // raised while the dictionary's value is still at hand.
    throw quen_dictionary_key_error(context, map, key_text());
  }
  // Hands back the pointer the map holds, not a copy: what the caller does to the result happens
  // to the dictionary's own element.
  return found->second;
}

// A named type, so that a property site can tell this body from any other.
struct cReadDictionaryText {
  tQuenVarPtr operator()(cQuenContextStated* c, const cQuenVarDictionary& a, const std::string& b) const {
    // The quotes appear in the error text only; the lookup uses the bare key. A missing key name
    // is reported as "name" in quotes, while the Integer and Real readers report theirs unquoted.
    return read_dictionary(*c, a, cDovValue(b), [&] { return "\"" + b + "\""; });
  }
};

// Named types too, so that a frame can tell the key reads it does itself.
struct cReadDictionaryInteger {
  tQuenVarPtr operator()(cQuenContextStated* c, const cQuenVarDictionary& a, long long b) const {
    return read_dictionary(*c, a, cDovValue(b), [b] { return build_string(b); });
  }
};
struct cReadDictionaryReal {
  tQuenVarPtr operator()(cQuenContextStated* c, const cQuenVarDictionary& a, double b) const {
    return read_dictionary(*c, a, cDovValue(b), [b] { return quen_real_text(b); });
  }
};

// A named type, so that a site can tell this body from any other.
struct cReadArrayElement {
  tQuenVarPtr operator()(cQuenContextStated* c, const cQuenVarArray& a, long long b) const {
    const auto& list = *a.get_value(*c);
    // The sign is tested first, so the cast to unsigned only meets values it keeps unchanged. In a
    // list of 3 elements, 0 to 2 pass while 3 and -1 raise; an empty list refuses every index.
    if (b < 0 || static_cast<unsigned long long>(b) >= list.size()) {
      throw quen_array_index_error(*c, a, list, b);
    }
    return list.at(static_cast<size_t>(b));
  }
};

void register_read_property(cQuenContextStated& context) {
  // One descriptor list serves all four readers. They differ in the operand types of their call
  // operators, which is what tells an Array index from an Integer, Real or String key.
  const tQuenDescriptors params = {{"A", QUEN_MODE_MAYBE_MUTABLE}, {"B"}};
  bind_binary_operator(context, DBO_READ_PROPERTY, "operator.read_property", params, cReadArrayElement());
  bind_binary_operator(context, DBO_READ_PROPERTY, "operator.read_property", params, cReadDictionaryInteger());
  bind_binary_operator(context, DBO_READ_PROPERTY, "operator.read_property", params, cReadDictionaryReal());
  bind_binary_operator(context, DBO_READ_PROPERTY, "operator.read_property", params, cReadDictionaryText());
}

void register_queries(cQuenContextStated& context) {
  bind_function(context, "type_of", [](cQuenContextStated* c, const tQuenVarPtr& v) {
    // The result wraps the operand's type id, so comparing two type_of results with equal_to
    // compares ids.
    return cQuenVarType::init_from_value(*c, v->get_type_id());
  }, {{"Variable"}});
  quen_bind_assign<cQuenVarType>(context);
  // Compares the type id with Nil's. This is a different question from is_null, which a value of
  // another type can be asked too.
  bind_function(context, "is_nil", [](const tQuenVarPtr& v) { return v->get_type_id() == quen_type_nil; },
                {{"Variable"}});
  bind_function(context, "is_ref", [](const tQuenVarPtr& v) { return v->is_reference(); }, {{"Variable"}});
  bind_function(context, "is_mutable", [](const tQuenVarPtr& v) { return v->is_mutable(); }, {{"Variable"}});
  const tQuenDescriptors source = {{"Source"}};
  // The four overloads share one rule: zero and the empty text are false, the rest is true. The
  // text "0" or "false" is therefore true, since its content is not read, and so is a Real NaN,
  // which differs from 0.0.
  bind_function(context, "to_boolean", [](bool v) { return v; }, source);
  bind_function(context, "to_boolean", [](long long v) { return v != 0; }, source);
  bind_function(context, "to_boolean", [](double v) { return v != 0.0; }, source);
  bind_function(context, "to_boolean", [](const std::string& v) { return !v.empty(); }, source);
}

void register_logic(cQuenContextStated& context) {
  const auto ab = quen_params_ab();
  bind_unary_operator(context, DUO_NOT, "operator.not", quen_params_x(), [](bool x) { return !x; });
  // Both operands arrive here already evaluated, so || and && in these bodies skip no script code.
  // Leaving out the right operand would have to happen before the call.
  bind_binary_operator(context, DBO_OR, "operator.or", ab, [](bool a, bool b) { return a || b; });
  bind_binary_operator(context, DBO_AND, "operator.and", ab, [](bool a, bool b) { return a && b; });
  bind_binary_operator(context, DBO_EQUAL, "operator.equal_to", ab, [](bool a, bool b) { return a == b; });
  bind_binary_operator(context, DBO_NOT_EQUAL, "operator.not_equal_to", ab, [](bool a, bool b) { return a != b; });
  // Two Types are equal when they hold the same type id; names are not compared.
  bind_binary_operator(context, DBO_EQUAL, "operator.equal_to", ab,
                       [](const cQuenVarType& a, const cQuenVarType& b) { return a.get_value() == b.get_value(); });
  bind_binary_operator(context, DBO_NOT_EQUAL, "operator.not_equal_to", ab,
                       [](const cQuenVarType& a, const cQuenVarType& b) { return a.get_value() != b.get_value(); });
}

// The four orderings of one pair of operand types, compared as B's type does
// (an Integer meets a Real as the nearest double).
template <class A, class B>
void register_ordering(cQuenContextStated& context) {
  using tCommon = std::common_type_t<A, B>;
  const auto ab = quen_params_ab();
  // With one Integer and one Real, tCommon is double, which cannot hold each Integer above 2^53.
  // Integer 9007199254740993 becomes 9007199254740992.0, so against that Real it is not greater,
  // yet less_than_or_equal_to holds. With a NaN operand all four orderings are false.
  bind_binary_operator(context, DBO_LESS_THAN, "operator.less_than", ab,
                       [](A a, B b) { return static_cast<tCommon>(a) < static_cast<tCommon>(b); });
  bind_binary_operator(context, DBO_GREATER_THAN, "operator.greater_than", ab,
                       [](A a, B b) { return static_cast<tCommon>(a) > static_cast<tCommon>(b); });
  bind_binary_operator(context, DBO_LESS_OR_EQUAL, "operator.less_than_or_equal_to", ab,
                       [](A a, B b) { return static_cast<tCommon>(a) <= static_cast<tCommon>(b); });
  bind_binary_operator(context, DBO_GREATER_OR_EQUAL, "operator.greater_than_or_equal_to", ab,
                       [](A a, B b) { return static_cast<tCommon>(a) >= static_cast<tCommon>(b); });
}

void register_comparisons(cQuenContextStated& context) {
  const auto ab = quen_params_ab();
  // Here tCommon is long long, so two Integers are ordered exactly, without a detour through
  // double.
  register_ordering<long long, long long>(context);
  bind_binary_operator(context, DBO_EQUAL, "operator.equal_to", ab, [](long long a, long long b) { return a == b; });
  bind_binary_operator(context, DBO_NOT_EQUAL, "operator.not_equal_to", ab,
                       [](long long a, long long b) { return a != b; });
  // The three pairs with a Real get the four orderings and no equal_to or not_equal_to from this
  // step.
  register_ordering<double, double>(context);
  register_ordering<long long, double>(context);
  register_ordering<double, long long>(context);
  // Texts compare without reading anything else: frames compare them as they are.
  bind_pure_binary_operator(context, DBO_EQUAL, "operator.equal_to", ab,
                            [](const std::string& a, const std::string& b) { return a == b; });
  // The texts are compared byte by byte: case counts, and two encodings of the same visible
  // character differ.
  bind_pure_binary_operator(context, DBO_NOT_EQUAL, "operator.not_equal_to", ab,
                            [](const std::string& a, const std::string& b) { return a != b; });
}

void register_boolean_assignments(cQuenContextStated& context) {
  const auto ab = quen_params_mutable_ab();
  quen_bind_assign<cBoolean>(context);
  // The lvalue parameter is unnamed because the body takes its target from the call state instead.
  // The parameter still has to be there, as its type selects this overload.
  bind_binary_operator(context, DBO_OR_ASSIGN, "operator.or_assign", ab,
                       [](cQuenContextStated* c, cQuenVarRef<cBoolean>, bool b) {
                         // Raises for an immutable lvalue before anything is read or written.
                         auto target = quen_assign_target<cBoolean>(*c);
                         // Stores even when the value stays the same, as with true or_assign
                         // false.
                         target->set_value(*target->get_value(*c) || b);
                         return target;
                       });
  bind_binary_operator(context, DBO_AND_ASSIGN, "operator.and_assign", ab,
                       [](cQuenContextStated* c, cQuenVarRef<cBoolean>, bool b) {
                         auto target = quen_assign_target<cBoolean>(*c);
                         target->set_value(*target->get_value(*c) && b);
                         // The lvalue itself is returned, so the value of the expression is the
                         // variable just written and not a copy of it.
                         return target;
                       });
}

}  // namespace

// The order follows the binding table: 4 readers, 9 queries, 7 logic operators, 20 comparisons and
// 3 assignments make the 43 steps from 3 to 45. Adding or moving a binding shifts the steps after
// it.
void register_core_logic(cQuenContextStated& context) {
  register_read_property(context);
  register_queries(context);
  register_logic(context);
  register_comparisons(context);
  register_boolean_assignments(context);
}

// Recognises the body by its C++ type: the binding keeps the functor's class as a template
// argument, so the cast succeeds for cReadArrayElement alone. A function with another body, or
// with a null functor, gives false. Turning the named struct into a lambda would leave nothing to
// test for.
bool quen_is_core_array_read(const cQuenFunction& function) {
  return dynamic_cast<const _cQuenFunctionInternalFunctorBindingExplicit<cReadArrayElement>*>(function.get_functor()) !=
         nullptr;
}

bool quen_is_core_dictionary_text_read(const cQuenFunction& function) {
  return dynamic_cast<const _cQuenFunctionInternalFunctorBindingExplicit<cReadDictionaryText>*>(
             function.get_functor()) != nullptr;
}

// A site that relies on this must handle all three key types; one that handles only String keys
// has to ask the narrower test above.
bool quen_is_core_dictionary_read(const cQuenFunction& function) {
  const auto* functor = function.get_functor();
  return quen_is_core_dictionary_text_read(function) ||
         dynamic_cast<const _cQuenFunctionInternalFunctorBindingExplicit<cReadDictionaryInteger>*>(functor) ||
         dynamic_cast<const _cQuenFunctionInternalFunctorBindingExplicit<cReadDictionaryReal>*>(functor);
}

}  // namespace Ivra
