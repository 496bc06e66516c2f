// Helpers of the mathematics library tests: a context with the library, the
// golden registration table and the evaluation of script expressions.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/application.h"
#include "context/quen_context.h"
#include "mathematics/quen_math_library.h"

namespace Ivra::test {

// A context holding the core and mathematics libraries, with the log of the
// mathematics registrations.
class cMathTest : public ::testing::Test {
 protected:
  cMathTest() { register_math_library(context, application, &log); }

  // The result of running `code` as "TYPE TEXT", or "ERROR NAME: MESSAGE".
  std::string run(const std::string& code);
  // The result of `return EXPRESSION;`.
  std::string value_of(const std::string& expression) { return run("return " + expression + ";"); }

  cApplication application;
  cQuenContextStated context;
  tQuenMathLog log;
};

// One line of the golden table.
struct cGoldenParameter {
  std::string name;
  int mode = 0;
  std::string type;
};
struct cGoldenEntry {
  enum eKind { type, function, constant };
  eKind kind = function;
  int row = 0;             // registration number of a function
  std::string name;        // dotted name, or the type's name
  std::string symbol;      // operator symbol, empty for a plain function
  std::vector<cGoldenParameter> parameters;
  std::string result;      // type name; "any" for any value
  uint32_t type_id = 0;    // of a type line
  bool is_unary() const { return !symbol.empty() && parameters.size() == 1; }
  bool is_binary() const { return !symbol.empty() && parameters.size() == 2; }
};

std::vector<cGoldenEntry> load_golden_registry();

// Text lines describing the registry: types, every function group's overloads,
// the operator tables and the constants under dictionaries.
std::vector<std::string> dump_registry(cQuenContextStated& context);

// The name a type id has in the dump ("any" for any value).
std::string dump_type_name(const cQuenContextStated& context, uint32_t type_id);

}  // namespace Ivra::test
