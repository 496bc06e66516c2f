// The expression parser: a left-to-right scan into parse nodes, then the folding
// passes (calls and properties, unary, one level per binary operator) and the
// export of the single remaining node to a solver tree.
#include "language/reading/quen_parser.h"

#include <algorithm>
#include <array>
#include <bit>
#include <memory>
#include <new>
#include <sstream>
#include <utility>

#include "dov_reader.h"
#include "dov_value.h"
#include "context/quen_context.h"
#include "values/quen_exception.h"
#include "context/quen_execution.h"
#include "language/reading/quen_parser_nodes.h"
#include "language/solvers/quen_operators.h"
#include "language/solvers/quen_solver_memory.h"
#include "language/solvers/quen_solvers.h"
#include "values/quen_var_nil.h"
#include "values/quen_var_scalar.h"

namespace Ivra {

cQuenExpressionParser::cQuenExpressionParser(cQuenContextStated& context, tQuenTokenSpan run)
    : _context(context), _pool(_buffer.data(), _buffer.size()), _run(run) {}

cQuenExpressionParser::~cQuenExpressionParser() {
  // The pool frees the nodes' memory; what their fields hold goes here.
  while (_last_made) std::destroy_at(std::exchange(_last_made, _last_made->made_before));
}

cQuenLazySource::operator const cQuenSolverSource&() const {
  if (!_record) _record = _parser.share(_tokens);
  return *_record;
}

namespace {

thread_local const tQuenSharedTokens* parse_owner = nullptr;

}  // namespace

cQuenParseOwner::cQuenParseOwner(const tQuenSharedTokens& tokens) : _outer(std::exchange(parse_owner, &tokens)) {}

cQuenParseOwner::~cQuenParseOwner() { parse_owner = _outer; }

const tQuenSharedTokens* cQuenParseOwner::current() { return parse_owner; }

cQuenSolverSource cQuenExpressionParser::share(tQuenTokenSpan tokens) const {
  tQuenTokenSpan held;
  tQuenSharedTokens shared = share_span(tokens, held);
  const auto begin = static_cast<uint32_t>(held.data() - shared->data());
  return cQuenSolverSource(std::move(shared), begin, static_cast<uint32_t>(held.size()));
}

tQuenSharedTokens cQuenExpressionParser::share_span(tQuenTokenSpan tokens, tQuenTokenSpan& held) const {
  if (!quen_tokens_within(_run, tokens)) {
    auto own = std::make_shared<const tQuenTokens>(tokens.begin(), tokens.end());
    held = tQuenTokenSpan(*own);
    return own;
  }
  if (!_copy) {
    const tQuenSharedTokens* owner = cQuenParseOwner::current();
    if (owner && *owner && quen_tokens_within(**owner, _run)) {
      _copy = *owner;
      _copy_base = (*owner)->data();
    } else {
      _copy = std::make_shared<const tQuenTokens>(_run.begin(), _run.end());
      _copy_base = _run.data();
    }
  }
  held = tQuenTokenSpan(_copy->data() + (tokens.data() - _copy_base), tokens.size());
  return _copy;
}

void cQuenExpressionParser::fail(const std::string& message, const cQuenLazySource& source) const {
  throw exQuenEvalParse(_context, message, source);
}

bool cQuenExpressionParser::is_type_name(std::string_view text, uint32_t& type_id) const {
  // Most words are no type's name: one lookup tells, and only a name of Nil's id looks further.
  const std::optional<uint32_t> found = _context.find_named_type(text);
  type_id = found.value_or(quen_type_nil);
  if (!found) return false;
  if (type_id != quen_type_nil) return true;
  const auto* nil = _context.find_type_entry(quen_type_nil);
  return nil && nil->name == text;
}

void cQuenExpressionParser::check_depth(uint32_t depth) const {
  if (depth > quen_execution_settings().max_nesting) quen_throw_too_deep(_context);
}

namespace {

// A number's literal is one immutable value that every run of it gives: with the
// caches on, all literals of a number share one solver and value.
[[gnu::always_inline]] inline tQuenSolverPtr quen_number_solver(cQuenContextStated& context, const cDovValue& token) {
  const bool integer = token.get_type() == cDovValue::INTEGER;
  auto make = [&]() -> tQuenVarPtr {
    if (integer) return cQuenVarInteger::init_from_value(context, token.to_integer());
    return cQuenVarReal::init_from_value(context, token.to_double());
  };
  if (!quen_caches_enabled()) return quen_make_solver<cQuenExpressionSolverValue>(cQuenSolverSource(), make());
  const uint64_t word = integer ? static_cast<uint64_t>(token.to_integer()) : std::bit_cast<uint64_t>(token.to_double());
  auto& shared = context.get_solver_cache().literal(integer ? quen_type_integer : quen_type_real, word);
  if (!shared) shared = quen_make_solver<cQuenExpressionSolverValue>(cQuenSolverSource(), make());
  return shared;
}

// The characters some operator's spelling starts with: a word starts with none of
// them, and is looked up in neither operator table.
const std::array<bool, 256>& operator_firsts() {
  static const auto firsts = [] {
    std::array<bool, 256> t{};
    const auto mark = [&](const char* text) { t[static_cast<unsigned char>(text[0])] = text[0] != 0; };
    for (int op = 0; op < DBO_COUNT; ++op) mark(get_binary_operator_text(static_cast<DOV_BINARY_OPERATION>(op)));
    for (int op = 0; op < DUO_COUNT; ++op) mark(get_unary_operator_text(static_cast<DOV_UNARY_OPERATION>(op)));
    return t;
  }();
  return firsts;
}

// The kinds whose nodes are given a solver, a type or arguments to hold; the fields
// of every other node stay empty, and the pool's release is all they need.
constexpr bool holds_shares(int kind) {
  return kind == QLN_SOLVER || kind == QLN_VARIABLE_TYPE || kind == QLN_CONSTRUCTOR || kind == QLN_FUNCTION;
}

}  // namespace

// Nodes are taken from the pool a few at a time: each one then costs a pointer step.
void cQuenExpressionParser::take_nodes() const {
  constexpr size_t batch = 8;
  void* place = _pool.allocate(batch * sizeof(cQuenLineEvaluateNode), alignof(cQuenLineEvaluateNode));
  _room = static_cast<cQuenLineEvaluateNode*>(place);
  _room_end = _room + batch;
}

tNodePtr cQuenExpressionParser::make_node(int kind, uint32_t depth) const {
  check_depth(depth);
  if (_room == _room_end) take_nodes();
  auto* node = new (_room++) cQuenLineEvaluateNode;  // every field has its initializer
  if (holds_shares(kind)) node->made_before = std::exchange(_last_made, node);
  node->kind = kind;
  node->depth = depth;
  return node;
}

// A literal never fails, so it quotes no source.
tNodePtr cQuenExpressionParser::literal_node(tQuenVarPtr value) const {
  return solver_node({quen_make_solver<cQuenExpressionSolverValue>(cQuenSolverSource(), std::move(value)), 1});
}

tNodePtr cQuenExpressionParser::solver_node(tParsed parsed) const {
  auto node = make_node(QLN_SOLVER, parsed.depth);
  node->solver = std::move(parsed.solver);
  return node;
}

cQuenExpressionParser::tParsed cQuenExpressionParser::parse_tokens(tQuenTokenSpan tokens) {
  cQuenNestingDepthGuard nesting(_context);
  // While the run is read, `_deepest` is the deepest level its own groups reached.
  const uint32_t outer = std::exchange(_deepest, cQuenNestingDepthGuard::depth());
  tParsed parsed = scan_tokens(tokens);
  _deepest = std::max(outer, _deepest);
  return parsed;
}

cQuenExpressionParser::tParsed cQuenExpressionParser::scan_tokens(tQuenTokenSpan tokens) {
  const cQuenLazySource source(tokens, *this);
  tNodes nodes(&_pool);
  const size_t count = tokens.size();
  // Room for the nodes of most runs at once; not for all of a long run, whose groups
  // would each take room for their own length.
  constexpr size_t first_room = 16;
  nodes.reserve(std::min(count, first_room));
  for (size_t i = 0; i < count; ++i) {
    if (tokens[i].is_quoted()) {
      // A string literal is its text, whatever the text spells.
      tQuenVarPtr value = cQuenVarString::init_from_value(_context, tokens[i].as_string());
      nodes.push_back(literal_node(std::move(value)));
      continue;
    }
    cQuenLineEvaluateNode* last = nodes.empty() ? nullptr : nodes.back();
    const auto type = tokens[i].get_type();
    if ((type == cDovValue::INTEGER || type == cDovValue::FLOAT) && !(last && last->kind == QLN_VARIABLE_TYPE)) {
      // A number's text is no punctuation, operator, keyword or name.
      parse_number(tokens[i], nodes);
      continue;
    }
    std::string spelled;  // the text of a token that is no word or punctuation
    const std::string& text =
        tokens[i].is_type(cDovValue::STRING) ? tokens[i].as_string() : (spelled = quen_text_of(tokens[i]));
    const char c = text.size() == 1 ? text[0] : 0;
    if (c == '`') {
      i = parse_inline_data(tokens, i, nodes);
      continue;
    }
    if (last && last->kind == QLN_VARIABLE_TYPE) {
      if (c == '<') {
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
    if (c == '(') {
      auto node = make_node(QLN_PARENTHETICAL, 1);
      node->first = parse_group(tokens, i, cQuenGroupMatcher::paren, source);
      if (node->first) node->depth = node->first->depth;
      nodes.push_back(std::move(node));
      continue;
    }
    if (c == '{') {
      nodes.push_back(parse_brace_scope(tokens, i, source));
      continue;
    }
    if (c == '[') {
      auto content = parse_group(tokens, i, cQuenGroupMatcher::bracket, source);
      if (!content) fail("empty [] found in token list", source);
      auto code = make_node(QLN_BINARY_CODE, 1);
      code->op = DBO_READ_PROPERTY;
      nodes.push_back(std::move(code));
      nodes.push_back(std::move(content));
      continue;
    }
    if (c == ')') fail(") found without matching open paren in token list", source);
    if (c == ']') fail("] found without matching open bracket in token list", source);
    if (c == '?') return parse_conditional(tokens, i, nodes, source);
    if (c == ':') {
      if (i == 1) return parse_inline_dictionary(tokens, source);
      fail(": found and assumed to be Dictionary definition, but multiple preceding tokens cannot be parsed as a key",
           source);
    }
    if (c == ',') return parse_array(tokens, i, nodes, source);
    const bool operator_like = !text.empty() && operator_firsts()[static_cast<unsigned char>(text[0])];
    const int unary = operator_like ? quen_unary_operator_index(text) : -1;
    if (unary >= 0 && (!last || last->kind == QLN_BINARY_CODE)) {
      auto code = make_node(QLN_UNARY_CODE, 1);
      code->op = unary;
      nodes.push_back(std::move(code));
      continue;
    }
    const int binary = operator_like ? quen_binary_operator_index(text) : -1;
    if (binary >= 0) {
      auto code = make_node(QLN_BINARY_CODE, 1);
      code->op = binary;
      nodes.push_back(std::move(code));
      continue;
    }
    uint32_t type_id = no_type;
    if (text != "ref" && text != "mutable" && !is_type_name(text, type_id)) {
      parse_operand(tokens[i], text, nodes, source);
      continue;
    }
    nodes.push_back(parse_variable_definition(tokens, i, source, type_id));
  }
  return fold(nodes, source);
}

// The tokens before a separator, read once: reading them again as a run of their
// own gave the same nodes one level deeper, and ran their literals again.
cQuenExpressionParser::tParsed cQuenExpressionParser::parse_prefix(tQuenTokenSpan tokens, size_t q,
                                                                   tNodes& nodes) {
  if (_deepest >= quen_execution_settings().max_nesting) quen_throw_too_deep(_context);
  ++_deepest;
  const cQuenLazySource source(tokens.subspan(0, q), *this);
  return fold(nodes, source);
}

cQuenExpressionParser::tParsed cQuenExpressionParser::fold(tNodes& nodes, const cQuenLazySource& source) {
  fold_calls_and_properties(nodes, source);
  // Only the operators the run holds are folded, in the order of their codes: a fold
  // takes codes away and adds none (a code a unary fold took leaves its pass nothing).
  static_assert(DBO_COUNT <= 32 && DUO_COUNT <= 32);
  uint32_t unary = 0;
  uint32_t held = 0;
  for (const auto& node : nodes) {
    if (node->kind == QLN_UNARY_CODE) unary |= 1u << node->op;
    if (node->kind == QLN_BINARY_CODE) held |= 1u << node->op;
  }
  if (unary & (1u << DUO_NOT)) fold_unary(nodes, DUO_NOT, source);
  if (unary & (1u << DUO_NEGATIVE)) fold_unary(nodes, DUO_NEGATIVE, source);
  for (held &= ~((1u << DBO_POWER) - 1); held != 0; held &= held - 1) {
    fold_binary(nodes, std::countr_zero(held), source);
  }
  if (nodes.size() != 1) fail("Syntax Error", source);
  return tParsed{export_solver(*nodes[0], source), nodes[0]->depth};
}

// Literals, keywords and names (scan rule 13).
void cQuenExpressionParser::parse_operand(const cDovValue& token, const std::string& text, tNodes& nodes,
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
  } else if (token.get_type() == cDovValue::INTEGER || token.get_type() == cDovValue::FLOAT) {
    parse_number(token, nodes);
    return;
  }
  if (value) {
    nodes.push_back(literal_node(std::move(value)));
    return;
  }
  cQuenLineEvaluateNode* last = nodes.empty() ? nullptr : nodes.back();
  if (last && last->kind == QLN_VARIABLE_TYPE) {
    if (!last->type->name.empty()) fail("Multiple variable name identifiers following variableType node in DovEval", source);
    last->type->name = text;
    return;
  }
  auto node = make_node(QLN_IDENTIFIER, 1);
  // A word's text lives in the tokens, which outlive the parse; any other text is kept in the pool.
  if (token.is_type(cDovValue::STRING) && &token.as_string() == &text) {
    node->name = text;
  } else {
    char* kept = static_cast<char*>(_pool.allocate(text.size() + 1, 1));
    node->name = std::string_view(kept, text.copy(kept, text.size()));
  }
  nodes.push_back(std::move(node));
}

void cQuenExpressionParser::parse_number(const cDovValue& token, tNodes& nodes) {
  nodes.push_back(solver_node({quen_number_solver(_context, token), 1}));
}

// A backquoted run of inline data (scan rule 1); returns the index of the closing
// backquote, or the end.
size_t cQuenExpressionParser::parse_inline_data(tQuenTokenSpan tokens, size_t i, tNodes& nodes) {
  std::string joined;
  size_t j = i + 1;
  for (; j < tokens.size(); ++j) {
    if (quen_text_is(tokens[j], "`")) break;
    const std::string text = quen_source_text(tokens[j]);
    if (j > i + 1) joined += ' ';
    joined += text;
  }
  const cDovValue document = dov_parse_string(joined, "anonymous-string");
  tQuenVarPtr value =
      cQuenVar::create_from_dov(_context, document, static_cast<int32_t>(_context.get_scope_depth()));
  nodes.push_back(literal_node(std::move(value)));
  return j;
}

const cQuenGroupMatcher& cQuenExpressionParser::groups(tQuenTokenSpan tokens) {
  if (!_groups) _groups.emplace(_run, &_pool);
  // Every run a parse reaches lies within its own; any other gets a matcher of its own.
  if (!_groups->covers(tokens)) _groups.emplace(tokens, &_pool);
  return *_groups;
}

// Collects a bracketed run from the opener at i; i is left on the closer. The scan
// for the closer ends at the first closer of any kind that meets its level.
tNodePtr cQuenExpressionParser::parse_group(tQuenTokenSpan tokens, size_t& i, cQuenGroupMatcher::eKind kind,
                                            const cQuenLazySource& source) {
  static const char* const closers[] = {")", "}", "]"};
  static const char* const names[] = {"Paren", "Brace", "Bracket"};
  const cQuenGroupStop found = group_stop(tokens, static_cast<uint32_t>(i) + 1);
  if (found.met < 0) fail(std::string("no matching") + closers[kind] + " found in token list", source);
  bool closes = found.met == kind;
  for (int other = 0; other < 3 && closes; ++other) closes = other == kind || found.level[other];
  if (!closes) fail(std::string(names[found.met]) + " depth dropped below 0 when parsing", source);
  const uint32_t start = static_cast<uint32_t>(i) + 1;
  i = found.stop;
  if (found.stop == start) return nullptr;
  return solver_node(parse_content(tokens.subspan(start, found.stop - start)));
}

// Where a group opened before `start` of the tokens ends. Where the rest of the
// tokens is short it is looked at directly; else the run's matcher tells.
inline cQuenGroupStop cQuenExpressionParser::group_stop(tQuenTokenSpan tokens, uint32_t start) {
  constexpr uint8_t all_kinds = 7;
  constexpr uint32_t short_rest = 64;
  cQuenGroupStop found;
  if (!_groups && tokens.size() <= start + short_rest &&
      quen_find_group_stop(tokens, start, all_kinds, short_rest, found)) {
    return found;
  }
  const cQuenGroupMatcher& matcher = groups(tokens);
  const uint32_t base = matcher.index_of(tokens.data());
  found = quen_matched_group_stop(matcher, base + start, all_kinds, base + static_cast<uint32_t>(tokens.size()));
  found.stop -= base;
  return found;
}

// A group's content. Each group is read once: a list or a condition takes the nodes
// its scan made before its separator, so no group is parsed again one level deeper.
cQuenExpressionParser::tParsed cQuenExpressionParser::parse_content(tQuenTokenSpan content) {
  const uint32_t outer = std::exchange(_deepest, cQuenNestingDepthGuard::depth());
  tParsed parsed = parse_tokens(content);
  _deepest = std::max(outer, _deepest);
  return parsed;
}

tNodePtr cQuenExpressionParser::parse_brace_scope(tQuenTokenSpan tokens, size_t& i, const cQuenLazySource& source) {
  const cQuenGroupMatcher& matcher = groups(tokens);
  const uint32_t base = matcher.index_of(tokens.data());
  const uint32_t j = matcher.drop(base + static_cast<uint32_t>(i) + 1, cQuenGroupMatcher::brace) - base;
  if (j >= tokens.size()) fail("no matching } found in token list", source);
  // A brace scope has no solver of its own: only its extent matters.
  auto node = make_node(QLN_BRACE_SCOPE, 1);
  i = j;
  return node;
}

tQuenSolverPtr quen_parse_lone_literal(cQuenContextStated& context, const cDovValue& token) {
  const bool quoted = token.is_quoted();
  const auto type = token.get_type();
  if (!quoted && type != cDovValue::INTEGER && type != cDovValue::FLOAT) return nullptr;
  // The level a scan of the run opens.
  cQuenNestingDepthGuard nesting(context);
  if (!quoted) return quen_number_solver(context, token);
  tQuenVarPtr value = cQuenVarString::init_from_value(context, token.as_string());
  return quen_make_solver<cQuenExpressionSolverValue>(cQuenSolverSource(), std::move(value));
}

tQuenSolverPtr quen_parse_uncached(cQuenContextStated& context, tQuenTokenSpan tokens) {
  cQuenExpressionParser parser(context, tokens);
  return parser.parse_tokens(tokens).solver;
}

}  // namespace Ivra
