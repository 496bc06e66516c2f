// Entry points of the expression parser and the statement executor that the
// context and script-written functions call.
#pragma once

#include <cstdint>
#include <memory>

#include "quen_types.h"

namespace Ivra {

class cQuenExpressionSolver;
class _cQuenFunctionInternalFunctorScript;

// Parses one expression given as a token list.
std::shared_ptr<cQuenExpressionSolver> parse_expression(cQuenContextStated& context, const cDovValue& tokens,
                                                        const tQuenVarPtr& host);
// Runs a statement list given as a token list, with `host` as "this".
tQuenVarPtr execute_script(cQuenContextStated& context, const cDovValue& body, const tQuenVarPtr& host,
                           uint32_t expected_type);
// Runs the body of a script-written function; the executor may keep a compiled
// form in the body's executor cache.
tQuenVarPtr execute_function_body(cQuenContextStated& context, _cQuenFunctionInternalFunctorScript& body,
                                  const tQuenVarPtr& host);

}  // namespace Ivra
