// The parser's declarations and typed literals, its folding passes and the export
// of parse nodes to solvers.
#include <algorithm>

#include "dov_value.h"
#include "values/quen_exception.h"
#include "language/solvers/quen_operators.h"
#include "language/solvers/quen_literal_elements.h"
#include "language/reading/quen_parser_nodes.h"
#include "language/solvers/quen_solver_memory.h"
#include "language/solvers/quen_solvers.h"

namespace Ivra {

// Tries at most three tokens from i: up to two modifiers, then the type name. On success i is left
// on the type name itself, not after it: `ref mutable T` at i = 4 returns with i = 6. The node
// carries no variable name yet, and export_solver refuses it while the name is empty.
tNodePtr cQuenExpressionParser::parse_variable_definition(tQuenTokenSpan tokens, size_t& i, const cQuenLazySource& source,
                                                          uint32_t first_type) {
  bool is_ref = false;
  bool is_mutable = false;
  for (size_t k = 0; k < 3 && i + k < tokens.size(); ++k) {
    std::string spelled;
    const std::string_view text = quen_word_in(tokens[i + k], spelled);
    if (text == "ref") {
      if (is_ref) fail("\"ref\" keyword appears twice before variable definition", source);
      is_ref = true;
    } else if (text == "mutable") {
      if (is_mutable) fail("\"mutable\" keyword appears twice before variable definition", source);
      is_mutable = true;
    }
    // first_type is an id the caller already found for token i, so it holds for k == 0 only; the
    // later tokens are looked up by their text.
    uint32_t type_id = k == 0 ? first_type : no_type;
    if (type_id != no_type || is_type_name(text, type_id)) {
      i += k;
      auto node = make_node(QLN_VARIABLE_TYPE, 1);
      node->type = quen_make_solver<cQuenLineEvaluateNodeVariableType>();  // kept with the solvers, in their memory
      node->type->is_mutable = is_mutable;
      node->type->is_ref = is_ref;
      node->type->type_id = type_id;
      node->type->type_name = std::string(text);
      return node;
    }
    if (k == 2) fail("what looked like a variable definition did not define an actual variable type", source);
  }
  // Reached only when the tokens run out before a third one could be tried, as with a lone `ref`
  // at the end. fail must not return, since no value is returned after it.
  fail("what looked like a variable definition hit end of script before finding a variable type", source);
}

// Expects i on the token before the first constraint and returns the index of the closing ">", or
// tokens.size() if none is met. The type is written to only after every check has passed, so a
// failed parse leaves its constraints as they were.
size_t cQuenExpressionParser::parse_constraints(tQuenTokenSpan tokens, size_t i,
                                                cQuenLineEvaluateNodeVariableType& type, const cQuenLazySource& source) {
  size_t j = i + 1;
  const size_t start = j;
  tQuenConstraints ids;
  std::vector<std::string> names;
  for (; j < tokens.size(); ++j) {
    const cDovValue& token = tokens[j];
    if (quen_text_is(token, ">")) break;
    std::string spelled;  // the text of a token that is no word
    const std::string_view text = quen_word_in(token, spelled);
    // Offsets from start alternate: in `A, B>` A is at 0, the comma at 1 and B at 2, so an odd
    // offset has to hold a comma and an even one a type.
    if ((j - start) % 2 == 1) {
      if (text != ",") fail("Expected ',' token delimiting types in constraint declaration for variable type " + type.type_name, source);
      continue;
    }
    // "nil" skips the lookup and keeps the id 0; for other words is_type_name fills the id in.
    uint32_t id = 0;
    if (text != "nil" && !is_type_name(text, id)) {
      fail("Token in constraint declaration for variable of type " + type.type_name + " was of unrecognized type " + std::string(text),
           source);
    }
    ids.push_back(id);
    names.push_back(_context.get_type_name(id));
  }
  // The entry is dereferenced unchecked, so type_id must be one the context knows. An empty list
  // yields 0 ids and passes only for a type that declares 0 constraints.
  const uint32_t declared = _context.get_type_entry(type.type_id)->constraint_count;
  if (ids.size() != declared) {
    fail("Token in constraint declaration for variable of type " + type.type_name + " expected " +
             std::to_string(declared) + " constraints but found " + std::to_string(ids.size()),
         source);
  }
  type.constraints = std::move(ids);
  type.constraint_names = std::move(names);
  return j;
}

// Needs the type node at the back of nodes and at least one token before the opening token i,
// because the saved span begins at i - 1. Returns the index of the literal's last token.
size_t cQuenExpressionParser::parse_typed_literal(tQuenTokenSpan tokens, size_t i,
                                                  cQuenContextStated::tInitializer initializer,
                                                  tNodes& nodes, const cQuenLazySource& source) {
  auto& type = *nodes.back()->type;
  if (i + 1 >= tokens.size()) fail("Expected tokens after arbitrary initializer of type " + type.type_name, source);
  int index = static_cast<int>(i + 1);
  // The saved tokens start one before the opening token.
  auto elements = quen_make_solver<cQuenLiteralElements>();  // kept with the solver, in its memory
  {
    cQuenLiteralElementsScope learning(_context, elements.get(), tokens, static_cast<int>(i) - 1);
    // The initializer runs here, while parsing, to find where the literal ends: it reports that
    // through index, and its result is dropped. The enclosing block ends the learning scope before
    // elements, whose raw pointer the scope was given, is moved into the solver.
    initializer(_context, index, tokens, type.is_mutable, type.is_ref, type.constraints, true);
  }
  // The literal's last token; an initializer that reports nonsense cannot move the scan back.
  const size_t last = std::clamp<size_t>(static_cast<size_t>(std::max(index, 0)), i, tokens.size() - 1);
  tQuenTokenSpan saved;
  // The length takes in both ends: with i = 5 and last = 9 it is 6 tokens, 4 to 9. In that span
  // the opening token is at 1 and the first token after it at 2, the position handed to the solver
  // below.
  tQuenSharedTokens held = share_span(tokens.subspan(i - 1, last + 2 - i), saved);
  // No error of this solver quotes its source: the literal's own tokens go with it,
  // and the whole expression is not copied into a list for it. The node's type goes
  // to the solver as it is: the solver's node replaces the node.
  auto solver = quen_make_solver<cQuenExpressionSolverArbitraryInitializer>(
      cDovValue(), initializer, std::shared_ptr<const cQuenLineEvaluateNodeVariableType>(std::move(nodes.back()->type)),
      std::move(held), saved, 2);
  solver->set_elements(std::move(elements));
  // The node's type was moved out above, so the node must not stay in the list; the solver takes
  // its slot.
  nodes.back() = solver_node({std::move(solver), 1});
  return last;
}

// Builds the argument list of a call. Empty parentheses give an empty array, content that is
// already an array becomes the list itself rather than an array inside one, and a single value is
// wrapped. The content is exported here, so the parenthetical must not be exported again.
tQuenArraySolverPtr cQuenExpressionParser::make_arguments(const cQuenLineEvaluateNode& parenthetical,
                                                          const cQuenLazySource& source) {
  if (!parenthetical.first) return quen_make_solver<cQuenExpressionSolverArray>(source, std::vector<tQuenSolverPtr>());
  tQuenSolverPtr content = export_solver(*parenthetical.first, source);
  if (content->get_kind() == QSK_ARRAY) return std::static_pointer_cast<const cQuenExpressionSolverArray>(content);
  return quen_make_solver<cQuenExpressionSolverArray>(source, std::vector<tQuenSolverPtr>{std::move(content)});
}

// Folds calls and property reads in one pass from left to right. After a fold b stays on the new
// node, so chains grow leftwards: `a.b(c)` first becomes the property a.b, which then takes `(c)`
// as its arguments.
void cQuenExpressionParser::fold_calls_and_properties(tNodes& nodes, const cQuenLazySource& source) {
  size_t b = 0;
  while (b + 1 < nodes.size()) {
    auto& next = *nodes[b + 1];
    const int kind = nodes[b]->kind;
    // A finished function node is not among these kinds, so a second group straight after a call
    // is left unfolded by this pass.
    if (next.kind == QLN_PARENTHETICAL &&
        (kind == QLN_VARIABLE_TYPE || kind == QLN_PROPERTY || kind == QLN_IDENTIFIER || kind == QLN_CONSTRUCTOR)) {
      const uint32_t depth = 1 + std::max(nodes[b]->depth, next.depth);
      auto call = make_node(kind == QLN_VARIABLE_TYPE ? QLN_CONSTRUCTOR : QLN_FUNCTION, depth);
      call->arguments = make_arguments(next, source);
      // export_solver relies on this split: a constructor is read through its type, a function
      // through the callee in first.
      if (kind == QLN_VARIABLE_TYPE) call->type = nodes[b]->type;
      else call->first = nodes[b];
      nodes[b] = std::move(call);
      nodes.erase(nodes.begin() + static_cast<std::ptrdiff_t>(b + 1));
      continue;
    }
    if (next.kind == QLN_BINARY_CODE && next.op == DBO_READ_PROPERTY) {
      if (b + 2 >= nodes.size()) {
        fail(std::string("Binary Opcode ") + get_binary_operator_text(DBO_READ_PROPERTY) +
                 " declared at the end of an eval with no rValue supplied",
             source);
      }
      auto property = make_node(QLN_PROPERTY, 1 + std::max(nodes[b]->depth, nodes[b + 2]->depth));
      property->first = nodes[b];
      property->second = nodes[b + 2];
      nodes[b] = std::move(property);
      // Removes the operator and the right operand, b + 1 and b + 2; the end of the range is
      // exclusive.
      nodes.erase(nodes.begin() + static_cast<std::ptrdiff_t>(b + 1), nodes.begin() + static_cast<std::ptrdiff_t>(b + 3));
      continue;
    }
    ++b;
  }
}

// Folds one operator per call, taking the single node after it as operand. Calls and properties
// therefore have to be folded earlier: in `-a.b` a unary pass run first would take `a` alone.
void cQuenExpressionParser::fold_unary(tNodes& nodes, int op, const cQuenLazySource& source) {
  for (size_t b = 0; b < nodes.size(); ++b) {
    // The kind is tested too, because unary and binary codes both keep their number in op.
    if (nodes[b]->kind != QLN_UNARY_CODE || nodes[b]->op != op) continue;
    if (b + 1 >= nodes.size()) {
      fail(std::string("Unary Opcode ") + get_unary_operator_text(static_cast<DOV_UNARY_OPERATION>(op)) +
               " declared on the end of an eval with no parameter supplied",
           source);
    }
    auto unary = make_node(QLN_UNARY_OPERATOR, 1 + nodes[b + 1]->depth);
    unary->op = op;
    unary->first = nodes[b + 1];
    nodes[b] = std::move(unary);
    nodes.erase(nodes.begin() + static_cast<std::ptrdiff_t>(b + 1));
  }
}

// Folds one operator per call, so the order of the calls sets the precedence. Equal operators
// group to the left: `8 - 3 - 2` becomes `(8 - 3) - 2`.
void cQuenExpressionParser::fold_binary(tNodes& nodes, int op, const cQuenLazySource& source) {
  const char* const spelling = get_binary_operator_text(static_cast<DOV_BINARY_OPERATION>(op));
  size_t b = 0;
  while (b < nodes.size()) {
    if (nodes[b]->kind != QLN_BINARY_CODE || nodes[b]->op != op) {
      ++b;
      continue;
    }
    if (b == 0) fail(std::string("Binary Opcode ") + spelling + " declared at the beginning of an eval with no lValue supplied", source);
    if (b + 1 >= nodes.size()) fail(std::string("Binary Opcode ") + spelling + " declared at the end of an eval with no rValue supplied", source);
    // Depth counts the levels of the tree: with leaves of depth 1, `8 - 3` has depth 2 and
    // subtracting 2 from it gives 3.
    auto binary = make_node(QLN_BINARY_OPERATOR, 1 + std::max(nodes[b - 1]->depth, nodes[b + 1]->depth));
    binary->op = op;
    binary->first = nodes[b - 1];
    binary->second = nodes[b + 1];
    nodes[b - 1] = std::move(binary);
    // The result sits in the left operand's slot, so once the operator and right operand are gone
    // b already points at what followed them and must not advance.
    nodes.erase(nodes.begin() + static_cast<std::ptrdiff_t>(b), nodes.begin() + static_cast<std::ptrdiff_t>(b + 2));
  }
}

// Turns a node tree into solvers by recursion. It uses the tree up: a solver node gives its solver
// away, so each node is to be exported once.
tQuenSolverPtr cQuenExpressionParser::export_solver(cQuenLineEvaluateNode& node, const cQuenLazySource& source) {
  switch (node.kind) {
    case QLN_SOLVER:
      return std::move(node.solver);
    case QLN_PARENTHETICAL:
      // Parentheses leave no solver of their own, as the tree already holds the grouping. Empty
      // ones fail here, while those of a call are handled by make_arguments and do not come this
      // way.
      if (!node.first) fail("Empty parenthetical encountered at parse level " + std::to_string(node.kind), source);
      return export_solver(*node.first, source);
    case QLN_VARIABLE_TYPE:
      if (node.type->name.empty()) {
        fail("Variable type definition caught at export_solver level which doesn't have a variable name for type " +
                 node.type->type_name,
             source);
      }
      // The null arguments mark a declaration without parentheses; a constructor passes a list,
      // even if it is empty.
      return quen_make_solver<cQuenExpressionSolverCreateVariable>(source, *node.type, nullptr);
    case QLN_IDENTIFIER:
      return quen_make_solver<cQuenExpressionSolverIdentifier>(source, std::string(node.name));
    case QLN_CONSTRUCTOR:
      return quen_make_solver<cQuenExpressionSolverCreateVariable>(source, *node.type, node.arguments);
    case QLN_FUNCTION:
      // The arguments became solvers when the call was folded; only the callee is still a node.
      return quen_make_solver<cQuenExpressionSolverFunction>(source, export_solver(*node.first, source), node.arguments);
    case QLN_UNARY_OPERATOR:
      return quen_make_solver<cQuenExpressionSolverUnaryOperation>(source, static_cast<DOV_UNARY_OPERATION>(node.op),
                                                                   export_solver(*node.first, source));
    case QLN_BINARY_OPERATOR: {
      // Separate locals fix the order: C++ leaves the evaluation order of call arguments open, and
      // here the left side is exported, and any error in it raised, before the right.
      tQuenSolverPtr left = export_solver(*node.first, source);
      tQuenSolverPtr right = export_solver(*node.second, source);
      return quen_make_solver<cQuenExpressionSolverBinaryOperation>(source, static_cast<DOV_BINARY_OPERATION>(node.op),
                                                                    std::move(left), std::move(right));
    }
    case QLN_PROPERTY: {
      tQuenSolverPtr object = export_solver(*node.first, source);
      tQuenSolverPtr property = export_solver(*node.second, source);
      return quen_make_solver<cQuenExpressionSolverPropertyOperation>(source, std::move(object), std::move(property));
    }
    // Operator codes that no folding pass consumed end up here.
    default:
      fail("Could not export solver from cQuenLineEvaluateNode of type " + std::to_string(node.kind), source);
  }
}

}  // namespace Ivra
