// The solver chain texts that every solver error carries.
#include <sstream>

#include "language/solvers/quen_solvers.h"
#include "language/reading/quen_syntax.h"

namespace Ivra {

namespace {

// Works for any range of pointer-like solvers, so the array and the function call share it. Each
// element's text comes from its own describe(), which makes nesting recursive; an empty list gives
// an empty string, so an empty array reads "Array()".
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
  std::string text = "Explicit(";
  text += _value->get_type_name();
  text += "): ";
  text += _value->to_string();
  return text;
}

// A mutable, non-ref type T with constraints A and B, name x and tokens a and b gives
// "Initializer(mutable T<A, B>:x) {a b ...}". The angle brackets and the colon appear only when
// there is something to put after them.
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
  if (!_type->name.empty()) {
    text += ":";
    text += _type->name;
  }
  text += ") {";
  for (size_t i = 0; i < _tokens.size(); ++i) {
    if (i) text += " ";
    text += quen_text_of(_tokens[i]);
  }
  // The tail is added whatever the token count, so no tokens gives "{ ...}".
  return text + " ...}";
}

std::string cQuenExpressionSolverIdentifier::describe() const {
  std::string text = "Identifier(";
  text += _name;
  text += ")";
  return text;
}

std::string cQuenExpressionSolverArray::describe() const {
  std::string text = "Array(";
  text += join_descriptions(_elements);
  text += ")";
  return text;
}

std::string cQuenExpressionSolverDictionary::describe() const {
  std::ostringstream text;
  text << "Dictionary(";
  bool first = true;
  for (const auto& [key, solver] : _entries) {
    if (!first) text << ", ";
    first = false;
    // Nothing separates key and value: key k with an identifier v reads "kIdentifier(v)".
    text << key << solver->describe();
  }
  text << ")";
  return text.str();
}

std::string cQuenExpressionSolverCreateVariable::describe() const {
  std::string text = "CreateVariable(";
  text += _type.name;
  text += ":";
  if (_type.is_mutable) text += "M";
  if (_type.is_ref) text += "R";
  // The dash splits the flags from the type name, so it needs at least one flag: "x:MR-T" with
  // both, "x:T" with neither.
  if (_type.is_mutable || _type.is_ref) text += "-";
  text += _type.type_name;
  text += ")";
  return text;
}

std::string cQuenExpressionSolverFunction::describe() const {
  std::string text = "Function(";
  text += _callee->describe();
  text += ")(";
  // Joins the elements directly instead of describing _arguments itself, so only the list stands
  // between the parentheses.
  text += join_descriptions(_arguments->get_elements());
  text += ")";
  return text;
}

std::string cQuenExpressionSolverUnaryOperation::describe() const {
  std::string text = get_unary_operator_text(_op);
  text += _operand->describe();
  return text;
}

// Adds no parentheses, so a nested operation's grouping does not show in the text.
std::string cQuenExpressionSolverBinaryOperation::describe() const {
  std::string text = _left->describe();
  text += get_binary_operator_text(_op);
  text += _right->describe();
  return text;
}

std::string cQuenExpressionSolverPropertyOperation::describe() const {
  std::string text = _object->describe();
  text += ".";
  text += _property->describe();
  return text;
}

// The outer parentheses keep a conditional distinct inside a larger description. Both branches are
// described, so all three solvers must be set.
std::string cQuenExpressionSolverConditional::describe() const {
  std::string text = "(";
  text += _condition->describe();
  text += " ? ";
  text += _true->describe();
  text += " : ";
  text += _false->describe();
  text += ")";
  return text;
}

}  // namespace Ivra
