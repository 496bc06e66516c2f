// The core library's bound functions and operators: the 127 bindings in the order
// of the binding table, after the core types.
#include "library/quen_core_functions.h"

#include <iostream>

#include "values/quen_core_math.h"
#include "library/quen_core_parts.h"
#include "values/quen_exception.h"
#include "language/solvers/quen_scalar.h"
#include "util/strings.h"

namespace Ivra {

// Does not return. quen_lvalue calls it when the call has no lvalue or one of another type, and a
// null lvalue is named "(none)" in the message.
void quen_throw_lvalue_type(cQuenContextStated& context, const tQuenVarPtr& lvalue,
                            const std::string& expected_type) {
  throw exQuenInvalidType(context, build_string("Operator on ", expected_type, " reached with an lvalue of type ",
                                                lvalue ? lvalue->get_type_name() : std::string("(none)")));
}

void register_core_console(cQuenContextStated& context) {
  bind_function(context, "console_print", [](const std::string& content) {
    std::cout << quen_console_text(content);
  }, {{"Content"}});
  bind_function(context, "console_input", []() { return quen_read_console_line(std::cin); }, {});
}

void register_core_functions(cQuenContextStated& context) {
  register_core_console(context);
  // The lookup's result is used at once, so the console functions must be bound before this line.
  context.find_variable("console_input")->set_description("Displays text to the debug console");
  register_core_logic(context);
  register_core_numbers(context);
  // Runs after the logic and number operators are bound and before the text ones, so of the core's
  // operators it can find only the former.
  quen_mark_scalar_kernels(context);
  register_core_texts(context);
}

}  // namespace Ivra
