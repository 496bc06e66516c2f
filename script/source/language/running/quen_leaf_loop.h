// Loops made only of operators over names and literals: their passes run the
// operators back to back, without the executor's per-statement set-up.
#pragma once

#include <cstddef>

namespace Ivra {

class cQuenContextStated;
struct cQuenStatement;
struct cQuenStatementList;

// Where leaf passes of a loop stopped: the loop ended (its condition was false), or
// the general path must go on from the condition, from a body statement (the ones
// before it ran in this pass) or from the step.
struct cQuenLeafStop {
  enum class ePhase { finished, condition, body, step };
  ePhase phase = ePhase::finished;
  size_t index = 0;  // the body statement, for ePhase::body
  bool unplanned = false;  // nothing ran: some part's plan did not hold
};

// True when every statement of the list is an expression parsed into an operator
// over names and literals.
bool quen_plain_body(const cQuenContextStated& context, const cQuenStatementList& body);

// True when every part of the loop (statement kind `loop`) has been parsed into an
// operator over names and literals; the condition must not assign.
bool quen_leaf_loop_ready(const cQuenContextStated& context, const cQuenStatement& loop);

// True when some loop in the list (or nested in its statements) runs the leaf way:
// a ready loop, or a for-each over a plain body.
bool quen_holds_leaf_loop(const cQuenContextStated& context, const cQuenStatementList& list);

// Runs passes of a ready loop while every operator computes inline, for a caller
// that has checked that the caches are on and no host is in the call state, and
// that has just run a pass in full (which planned every part).
cQuenLeafStop quen_run_leaf_passes(cQuenContextStated& context, const cQuenStatement& loop);

}  // namespace Ivra
