// Cuts a token list into compiled statements: keywords, clauses by bracket
// matching, and deferred error nodes for statements that do not parse.
#include <algorithm>
#include <memory_resource>
#include <optional>
#include <sstream>

#include "dov_value.h"
#include "context/quen_context.h"
#include "values/quen_exception.h"
#include "language/reading/quen_parser_groups.h"
#include "language/running/quen_statements.h"

namespace Ivra {

// Cuts a flat token vector into a tree of statements whose expressions stay behind as token
// ranges. A cursor walks the current list: compile_statement picks a form by the first word,
// collect cuts each clause at its terminator, and nested compiles a body one level deeper. A cut
// that fails throws tCutError, which step turns into an error node after the statements already
// cut, so that raise can report it later. The whole tree can be built in one call, or top-level
// statements handed out one by one through cQuenStatementStream, which keeps its place between
// calls.
void cQuenDeferredError::raise(cQuenContextStated& context, const tQuenTokens& tokens) const {
  if (kind == eKind::too_deep) throw exQuenOutOfBounds(context, message);
  // The index counts from the start of the failing list, so the exception gets a copy of just that
  // list: with list_begin 10 and index 3, the token meant is 13 in the shared vector and 3 in the
  // copy.
  const tQuenTokens list(tokens.begin() + list_begin, tokens.begin() + list_end);
  throw exQuenExecuteParse(context, message, index, list);
}

// Not a file-local namespace: cQuenStatementStream keeps a compiler, and a member of a class with
// linkage may not have a type of an unnamed namespace.
namespace quen_statement_cut {

// Terminator sets of clauses.
enum eTerminators : uint8_t { until_semicolon = 1, until_brace = 2, until_paren = 4, until_colon = 8 };

// A statement that does not parse: message and index in the list being cut.
struct tCutError {
  std::string message;
  uint32_t index;
};

// Half open, in positions of the shared token vector, whereas the cursors named i count from the
// start of the current list.
struct tRange {
  uint32_t begin;
  uint32_t end;
};

class cStatementCompiler {
 public:
  cStatementCompiler(const tQuenTokens& tokens, uint32_t max_depth, uint16_t loop_frame_pass, bool run_once)
      : _tokens(tokens), _max_depth(max_depth), _loop_frame_pass(loop_frame_pass), _run_once(run_once) {}

  // Leaves _list and _depth set to this list's values; a caller in the middle of another list must
  // go through nested, which puts its own back.
  std::unique_ptr<cQuenStatementList> compile(tRange list, uint32_t depth) {
    auto result = std::make_unique<cQuenStatementList>();
    result->begin = list.begin;
    result->end = list.end;
    // The top level of a text run once (and dropped after) gets room for a statement per
    // eight tokens at once, as its statements are many: its list is not grown by doubling.
    constexpr uint32_t tokens_per_statement = 8;
    // Eighty tokens give room for 11 statements.
    if (_run_once && depth == 0) result->statements.reserve((list.end - list.begin) / tokens_per_statement + 1);
    _list = list;
    _depth = depth;
    // A list at exactly _max_depth is still cut. One level deeper gets a lone error node instead,
    // which also bounds the recursion of compile and nested on deeply nested text.
    if (depth > _max_depth) {
      auto& node = add_error(*result, tCutError{"Maximum call depth exceeded", 0});
      node.error->kind = cQuenDeferredError::eKind::too_deep;
      return result;
    }
    uint32_t i = 0;
    // All the work is in the condition: step moves i, and size() must be that of this list again
    // after any nested compile.
    while (i < size() && step(*result, list, depth, i)) {
    }
    return result;
  }

  // The statement of `list` at i added to `result`, i past it; false when nothing
  // after it can run (a break, a return, a statement that does not cut).
  bool step(cQuenStatementList& result, tRange list, uint32_t depth, uint32_t& i) {
    _list = list;  // nested compiles move it
    _depth = depth;
    try {
      return compile_statement(result, i);
    } catch (const tCutError& error) {
      // Forms add their node only once it is complete, so a failed statement leaves no half-built
      // node before the error. The one exception, a for-each without a readable body, adds its
      // node itself and does not throw.
      add_error(result, error);
      return false;
    }
  }

  // Takes the range as an argument because a stream asks before its first step, when _list is
  // still empty and size() would be 0.
  bool more(tRange list, uint32_t i) const { return i < list.end - list.begin; }

 private:
  uint32_t size() const { return _list.end - _list.begin; }
  const cDovValue& at(uint32_t i) const { return _tokens[_list.begin + i]; }
  // False past the end of the list, so callers may peek ahead without a check of their own, as for
  // the token after a final "break".
  bool is(uint32_t i, std::string_view text) const { return i < size() && quen_text_is(at(i), text); }

  cQuenStatement& add_error(cQuenStatementList& list, const tCutError& error) {
    auto& node = list.statements.emplace_back();
    node.kind = eQuenStatement::error;
    node.error = make_error(error);
    return node;
  }

  std::unique_ptr<cQuenDeferredError> make_error(const tCutError& error) const {
    auto deferred = std::make_unique<cQuenDeferredError>();
    deferred->message = error.message;
    deferred->index = error.index;
    // The range of the whole list, not of the failing statement, since the index is counted from
    // the list's start.
    deferred->list_begin = _list.begin;
    deferred->list_end = _list.end;
    return deferred;
  }

  // Checks that the token at i is `text` and steps past it.
  void expect(uint32_t& i, std::string_view text, const char* message) const {
    // At the end of the list this fails too, with an index equal to size().
    if (!is(i, text)) throw tCutError{message, i};
    ++i;
  }
  void require_more(uint32_t i, const char* message) const {
    if (i >= size()) throw tCutError{message, i};
  }

  // Whether the character of a one-character token (quen_char_of) ends a clause.
  static bool is_terminator(char mark, uint8_t terminators) {
    switch (mark) {
      case ';': return (terminators & until_semicolon) != 0;
      case '}': return (terminators & until_brace) != 0;
      case ')': return (terminators & until_paren) != 0;
      case ':': return (terminators & until_colon) != 0;
      default: return false;
    }
  }

  // One clause from i up to a terminator outside brackets and quotes; i ends past
  // the terminator. Returns the clause as a range of the shared vector.
  tRange collect(uint32_t& i, uint8_t terminators) const {
    // A lone closing brace or parenthesis is looked up as a group; semicolons and the "; or :" of
    // a for header are found by scanning.
    const uint32_t j = terminators == until_brace || terminators == until_paren ? group_end(i, terminators)
                                                                                : scan_end(i, terminators);
    // The terminator is left out of the clause. In a list that begins at 10, i = 2 and a
    // terminator at j = 5 give the range 12 to 15, and i ends at 6.
    const tRange clause{_list.begin + i, _list.begin + j};
    i = j;
    // Both searches answer size() when no terminator was met. Past this check i is on a real
    // token, so callers may look at the terminator as at(i - 1).
    if (i >= size()) {
      std::ostringstream text;
      text << "Unexpected end of script found while evaluating expression "
           << quen_make_list(tQuenTokenSpan(_tokens.data() + _list.begin, size()));
      throw tCutError{text.str(), i};
    }
    ++i;
    return clause;
  }

  uint32_t scan_end(uint32_t i, uint8_t terminators) const {
    int braces = 0;
    int parens = 0;
    bool quoting = false;
    uint32_t j = i;
    for (; j < size(); ++j) {
      // Each token is looked at once, as the one character it may be.
      const char c = quen_char_of(at(j));
      if (c == 0) continue;
      // Tested before the counts change and only at level zero, so the semicolon in "f ( a ; b )
      // ;" that ends the clause is the second one.
      if (!quoting && braces == 0 && parens == 0 && is_terminator(c, terminators)) break;
      if (!quoting) {
        // A closer that matches lowers its count and goes on; one with nothing open inside the
        // clause throws at its own index.
        if (c == '{') ++braces;
        else if (c == '(') ++parens;
        else if (c == '}' && --braces < 0) throw tCutError{"} found without matching {", j};
        else if (c == ')' && --parens < 0) throw tCutError{") found without matching (", j};
      }
      // Between two backquote tokens, brackets and terminators count for nothing. A quote left
      // open runs to the end of the list, which collect then reports.
      if (c == '`') quoting = !quoting;
    }
    return j;
  }

  // A body or a condition ends at the first closer that meets the level it starts
  // at: looked up, so that each level of a deep nesting is not scanned again.
  // A short one is found by looking at its tokens, until the first that is not.
  uint32_t group_end(uint32_t i, uint8_t terminators) const {
    const uint32_t start = _list.begin + i;
    constexpr uint8_t kinds = 1 << cQuenGroupMatcher::paren | 1 << cQuenGroupMatcher::brace;
    constexpr uint32_t short_group = 64;
    cQuenGroupStop found;
    // The short search comes first only while no matcher exists. Once one is made for the whole
    // vector it serves all later groups at all depths, so its cost is paid once.
    if (_groups || !quen_find_group_stop(tQuenTokenSpan(_tokens.data(), _list.end), start, kinds, short_group, found)) {
      if (!_groups) _groups.emplace(_tokens, &_group_memory);
      found = quen_matched_group_stop(*_groups, start, kinds, _list.end);
    }
    const uint32_t stop = found.stop;
    // A stop outside the current list is no match for it; size() makes collect report the
    // unexpected end.
    if (stop >= _list.end) return size();
    const bool brace = found.met == cQuenGroupMatcher::brace;
    const auto other = brace ? cQuenGroupMatcher::paren : cQuenGroupMatcher::brace;
    // The closer must be of the kind asked for, with the other kind level as well. Looking for ")"
    // in "a } )" meets the brace first, so brace is true while the wanted terminator is not
    // until_brace, and the brace is reported as unmatched.
    if (brace == (terminators == until_brace) && found.level[other]) return stop - _list.begin;
    throw tCutError{brace ? "} found without matching {" : ") found without matching (", stop - _list.begin};
  }

  static cQuenExpressionSlot slot(tRange range) {
    cQuenExpressionSlot result;
    result.begin = range.begin;
    result.end = range.end;
    return result;
  }

  // The list and depth are put back by plain assignment: step catches every tCutError inside
  // compile, so a failed cut in the body ends up in the body's own list and does not skip the
  // restore.
  std::unique_ptr<cQuenStatementList> nested(tRange range) {
    const tRange saved = _list;
    const uint32_t depth = _depth;
    auto list = compile(range, depth + 1);
    _list = saved;
    _depth = depth;
    return list;
  }

  // Compiles the statement at i; false when nothing after it can run.
  bool compile_statement(cQuenStatementList& list, uint32_t& i) {
    const cDovValue& token = at(i);
    // The keywords are words: a string literal or a number is none of them.
    const std::string_view word =
        token.is_type(cDovValue::STRING) && !token.is_quoted() ? std::string_view(token.as_string()) : std::string_view();
    if (word == "break") {
      // Checked before the node is added, so a break without its semicolon becomes an error node
      // only.
      if (!is(i + 1, ";")) throw tCutError{"Expected ; token following \"break\" keyword while parsing execution scope", i + 1};
      list.statements.emplace_back().kind = eQuenStatement::break_loop;
      i += 2;
      // What follows in this list is not cut at all, so mistakes after a break or a return produce
      // no error node.
      return false;
    }
    if (word == "return") {
      ++i;
      const tRange value = collect(i, until_semicolon);
      auto& node = list.statements.emplace_back();
      node.kind = eQuenStatement::return_value;
      node.first = slot(value);
      return false;
    }
    if (word == "{") {
      ++i;
      const tRange body = collect(i, until_brace);
      // An empty block adds no node, and neither does a lone semicolon below; both still return
      // true so that cutting goes on.
      if (body.begin != body.end) {
        auto node = cQuenStatement();
        node.kind = eQuenStatement::block;
        node.body = nested(body);
        list.statements.push_back(std::move(node));
      }
      return true;
    }
    if (word == "try") return compile_try(list, i);
    if (word == "if") return compile_if(list, i);
    if (word == "do") return compile_do(list, i);
    if (word == "while") return compile_while(list, i);
    if (word == "for") return compile_for(list, i);
    // Any other first token starts an expression, including an "else" or "catch" that no if or try
    // has taken up.
    const tRange expression = collect(i, until_semicolon);
    if (expression.begin != expression.end) {
      auto& node = list.statements.emplace_back();
      node.kind = eQuenStatement::expression;
      node.first = slot(expression);
    }
    return true;
  }

  // No condition is read, so the second slot stays empty, which a loop takes as no test at all. A
  // "while" after the closing brace is cut as a statement of its own.
  bool compile_do(cQuenStatementList& list, uint32_t& i) {
    ++i;
    expect(i, "{", "Expected { token following \"do\" keyword while parsing execution scope");
    require_more(i, "Expected token following { in \"do\" execution scope");
    const tRange body = collect(i, until_brace);
    cQuenStatement node;
    node.kind = eQuenStatement::loop;
    node.frame.tries = loop_tries();
    node.body = nested(body);
    list.statements.push_back(std::move(node));
    return true;
  }

  // Gives the same loop kind as a for, with only the condition slot filled and the first and third
  // left empty.
  bool compile_while(cQuenStatementList& list, uint32_t& i) {
    ++i;
    expect(i, "(", "Expected ( token following \"while\" keyword while parsing execution scope");
    require_more(i, "Expected token following ( in \"while\" conditional while parsing execution scope");
    const tRange condition = collect(i, until_paren);
    expect(i, "{", "Expected { token following \"while\" conditional while parsing execution scope");
    require_more(i, "Expected token following { in while execution scope");
    const tRange body = collect(i, until_brace);
    cQuenStatement node;
    node.kind = eQuenStatement::loop;
    node.frame.tries = loop_tries();
    node.second = slot(condition);
    node.body = nested(body);
    list.statements.push_back(std::move(node));
    return true;
  }

  bool compile_for(cQuenStatementList& list, uint32_t& i) {
    ++i;
    expect(i, "(", "Expected ( token following \"for\" keyword while parsing execution scope");
    require_more(i, "Expected token following ( in \"for\" while parsing execution scope");
    const tRange first = collect(i, until_semicolon | until_colon);
    // collect has just stepped past the terminator, so it is at i - 1; which of the two it was
    // tells a for-each from a counted loop.
    const cDovValue& passed = at(i - 1);
    const bool plain = passed.get_type() == cDovValue::STRING && !passed.is_quoted();
    cQuenStatement node;
    node.first = slot(first);
    node.frame.tries = loop_tries();
    if (plain && passed.as_string() == ":") {
      require_more(i, "Expected token following : in \"for\" conditional while parsing execution scope");
      node.kind = eQuenStatement::for_each;
      node.second = slot(collect(i, until_paren));
      // Position just after the closing parenthesis, counted from the list's start like the error
      // indices.
      node.index = i;
      // The container is evaluated before the rest is read: an error there waits.
      try {
        // Only a missing or unclosed body lands in the catch; errors among the body's statements
        // are already nodes in its own list.
        node.body = nested(for_body(i));
      } catch (const tCutError& error) {
        node.error = make_error(error);
        list.statements.push_back(std::move(node));
        return false;
      }
      list.statements.push_back(std::move(node));
      return true;
    }
    if (!plain || passed.as_string() != ";") throw tCutError{"Expected ; or : while parsing for declaration", i - 1};
    require_more(i, "Expected token following ; in \"for\" init scope while parsing execution scope");
    node.second = slot(collect(i, until_semicolon));
    require_more(i, "Expected token following ; in \"for\" conditional while parsing execution scope");
    node.third = slot(collect(i, until_paren));
    node.kind = eQuenStatement::loop;
    // Here a body that cannot be cut throws out to step, so the error node replaces the whole
    // loop, init clause included.
    node.body = nested(for_body(i));
    list.statements.push_back(std::move(node));
    return true;
  }

  // A loop's frame is first tried after the pass given, counted over all its runs.
  cQuenFrameTries loop_tries() const { return cQuenFrameTries(1, _loop_frame_pass); }

  tRange for_body(uint32_t& i) const {
    expect(i, "{", "Expected { token following \"for\" postCode scope while parsing execution scope");
    require_more(i, "Expected token following { in \"for\" execution scope");
    return collect(i, until_brace);
  }

  // Each pass reads one "if ( ) { }", starting on the "if" itself. After "else" only "{" or
  // another "if" is accepted: "else x" goes round again and throws at x.
  bool compile_if(cQuenStatementList& list, uint32_t& i) {
    cQuenStatement node;
    node.kind = eQuenStatement::if_chain;
    for (;;) {
      if (!is(i, "if")) throw tCutError{"Expected \"if\" token to begin conditional expression", i};
      ++i;
      expect(i, "(", "Expected ( token following \"if\" keyword while parsing execution scope");
      require_more(i, "Expected token following ( in \"if\" conditional while parsing execution scope");
      const tRange condition = collect(i, until_paren);
      expect(i, "{", "Expected { token following \"if\" conditional while parsing execution scope");
      const tRange body = collect(i, until_brace);
      node.branches.push_back(cQuenBranch{slot(condition), nested(body)});
      if (!is(i, "else")) break;
      ++i;
      if (is(i, "{")) {
        ++i;
        const tRange last = collect(i, until_brace);
        // The plain else is kept as a last branch with an empty condition slot, and nothing may be
        // chained after it.
        node.branches.push_back(cQuenBranch{cQuenExpressionSlot(), nested(last)});
        break;
      }
    }
    list.statements.push_back(std::move(node));
    return true;
  }

  bool compile_try(cQuenStatementList& list, uint32_t& i) {
    ++i;
    expect(i, "{", "Expected { token following \"try\" keyword while parsing try-catch-finally block");
    cQuenStatement node;
    node.kind = eQuenStatement::try_block;
    node.body = nested(collect(i, until_brace));
    static const char* const brace_message =
        "Expected { token following catch declaration while parsing catch scope in try-catch-finally block";
    // No clause is required, so a bare try is accepted. Catches may repeat, but finally_body being
    // set refuses both a later catch and a second finally.
    while (is(i, "catch") || is(i, "finally")) {
      if (is(i, "catch")) {
        if (node.finally_body) throw tCutError{"Catch scope found following finally scopes while parsing try-catch-finally block", i};
        ++i;
        expect(i, "(", "Expected ( token following \"catch\" keyword while parsing catch scope in try-catch-finally block");
        cQuenCatchClause clause;
        if (i < size()) clause.type_name = quen_text_of(at(i));
        if (i + 1 < size()) clause.variable_name = quen_text_of(at(i + 1));
        // Two tokens are taken unchecked as type and name, and i is held to size() so that a
        // cut-off header is reported at the list's end. In "catch ( E ) {" the ")" is taken as the
        // name, and the error falls on "{".
        i = std::min(i + 2, size());
        expect(i, ")", "Expected ) token following Exception type and name while parsing catch scope in try-catch-finally block");
        expect(i, "{", brace_message);
        clause.body = nested(collect(i, until_brace));
        node.catches.push_back(std::move(clause));
      } else {
        if (node.finally_body) throw tCutError{"Multiple finally scopes found while parsing try-catch-finally block", i};
        ++i;
        expect(i, "{", brace_message);
        node.finally_body = nested(collect(i, until_brace));
      }
    }
    list.statements.push_back(std::move(node));
    return true;
  }

  // Held by reference: the vector must outlive the compiler and stay unchanged, as ranges and the
  // matcher's tables are positions in it.
  const tQuenTokens& _tokens;
  // Must stay declared before _groups, so that it is destroyed after the matcher that uses it.
  mutable std::pmr::monotonic_buffer_resource _group_memory;  // the matcher's tables
  mutable std::optional<cQuenGroupMatcher> _groups;  // made on the first body
  uint32_t _max_depth;
  uint16_t _loop_frame_pass;
  bool _run_once;
  // The list being cut, which size(), at() and every cursor depend on.
  tRange _list{0, 0};
  uint32_t _depth = 0;
};

}  // namespace quen_statement_cut

using quen_statement_cut::cStatementCompiler;
using quen_statement_cut::tRange;

// Keeps the compiler between calls, so a matcher made for one statement serves the later ones too.
// The tokens are not owned here: the caller must keep them for the stream's life.
struct cQuenStatementStream::cState {
  cState(const tQuenTokens& tokens, uint32_t max_depth, uint16_t loop_frame_pass)
      : compiler(tokens, max_depth, loop_frame_pass, false), range{0, static_cast<uint32_t>(tokens.size())} {}
  cStatementCompiler compiler;
  tRange range;
  // Cursor from the start of range, moved by step.
  uint32_t at = 0;
  bool ended = false;
};

cQuenStatementStream::cQuenStatementStream(const tQuenTokens& tokens, uint32_t max_depth, uint16_t loop_frame_pass)
    : _state(std::make_unique<cState>(tokens, max_depth, loop_frame_pass)) {}

cQuenStatementStream::~cQuenStatementStream() = default;

// Replaces the list's content with the next top-level statement. True may come with an empty list,
// as for a lone semicolon, so callers must go by the result and not by the list's size.
bool cQuenStatementStream::next(cQuenStatementList& list) {
  cState& state = *_state;
  list.statements.clear();
  list.begin = state.range.begin;
  list.end = state.range.end;
  if (state.ended || !state.compiler.more(state.range, state.at)) return false;
  // A break, return or error node is still handed out with true; only the call after it returns
  // false.
  state.ended = !state.compiler.step(list, state.range, 0, state.at);
  return true;
}

namespace {

std::shared_ptr<const cQuenCompiledCode> compile_range(tQuenSharedTokens tokens, tRange range, uint32_t max_depth,
                                                       uint16_t loop_frame_pass, bool run_once) {
  auto code = std::make_shared<cQuenCompiledCode>();
  // Moved in before the compiler is made, as that refers to the vector through code. The result
  // thus owns the tokens its ranges point into.
  code->tokens = std::move(tokens);
  cStatementCompiler compiler(*code->tokens, max_depth, loop_frame_pass, run_once);
  auto root = compiler.compile(range, 0);
  code->root = std::move(*root);
  return code;
}

}  // namespace

std::shared_ptr<const cQuenCompiledCode> quen_compile_statements(tQuenSharedTokens tokens, uint32_t max_depth,
                                                                 uint16_t loop_frame_pass) {
  // Read before the pointer is moved from in the next statement.
  const auto size = static_cast<uint32_t>(tokens->size());
  return compile_range(std::move(tokens), tRange{0, size}, max_depth, loop_frame_pass, true);
}

// Cuts only part of the vector. begin and end are positions in the whole, but error indices count
// from begin; no room is reserved ahead, as run_once is false.
std::shared_ptr<const cQuenCompiledCode> quen_compile_statements(tQuenSharedTokens tokens, uint32_t begin,
                                                                 uint32_t end, uint32_t max_depth,
                                                                 uint16_t loop_frame_pass) {
  return compile_range(std::move(tokens), tRange{begin, end}, max_depth, loop_frame_pass, false);
}

}  // namespace Ivra
