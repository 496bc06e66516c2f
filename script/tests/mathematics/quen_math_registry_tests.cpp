// The mathematics library's registry against its golden table: types, every
// function's place, parameters, result and prototype id, the operator tables
// with the combinations left out, the constants and the registration order.
#include <algorithm>
#include <map>
#include <set>

#include "values/quen_exception.h"
#include "quen_math_test_support.h"
#include "language/solvers/quen_operators.h"
#include "util/strings.h"

namespace Ivra::test {
namespace {

const std::vector<cGoldenEntry>& golden() {
  // The table is loaded on the first call and kept for the rest of the process. Later calls from
  // other tests get a reference to the same entries.
  static const std::vector<cGoldenEntry> entries = load_golden_registry();
  return entries;
}

// The prototype id: the name, then each parameter's index and type name.
uint64_t prototype_id(const std::string& name, const std::vector<cGoldenParameter>& parameters) {
  std::string text = name;
  // Only the name, the positions and the type names enter the hash. Parameter names, modes and the
  // result type do not, so overloads that differ just in those would share an id.
  for (size_t i = 0; i < parameters.size(); ++i) text += std::to_string(i) + parameters[i].type;
  return hash64(text);
}

// Without a dot, rfind returns npos, and adding 1 wraps it to 0, so the whole name comes back:
// "ln" stays "ln", while "operator.assign" becomes "assign".
std::string leaf(const std::string& path) { return path.substr(path.rfind('.') + 1); }

std::string signature(const std::string& name, const cGoldenEntry& entry) {
  // The id depends on the name passed in. An operator row calls this once with the leaf and once
  // with the full name, so its two dump lines can carry different ids.
  std::string text = name + " #" + std::to_string(prototype_id(name, entry.parameters)) + " (";
  for (size_t i = 0; i < entry.parameters.size(); ++i) {
    const auto& parameter = entry.parameters[i];
    if (i) text += ", ";
    text += parameter.name + " " + std::to_string(parameter.mode) + " " + parameter.type;
  }
  return text + ") -> " + entry.result;
}

// Unary and binary operators are searched separately because a symbol such as "-" belongs to both.
// The index found is the enumeration value itself; a symbol found in neither table throws, so a
// bad table row cannot pass unnoticed.
int operator_code(const cGoldenEntry& entry) {
  if (entry.is_unary()) {
    for (int op = 0; op < DUO_COUNT; ++op) {
      if (entry.symbol == get_unary_operator_text(static_cast<DOV_UNARY_OPERATION>(op))) return op;
    }
  } else {
    for (int op = 0; op < DBO_COUNT; ++op) {
      if (entry.symbol == get_binary_operator_text(static_cast<DOV_BINARY_OPERATION>(op))) return op;
    }
  }
  throw std::runtime_error("unknown operator " + entry.symbol);
}

// The dump lines one golden entry stands for.
std::vector<std::string> expected_lines(const cGoldenEntry& entry) {
  switch (entry.kind) {
    case cGoldenEntry::type:
      // The id is printed in hexadecimal, so FSM's 3212033 appears as 0x310301.
      return {build_string("type ", entry.name, " 0x", std::hex, entry.type_id)};
    case cGoldenEntry::constant:
      return {"constant " + entry.name + " " + entry.result + " flags 0"};
    case cGoldenEntry::function:
      break;
  }
  std::vector<std::string> lines = {"function " + entry.name + " " + signature(leaf(entry.name), entry)};
  // An operator is registered as an ordinary function and also listed in an operator table, so its
  // row stands for two lines.
  if (!entry.symbol.empty()) {
    lines.push_back((entry.is_unary() ? "unary " : "binary ") + std::to_string(operator_code(entry)) + " " +
                    signature(entry.name, entry));
  }
  return lines;
}

std::string describe(const cGoldenEntry& entry) {
  if (entry.kind == cGoldenEntry::function) return "row " + std::to_string(entry.row) + " " + entry.name;
  return (entry.kind == cGoldenEntry::type ? "type " : "constant ") + entry.name;
}

using cMathRegistryTest = cMathTest;

TEST(MathGolden, TableHoldsThe303RowsWithTheirKindsAndModes) {
  int rows = 0, functions = 0, binaries = 0, unaries = 0, mutables = 0, types = 0, constants = 0;
  for (const auto& entry : golden()) {
    if (entry.kind == cGoldenEntry::type) ++types;
    if (entry.kind == cGoldenEntry::constant) ++constants;
    if (entry.kind != cGoldenEntry::function) continue;
    // The increment inside this check is also what counts the rows, so removing the check would
    // break the total of 303 below.
    EXPECT_EQ(entry.row, ++rows) << "rows are numbered in registration order";
    if (entry.symbol.empty()) ++functions;
    if (entry.is_binary()) ++binaries;
    if (entry.is_unary()) ++unaries;
    // Only the first parameter of an assigning operator may have mode 1; the rest must have 0.
    // Summing the modes therefore counts the mutable parameters.
    const bool assigning = entry.name == "operator.assign" || entry.name.ends_with("_assign");
    for (size_t i = 0; i < entry.parameters.size(); ++i) {
      EXPECT_EQ(entry.parameters[i].mode, assigning && i == 0 ? 1 : 0) << describe(entry);
      mutables += entry.parameters[i].mode;
    }
  }
  EXPECT_EQ(rows, 303);
  EXPECT_EQ(functions, 101);
  EXPECT_EQ(binaries, 187);
  EXPECT_EQ(unaries, 15);
  EXPECT_EQ(mutables, 82);
  EXPECT_EQ(types, 19);
  EXPECT_EQ(constants, 17);
}

TEST(MathGolden, PrototypeIdsAreTheHashOfNameAndParameterTypes) {
  // The binding template's own example: log(Real, Integer).
  EXPECT_EQ(prototype_id("log", {{"X", 0, "Real"}, {"Base", 0, "Integer"}}), 443323116861u);
}

// Everything the library added to a core-only context, as dump lines.
std::multiset<std::string> added_lines(cQuenContextStated& context) {
  cQuenContextStated core;
  const auto lines = dump_registry(context);
  std::multiset<std::string> added(lines.begin(), lines.end());
  for (const auto& line : dump_registry(core)) {
    // Erasing through the iterator removes a single occurrence. Erasing by value would drop every
    // equal line and hide a library entry that repeats a core one.
    if (auto found = added.find(line); found != added.end()) added.erase(found);
  }
  return added;
}

TEST_F(cMathRegistryTest, RegistryMatchesTheGoldenTable) {
  std::multiset<std::string> added = added_lines(context);
  std::map<std::string, std::string> rows_of_lines;
  std::multiset<std::string> expected;
  for (const auto& entry : golden()) {
    for (const auto& line : expected_lines(entry)) {
      expected.insert(line);
      // Remembers which table row a line came from, so that a failure can name the row.
      rows_of_lines[line] = describe(entry);
    }
  }
  for (const auto& line : expected) {
    if (auto found = added.find(line); found != added.end()) {
      // Each match uses up one occurrence, so duplicates must agree in number too, and whatever
      // remains afterwards is not in the table.
      added.erase(found);
    } else {
      ADD_FAILURE() << rows_of_lines[line] << ": missing " << line;
    }
  }
  for (const auto& line : added) ADD_FAILURE() << "not in the table: " << line;
  // 19 types, 303 functions, 202 operator entries and 17 constants.
  EXPECT_EQ(expected.size(), 541u);
}

TEST_F(cMathRegistryTest, RegistrationOrderFollowsTheTable) {
  size_t next = 0;
  for (const auto& entry : golden()) {
    // The log holds no types, so a type entry must not advance the position.
    if (entry.kind == cGoldenEntry::type) continue;
    // Stops the test before log[next] could read past the end.
    ASSERT_LT(next, log.size()) << describe(entry) << " was not registered";
    const auto& made = log[next++];
    const std::string what = describe(entry);
    EXPECT_EQ(made.name, entry.name) << what;
    if (entry.kind == cGoldenEntry::constant) {
      EXPECT_EQ(made.kind, cQuenMathRegistration::constant) << what;
      EXPECT_EQ(dump_type_name(context, made.result_type), entry.result) << what;
      continue;
    }
    // The log has one record per operator, unlike the dump with its two lines. Its code is the
    // operator's number, or -1 for a plain function.
    const auto kind = entry.symbol.empty()  ? cQuenMathRegistration::function
                      : entry.is_unary()    ? cQuenMathRegistration::unary_operator
                                            : cQuenMathRegistration::binary_operator;
    EXPECT_EQ(made.kind, kind) << what;
    EXPECT_EQ(made.code, entry.symbol.empty() ? -1 : operator_code(entry)) << what;
    // The loop below indexes the made types by the table's count, so unequal sizes have to stop
    // the test here.
    ASSERT_EQ(made.parameter_types.size(), entry.parameters.size()) << what;
    for (size_t i = 0; i < entry.parameters.size(); ++i) {
      EXPECT_EQ(dump_type_name(context, made.parameter_types[i]), entry.parameters[i].type) << what;
    }
    EXPECT_EQ(dump_type_name(context, made.result_type), entry.result) << what;
  }
  EXPECT_EQ(next, log.size()) << "registrations beyond the table";
}

}  // namespace
}  // namespace Ivra::test
