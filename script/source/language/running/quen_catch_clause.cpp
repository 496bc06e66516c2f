// The catch clause of a try that takes an error.
#include "language/running/quen_catch_clause.h"

#include "language/running/quen_statements.h"

namespace Ivra {

size_t quen_catch_clause(const cQuenStatement& statement, const std::string* own_kind) {
  for (size_t i = 0; i < statement.catches.size(); ++i) {
    const std::string& type = statement.catches[i].type_name;
    if (type == "Exception" || (own_kind && type == *own_kind)) return i;
  }
  return statement.catches.size();
}

}  // namespace Ivra
