// Pieces shared by the container types.
#include "values/quen_var_container.h"

#include "context/quen_context.h"
#include "values/quen_exception.h"

namespace Ivra {

// Supplies the steps that container values have in common: reading the element restriction from
// the constraints, checking an element against it, choosing which value to store, passing elements
// to the context's stream functions, and opening the walk that looks for cycles. The functions
// keep no state between calls; what a walk has already seen lives in the caller's visited set.
uint32_t quen_element_restriction(const tQuenConstraints& constraints) {
  return constraints.empty() ? quen_type_wildcard : constraints.front();
}

std::string quen_describe_constraint(cQuenContextStated& context, const tQuenConstraints& constraints) {
  if (constraints.empty()) return {};
  return " &lt; <i>" + quen_html_escape(context.get_type_name(constraints.front())) + "</i> &gt;";
}

std::string quen_count_summary(size_t count) {
  return " <font color=\"#AFAFAF\">(" + std::to_string(count) + ")</font>";
}

tQuenVarPtr quen_element_argument(cQuenContextStated& context, const tQuenVarPtr& argument) {
  return quen_element_argument(context.get_call_state().get_lvalue(), argument);
}

// A reference clone has the caller's storage owner as its own owner, so the caller's value is
// stored instead of the clone. `lvalue` must not be null here, which the inline wrapper ensures.
// The result refers to one of the two parameters and must not outlive it.
const tQuenVarPtr& quen_element_argument_apart(const tQuenVarPtr& lvalue, const tQuenVarPtr& argument) {
  if (lvalue->get_type_id() == argument->get_type_id() && argument->get_owner() &&
      argument->get_owner().get() == &lvalue->storage_owner()) {
    return lvalue;
  }
  return argument;
}

void quen_check_restriction(cQuenContextStated& context, uint32_t restriction, const cQuenVar& element,
                            const char* container_word) {
  // Type ids must match exactly; there is no conversion.
  if (restriction == quen_type_wildcard || element.get_type_id() == restriction) return;
  throw exQuenConstraintViolation(context, "Attempt to add new element of type " + element.get_type_name() +
                                               " to " + container_word + " which restricts type to " +
                                               context.get_type_name(restriction));
}

void quen_write_element(cQuenContextStated& context, std::ostream& stream, const tQuenVarPtr& element) {
  context.serialize_variable(stream, element);
}

tQuenVarPtr quen_read_element(cQuenContextStated& context, std::istream& stream) {
  return context.deserialize_element(stream);
}

int quen_container_reach_start(const cQuenVar& self, const cQuenVar* target, cQuenVisited& visited, int depth) {
  if (&self == target) return 1;
  if (self.get_owner() && self.get_owner()->reaches(target, visited, depth + 1)) return 1;
  // Past the depth limit the answer is 1 although no target was found, so callers must read 1 as
  // "reaches, or too deep to tell".
  if (depth > quen_max_nesting_depth) return 1;
  if (!visited.insert(&self)) return 0;
  return -1;
}

}  // namespace Ivra
