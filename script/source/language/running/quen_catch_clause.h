// The catch clause of a try that takes an error, shared by the executor and frames.
#pragma once

#include <cstddef>
#include <string>

namespace Ivra {

struct cQuenStatement;

// The index of the first clause of the try for "Exception" or, for a script
// exception (`own_kind` its kind, else null), for its own kind; the count of its
// clauses when none takes it.
size_t quen_catch_clause(const cQuenStatement& statement, const std::string* own_kind);

}  // namespace Ivra
