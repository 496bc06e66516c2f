// Pieces shared by the container types Array, Dictionary and Set.
#pragma once

#include <string>

#include "values/quen_var.h"

namespace Ivra {

// The first constraint, or Wildcard when there is none.
uint32_t quen_element_restriction(const tQuenConstraints& constraints);
// " &lt; <i>" + first constraint's name + "</i> &gt;", or empty.
std::string quen_describe_constraint(cQuenContextStated& context, const tQuenConstraints& constraints);
// " <font color=\"#AFAFAF\">(" + count + ")</font>"
std::string quen_count_summary(size_t count);
// The element a container member stores: the caller's own value (the call's
// lvalue) when the argument is that value or a reference clone of it, else the
// argument itself.
tQuenVarPtr quen_element_argument(cQuenContextStated& context, const tQuenVarPtr& argument);
// The same with the call's lvalue given; most often that is the argument itself
// (or none), which is answered inline.
const tQuenVarPtr& quen_element_argument_apart(const tQuenVarPtr& lvalue, const tQuenVarPtr& argument);
inline const tQuenVarPtr& quen_element_argument(const tQuenVarPtr& lvalue, const tQuenVarPtr& argument) {
  if (!lvalue || lvalue == argument) return argument;
  return quen_element_argument_apart(lvalue, argument);
}
// Refuses an element of another type than the restriction; `container_word` names
// the container in the message ("array", "dictionary", "set").
void quen_check_restriction(cQuenContextStated& context, uint32_t restriction, const cQuenVar& element,
                            const char* container_word);
// True when a container holding `elements` reaches `target` (see cQuenVar::reaches).
template <class Range>
bool quen_elements_reach(const Range& elements, const cQuenVar* target, cQuenVisited& visited, int depth) {
  for (const auto& element : elements) {
    if (element && element->reaches(target, visited, depth + 1)) return true;
  }
  return false;
}
// The start of a container's reaches(): self, owner, depth limit and visited set.
// Returns 1 (reaches), 0 (does not, already visited) or -1 (walk the elements).
int quen_container_reach_start(const cQuenVar& self, const cQuenVar* target, cQuenVisited& visited, int depth);

}  // namespace Ivra
