// The parse nodes of one expression scan and the parser that builds and folds
// them (internal to the parser's sources).
#pragma once

#include <cstdint>
#include <memory>
#include <memory_resource>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "context/quen_context.h"
#include "language/reading/quen_parse_buffer.h"
#include "language/reading/quen_parser_groups.h"
#include "language/solvers/quen_solvers.h"
#include "language/reading/quen_syntax.h"

namespace Ivra {

enum eQuenParseNodeKind : int {
  QLN_SOLVER = 0,
  QLN_PARENTHETICAL = 1,
  QLN_BRACE_SCOPE = 2,
  QLN_VARIABLE_TYPE = 3,
  QLN_IDENTIFIER = 4,
  QLN_CONSTRUCTOR = 5,
  QLN_FUNCTION = 6,
  QLN_UNARY_CODE = 7,
  QLN_UNARY_OPERATOR = 8,
  QLN_BINARY_CODE = 9,
  QLN_BINARY_OPERATOR = 10,
  QLN_PROPERTY = 11,
};

// One node of the flat list a scan builds; the kind says which fields hold.
struct cQuenLineEvaluateNode {
  int kind = QLN_SOLVER;
  uint32_t depth = 1;  // of the solver tree it exports to
  tQuenSolverPtr solver;                        // solver
  cQuenLineEvaluateNode* first = nullptr;   // parenthetical content, callee, operand, left, object
  cQuenLineEvaluateNode* second = nullptr;  // right, property
  std::shared_ptr<cQuenLineEvaluateNodeVariableType> type;  // variable type, constructor
  tQuenArraySolverPtr arguments;                // constructor, function
  std::string_view name;                        // identifier: its token's text, or a copy in the pool
  int op = 0;                                   // operator codes and operators
  cQuenLineEvaluateNode* made_before = nullptr;  // the parser's chain of the nodes that hold shares
};
// Nodes live in the parser's pool and are destroyed with the parser, all at once:
// a node is shared by the nodes folded from it, and no count of owners is kept.
using tNodePtr = cQuenLineEvaluateNode*;
// The nodes of a scan; they and their list live in the parser's pool.
using tNodes = std::pmr::vector<tNodePtr>;

// The tokens of one parse as a Dov list (errors name their source by it), made on
// first use: a parse reaches its nested groups before it needs it, so refusing a
// deep nesting copies no token list per level. Its solvers take a share of the
// parse's one copy of its tokens instead.
class cQuenExpressionParser;
class cQuenLazySource {
 public:
  cQuenLazySource(tQuenTokenSpan tokens, const cQuenExpressionParser& parser) : _tokens(tokens), _parser(parser) {}
  cQuenLazySource(const cQuenLazySource&) = delete;
  cQuenLazySource& operator=(const cQuenLazySource&) = delete;
  operator const cDovValue&() const {
    if (!_list) _list = quen_make_list(_tokens);
    return *_list;
  }
  operator const cQuenSolverSource&() const;

 private:
  tQuenTokenSpan _tokens;
  const cQuenExpressionParser& _parser;
  mutable std::optional<cDovValue> _list;
  mutable std::optional<cQuenSolverSource> _record;
};

class cQuenExpressionParser {
 public:
  struct tParsed {
    tQuenSolverPtr solver;
    uint32_t depth;
  };

  // `run` holds every run the parse reaches.
  cQuenExpressionParser(cQuenContextStated& context, tQuenTokenSpan run);
  ~cQuenExpressionParser();
  cQuenExpressionParser(const cQuenExpressionParser&) = delete;
  cQuenExpressionParser& operator=(const cQuenExpressionParser&) = delete;
  tParsed parse_tokens(tQuenTokenSpan tokens);

 private:
  [[noreturn]] void fail(const std::string& message, const cQuenLazySource& source) const;

 public:
  // The source of a run's solvers.
  cQuenSolverSource share(tQuenTokenSpan tokens) const;
  // The share that holds `tokens` (the code's, the run's copy, or a copy of their
  // own), and where they lie in it.
  tQuenSharedTokens share_span(tQuenTokenSpan tokens, tQuenTokenSpan& held) const;

 private:
  bool is_type_name(std::string_view text, uint32_t& type_id) const;
  void check_depth(uint32_t depth) const;
  tNodePtr make_node(int kind, uint32_t depth) const;
  void take_nodes() const;
  tNodePtr solver_node(tParsed parsed) const;
  tNodePtr literal_node(tQuenVarPtr value) const;

  void parse_number(const cDovValue& token, tNodes& nodes);
  void parse_operand(const cDovValue& token, const std::string& text, tNodes& nodes,
                     const cQuenLazySource& source);
  size_t parse_inline_data(tQuenTokenSpan tokens, size_t i, tNodes& nodes);
  const cQuenGroupMatcher& groups(tQuenTokenSpan tokens);
  tNodePtr parse_group(tQuenTokenSpan tokens, size_t& i, cQuenGroupMatcher::eKind kind, const cQuenLazySource& source);
  cQuenGroupStop group_stop(tQuenTokenSpan tokens, uint32_t start);
  tParsed parse_content(tQuenTokenSpan content);
  tNodePtr parse_brace_scope(tQuenTokenSpan tokens, size_t& i, const cQuenLazySource& source);
  tParsed scan_tokens(tQuenTokenSpan tokens);
  tParsed fold(tNodes& nodes, const cQuenLazySource& source);
  // The run before the separator at q, whose nodes the scan has made.
  tParsed parse_prefix(tQuenTokenSpan tokens, size_t q, tNodes& nodes);
  tParsed parse_conditional(tQuenTokenSpan tokens, size_t q, tNodes& prefix,
                            const cQuenLazySource& source);
  tParsed parse_array(tQuenTokenSpan tokens, size_t q, tNodes& prefix, const cQuenLazySource& source);
  tParsed parse_inline_dictionary(tQuenTokenSpan tokens, const cQuenLazySource& source);

  // Declarations and typed literals.
  // `first_type`: the type the first token names, when the scan looked it up (else no_type).
  static constexpr uint32_t no_type = UINT32_MAX;
  tNodePtr parse_variable_definition(tQuenTokenSpan tokens, size_t& i, const cQuenLazySource& source, uint32_t first_type);
  size_t parse_constraints(tQuenTokenSpan tokens, size_t i, cQuenLineEvaluateNodeVariableType& type,
                           const cQuenLazySource& source);
  size_t parse_typed_literal(tQuenTokenSpan tokens, size_t i, cQuenContextStated::tInitializer initializer,
                             tNodes& nodes, const cQuenLazySource& source);

  // Passes and export.
  void fold_calls_and_properties(tNodes& nodes, const cQuenLazySource& source);
  void fold_unary(tNodes& nodes, int op, const cQuenLazySource& source);
  void fold_binary(tNodes& nodes, int op, const cQuenLazySource& source);
  tQuenArraySolverPtr make_arguments(const cQuenLineEvaluateNode& parenthetical, const cQuenLazySource& source);
  // Each node is exported once, into the one node folded from it: a solver node's
  // solver moves out.
  tQuenSolverPtr export_solver(cQuenLineEvaluateNode& node, const cQuenLazySource& source);

  cQuenContextStated& _context;
  // Nodes live no longer than the parse: they are never freed one by one.
  cQuenParseBuffer _buffer;  // before the pool, which starts in it
  mutable std::pmr::monotonic_buffer_resource _pool;
  tQuenTokenSpan _run;
  // The tokens the solvers' sources share: the running code's, or a copy of the run
  // made for its first solver; and where the run's first token lies in them.
  mutable tQuenSharedTokens _copy;
  mutable const cDovValue* _copy_base = nullptr;
  std::optional<cQuenGroupMatcher> _groups;  // of the run, made on its first group
  // The deepest nesting level a parse of this one has reached.
  uint32_t _deepest = 0;
  mutable cQuenLineEvaluateNode* _last_made = nullptr;  // the chain of nodes to destroy (those that hold shares)
  // Room for the next nodes, taken from the pool a few at a time.
  mutable cQuenLineEvaluateNode* _room = nullptr;
  mutable cQuenLineEvaluateNode* _room_end = nullptr;
};

}  // namespace Ivra
