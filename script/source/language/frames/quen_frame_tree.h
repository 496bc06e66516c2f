// Frames: the form a body or loop is built into: its nodes (one per solver), its
// statements, its locals, and the sites its runs keep; shared by building and running.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "context/quen_context.h"
#include "context/quen_function.h"
#include "language/frames/quen_frame.h"
#include "language/frames/quen_frame_elements.h"
#include "language/frames/quen_frame_field_site.h"
#include "language/frames/quen_frame_kept.h"
#include "language/frames/quen_frame_name_seen.h"
#include "language/frames/quen_frame_natives.h"
#include "language/frames/quen_frame_objects.h"
#include "language/frames/quen_frame_program.h"
#include "language/solvers/quen_solvers.h"
#include "language/running/quen_statements.h"
#include "values/quen_var_function.h"

namespace Ivra {

constexpr uint32_t max_arguments = quen_frame_max_parameters;
// The most locals and nested blocks a frame keeps (bodies with more run the general way).
constexpr uint32_t max_locals = 16;
constexpr uint32_t max_levels = 16;
// The most call results a statement's program keeps at once: its call steps', and
// pass steps' not yet passed on.
constexpr uint32_t kept_calls = 6;
// call_plain_frame's `variables` where the site took the arguments as the callee's
// parameters take them (call_given): no argument is looked at again.
constexpr uint32_t taken_arguments = 1u << 31;

// field: a plain name key read off what its one child (a parameter, local, name or
// field) holds, with `symbol` the key's name. host_name: `this` or a name of a
// property of the host's type, read off the host. conditional: `c ? a : b`, its
// children the condition and the two branches, of which only the taken one runs.
enum class eNode : uint8_t {
  literal, parameter, local, name, unary, binary, call, element, member, field, late, host_name, conditional
};

// One solver of a frame: children are `count` nodes from `first` (unary: the
// operand; binary: left, right; call: the arguments in order; element: the object
// and the index; member: the object and the arguments in order).
// Small fields sit in the holes beside others: at a size of 512 bytes the nodes'
// hot fields fell into the same few sets of the data cache, and missed.
struct cNode {
  eNode kind = eNode::literal;
  bool has_call = false;  // running the node may run a call, and so any code
  // Its calls are only member calls over arguments without calls, which number()
  // computes when the member the site finds is a query (cQuenFunction::has_scalar_query).
  bool queries_only = false;
  bool passes_call = false;  // member: its lone argument is a call (see keeps_result)
  // Member: its object is computed (a call's result, an element), not a name: the
  // general way goes on past it, never computing it again (member_past_object).
  bool object_computed = false;
  // Local: read as its variable (made on first need), where its identity can tell:
  // a call argument, a returned value.
  bool materialize = false;
  uint32_t first = 0;     // parameter, local: its index
  uint32_t count = 0;
  cQuenVar* literal = nullptr;
  // The number of an immutable scalar literal (type 0: none); for a unary over one,
  // the number its built-in kernel gave (fixed for the epoch, as the frame is).
  mutable cQuenScalar literal_scalar;
  const cQuenContextStated::Symbol* symbol = nullptr;  // name, parameter, callee
  const cQuenExpressionSolver* solver = nullptr;
  // Late: the whole expression of a statement, not parsed when the frame was built
  // (a branch not reached then), run for its effect alone when `discard`.
  const cQuenExpressionSlot* slot = nullptr;
  bool discard = false;
  // Conditional: returned, or a branch of one returned: its taken branch is
  // returned alone (return_node), as its program returns it.
  bool returned = false;
  // Binary, unary, element, conditional: the operators a program of its subtree
  // could hold (an element read by a computed index is one, and so is a choice),
  // counted up to quen_program_least_operators; a subtree of fewer is never lowered.
  uint8_t operators = 0;
  // Binary: the kernel of a built-in scalar operator for the operand types met last
  // (a frame lives for one reset epoch, and so do its nodes).
  mutable uint32_t kernel_types[2] = {0, 0};
  mutable tQuenScalarKernel kernel = nullptr;
  // Call: the Function variable the callee's name read last, the binding count of
  // the name then, the function it held and the argument types it fit.
  mutable const cQuenVar* callee_variable = nullptr;
  mutable uint64_t callee_version = 0;
  mutable cQuenFunction* callee = nullptr;
  mutable bool callee_at_bottom = false;  // bound in the bottom scope, which a root hides
  // That function is a plain frame callee (is_plain_frame_callee) and the call is
  // not hosted: plain_call runs it with only the frame's own checks.
  mutable bool callee_plain = false;
  // Among a member call's arguments: that function runs with no host for an object
  // of host_type (runs_unhosted), which blind_call runs it for.
  mutable bool callee_blind = false;
  // Call: its callee is the frame's own local or parameter (callee_kind), called in no
  // host state and among no member call's arguments: plain_call runs what it holds.
  bool value_plain = false;
  // Its parameters, one bit each, that take only a mutable variable (number_local).
  mutable uint8_t callee_mutable = 0;
  mutable uint32_t callee_types[quen_frame_max_parameters] = {};
  // Call: the overload its name's function group gave last (quen_frame_call_pure).
  mutable cQuenPureSite pure_site;
  // Running the node may run general code once the frames are made real (an
  // element read or member call that does not go straight to the container).
  bool may_run = false;
  // A child after the first has a call or may run: a call holds the arguments
  // before such a one (call_of).
  bool later_runs = false;
  // Binary, member: a child is a local that may view a frozen value (cLocal::views),
  // which operand_of and member read as that value while it does.
  bool reads_view = false;
  // Element, member: the names its index or arguments read as the host's
  // properties first (hosted_names of the body from names_first), and whether the
  // host type met last has none of them.
  uint32_t names_first = 0;
  uint32_t names_count = 0;
  // Member: the names its arguments call by (hosted_callees from callees_first),
  // which the host's type must have no method of. Call: one of them, run with the
  // member's object as its host, as the general way runs it.
  uint32_t callees_first = 0;
  uint32_t callees_count = 0;
  bool object_hosted = false;
  // Element, member: as above. Such a call: whether its callee runs with no host
  // where the object is of host_type (runs_unhosted).
  mutable bool host_checked = false;
  mutable bool host_plain = false;
  // Field: its object is a name or a field of one, which reading runs no code for.
  bool plain_object = false;
  mutable uint32_t host_type = 0;
  // Member: the member the site's cache gave for the host and argument types met
  // last (what a site finds for given types stays for the reset epoch, as the frame).
  mutable std::shared_ptr<cQuenFunction> member_function;
  // Member without arguments: the scalar body of the query its site found for an
  // object of query_type, with the host checks passed for it (both hold for the reset
  // epoch, as the frame): member_number runs it after one compare of the type.
  mutable uint32_t query_type = 0;
  mutable cQuenFunction::tScalarBody query_body = nullptr;
  // Field: its key and where it sat last, for the reads in place (element_at_site).
  cQuenFieldSite field_site;
  mutable uint32_t member_types[quen_frame_max_parameters + 1] = {};
  // Call: made in the frame's host state, so the callee runs with that host.
  bool hosted = false;
  // Call: its callee's name is the frame's own local or parameter (`callee_index`),
  // which a call by name reads first: a Function value there runs from the slot
  // (value_call); literal for any other name.
  eNode callee_kind = eNode::literal;
  uint8_t callee_index = 0;
  // Member: without a member_function, member_types are types the site's key call
  // checks passed for (keyed_site).
  mutable bool keyed = false;
  // Element: the kind of element the read met last; member: of object; field: of
  // the value read.
  cQuenTypeSeen element_seen;
  // Name: the variable it found last.
  cQuenNameSeen name_seen;
  // Element: where its text keys were found last in a Dictionary's entries.
  cQuenKeyHints key_hints;
  // Host name: the host type's property of the name (none for `this`), which stays
  // for the reset epoch, as the frame.
  const cQuenVar::InternalPropertyDef* property = nullptr;
  // Keyed: the Function the key held when it last fitted those types (a Function's
  // parameters never change); watched, not held (its body may hold this node), so
  // that one made later in its place is not taken for it.
  mutable const cQuenFunction* keyed_fit = nullptr;
  mutable std::weak_ptr<cQuenFunction> keyed_fit_alive;
  // Binary: its subtree as a number program, once lowered (quen_frame_program.h), in
  // the body's program_sites (none until first computed).
  mutable cQuenProgramSite* program = nullptr;
  // Call: the type of the scalar its last run gave (0: a value object), which a
  // statement program's call step is lowered for (quen_frame_run_call_steps.h); member:
  // the same of its last run of a Function a Dictionary's key held.
  mutable uint32_t result_type = 0;
  // The value of a statement of a list, whose runner checks after it for an error
  // raised as a value: inside a try of the frame, an element read out of range or
  // an Integer division that the core operator refuses raises so (cQuenFrameRaised).
  bool raises_checked = false;
};
// A body's nodes lie side by side: a stride of a multiple of 512 bytes puts their hot
// fields in the same few sets of the data cache again.
static_assert(sizeof(cNode) % 512 != 0, "move a small field into a hole of cNode");

using cKeptCalls = cQuenFrameKept<cNode, kept_calls>;

// The function a call's name found last, while the name's bindings are unchanged
// (so it reads the same variable, still bound), that variable holds the same
// function and the argument types are the same.
[[gnu::always_inline]] inline cQuenFunction* node_callee(const cQuenContextStated& context, const cNode& node,
                                                         std::span<const uint32_t> types) {
  if (!node.callee_variable || node.symbol->version != node.callee_version ||
      (node.callee_at_bottom && context.has_roots())) {
    return nullptr;
  }
  const auto& function = static_cast<const cQuenVarFunction&>(*node.callee_variable).get_pointer_ref();
  if (function.get() != node.callee) return nullptr;
  for (size_t i = 0; i < types.size(); ++i) {
    if (types[i] != node.callee_types[i]) return nullptr;
  }
  return function.get();
}

struct cList;

struct cBranch {
  int32_t condition = -1;  // none: the final else
  const cQuenExpressionSlot* slot = nullptr;
  std::unique_ptr<cList> body;
};

// The first four run for their effect alone.
// declare_object: a local of another type, or one declared without a value
// (`node` none), whose variable the frame makes (quen_frame_objects.h).
enum class eStatement : uint8_t {
  expression, declare, declare_object, assign, assign_name, assign_element, assign_field, return_value, if_chain,
  block, loop, break_loop, for_each, try_catch
};

struct cStatement {
  eStatement kind = eStatement::expression;
  int32_t node = -1;  // the expression, returned or assigned value; none for a bare return
  // Declare, assign: the local, and the assigning operator (its left operand the
  // declaration or the local's name).
  uint32_t local = 0;
  const cQuenExpressionSolverBinaryOperation* binary = nullptr;
  // Assign to a name: the parameter it names (none: a variable of general code,
  // found by name as the operator finds it).
  int32_t parameter = -1;
  const cQuenContextStated::Symbol* symbol = nullptr;
  // Assign to an element or a field: the element read or field it assigns to
  // (`node` the value). A field: whether the value's nodes are only reads and
  // operators, which change no Dictionary while the frame is not real.
  int32_t target = -1;
  bool reads_only = false;
  // Assign to a name, in a frame run with a host that has no property of the name.
  bool plain_target = false;
  // Assign to a name of the host's property (of the type, for the reset epoch).
  const cQuenVar::InternalPropertyDef* host_property = nullptr;
  // For-each: `node` the container, `local` the variable each element makes, and
  // the statement and its list, quoted when the container is none.
  const cQuenStatement* each = nullptr;
  const cQuenStatementList* list = nullptr;
  std::unique_ptr<cList> body;
  // If chain: its branches. Try: its catch clauses in order (no condition), and the
  // statement they are of (`tried`).
  std::vector<cBranch> branches;
  const cQuenStatement* tried = nullptr;
  // Loop: the first and the step statement (null when absent); `node` the condition
  // (none: true), quoted by `condition` when it is no Boolean.
  std::unique_ptr<cStatement> init;
  std::unique_ptr<cStatement> step;
  const cQuenExpressionSlot* condition = nullptr;
  // Declare, assign, assign to a name: the operand types the site's operator was
  // last found to be the built-in one for (a frame lives for one reset epoch, and
  // so do its statements).
  mutable uint32_t kernel_types[2] = {0, 0};
  // Assign to a name: the variable the name found last.
  cQuenNameSeen target_seen;
  // Assign to an element: the kind of element the store met last. Declare an
  // object, assign to an object local: the class copies_plainly passed last.
  cQuenTypeSeen element_seen;
  // Declare, assign: the number stored, as a program once lowered (quen_frame_program.h),
  // in the body's program_sites.
  mutable cQuenProgramSite* program = nullptr;
  // Loop: 1 + its entry in the body's loop_sites, once it has one (quen_frame_run_loops.h).
  mutable uint32_t loop_site = 0;
  // For-each: its body's program site in the body's each_sites (quen_frame_run_bodies.h).
  mutable cQuenBodySite* each_site = nullptr;
  // For-each of records: the type of the last element its declaration made a
  // variable of with no script run (make_unbound), which a borrowed one's copy takes.
  mutable uint32_t each_made = 0;
  // Declare an object, assign to one: the operator the frame runs on its variable.
  mutable cQuenFrameAssignSite object_site;
};

struct cList {
  std::vector<cStatement> statements;
};


// A local declared by the body: a Boolean, Integer or Real without constraints,
// kept as its number while nothing can see it, or a local of another type
// (`object`), whose variable the frame makes and binds later. `level` counts the
// blocks around its declaration (0: the body's own scope, where the parameters are).
struct cLocal {
  const cQuenContextStated::Symbol* symbol = nullptr;
  const cQuenExpressionSolverCreateVariable* declaration = nullptr;
  uint32_t type = 0;
  uint32_t level = 0;
  bool is_mutable = false;
  // A for-each variable: an immutable one is frozen with the for-each's temporaries,
  // not at once.
  bool each = false;
  // A for-each variable or declared local of another type (or a Wildcard, `type`):
  // never a number, its variable is made as the general way makes it, and only its
  // binding is deferred.
  bool object = false;
  // A frozen object local of a type without fields: declared from a frozen value (or,
  // a String, a for-each's over frozen texts) it views that value, which never
  // changes, in place of its copy (cQuenFrameSlot).
  bool views = false;
  // Its views, and those that needed the copy after all: a local whose views mostly
  // do takes the copy at once from then on.
  mutable uint32_t viewed = 0;
  mutable uint32_t owned = 0;
  bool views_pay() const { return viewed < 32 || uint64_t{owned} * 2 < viewed; }
};

// A returned local's variable, unmade (cQuenFrameOperand::unmade_level): its depth
// counts from the calling frame's point where a frame calls (`relative`).
inline void quen_unmade_local(const cQuenContextStated& context, const cQuenFrameCode& frame, const cLocal& local,
                              bool relative, cQuenFrameOperand& out) {
  out.unmade_mutable = local.is_mutable;
  const uint32_t level = (frame.outer_scope ? 0 : 1) + local.level + 1;
  out.unmade_level = relative ? level | cQuenFrameOperand::unmade_relative : level + context.get_scope_depth();
}

class cQuenFrameBody {
 public:
  std::vector<cNode> nodes;
  std::vector<cLocal> locals;
  cList root;
  std::vector<std::string_view> hosted_names;  // see cNode::names_first
  std::vector<std::string_view> hosted_callees;  // see cNode::callees_first
  bool reads_elements = false;  // the core "." reads Arrays by Integers (quen_frame_element_read)
  std::shared_ptr<const cQuenFunction> element_read;  // that "." when it does
  bool reads_keys = false;  // the core "." reads Dictionaries by their keys (quen_frame_reads_keys)
  mutable std::deque<cQuenLoopSite> loop_sites;  // see cStatement::loop_site
  mutable std::deque<cQuenProgramSite> program_sites;  // see cNode::program
  mutable cQuenBodySite body_site;  // a function body's program (quen_frame_run_bodies.h)
  mutable cQuenFrameSpares spares;  // object locals' variables its last run left
  uint32_t valued_objects = 0;  // bits of the object locals declared with a value, which may leave spares
  mutable std::deque<cQuenBodySite> each_sites;  // for-each bodies' programs, see cStatement::each_site
  // A frame for a host that reads no name of the host's and nothing but its
  // parameters and number locals, calls nothing and computes over numbers alone
  // (blind_nodes, blind_list): given numbers, it does without the host what it does with it.
  bool host_blind = false;
};


}  // namespace Ivra
