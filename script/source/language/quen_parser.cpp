// The expression parser: a left-to-right scan into parse nodes, then the folding
// passes (calls and properties, unary, one level per binary operator) and the
// export of the single remaining node to a solver tree.
#include "language/quen_parser.h"

#include <algorithm>
#include <sstream>

#include "dov_reader.h"
#include "dov_value.h"
#include "context/quen_context.h"
#include "values/quen_exception.h"
#include "context/quen_execution.h"
#include "language/quen_parser_nodes.h"
#include "language/quen_solvers.h"
#include "values/quen_var_nil.h"
#include "values/quen_var_scalar.h"

namespace Ivra {

// Each call to parse_tokens handles one bracket level, and parse_group calls it again for what
// lies inside parentheses or square brackets. Brace contents are instead kept as raw tokens.
// Helpers that take the index by reference, or return one, leave it on the last token they
// consumed, so that the scan's own increment moves past it. Depth travels upward with each parsed
// result, and errors leave by exception.
cQuenExpressionParser::cQuenExpressionParser(cQuenContextStated& context) : _context(context) {}

void cQuenExpressionParser::fail(const std::string& message, const cQuenLazySource& source) const {
  throw exQuenEvalParse(_context, message, source);
}

// The nil id stands both for an unknown name and for the nil type itself, so that id needs a
// second check against the nil entry's own name. The output id is written even when the answer is
// false.
bool cQuenExpressionParser::is_type_name(const std::string& text, uint32_t& type_id) const {
  type_id = _context.find_type_id(text);
  if (type_id != quen_type_nil) return true;
  const auto* nil = _context.find_type_entry(quen_type_nil);
  return nil && nil->name == text;
}

// A depth equal to the limit still passes; only a greater one is refused.
void cQuenExpressionParser::check_depth(uint32_t depth) const {
  if (depth > quen_execution_settings().max_nesting) quen_throw_too_deep(_context);
}

tNodePtr cQuenExpressionParser::make_node(int kind, uint32_t depth) const {
  check_depth(depth);
  auto node = std::make_shared<cQuenLineEvaluateNode>();
  node->kind = kind;
  node->depth = depth;
  return node;
}

// Wraps a finished subtree as a single operand for the folding passes, keeping its depth so that
// enclosing nodes can build on it.
tNodePtr cQuenExpressionParser::solver_node(tParsed parsed) const {
  auto node = make_node(QLN_SOLVER, parsed.depth);
  node->solver = std::move(parsed.solver);
  return node;
}

cQuenExpressionParser::tParsed cQuenExpressionParser::parse_tokens(tQuenTokenSpan tokens) {
  cQuenNestingDepthGuard nesting(_context);
  const cQuenLazySource source(tokens);
  std::vector<tNodePtr> nodes;
  const size_t count = tokens.size();
  for (size_t i = 0; i < count; ++i) {
    if (tokens[i].is_quoted()) {
      // A string literal is its text, whatever the text spells.
      tQuenVarPtr value = cQuenVarString::init_from_value(_context, tokens[i].as_string());
      nodes.push_back(solver_node({std::make_shared<cQuenExpressionSolverValue>(source, std::move(value)), 1}));
      continue;
    }
    const std::string text = quen_text_of(tokens[i]);
    // The node before the current token settles what an ambiguous token means, such as a sign or
    // an opening angle bracket.
    cQuenLineEvaluateNode* last = nodes.empty() ? nullptr : nodes.back().get();
    if (text == "`") {
      i = parse_inline_data(tokens, i, source, nodes);
      continue;
    }
    // Must come before the general tests: after a type, "<" opens constraints instead of reaching
    // the operator lookup, and a token that is one of the type's initializers starts a typed
    // literal.
    if (last && last->kind == QLN_VARIABLE_TYPE) {
      if (text == "<") {
        i = parse_constraints(tokens, i, *last->type, source);
        continue;
      }
      const auto& initializers = _context.get_type_entry(last->type->type_id)->initializers;
      const auto found = initializers.find(text);
      if (found != initializers.end()) {
        i = parse_typed_literal(tokens, i, found->second, nodes, source);
        continue;
      }
    }
    if (text == "(") {
      auto node = make_node(QLN_PARENTHETICAL, 1);
      node->first = parse_group(tokens, i, "(", ")", source);
      // Empty parentheses are allowed: first stays null and the depth stays 1. Empty square
      // brackets fail below.
      if (node->first) node->depth = node->first->depth;
      nodes.push_back(std::move(node));
      continue;
    }
    if (text == "{") {
      nodes.push_back(parse_brace_scope(tokens, i, source));
      continue;
    }
    if (text == "[") {
      auto content = parse_group(tokens, i, "[", "]", source);
      if (!content) fail("empty [] found in token list", source);
      // Indexing becomes an ordinary operator between two operands, so a[b] yields three nodes: a,
      // read property, b.
      auto code = make_node(QLN_BINARY_CODE, 1);
      code->op = DBO_READ_PROPERTY;
      nodes.push_back(std::move(code));
      nodes.push_back(std::move(content));
      continue;
    }
    if (text == ")") fail(") found without matching open paren in token list", source);
    if (text == "]") fail("] found without matching open bracket in token list", source);
    // The whole span is handed over here and the nodes gathered so far are dropped. As the scan
    // runs left to right, the first "?", ":" or "," at this level decides the form: in "a ? b : c"
    // the colon is never reached here.
    if (text == "?") return parse_conditional(tokens, i, source);
    if (text == ":") {
      // A dictionary key must be exactly one token, which puts the colon at index 1. In "a + b :
      // c" it is at index 3 and fails.
      if (i == 1) return parse_inline_dictionary(tokens, source);
      fail(": found and assumed to be Dictionary definition, but multiple preceding tokens cannot be parsed as a key",
           source);
    }
    if (text == ",") return parse_array(tokens, i, source);
    const int unary = quen_unary_operator_index(text);
    // A sign is unary only at the start or right after a binary operator. In "a * - b" the minus
    // follows an operator; in "a - b" it follows an operand and goes on to the binary lookup.
    if (unary >= 0 && (!last || last->kind == QLN_BINARY_CODE)) {
      auto code = make_node(QLN_UNARY_CODE, 1);
      code->op = unary;
      nodes.push_back(std::move(code));
      continue;
    }
    const int binary = quen_binary_operator_index(text);
    if (binary >= 0) {
      auto code = make_node(QLN_BINARY_CODE, 1);
      code->op = binary;
      nodes.push_back(std::move(code));
      continue;
    }
    uint32_t type_id = 0;
    if (text != "ref" && text != "mutable" && !is_type_name(text, type_id)) {
      parse_operand(tokens[i], text, nodes, source);
      continue;
    }
    nodes.push_back(parse_variable_definition(tokens, i, source));
  }
  // The order of the passes is the precedence. Negation folds before power, so minus 2 to the
  // power 2 groups as the square of minus 2. Binary levels follow the enum's order, so renumbering
  // those values would regroup expressions.
  fold_calls_and_properties(nodes, source);
  fold_unary(nodes, DUO_NOT, source);
  fold_unary(nodes, DUO_NEGATIVE, source);
  for (int op = DBO_POWER; op < DBO_COUNT; ++op) fold_binary(nodes, op, source);
  // Two operands with no operator between them leave two nodes, and an empty span leaves none;
  // both end here.
  if (nodes.size() != 1) fail("Syntax Error", source);
  return tParsed{export_solver(*nodes[0], source), nodes[0]->depth};
}

// Literals, keywords and names (scan rule 13).
void cQuenExpressionParser::parse_operand(const cDovValue& token, const std::string& text, std::vector<tNodePtr>& nodes,
                                          const cQuenLazySource& source) {
  tQuenVarPtr value;
  if (text == "true" || text == "false") {
    value = cQuenVarBoolean::init_from_value(_context, text == "true");
  } else if (text == "nil") {
    value = get_shared_nil();
  } else if (quen_is_statement_keyword(text)) {
    fail("Unexpected keyword token \"" + text + "\" in DovEval", source);
  } else if (token.get_type() == cDovValue::BOOLEAN) {
    value = cQuenVarBoolean::init_from_value(_context, token.to_bool());
  } else if (token.get_type() == cDovValue::INTEGER) {
    value = cQuenVarInteger::init_from_value(_context, token.to_integer());
  } else if (token.get_type() == cDovValue::FLOAT) {
    value = cQuenVarReal::init_from_value(_context, token.to_double());
  }
  // A null value means that no literal matched, so the token is a name.
  if (value) {
    nodes.push_back(solver_node({std::make_shared<cQuenExpressionSolverValue>(source, std::move(value)), 1}));
    return;
  }
  cQuenLineEvaluateNode* last = nodes.empty() ? nullptr : nodes.back().get();
  if (last && last->kind == QLN_VARIABLE_TYPE) {
    // A name after a type is stored on the type's node instead of adding one, so a second name
    // finds the slot taken and fails.
    if (!last->type->name.empty()) fail("Multiple variable name identifiers following variableType node in DovEval", source);
    last->type->name = text;
    return;
  }
  auto node = make_node(QLN_IDENTIFIER, 1);
  node->name = text;
  nodes.push_back(std::move(node));
}

// A backquoted run of inline data (scan rule 1); returns the index of the closing
// backquote, or the end.
size_t cQuenExpressionParser::parse_inline_data(tQuenTokenSpan tokens, size_t i, const cQuenLazySource& source,
                                                std::vector<tNodePtr>& nodes) {
  std::string joined;
  size_t j = i + 1;
  for (; j < tokens.size(); ++j) {
    if (quen_text_is(tokens[j], "`")) break;
    const std::string text = quen_source_text(tokens[j]);
    // Tokens are rejoined with single spaces, so the original spacing does not reach the document
    // reader.
    if (j > i + 1) joined += ' ';
    joined += text;
  }
  const cDovValue document = dov_parse_string(joined, "anonymous-string");
  tQuenVarPtr value =
      cQuenVar::create_from_dov(_context, document, static_cast<int32_t>(_context.get_scope_depth()));
  nodes.push_back(solver_node({std::make_shared<cQuenExpressionSolverValue>(source, std::move(value)), 1}));
  return j;
}

// Collects a bracketed run from the opener at i; i is left on the closer.
tNodePtr cQuenExpressionParser::parse_group(tQuenTokenSpan tokens, size_t& i, const char* opener, const char* closer,
                                            const cQuenLazySource& source) {
  (void)opener;
  int parens = 0;
  int braces = 0;
  int brackets = 0;
  bool quoted = false;
  size_t j = i + 1;
  for (; j < tokens.size(); ++j) {
    const cDovValue& token = tokens[j];
    // The closer is tested before the counters change, and only with all three at zero. For "( a [
    // 1 ] )" the run ends at index 5 and the inner span is the four tokens from index 1. A crossed
    // pair such as "( [ ) ]" drives a counter below zero and fails.
    if (!quoted && parens == 0 && braces == 0 && brackets == 0 && quen_text_is(token, closer)) break;
    if (quen_text_is(token, "`")) {
      quoted = !quoted;
      continue;
    }
    // Brackets between backquotes are data and must not be counted.
    if (quoted) continue;
    if (quen_text_is(token, "(")) ++parens;
    else if (quen_text_is(token, "{")) ++braces;
    else if (quen_text_is(token, "[")) ++brackets;
    else if (quen_text_is(token, ")") && --parens < 0) fail("Paren depth dropped below 0 when parsing", source);
    else if (quen_text_is(token, "}") && --braces < 0) fail("Brace depth dropped below 0 when parsing", source);
    else if (quen_text_is(token, "]") && --brackets < 0) fail("Bracket depth dropped below 0 when parsing", source);
  }
  if (j >= tokens.size()) fail(std::string("no matching") + closer + " found in token list", source);
  const size_t begin = i + 1;
  i = j;
  // An empty run returns null, since parsing an empty span would fail; the caller decides whether
  // to accept it.
  if (j == begin) return nullptr;
  return solver_node(parse_tokens(tokens.subspan(begin, j - begin)));
}

tNodePtr cQuenExpressionParser::parse_brace_scope(tQuenTokenSpan tokens, size_t& i, const cQuenLazySource& source) {
  // Starts at 1 for the opener already passed. Over "{ a { b } }" the count goes 1, 2, 1, 0, and
  // the tokens at indexes 1 to 4 are kept. Other bracket kinds are not checked here.
  int braces = 1;
  bool quoted = false;
  size_t j = i + 1;
  for (; j < tokens.size(); ++j) {
    const cDovValue& token = tokens[j];
    if (quen_text_is(token, "`")) {
      quoted = !quoted;
      continue;
    }
    if (quoted) continue;
    if (quen_text_is(token, "{")) ++braces;
    else if (quen_text_is(token, "}") && --braces == 0) break;
  }
  if (j >= tokens.size()) fail("no matching } found in token list", source);
  auto node = make_node(QLN_BRACE_SCOPE, 1);
  node->brace_tokens.assign(tokens.begin() + static_cast<std::ptrdiff_t>(i + 1),
                            tokens.begin() + static_cast<std::ptrdiff_t>(j));
  i = j;
  return node;
}

tQuenSolverPtr quen_parse_uncached(cQuenContextStated& context, tQuenTokenSpan tokens) {
  cQuenExpressionParser parser(context);
  // Only the solver is kept; the depth matters just to an enclosing parse.
  return parser.parse_tokens(tokens).solver;
}

}  // namespace Ivra
