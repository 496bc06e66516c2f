// Helpers of the mathematics library tests: the golden table reader, the
// registry dump and script evaluation.
#include "quen_math_test_support.h"

#include <charconv>
#include <fstream>
#include <sstream>

#include "dov_value.h"
#include "values/quen_exception.h"
#include "language/solvers/quen_operators.h"
#include "values/quen_var_dictionary.h"
#include "values/quen_var_function.h"
#include "values/quen_var_scalar.h"
#include "util/strings.h"

namespace Ivra::test {

// Turns only script exceptions into text. Any other exception passes through to the test, so a
// failure in the machinery is not mistaken for an expected script error.
std::string cMathTest::run(const std::string& code) {
  try {
    const tQuenVarPtr result = context.execute_string(code, nullptr, quen_type_wildcard);
    // A null Real has no number to format and takes the general text form below.
    if (result->get_type_id() == quen_type_real && !result->is_null()) {
      // Every digit a double needs, so single-precision values show as such.
      char digits[32];
      const double value = *static_cast<cQuenVarReal&>(*result).get_value(context);
      // to_chars gives the shortest digits that read back to the same double: 0.1 prints as 0.1,
      // but a float 0.1 widened to double prints as 0.10000000149011612. It writes no terminating
      // zero, so the string is built from the range up to the returned pointer.
      return "Real " + std::string(digits, std::to_chars(digits, digits + sizeof(digits), value).ptr);
    }
    return result->get_type_name() + " " + result->to_string();
  } catch (const exQuen& error) {
    return "ERROR " + error.get_name() + ": " + error.what();
  }
}

namespace {

// Strips spaces only. For "  a b " the first kept index is 2 and the last is 4, so 4 - 2 + 1 = 3
// characters remain. Text of spaces alone must return early, because there is no first index to
// cut from.
std::string trim(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Splits at any run of whitespace, so no word is ever empty.
std::vector<std::string> words(const std::string& text) {
  std::istringstream stream(text);
  std::vector<std::string> out;
  for (std::string word; stream >> word;) out.push_back(word);
  return out;
}

// Reads a line such as "12 Group.add + | a Real, b out Real | Real": number, dotted name and
// optional symbol, then the parameters, then the result type.
cGoldenEntry parse_function(const std::string& line) {
  cGoldenEntry entry;
  std::vector<std::string> fields;
  std::stringstream stream(line);
  for (std::string field; std::getline(stream, field, '|');) fields.push_back(trim(field));
  // An empty middle field is fine and means no parameters. An empty last field is not: getline
  // yields nothing after a final bar, so the count is 2 and the line is rejected.
  if (fields.size() != 3) throw std::runtime_error("bad golden line: " + line);
  const auto head = words(fields[0]);
  entry.row = std::stoi(head.at(0));
  entry.name = head.at(1);
  if (head.size() > 2) entry.symbol = head[2];
  std::stringstream parameters(fields[1]);
  for (std::string item; std::getline(parameters, item, ',');) {
    const auto parts = words(item);
    cGoldenParameter parameter;
    parameter.name = parts.at(0);
    // Only the number of words decides the mode: "b out Real" has three and gives 1, "a Real" has
    // two and gives 0. The middle word itself is not looked at.
    parameter.mode = parts.size() == 3 ? 1 : 0;
    parameter.type = parts.back();
    entry.parameters.push_back(parameter);
  }
  entry.result = fields[2];
  return entry;
}

// Gives text like "add #7 (a 0 Real, b 1 any) -> Real", with each parameter's mode between its
// name and its type.
std::string signature(const cQuenContextStated& context, const cQuenFunction& function) {
  std::string text = function.get_name() + " #" + std::to_string(function.get_prototype_id()) + " (";
  for (size_t i = 0; i < function.get_parameter_count(); ++i) {
    const auto& parameter = function.get_parameter(i);
    if (i) text += ", ";
    text += parameter.descriptor.name + " " + std::to_string(parameter.descriptor.mode) + " " +
            dump_type_name(context, parameter.type_id);
  }
  return text + ") -> " + dump_type_name(context, function.get_return_type());
}

// Walks dictionaries depth first and joins the keys with dots, so a member's path reads as a
// script would write it. Function groups give one line per overload.
void dump_value(cQuenContextStated& context, const std::string& path, const tQuenVarPtr& value,
                std::vector<std::string>& lines) {
  if (!value || value->is_null()) return;
  if (value->get_type_id() == quen_type_function_group) {
    for (const auto& [id, function] : *static_cast<cQuenVarFunctionGroup&>(*value).get_value(context)) {
      lines.push_back("function " + path + " " + signature(context, *function));
    }
  } else if (value->get_type_id() == quen_type_dictionary) {
    for (const auto& [key, member] : *static_cast<cQuenVarDictionary&>(*value).get_value(context)) {
      dump_value(context, path + "." + key.to_string(), member, lines);
    }
  } else if (path.find('.') != std::string::npos) {
    // Reached only by a path with a dot, that is, a value inside a dictionary. Plain top-level
    // variables are left out of the dump.
    lines.push_back("constant " + path + " " + value->get_type_name() + " flags " +
                    std::to_string(value->get_flags()));
  }
}

}  // namespace

std::vector<cGoldenEntry> load_golden_registry() {
  std::ifstream file(std::string(IVRA_TEST_DATA_DIR) + "/math_registry.txt");
  if (!file) throw std::runtime_error("missing math_registry.txt");
  std::vector<cGoldenEntry> entries;
  for (std::string line; std::getline(file, line);) {
    if (line.empty() || line[0] == '#') continue;
    const auto parts = words(line);
    cGoldenEntry entry;
    if (parts[0] == "type") {
      entry.kind = cGoldenEntry::type;
      entry.name = parts.at(1);
      // Base 16 accepts the id with or without a 0x prefix.
      entry.type_id = static_cast<uint32_t>(std::stoul(parts.at(2), nullptr, 16));
    } else if (parts[0] == "constant") {
      entry.kind = cGoldenEntry::constant;
      entry.name = parts.at(1);
      entry.result = parts.at(2);
    } else {
      // Any line that starts with neither keyword is taken as a function, and stoi throws if its
      // first word is not a number.
      entry = parse_function(line);
    }
    entries.push_back(entry);
  }
  return entries;
}

std::string dump_type_name(const cQuenContextStated& context, uint32_t type_id) {
  // Must come before the lookup: the wildcard is itself a registered type, and its entry would
  // give "Wildcard" instead of the "any" used in the golden table.
  if (type_id == quen_type_wildcard) return "any";
  if (const auto* entry = context.find_type_entry(type_id)) return entry->name;
  return build_string("#", type_id);
}

std::vector<std::string> dump_registry(cQuenContextStated& context) {
  std::vector<std::string> lines;
  std::vector<uint32_t> ids;
  for (const auto& [id, entry] : context.get_types()) {
    lines.push_back(build_string("type ", entry->name, " 0x", std::hex, id));
    ids.push_back(id);
  }
  for (const auto& [name, value] : context.get_all_variables()) dump_value(context, name, value, lines);
  // The operator tables are probed through the same lookup the solvers' tests use, once for each
  // operator and type id, so the lines come out ordered by operator and then by type.
  for (int op = 0; op < DUO_COUNT; ++op) {
    for (uint32_t id : ids) {
      if (auto function = context.find_unary_operator(static_cast<DOV_UNARY_OPERATION>(op), id)) {
        lines.push_back("unary " + std::to_string(op) + " " + signature(context, *function));
      }
    }
  }
  for (int op = 0; op < DBO_COUNT; ++op) {
    for (uint32_t left : ids) {
      // Both orders of a pair are asked for, since the operands need not be interchangeable. With
      // 32 types this makes 32 * 32 = 1024 lookups for each operator.
      for (uint32_t right : ids) {
        if (auto function = context.find_binary_operator(static_cast<DOV_BINARY_OPERATION>(op), left, right)) {
          lines.push_back("binary " + std::to_string(op) + " " + signature(context, *function));
        }
      }
    }
  }
  return lines;
}

}  // namespace Ivra::test
