// The solver chain texts that every solver error carries.
#include <sstream>

#include "quen_solvers.h"
#include "quen_syntax.h"

namespace Ivra {

namespace {

// Builds the readable text of a solver tree for error messages. Each describe() wraps its own part
// and calls describe() on its children, so the text grows recursively from the node asked. This
// helper joins child texts with ", " and yields an empty string for an empty list.
template <class List>
std::string join_descriptions(const List& solvers) {
  std::string text;
  bool first = true;
  for (const auto& solver : solvers) {
    if (!first) text += ", ";
    first = false;
    text += solver->describe();
  }
  return text;
}

}  // namespace

std::string cQuenExpressionSolverValue::describe() const {
  return "Explicit(" + _value->get_type_name() + "): " + _value->to_string();
}

// Writes type, constraints, name and then the raw tokens, which are not solved. A mutable Array
// constrained to Integer and named list starts as "Initializer(mutable Array<Integer>:list) {".
// The closing " ...}" is added whatever the number of tokens.
std::string cQuenExpressionSolverArbitraryInitializer::describe() const {
  std::string text = "Initializer(";
  if (_type->is_mutable) text += "mutable ";
  if (_type->is_ref) text += "ref ";
  text += _type->type_name;
  if (!_type->constraint_names.empty()) {
    text += "<";
    for (size_t i = 0; i < _type->constraint_names.size(); ++i) {
      if (i) text += ", ";
      text += _type->constraint_names[i];
    }
    text += ">";
  }
  if (!_type->name.empty()) text += ":" + _type->name;
  text += ") {";
  for (size_t i = 0; i < _tokens.size(); ++i) {
    if (i) text += " ";
    text += quen_text_of(_tokens[i]);
  }
  return text + " ...}";
}

std::string cQuenExpressionSolverIdentifier::describe() const { return "Identifier(" + _name + ")"; }

std::string cQuenExpressionSolverArray::describe() const { return "Array(" + join_descriptions(_elements) + ")"; }

std::string cQuenExpressionSolverDictionary::describe() const {
  std::ostringstream text;
  text << "Dictionary(";
  bool first = true;
  for (const auto& [key, solver] : _entries) {
    if (!first) text << ", ";
    first = false;
    text << key << solver->describe();
  }
  text << ")";
  return text.str();
}

// Flags come as letters before the type: x of type Array gives "CreateVariable(x:Array)", or
// "CreateVariable(x:MR-Array)" when mutable and ref.
std::string cQuenExpressionSolverCreateVariable::describe() const {
  std::string text = "CreateVariable(" + _type.name + ":";
  if (_type.is_mutable) text += "M";
  if (_type.is_ref) text += "R";
  if (_type.is_mutable || _type.is_ref) text += "-";
  return text + _type.type_name + ")";
}

// The callee is described like any solver, so f(a, b) reads
// "Function(Identifier(f))(Identifier(a), Identifier(b))".
std::string cQuenExpressionSolverFunction::describe() const {
  return "Function(" + _callee->describe() + ")(" + join_descriptions(_arguments->get_elements()) + ")";
}

std::string cQuenExpressionSolverUnaryOperation::describe() const {
  return get_unary_operator_text(_op) + _operand->describe();
}

// Adds no parentheses, so the text shows operand order but not how nested operations are grouped.
std::string cQuenExpressionSolverBinaryOperation::describe() const {
  return _left->describe() + get_binary_operator_text(_op) + _right->describe();
}

std::string cQuenExpressionSolverPropertyOperation::describe() const {
  return _object->describe() + "." + _property->describe();
}

std::string cQuenExpressionSolverConditional::describe() const {
  return "(" + _condition->describe() + " ? " + _true->describe() + " : " + _false->describe() + ")";
}

}  // namespace Ivra
