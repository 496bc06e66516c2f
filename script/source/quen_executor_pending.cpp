// Stand-ins for the expression parser and the statement executor until they are
// built: every entry refuses with a clear error. The parser and executor sources
// replace this file.
#include <stdexcept>

#include "quen_executor.h"
#include "quen_function.h"

namespace Ivra {

std::shared_ptr<cQuenExpressionSolver> parse_expression(cQuenContextStated&, const cDovValue&, const tQuenVarPtr&) {
  throw std::logic_error("The Quen expression parser is not part of this build");
}

tQuenVarPtr execute_script(cQuenContextStated&, const cDovValue&, const tQuenVarPtr&, uint32_t) {
  throw std::logic_error("The Quen statement executor is not part of this build");
}

tQuenVarPtr execute_function_body(cQuenContextStated& context, _cQuenFunctionInternalFunctorScript& body,
                                  const tQuenVarPtr& host) {
  return execute_script(context, body.get_body_list(), host, quen_type_wildcard);
}

}  // namespace Ivra
