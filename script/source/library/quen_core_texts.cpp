// Core library steps 101-127: to_string, character_wrap, joining texts, and the
// assignment and merging of Strings, Functions and the three containers.
#include <string_view>

#include "context/quen_execution.h"
#include "dov_value.h"
#include "values/quen_core_math.h"
#include "library/quen_core_direct.h"
#include "library/quen_core_parts.h"
#include "binding/quen_binding_pure.h"
#include "values/quen_var_array.h"
#include "values/quen_var_dictionary.h"
#include "values/quen_var_function.h"
#include "values/quen_var_set.h"
#include "values/quen_var_type.h"

namespace Ivra {
namespace {

using cString = cQuenVarString;

// Writes the items' texts with ", " between them and no brackets: 1, 2 and 3 give "1, 2, 3", and
// an empty range gives an empty text.
template <class Range, class F>
std::string join(const Range& range, F text) {
  std::string result;
  bool first = true;
  for (const auto& item : range) {
    // A flag is used because an empty result does not mean the first item: an empty text followed
    // by a gives ", a".
    if (!first) result += ", ";
    first = false;
    const std::string piece = text(item);
    // Checked before each append, so a long container is stopped on the way and not after its
    // whole text is built.
    quen_check_growth(result.size() + piece.size());
    result += piece;
  }
  return result;
}

// a + b, checked against the memory limit before it is made.
std::string joined(std::string_view a, std::string_view b) {
  // The check has to precede reserve, which already allocates the full size. The views may point
  // at temporaries made in the call's arguments; those live until the call has returned.
  quen_check_growth(a.size() + b.size());
  std::string result;
  result.reserve(a.size() + b.size());
  result.append(a);
  result.append(b);
  return result;
}

void register_to_string(cQuenContextStated& context) {
  const tQuenDescriptors source = {{"Source"}};
  bind_pure_function(context, "to_string", [](const std::string& v) { return v; }, source);
  bind_pure_function(context, "to_string", [](long long v) { return quen_integer_text(v); }, source);
  bind_pure_function(context, "to_string", [](double v) { return quen_real_text(v); }, source);
  bind_pure_function(context, "to_string", [](cQuenContextStated* c, const cQuenVarType& v) {
    // A Type holds only an id, so its name is looked up in the context.
    return c->get_type_name(v.get_value());
  }, source);
  bind_pure_function(context, "to_string", [](cQuenContextStated* c, const cQuenVarArray& v) {
    return join(*v.get_value(*c), [](const tQuenVarPtr& e) { return e->to_string(); });
  }, source);
  bind_pure_function(context, "to_string", [](cQuenContextStated* c, const cQuenVarDictionary& v) {
    // Each entry is written as key text, " : ", value text, in the order the map iterates.
    return join(*v.get_value(*c), [](const auto& entry) { return entry.first.to_string() + " : " + entry.second->to_string(); });
  }, source);
  bind_pure_function(context, "to_string", [](cQuenContextStated* c, const cQuenVarSet& v) {
    return join(*v.get_value(*c), [](const tQuenVarPtr& e) { return e->to_string(); });
  }, source);
  bind_function(context, "character_wrap", [](cQuenContextStated* c, cQuenVarRef<cString> x, long long width) {
    // A width below 2 leaves the text as it is: the argument itself comes back.
    if (width < 2) return x.get_shared();
    // The wrapped text goes into a new String, and x is not written. Callers therefore get either
    // the argument itself or a fresh value, depending on the width.
    return cString::init_from_value(*c, quen_character_wrap(*x->get_value(*c), width));
  }, {{"X"}, {"MaxCharactersPerLine"}});
}

void register_joining(cQuenContextStated& context) {
  const auto ab = quen_params_ab();
  using tText = const std::string&;
  bind_pure_binary_operator(context, DBO_ADD, "operator.add", ab, [](tText a, tText b) { return joined(a, b); });
  // The number takes the same text as to_string gives it: 5 joined with " items" makes "5 items".
  // Each mixed pair needs a binding for both operand orders, since joining is not symmetric.
  bind_pure_binary_operator(context, DBO_ADD, "operator.add", ab,
                            [](long long a, tText b) { return joined(quen_integer_text(a), b); });
  bind_pure_binary_operator(context, DBO_ADD, "operator.add", ab,
                            [](double a, tText b) { return joined(quen_real_text(a), b); });
  bind_pure_binary_operator(context, DBO_ADD, "operator.add", ab,
                            [](bool a, tText b) { return joined(quen_boolean_text(a), b); });
  bind_pure_binary_operator(context, DBO_ADD, "operator.add", ab,
                            [](tText a, long long b) { return joined(a, quen_integer_text(b)); });
  bind_pure_binary_operator(context, DBO_ADD, "operator.add", ab,
                            [](tText a, double b) { return joined(a, quen_real_text(b)); });
  bind_pure_binary_operator(context, DBO_ADD, "operator.add", ab,
                            [](tText a, bool b) { return joined(a, quen_boolean_text(b)); });
}

// =, | and |= of one container class: merging runs the container's own "merge".
template <class V>
void register_container(cQuenContextStated& context) {
  quen_bind_assign<V>(context);
  bind_binary_operator(context, DBO_OR, "operator.merge", quen_params_ab(),
                       [](cQuenContextStated* c, cQuenVarRef<V>, cQuenVarRef<V> b) {
                         // A copy of the left operand's own variable (its flags too), so
                         // an immutable left operand refuses the merge.
                         const auto left = quen_lvalue<V>(*c);
                         // The merge changes its target, so it is run on this copy and the left
                         // operand keeps its elements.
                         auto merged = std::static_pointer_cast<V>(V::create_from_variable(*c, left, -1));
                         // The argument list is one element long and points at b's own pointer, so
                         // b must stay alive through the call. V has to offer a method named
                         // "merge".
                         call_method_by_name<V>(*c, merged, "merge", tQuenArgs(&b.get_var(), 1));
                         return merged;
                       });
  bind_binary_operator(context, DBO_OR_ASSIGN, "operator.merge_assign", quen_params_mutable_ab(),
                       [](cQuenContextStated* c, cQuenVarRef<V>, cQuenVarRef<V> b) {
                         // Unlike the plain merge, this works on the lvalue itself, so the
                         // mutability check must come first.
                         auto target = quen_assign_target<V>(*c);
                         call_method_by_name<V>(*c, target, "merge", tQuenArgs(&b.get_var(), 1));
                         return target;
                       });
}

}  // namespace

void register_core_texts(cQuenContextStated& context) {
  register_to_string(context);
  register_joining(context);
  quen_bind_assign<cString>(context);
  bind_binary_operator(context, DBO_ADD_ASSIGN, "operator.add_assign", quen_params_mutable_ab(),
                       [](cQuenContextStated* c, cQuenVarRef<cString>, const std::string& b) {
                         auto target = quen_assign_target<cString>(*c);
                         // Checking the combined size first leaves the target unchanged when the
                         // growth is refused. Appending a text to itself is defined for
                         // std::string, so a target that is also b simply doubles.
                         quen_check_growth(target->get_value(*c)->size() + b.size());
                         *target->get_value(*c) += b;
                         return target;
                       });
  // Functions get "=" only; merging is bound for the three containers alone.
  quen_bind_assign<cQuenVarFunction>(context);
  register_container<cQuenVarArray>(context);
  register_container<cQuenVarDictionary>(context);
  register_container<cQuenVarSet>(context);
  // Must stay last: it looks up the "=" and "+=" operators bound above and silently passes over
  // one it does not find, which would then run without its direct body.
  register_core_direct_assignments(context);
}

}  // namespace Ivra
