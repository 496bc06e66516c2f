// Frames: building the frame form of a compiled body and running it.
#include "quen_frame.h"

#include <unordered_set>
#include <vector>

#include "quen_context_guards.h"
#include "quen_exception.h"
#include "quen_executor.h"
#include "quen_function.h"
#include "quen_solvers.h"
#include "quen_statements.h"
#include "quen_var_nil.h"
#include "quen_var_scalar.h"

namespace Ivra {

namespace {

// Converts an already parsed function body into a flat table of expression nodes plus a tree of
// statements, and runs that form. cBuilder walks the compiled statements and converts the whole
// body or gives up, in which case quen_build_frame returns null. cRunner then evaluates nodes by
// index, passing values in cQuenFrameOperand, which carries either a bare scalar or a pointer to
// an object, borrowed until hold() is called. Work the runner can't do inline goes to the solver
// recorded on the node, so the frame shares ownership of the compiled code those solvers live in.
constexpr uint32_t max_arguments = quen_frame_max_parameters;

enum class eNode : uint8_t { literal, name, binary, call };

// One solver of a frame: children are `count` nodes from `first` (binary: left,
// right; call: the arguments in order).
struct cNode {
  eNode kind = eNode::literal;
  bool has_call = false;  // running the node may run a call, and so any code
  uint32_t first = 0;
  uint32_t count = 0;
  // Borrowed from the value solver, so it stays valid as long as the frame keeps the compiled
  // code.
  cQuenVar* literal = nullptr;
  const cQuenContextStated::Symbol* symbol = nullptr;
  const cQuenExpressionSolver* solver = nullptr;
};

// Declared ahead because branches and statements own nested lists through pointers, while a list
// stores its statements by value.
struct cList;

struct cBranch {
  int32_t condition = -1;  // none: the final else
  // Kept for the error path: condition() passes it along when the solved value is not a boolean.
  const cQuenExpressionSlot* slot = nullptr;
  std::unique_ptr<cList> body;
};

enum class eStatement : uint8_t { expression, return_value, block, if_chain };

// One converted statement. An expression or return uses `node`, a block uses `body`, and an if
// chain uses `branches`; the other fields keep their defaults.
struct cStatement {
  eStatement kind = eStatement::expression;
  int32_t node = -1;  // the expression or returned value; none for a bare return
  std::unique_ptr<cList> body;
  std::vector<cBranch> branches;
};

struct cList {
  std::vector<cStatement> statements;
};

}  // namespace

// The finished frame, handed out as const. Statements and nodes refer to nodes by index rather
// than by pointer, because the node table may reallocate while it is being built.
class cQuenFrameCode {
 public:
  std::shared_ptr<const cQuenCompiledCode> code;  // owns the solvers the nodes point at
  std::vector<const cQuenContextStated::Symbol*> parameters;
  std::vector<cNode> nodes;
  cList root;
};

// Makes the operand outlast code that runs after it was read. Bare scalars and operands already
// held are left alone, so repeated calls do no harm. A scalar object with no flags, scope or owner
// is copied into `scalar`; one tied to a scope or an owner keeps its identity and is held as an
// object.
void cQuenFrameOperand::hold() {
  if (!object || held) return;
  const uint32_t type = object->get_type_id();
  const bool scalar = type == quen_type_boolean || type == quen_type_integer || type == quen_type_real;
  if (scalar && object->get_flags() == VF_NONE && object->get_scope_depth() == -1 && !object->get_owner() &&
      quen_read_scalar(*object, this->scalar)) {
    // A null object is what marks the operand as a bare scalar for later readers.
    object = nullptr;
    shared = nullptr;
    return;
  }
  held = share();
}

namespace {

// Converts one body into the given frame. The first construct it can't convert makes every level
// return false, and quen_build_frame then drops the partly filled frame.
class cBuilder {
 public:
  cBuilder(cQuenContextStated& context, cQuenFrameCode& frame) : _context(context), _frame(frame) {}

  bool list(const cQuenStatementList& from, cList& to) {
    to.statements.reserve(from.statements.size());
    for (const auto& statement : from.statements) {
      to.statements.emplace_back();
      if (!this->statement(statement, to.statements.back())) return false;
    }
    return true;
  }

  // Separates "not parsed yet" from "not supported" after a failed build: true tells the caller
  // that a later attempt may succeed.
  bool retry = false;

 private:
  bool statement(const cQuenStatement& from, cStatement& to) {
    switch (from.kind) {
      case eQuenStatement::expression:
        to.kind = eStatement::expression;
        return (to.node = expression(from.first)) >= 0;
      case eQuenStatement::return_value:
        to.kind = eStatement::return_value;
        // A bare return succeeds with `node` left at -1, which run_return turns into nil.
        return from.first.empty() || (to.node = expression(from.first)) >= 0;
      case eQuenStatement::block:
        to.kind = eStatement::block;
        to.body = std::make_unique<cList>();
        return list(*from.body, *to.body);
      case eQuenStatement::if_chain:
        to.kind = eStatement::if_chain;
        for (const auto& branch : from.branches) {
          cBranch& made = to.branches.emplace_back();
          made.slot = &branch.condition;
          // An empty condition leaves -1 in place, so the runner takes that branch without testing
          // anything.
          if (!branch.condition.empty() && (made.condition = expression(branch.condition)) < 0) return false;
          made.body = std::make_unique<cList>();
          if (!list(*branch.body, *made.body)) return false;
        }
        return true;
      default: return false;
    }
  }

  int32_t expression(const cQuenExpressionSlot& slot) {
    if (!slot.solver || slot.epoch != _context.get_reset_epoch()) {
      retry = true;  // not reached yet: parsing it here could parse it otherwise
      return -1;
    }
    const auto index = static_cast<int32_t>(_frame.nodes.size());
    _frame.nodes.emplace_back();
    return node(*slot.solver, static_cast<uint32_t>(index)) ? index : -1;
  }

  // Fills node `index` and, after the nodes there are, its children.
  bool node(const cQuenExpressionSolver& solver, uint32_t index) {
    // The entry is indexed afresh at each use, because converting children resizes the table and
    // would leave a kept reference dangling.
    _frame.nodes[index].solver = &solver;
    switch (solver.get_kind()) {
      case QSK_VALUE: {
        cQuenVar* literal = static_cast<const cQuenExpressionSolverValue&>(solver).get_value().get();
        _frame.nodes[index].literal = literal;
        return literal != nullptr;
      }
      case QSK_IDENTIFIER: {
        const auto& name = static_cast<const cQuenExpressionSolverIdentifier&>(solver);
        // The runner works without a host, so a body that mentions "this" is refused.
        if (name.is_this()) return false;
        _frame.nodes[index].kind = eNode::name;
        _frame.nodes[index].symbol = &name.symbol(_context);
        return true;
      }
      case QSK_BINARY_OPERATION: {
        const auto& binary = static_cast<const cQuenExpressionSolverBinaryOperation&>(solver);
        if (quen_is_assigning(binary.get_op())) return false;
        const cQuenExpressionSolver* children[2] = {&binary.get_left(), &binary.get_right()};
        return children_of(index, eNode::binary, children);
      }
      case QSK_FUNCTION: {
        const auto& call = static_cast<const cQuenExpressionSolverFunction&>(solver);
        const auto& callee = call.get_callee();
        if (callee.get_kind() != QSK_IDENTIFIER ||
            static_cast<const cQuenExpressionSolverIdentifier&>(callee).is_this()) {
          return false;
        }
        const auto& elements = call.get_arguments().get_elements();
        // cRunner::call puts arguments in fixed arrays of this size, so this check is what keeps
        // its writes in bounds.
        if (elements.size() > max_arguments) return false;
        std::vector<const cQuenExpressionSolver*> children;
        for (const auto& element : elements) children.push_back(element.get());
        if (!children_of(index, eNode::call, children)) return false;
        // Must follow children_of, which sets the flag from the arguments alone: f(1) would
        // otherwise be marked as running no call.
        _frame.nodes[index].has_call = true;
        return true;
      }
      default: return false;
    }
  }

  // Reserves one contiguous block for the children before filling any of them, so that `first` and
  // `count` can describe them while grandchildren land behind the block. For a + f(b) in an empty
  // table, the sum is node 0, a and f(b) are nodes 1 and 2, and b is node 3. A call anywhere below
  // sets has_call on the parent too.
  bool children_of(uint32_t index, eNode kind, std::span<const cQuenExpressionSolver* const> children) {
    const auto first = static_cast<uint32_t>(_frame.nodes.size());
    _frame.nodes.resize(first + children.size());
    bool has_call = false;
    for (size_t i = 0; i < children.size(); ++i) {
      if (!node(*children[i], first + static_cast<uint32_t>(i))) return false;
      has_call |= _frame.nodes[first + i].has_call;
    }
    cNode& made = _frame.nodes[index];
    made.kind = kind;
    made.first = first;
    made.count = static_cast<uint32_t>(children.size());
    made.has_call = has_call;
    return true;
  }

  cQuenContextStated& _context;
  cQuenFrameCode& _frame;
};

// Runs a frame's statements. Every case does what the executor and the solvers do
// in a call state with no host, lvalue or hunter; what it cannot do inline it
// hands to the solver it stands for.
class cRunner {
 public:
  cRunner(cQuenContextStated& context, const cQuenFrameCode& frame) : _context(context), _frame(frame) {}

  // True when a return statement ran.
  bool run_list(const cList& list, cQuenFrameOperand& result) {
    for (const auto& statement : list.statements) {
      switch (statement.kind) {
        case eStatement::expression: {
          cQuenFrameOperand dropped;
          eval(static_cast<uint32_t>(statement.node), dropped);
          break;
        }
        case eStatement::return_value:
          run_return(statement, result);
          return true;
        case eStatement::block:
          if (run_scoped(*statement.body, result)) return true;
          break;
        case eStatement::if_chain:
          for (const auto& branch : statement.branches) {
            if (branch.condition >= 0 && !condition(branch)) continue;
            if (run_scoped(*branch.body, result)) return true;
            // Leaves the chain after the first branch taken, so at most one body runs.
            break;
          }
          break;
      }
    }
    return false;
  }

 private:
  // Runs a nested list in its own scope and pops that scope on both the normal and the throwing
  // path. A returned result survives the pop because run_return has already held it.
  bool run_scoped(const cList& list, cQuenFrameOperand& result) {
    _context.push_scope();
    bool returned;
    try {
      returned = run_list(list, result);
    } catch (...) {
      quen_pop_scope_unwinding(_context);
      throw;
    }
    _context.pop_scope();
    return returned;
  }

  void run_return(const cStatement& statement, cQuenFrameOperand& result) {
    if (statement.node < 0) {
      result.shared = &get_shared_nil();
      result.object = result.shared->get();
      return;
    }
    eval(static_cast<uint32_t>(statement.node), result);
    if (result.object) {
      if (tQuenVarPtr copy = quen_copy_returned_reference(_context, *result.object)) {
        // Reset first so that no scalar or shared pointer of the old result lingers beside the
        // copy. The copy already exists by now, so letting go of the original is harmless.
        result = cQuenFrameOperand();
        result.held = std::move(copy);
        result.object = result.held.get();
      }
    }
    result.hold();  // the scopes it may have read go next
  }

  // Accepts a boolean as bare scalar or as object and converts nothing else: an integer 1 ends in
  // quen_throw_bad_result.
  bool condition(const cBranch& branch) {
    cQuenFrameOperand solved;
    eval(static_cast<uint32_t>(branch.condition), solved);
    if (!solved.object && solved.scalar.type == quen_type_boolean) return solved.scalar.boolean;
    if (solved.object && solved.object->get_type_id() == quen_type_boolean) {
      return *static_cast<const cQuenVarBoolean&>(*solved.object).get_value(_context);
    }
    quen_throw_bad_result(_context, *_frame.code->tokens, *branch.slot, *solved.to_value(_context), quen_type_boolean);
  }

  // Expects a fresh `out`. Literals and scoped variables come back as borrowed pointers without
  // taking ownership, which is why callers hold an operand before running anything that could
  // replace or release it.
  void eval(uint32_t index, cQuenFrameOperand& out) {
    const cNode& node = _frame.nodes[index];
    switch (node.kind) {
      case eNode::literal: out.object = node.literal; return;
      case eNode::name:
        out.object = _context.find_scoped_variable(*node.symbol);
        if (!out.object) set(out, node.solver->solve(_context, 0));  // a root, or a bare word
        return;
      case eNode::binary: binary(node, out); return;
      case eNode::call: call(node, out); return;
    }
  }

  static void set(cQuenFrameOperand& out, tQuenVarPtr value) {
    out.held = std::move(value);
    out.object = out.held.get();
  }

  // Right operand first; what it read stays valid while the left runs a call.
  void binary(const cNode& node, cQuenFrameOperand& out) {
    cQuenFrameOperand operands[2];
    eval(node.first + 1, operands[1]);
    if (_frame.nodes[node.first].has_call) operands[1].hold();
    eval(node.first, operands[0]);
    const auto& solver = static_cast<const cQuenExpressionSolverBinaryOperation&>(*node.solver);
    const uint32_t types[2] = {operands[0].type_id(), operands[1].type_id()};
    // The direct kernel runs when the solver has one cached for these operand types. If an operand
    // can't be read as a scalar or the kernel declines, control falls through to the solver's
    // general apply.
    if (solver.kernel_cached(_context, types)) {
      cQuenScalar left, right;
      if (read(operands[0], left) && read(operands[1], right) &&
          quen_scalar_kernel(solver.get_op(), left, right, out.scalar)) {
        return;
      }
    }
    cQuenOperand solved[2];
    for (int i = 0; i < 2; ++i) {
      if (operands[i].object) solved[i].value = operands[i].share();
      solved[i].scalar = operands[i].scalar;
    }
    cQuenOperand result;
    solver.apply(_context, solved, result);
    if (result.value) {
      set(out, std::move(result.value));
    } else {
      out.scalar = result.scalar;
    }
  }

  static bool read(const cQuenFrameOperand& operand, cQuenScalar& out) {
    if (!operand.object) {
      out = operand.scalar;
      return true;
    }
    return quen_read_scalar(*operand.object, out);
  }

  // Arguments in order; a frame runs a script callee, any other goes the general way.
  void call(const cNode& node, cQuenFrameOperand& out) {
    cQuenFrameOperand arguments[max_arguments];
    uint32_t types[max_arguments];
    for (uint32_t i = 0; i < node.count; ++i) {
      if (_frame.nodes[node.first + i].has_call) {
        // Keeps the earlier arguments alive through whatever the next one runs. In f(a, g(), h()),
        // a is held before g runs, then a and g's result before h runs.
        for (uint32_t j = 0; j < i; ++j) arguments[j].hold();
      }
      eval(node.first + i, arguments[i]);
      types[i] = arguments[i].type_id();
    }
    const auto& solver = static_cast<const cQuenExpressionSolverFunction&>(*node.solver);
    const std::span<const uint32_t> argument_types(types, node.count);
    // Looked up after the arguments are evaluated, since the choice depends on their types.
    const std::shared_ptr<cQuenFunction> function = solver.callee_by_name(_context, argument_types);
    const std::span<cQuenFrameOperand> passed(arguments, node.count);
    if (function->call_frame(_context, passed, argument_types, out)) return;
    tQuenVarPtr values[max_arguments];
    for (uint32_t i = 0; i < node.count; ++i) values[i] = arguments[i].to_value(_context);
    const tQuenArgs general(values, node.count);
    set(out, function->call_as_callee(_context, general, nullptr, node.count ? values[0] : get_shared_nil()));
  }

  cQuenContextStated& _context;
  const cQuenFrameCode& _frame;
};

// Refuses too many parameters, reserved words and duplicates: for a, b, a the third insert fails.
// The set stores views into `names`, which outlives it.
bool has_usable_names(std::span<const std::string> names) {
  if (names.size() > max_arguments) return false;
  std::unordered_set<std::string_view> seen;
  for (const auto& name : names) {
    if (cQuenContextStated::is_reserved_word(name) || !seen.insert(name).second) return false;
  }
  return true;
}

}  // namespace

// Returns null when no frame can be made. `retry` is cleared first, so missing code or unusable
// names report false, while an expression not yet parsed in the current epoch reports true.
// Parameter symbols are stored in declaration order.
std::shared_ptr<const cQuenFrameCode> quen_build_frame(cQuenContextStated& context,
                                                       std::shared_ptr<const cQuenCompiledCode> code,
                                                       std::span<const std::string> parameter_names, bool& retry) {
  retry = false;
  if (!code || !has_usable_names(parameter_names)) return nullptr;
  auto frame = std::make_shared<cQuenFrameCode>();
  for (const auto& name : parameter_names) frame->parameters.push_back(&context.get_symbol(name));
  cBuilder builder(context, *frame);
  const bool built = builder.list(code->root, frame->root);
  retry = builder.retry;
  if (!built) return nullptr;
  // Moved last because the builder reads the statements through `code`.
  frame->code = std::move(code);
  return frame;
}

std::span<const cQuenContextStated::Symbol* const> quen_frame_parameters(const cQuenFrameCode& frame) {
  return frame.parameters;
}

// Runs the root list in the caller's current scope: it neither pushes a scope nor binds
// parameters, so both must be done beforehand. Reaching the end without a return gives nil.
void quen_run_frame(cQuenContextStated& context, const cQuenFrameCode& frame, cQuenFrameOperand& result) {
  cRunner runner(context, frame);
  if (!runner.run_list(frame.root, result)) {
    result.shared = &get_shared_nil();
    result.object = result.shared->get();
  }
}

}  // namespace Ivra
