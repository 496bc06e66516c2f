// Entry points of the expression parser and the statement executor that the
// context and script-written functions call.
#pragma once

#include <cstdint>
#include <memory>

#include "language/reading/quen_syntax.h"
#include "values/quen_types.h"

namespace Ivra {

class cQuenExpressionSolver;
class _cQuenFunctionInternalFunctorScript;
struct cQuenExpressionSlot;
struct cQuenCompiledCode;
struct cQuenStatementList;

// Parses one expression given as a token list.
std::shared_ptr<cQuenExpressionSolver> parse_expression(cQuenContextStated& context, const cDovValue& tokens,
                                                        const tQuenVarPtr& host);
// Runs a statement list given as a token list, with `host` as "this".
tQuenVarPtr execute_script(cQuenContextStated& context, const cDovValue& body, const tQuenVarPtr& host,
                           uint32_t expected_type);
// Runs statements compiled from `body` as execute_script runs them once compiled.
tQuenVarPtr quen_run_compiled(cQuenContextStated& context, const cQuenCompiledCode& code, const tQuenVarPtr& host,
                              uint32_t expected_type, const cDovValue& body);
// Runs the statements of `tokens`, each top-level statement cut just before it runs and
// let go after, each expression's solver let go as it ends: a long text's statements
// are never held all at once.
tQuenVarPtr quen_run_once(cQuenContextStated& context, const tQuenSharedTokens& tokens, const tQuenVarPtr& host,
                          uint32_t expected_type, const cDovValue& body);
// Runs the body of a script-written function; the executor may keep a compiled
// form in the body's executor cache.
tQuenVarPtr execute_function_body(cQuenContextStated& context, _cQuenFunctionInternalFunctorScript& body,
                                  const tQuenVarPtr& host);

// Whether a loop of the list (at any depth) has a loop frame for the reset epoch:
// it ran passes enough to be built one.
bool quen_ran_loop_frame(const cQuenStatementList& list, uint64_t epoch);

// A returned reference leaves as a copy: the copy, or null when the value leaves as it is.
tQuenVarPtr quen_copy_returned_reference(cQuenContextStated& context, cQuenVar& value);
// The error of a script body whose result is not of its function's return type.
[[noreturn]] void quen_throw_body_result(cQuenContextStated& context, uint32_t return_type, const cQuenVar& result,
                                         const cDovValue& body);
// The error of an expression whose value is not of the type its statement expects.
[[noreturn]] void quen_throw_bad_result(cQuenContextStated& context, const tQuenTokens& tokens,
                                        const cQuenExpressionSlot& slot, const cQuenVar& value, uint32_t expected);

}  // namespace Ivra
