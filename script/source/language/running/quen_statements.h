// Compiled statement code: a body's statements cut once from its token list into
// nodes that refer to runs of one shared token vector. Only syntax is compiled;
// every expression is parsed when first reached, and a statement that does not
// parse becomes an error node that throws when the executor reaches it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "language/frames/quen_built_frame.h"
#include "language/reading/quen_syntax.h"

namespace Ivra {

class cQuenExpressionSolver;
class cQuenExpressionSolverBinaryOperation;
class cQuenExpressionSolverIdentifier;
class cQuenContextStated;
struct cQuenFrameCode;

// One expression of compiled code: its token run and the solver parsed for it,
// valid while the context's reset epoch is the one recorded.
struct cQuenExpressionSlot {
  uint32_t begin = 0;
  uint32_t end = 0;
  mutable std::shared_ptr<const cQuenExpressionSolver> solver;
  mutable uint64_t epoch = 0;
  // The solver again when it is an operator over two names or literals, which the
  // executor may try on its own before the full solve.
  mutable const cQuenExpressionSolverBinaryOperation* leaves = nullptr;
  // The solver again when it is a plain name, which reads its variable directly.
  mutable const cQuenExpressionSolverIdentifier* name = nullptr;

  bool empty() const { return begin == end; }
  uint32_t size() const { return end - begin; }
};

// An error found while cutting statements, raised only when reached.
struct cQuenDeferredError {
  enum class eKind : uint8_t { execute_parse, too_deep };
  eKind kind = eKind::execute_parse;
  std::string message;
  uint32_t index = 0;       // relative to the list being run
  uint32_t list_begin = 0;  // the list being run, in the shared vector
  uint32_t list_end = 0;

  [[noreturn]] void raise(cQuenContextStated& context, const tQuenTokens& tokens) const;
};

struct cQuenStatementList;

struct cQuenBranch {
  cQuenExpressionSlot condition;  // empty: the final else
  std::unique_ptr<cQuenStatementList> body;
};

struct cQuenCatchClause {
  std::string type_name;
  std::string variable_name;
  std::unique_ptr<cQuenStatementList> body;
};

enum class eQuenStatement : uint8_t {
  expression,  // first: the expression
  return_value,  // first: the value, empty for a bare return
  break_loop,
  block,
  if_chain,
  loop,      // first: init, second: condition (empty = true), third: step
  for_each,  // first: declaration, second: container
  try_block,
  error,
};

struct cQuenStatement {
  // Made by the fields' initializers alone: a statement list's emplace_back would
  // otherwise zero the whole node first.
  cQuenStatement() noexcept {}
  eQuenStatement kind = eQuenStatement::expression;
  cQuenExpressionSlot first;
  cQuenExpressionSlot second;
  cQuenExpressionSlot third;
  uint32_t index = 0;  // in its list: where a for-each's container clause ends
  std::unique_ptr<cQuenStatementList> body;  // block, loop, for-each and try bodies
  std::vector<cQuenBranch> branches;
  std::vector<cQuenCatchClause> catches;
  std::unique_ptr<cQuenStatementList> finally_body;  // null without a finally
  // The error of an error node; for a for-each, the error found after its container
  // expression (which the executor evaluates first).
  std::unique_ptr<cQuenDeferredError> error;
  // A loop's frame form (quen_frame.h) for one reset epoch, and the tries made.
  // A part first reached late (a branch taken after some passes) is parsed by the
  // next try, at passes spaced ever wider.
  mutable cQuenBuiltFrame frame{1};
};

struct cQuenStatementList {
  uint32_t begin = 0;
  uint32_t end = 0;
  std::vector<cQuenStatement> statements;
};

// A compiled body: the tokens and the statement list over all of them.
struct cQuenCompiledCode {
  tQuenSharedTokens tokens;
  cQuenStatementList root;
};

// The top level of a token list cut a statement at a time, for code run once: each
// statement can run and be let go before the next is cut, so the whole list is never
// held. The statements and their errors are those quen_compile_statements cuts.
class cQuenStatementStream {
 public:
  cQuenStatementStream(const tQuenTokens& tokens, uint32_t max_depth, uint16_t loop_frame_pass = 1);
  ~cQuenStatementStream();
  cQuenStatementStream(const cQuenStatementStream&) = delete;
  cQuenStatementStream& operator=(const cQuenStatementStream&) = delete;
  // The next top-level statement alone in `list` (emptied first; a statement that
  // cuts to nothing, as ";", leaves it empty); false when no statement is left.
  bool next(cQuenStatementList& list);

 private:
  struct cState;
  std::unique_ptr<cState> _state;
};

// Cuts the statements of a token list; nested lists deeper than `max_depth` become
// error nodes. Its loops are first tried as frames after pass `loop_frame_pass`.
std::shared_ptr<const cQuenCompiledCode> quen_compile_statements(tQuenSharedTokens tokens, uint32_t max_depth,
                                                                 uint16_t loop_frame_pass = 1);
// The same for the tokens from `begin` to `end` of the list: the code keeps the
// whole list, and its statements' positions are the list's.
std::shared_ptr<const cQuenCompiledCode> quen_compile_statements(tQuenSharedTokens tokens, uint32_t begin,
                                                                 uint32_t end, uint32_t max_depth,
                                                                 uint16_t loop_frame_pass);

}  // namespace Ivra
