// Frames: building the frame form of a compiled body and running it.
#include "language/frames/quen_frame.h"
#include "language/frames/quen_frame_record.h"
#include "language/frames/quen_frame_tree.h"

#include <algorithm>
#include <stdexcept>
#include <deque>
#include <memory>
#include <new>
#include <unordered_set>
#include <utility>
#include <vector>

#include "context/quen_context_guards.h"
#include "context/quen_execution.h"
#include "values/quen_core_math.h"
#include "values/quen_container_errors.h"
#include "values/quen_exception.h"
#include "values/quen_var_exception.h"
#include "dov_exception.h"
#include "language/running/quen_catch_clause.h"
#include "language/running/quen_each_elements.h"
#include "language/running/quen_executor.h"
#include "language/frames/quen_frame_numbers.h"
#include "language/solvers/quen_scalar_ops.h"
#include "language/reading/quen_parser.h"
#include "context/quen_function.h"
#include "language/frames/quen_frame_containers.h"
#include "language/frames/quen_frame_elements.h"
#include "language/frames/quen_frame_kept.h"
#include "language/frames/quen_frame_name_seen.h"
#include "language/frames/quen_frame_objects.h"
#include "language/frames/quen_frame_program.h"
#include "language/frames/quen_frame_raised.h"
#include "language/frames/quen_frame_returns.h"
#include "language/frames/quen_frame_few.h"
#include "language/frames/quen_frame_natives.h"
#include "language/running/quen_leaf_loop.h"
#include "language/solvers/quen_solvers.h"
#include "language/frames/quen_frame_field_site.h"
#include "language/solvers/quen_solvers_fields.h"
#include "language/running/quen_statements.h"
#include "values/quen_var_array.h"
#include "values/quen_var_function.h"
#include "values/quen_var_nil.h"
#include "values/quen_var_scalar.h"

namespace Ivra {

cQuenFrameCode::cQuenFrameCode() : body(std::make_unique<cQuenFrameBody>()) {}
cQuenFrameCode::~cQuenFrameCode() = default;

namespace {
// An immutable scalar temporary, whose identity nothing can tell: its number.
bool temporary_number(const cQuenVar& value, cQuenScalar& out) {
  const uint32_t type = value.get_type_id();
  const bool scalar = type == quen_type_boolean || type == quen_type_integer || type == quen_type_real;
  return scalar && value.get_flags() == VF_NONE && value.get_scope_depth() == -1 && !value.get_owner() &&
         quen_read_scalar(value, out);
}
}  // namespace

void cQuenFrameOperand::hold_object() {
  if (temporary_number(*object, this->scalar)) {
    object = nullptr;
    shared = nullptr;
    return;
  }
  held = share();
}

void cQuenFrameOperand::make_clone(cQuenContextStated& context) {
  if (!clone_pending) return;
  const bool same = local_pending == local_same;
  if (local_pending) make_local_variable(context);
  clone_pending = false;
  number_held = false;
  if (same) return;  // the caller's immutable local itself, as the general call passes it
  held = object->clone(context, false, true);
  object = held.get();
  shared = nullptr;
}

void cQuenFrameOperand::make_unmade(cQuenContextStated& context) {
  held = quen_make_frame_local(context, scalar, unmade_depth(context), unmade_mutable);
  object = held.get();
  unmade_level = 0;
}

namespace {
// As the type's registered create makes it (from the same pool), with its number.
template <class tScalar, class tNumber>
tQuenVarPtr make_local_of(cQuenContextStated& context, tNumber number, int32_t depth, bool is_mutable) {
  auto made = std::allocate_shared<tScalar>(cQuenPoolAllocator<tScalar>(), context, depth,
                                            is_mutable ? VF_MUTABLE : VF_NONE, tQuenConstraints{});
  made->set_value(number);
  return made;
}
}  // namespace

// Returned locals are made at every call that returns one: straight, not through the type entry.
tQuenVarPtr quen_make_frame_local(cQuenContextStated& context, const cQuenScalar& value, int32_t depth,
                                  bool is_mutable) {
  switch (value.type) {
    case quen_type_boolean: return make_local_of<cQuenVarBoolean>(context, value.boolean, depth, is_mutable);
    case quen_type_integer: return make_local_of<cQuenVarInteger>(context, value.integer, depth, is_mutable);
    case quen_type_real: return make_local_of<cQuenVarReal>(context, value.real, depth, is_mutable);
    default: break;
  }
  tQuenVarPtr made = context.get_type_entry(value.type)->create(context, depth, VF_MUTABLE, {});
  quen_store_scalar(*made, value);
  if (!is_mutable) made->get_flags() &= ~static_cast<uint32_t>(VF_MUTABLE);
  return made;
}

// Inline where frames call frames, which ask it of every mutable argument.
[[gnu::always_inline]] inline bool defers_clone(const cQuenVar& argument, uint32_t type, cQuenScalar& number) {
  return argument.get_scope_depth() != -1 && (argument.get_flags() & (VF_REFERENCE | VF_EXTERNAL)) == 0 &&
         quen_frame_read_number(argument, type, number);
}

namespace {

// A mutable container or text given to a by-value parameter: its clone (a reference
// to its storage) runs no code and raises nothing, so the call need not go general.
[[gnu::always_inline]] inline bool clones_plainly(const cQuenVar& argument) {
  const uint32_t type = argument.get_type_id();
  return (type == quen_type_array || type == quen_type_dictionary || type == quen_type_set ||
          type == quen_type_string) &&
         !argument.is_null();
}

// The clones of the arguments of the bits, made now (out of line: most calls have none).
[[gnu::noinline]] void clone_arguments(cQuenContextStated& context, std::span<cQuenFrameOperand> arguments,
                                       uint32_t bits) {
  for (; bits; bits &= bits - 1) {
    cQuenFrameOperand& argument = arguments[static_cast<size_t>(__builtin_ctz(bits))];
    argument.clone_pending = true;
    argument.make_clone(context);
  }
}

}  // namespace

bool quen_frame_defers_clone(const cQuenVar& argument, uint32_t type, cQuenScalar& number) {
  return defers_clone(argument, type, number);
}

int32_t quen_frame_point_depth(const cQuenContextStated& context) {
  const cQuenFrameRecord* record = context.get_frame_chain();
  return record ? record->point_depth() : static_cast<int32_t>(context.get_scope_depth());
}

namespace {

// Realizes the frames that defer anything: the innermost ones, outermost first.
void realize_chain(cQuenFrameRecord* record) {
  if (!record || record->is_real()) return;
  realize_chain(record->parent);
  record->realize();
}

}  // namespace

// The running frame whose slot holds the variable (the passed local's caller).
void cQuenFrameOperand::make_local_variable(cQuenContextStated& context) {
  local_pending = 0;
  cQuenFrameRecord* record = context.get_frame_chain();
  while (!record->slots || !record->slots->holds(local_index, shared)) record = record->parent;
  object = record->variable_of(local_index).get();
}

namespace {

// Runs a frame's statements. Every case does what the executor and the solvers do
// in a call state with no host, lvalue or hunter; what it cannot do inline it
// hands, with the frames realized, to the solver it stands for.
class cRunner {
 public:
  cRunner(cQuenContextStated& context, cQuenFrameRecord& record)
      : _context(context), _record(record), _body(*record.call.frame->body) {}

  // How a list ended: a break leaves the loop around it, a return the frame, an
  // error raised as a value (in _raised) the try of the frame around it.
  enum class eFlow : uint8_t { normal, broke, returned, raised };

  // Tests in order of how often each kind comes, as in eval.
  eFlow run_list(const cList& list, cQuenFrameOperand& result, size_t from = 0) {
    _context.note_general();
    for (auto at = list.statements.begin() + static_cast<ptrdiff_t>(from); at != list.statements.end(); ++at) {
      const cStatement& statement = *at;
      eFlow flow = eFlow::normal;
      if (statement.kind == eStatement::if_chain) {
        flow = run_if(statement, result);
      } else if (statement.kind == eStatement::return_value) {
        run_return(statement, result);
        if (_raised) [[unlikely]] return eFlow::raised;
        return eFlow::returned;
      } else if (statement.kind <= eStatement::assign_field) {
        run_simple(statement);
        if (_raised) [[unlikely]] return eFlow::raised;
      } else if (statement.kind == eStatement::block) {
        flow = run_scoped(*statement.body, result);
      } else if (statement.kind == eStatement::loop) {
        flow = run_loop(statement, result);
      } else if (statement.kind == eStatement::for_each) {
        flow = run_for_each(statement, result);
      } else if (statement.kind == eStatement::try_catch) {
        flow = run_try(statement, result);
      } else {
        return eFlow::broke;
      }
      if (flow != eFlow::normal) return flow;
    }
    return eFlow::normal;
  }

  // A loop of general code from its condition on, in its own scope, which is real:
  // until it ends, or a pass made the frame real (the general way takes the rest).
  eQuenLoopFrameEnd run_loop_rest(const cStatement& statement, cQuenFrameOperand& result) {
    for (;;) {
      if (wants_program(statement)) {
        eFlow flow = eFlow::normal;
        const eLoopRun run = run_loop_program(statement, result, flow);
        if (run == eLoopRun::ended) {
          return flow == eFlow::returned ? eQuenLoopFrameEnd::returned : eQuenLoopFrameEnd::finished;
        }
        if (run == eLoopRun::pass_done) {
          if (_record.scope_real) return eQuenLoopFrameEnd::yielded;
          continue;
        }
      }
      quen_check_deadline();
      count_passes(1);
      if (statement.node >= 0 && !condition(statement.node, *statement.condition)) return eQuenLoopFrameEnd::finished;
      const eFlow flow = run_scoped(*statement.body, result);
      if (flow == eFlow::returned) return eQuenLoopFrameEnd::returned;
      if (flow == eFlow::broke) return eQuenLoopFrameEnd::finished;
      if (statement.step) run_simple(*statement.step);
      if (_record.scope_real) return eQuenLoopFrameEnd::yielded;
    }
  }

  // A for-each of general code from element `next` on (the deadline checked for it
  // already), in its own scope, which is real, and with its temporaries; `next`
  // ends past the last element run.
  eQuenLoopFrameEnd run_each_rest(const cStatement& statement, const cQuenEachElements& children, size_t& next,
                                  uint64_t immutables, cQuenFrameOperand& result) {
    const cStatement* each = each_program(statement);
    for (bool first = true; next < children.size(); first = false) {
      if (!first) quen_check_deadline();
      count_passes(1);
      const size_t i = next++;
      tQuenVarPtr room;  // the element's temporary, alive for its pass as the executor keeps it
      const eFlow flow =
          run_scoped_with(*statement.body, result, [&] { bind_element(statement, immutables, children, i, room); },
                          each);
      _context.drop_unshared_temporaries(immutables);
      if (flow == eFlow::returned) return eQuenLoopFrameEnd::returned;
      if (flow == eFlow::broke) return eQuenLoopFrameEnd::finished;
      if (_record.scope_real) return eQuenLoopFrameEnd::yielded;
    }
    return eQuenLoopFrameEnd::finished;
  }

 private:
  void realize() { realize_chain(_context.get_frame_chain()); }

  // A loop of general code counts its passes among its runs: a run that meets
  // general code after many passes has paid for itself, and is no reason to decline.
  void count_passes(uint64_t passes) const {
    const cQuenFrameCode& frame = *_record.call.frame;
    if (frame.outer_scope) frame.calls += passes;
  }

  void run_simple(const cStatement& statement) {
    if (statement.kind == eStatement::declare) return run_declare(statement);
    if (statement.kind == eStatement::declare_object) return run_declare_object(statement);
    if (statement.kind == eStatement::assign) return run_assign(statement);
    if (statement.kind == eStatement::assign_name) return run_assign_name(statement);
    if (statement.kind == eStatement::assign_element) return run_assign_element(statement);
    if (statement.kind == eStatement::assign_field) return run_assign_field(statement);
    run_dropped(static_cast<uint32_t>(statement.node));
  }
  // An expression statement, whose value nothing reads.
  void run_dropped(uint32_t index) {
    cQuenFrameOperand dropped;
    if (_body.nodes[index].kind == eNode::member) return member(_body.nodes[index], dropped, true);
    eval(index, dropped);
  }

  [[gnu::always_inline]] eFlow run_if(const cStatement& statement, cQuenFrameOperand& result, size_t from = 0) {
    for (auto at = statement.branches.begin() + static_cast<ptrdiff_t>(from); at != statement.branches.end(); ++at) {
      const cBranch& branch = *at;
      if (branch.condition >= 0 && !condition(branch.condition, *branch.slot)) continue;
      return run_scoped(*branch.body, result);
    }
    return eFlow::normal;
  }

  // As the executor runs a loop: its scope around the first statement, the deadline
  // checked before each condition, each pass of the body in a scope of its own.
  eFlow run_loop(const cStatement& statement, cQuenFrameOperand& result) {
    _record.open_level();
    eFlow flow = eFlow::normal;
    try {
      if (statement.init) run_simple(*statement.init);
      flow = loop_passes(statement, result);
    } catch (...) {
      _record.close_level(true);
      throw;
    }
    close_after(flow);
    return flow == eFlow::broke ? eFlow::normal : flow;
  }

  // The passes from the condition on, in the loop's level: in its program (see
  // quen_frame_loops.h) while it has one.
  eFlow loop_passes(const cStatement& statement, cQuenFrameOperand& result) {
    for (;;) {
      if (wants_program(statement)) {
        eFlow flow = eFlow::normal;
        const eLoopRun run = run_loop_program(statement, result, flow);
        if (run == eLoopRun::ended) return flow;
        if (run == eLoopRun::pass_done) continue;
      }
      quen_check_deadline();
      if (statement.node >= 0 && !condition(statement.node, *statement.condition)) return eFlow::normal;
      const eFlow flow = run_scoped(*statement.body, result);
      if (flow != eFlow::normal) return flow;
      if (statement.step) run_simple(*statement.step);
    }
  }

  // As the executor runs a for-each: the container, then in the for-each's scope
  // each element's scope with its variable, the temporaries kept for the whole
  // for-each and those nothing holds dropped after each element.
  eFlow run_for_each(const cStatement& statement, cQuenFrameOperand& result) {
    cQuenFrameOperand container;
    eval(static_cast<uint32_t>(statement.node), container);
    if (!container.object || !container.object->is_container()) refuse_container(statement, container);
    container.hold();
    _record.open_level();
    eFlow flow = eFlow::normal;
    try {
      cQuenContextTemporaryImmutablesPush guard(_context);
      if (const cQuenArrayElements* numbers = compact_elements(*container.object)) {
        flow = each_number(statement, result, guard.get_id(), *numbers);
      } else {
        const tQuenVarList children = container.object->get_elements(_context);
        flow = _body.locals[statement.local].views ? each_child<true>(statement, result, guard.get_id(), children)
                                                   : each_child<false>(statement, result, guard.get_id(), children);
      }
    } catch (...) {
      _record.close_level(true);
      throw;
    }
    close_after(flow);
    return flow == eFlow::broke ? eFlow::normal : flow;
  }

  // The elements of any other container; `tViews`: the variable may view them (a
  // loop of its own, so that the others' binding stays as it was). Apart from
  // run_for_each, whose number loop stays as small as it was (measured).
  template <bool tViews>
  [[gnu::noinline]] eFlow each_child(const cStatement& statement, cQuenFrameOperand& result, uint64_t immutables,
                   const tQuenVarList& children) {
    const cStatement* each = each_program(statement);
    eFlow flow = eFlow::normal;
    for (const auto& child : children) {
      quen_check_deadline();
      flow = run_scoped_with(*statement.body, result, [&] {
        if (tViews && !_record.scope_real && child && views_each(statement, immutables, child)) return;
        bind_each(statement, immutables, child);
      }, each);
      if (flow == eFlow::raised) break;  // left as a throw leaves them
      _context.drop_unshared_temporaries(immutables);
      if (flow != eFlow::normal) break;
    }
    return flow;
  }

  static const cQuenArrayElements* compact_elements(const cQuenVar& container) {
    if (container.get_type_id() != quen_type_array) return nullptr;
    const auto* elements = static_cast<const cQuenVarArray&>(container).get_value_or_null();
    return elements && elements->compact_type() ? elements : nullptr;
  }

  // The elements of a list that keeps numbers, as get_elements gives them at the
  // start (the body may change the list): each a new temporary of its number,
  // which is made only when the declaration needs more than the number.
  eFlow each_number(const cStatement& statement, cQuenFrameOperand& result, uint64_t immutables,
                    const cQuenArrayElements& list) {
    const uint32_t type = list.compact_type();
    std::vector<int64_t> words(list.size());
    for (size_t i = 0; i < words.size(); ++i) words[i] = list.word(i);
    eFlow flow = eFlow::normal;
    const cStatement* each = each_program(statement);
    for (const int64_t word : words) {
      quen_check_deadline();
      const cQuenScalar value = quen_word_scalar(type, word);
      flow = run_scoped_with(*statement.body, result, [&] {
        if (_record.scope_real || value.type != _body.locals[statement.local].type) {
          return bind_each(statement, immutables, quen_make_scalar_value(_context, value));
        }
        declare_each(statement, immutables, value);
      }, each);
      if (flow == eFlow::raised) break;
      _context.drop_unshared_temporaries(immutables);
      if (flow != eFlow::normal) break;
    }
    return flow;
  }

  void declare_each(const cStatement& statement, uint64_t immutables, const cQuenScalar& value) {
    _record.declare(statement.local, value);
    _record.slot(statement.local).immutables = immutables;
  }

  // The element's variable: its number, when it is of the declared type, while the
  // scope is deferred; else the declaration makes it as the general way does.
  void bind_each(const cStatement& statement, uint64_t immutables, const tQuenVarPtr& child) {
    const cLocal& local = _body.locals[statement.local];
    cQuenScalar value;
    if (local.object) {
      if (!_record.scope_real && child && bind_object(statement, immutables, child)) return;
    } else if (!_record.scope_real && child && child->get_type_id() == local.type && quen_read_scalar(*child, value)) {
      return declare_each(statement, immutables, value);
    }
    realize();
    // With the host of the frame's state, as the executor declares it.
    cQuenContextStatedCallStatePush state(_context, _context.get_call_state().get_host(), nullptr, nullptr, false);
    local.declaration->solve_from_value(_context, immutables, child);
  }

  // Element `i`'s variable; a number of the declared type is declared as it is,
  // while the scope is deferred.
  void bind_element(const cStatement& statement, uint64_t immutables, const cQuenEachElements& children, size_t i,
                    tQuenVarPtr& room) {
    cQuenScalar value;
    const cLocal& local = _body.locals[statement.local];
    if (children.number(i, value) && !_record.scope_real && !local.object && value.type == local.type) {
      return declare_each(statement, immutables, value);
    }
    bind_each(statement, immutables, children.value(_context, i, room));
  }

  // The variable of an object local, made as the declaration makes it where that
  // runs no script, bound once the scope is made real; frozen with the
  // temporaries at once, as the declaration freezes it.
  bool bind_object(const cStatement& statement, uint64_t immutables, const tQuenVarPtr& child) {
    const cLocal& local = _body.locals[statement.local];
    if (borrows(statement, *child)) return borrow(statement, immutables, child);
    const int32_t depth = _record.depth_of(local);
    tQuenVarPtr made = remade_object(statement, immutables, child, depth);
    if (!made) made = local.declaration->make_unbound(_context, child, depth);
    if (!made) return false;
    statement.each_made = child->get_type_id();
    _record.declare(statement.local, cQuenScalar());
    _record.slot(statement.local).borrowed = false;
    if (!local.is_mutable) _context.add_temporary_immutable(immutables, made);
    _record.slots->keep(statement.local, std::move(made));
    return true;
  }

  // The element itself in the variable's slot, while the body runs in a program of
  // its own steps (the copy is made only once the tree or a lookup sees the local:
  // variable_of), where the declaration made the copy of such an element before.
  bool borrows(const cStatement& statement, const cQuenVar& child) const {
    const cQuenBodySite* site = statement.each_site;
    return site && site->program && site->program->own_steps && statement.each_made == child.get_type_id() &&
           quen_is_dictionary(child);
  }
  // The tree is to see a borrowed for-each variable: its own is made now.
  [[gnu::noinline]] void own_each(uint32_t local) {
    if (_record.slot(local).borrowed) _record.variable_of(local);
  }
  // A frozen element of the variable's type, which never changes: the variable
  // views it (cQuenFrameSlot::viewed) until something needs its copy.
  // Else the last element's view is let go: the copy is made anew (remade_object
  // takes only a copy; only each_child views).
  bool views_each(const cStatement& statement, uint64_t immutables, const tQuenVarPtr& child) {
    const cLocal& local = _body.locals[statement.local];
    cQuenFrameSlot& slot = _record.slot(statement.local);
    if (child->get_type_id() != local.type || !may_view(local, *child) || child->is_container() || child->is_null()) {
      if (slot.viewed) {
        slot.viewed = false;
        slot.variable.reset();
      }
      return false;
    }
    ++local.viewed;
    _record.declare(statement.local, cQuenScalar());
    _record.slots->keep(statement.local, child);
    slot.viewed = true;
    slot.immutables = immutables;
    return true;
  }
  bool borrow(const cStatement& statement, uint64_t immutables, const tQuenVarPtr& child) {
    _record.declare(statement.local, cQuenScalar());
    cQuenFrameSlot& slot = _record.slot(statement.local);
    _record.slots->keep(statement.local, child);
    slot.borrowed = true;
    slot.immutables = immutables;
    return true;
  }

  // The last element's variable, given the next element in place of a new copy,
  // when nothing but the slot (and, for an immutable one, the guard that would
  // freeze it) holds it: nothing can tell it from a new one then.
  tQuenVarPtr remade_object(const cStatement& statement, uint64_t immutables, const tQuenVarPtr& child,
                            int32_t depth) {
    const cLocal& local = _body.locals[statement.local];
    tQuenVarPtr& last = _record.slot(statement.local).variable;
    if (!last || _record.slot(statement.local).borrowed || child->is_null() ||
        last.use_count() != (local.is_mutable ? 1 : 2) ||
        !local.declaration->can_remake(_context, *last, child, depth) ||
        (!local.is_mutable && !_context.take_back_temporary(immutables, last.get()))) {
      return nullptr;
    }
    _read_object = nullptr;
    local.declaration->remake(_context, last, child);
    return std::move(last);
  }

  [[noreturn, gnu::cold]] void refuse_container(const cStatement& statement, const cQuenFrameOperand& container) {
    realize();
    const tQuenVarPtr value = container.to_value(_context);
    const tQuenTokens& all = *_record.call.frame->tokens;
    const tQuenTokens tokens(all.begin() + statement.list->begin, all.begin() + statement.list->end);
    throw exQuenExecuteParse(_context,
                             "for( : ) form must act on a container type with iterable children, recieved " +
                                 value->get_type_name(),
                             statement.each->index, tokens);
  }

  // A block's scope, deferred with the frame's, its first binding made by `bind`
  // (a for-each's variable).
  // A for-each's body (`each`) runs in its program while it has one.
  template <class tBind>
  eFlow run_scoped_with(const cList& list, cQuenFrameOperand& result, tBind&& bind, const cStatement* each = nullptr) {
    _record.open_level();
    eFlow flow;
    try {
      bind();
      flow = each ? run_each_body(*each, result) : run_list(list, result);
    } catch (...) {
      _record.close_level(true);
      throw;
    }
    close_after(flow);
    return flow;
  }

  // Closes a level after its list ran; after an error raised as a value, as
  // unwinding closes it. (Apart, so that the common close stays inline.)
  [[gnu::always_inline]] void close_after(eFlow flow) {
    if (flow == eFlow::raised) [[unlikely]] return close_raised();
    _record.close_level(false);
  }
  [[gnu::noinline]] void close_raised() { _record.close_level(true); }

  // A block's scope, deferred with the frame's.
  eFlow run_scoped(const cList& list, cQuenFrameOperand& result) { return run_scoped_with(list, result, [] {}); }

  // As the executor runs a try: the body in a level of its own, popped before a
  // clause is chosen; script errors answer to "Exception" and their own kind,
  // data-format and engine errors only to "Exception"; what no clause takes goes
  // on. A clause runs with the frame real, its error bound by name in its level.
  // An error a statement of the body raises as a value is taken after the body's
  // level ends as a thrown one is, outside the handlers (so that its clause is
  // not run inside them).
  eFlow run_try(const cStatement& statement, cQuenFrameOperand& result) {
    bool scoped = true;  // the body's level is open
    try {
      _record.open_level();
      eFlow flow;
      {
        const cTrying trying(_trying);
        flow = run_list(*statement.body, result);
      }
      if (flow != eFlow::raised) {
        scoped = false;
        _record.close_level(false);
        return flow;
      }
    } catch (const exQuen& exception) {
      _raised.clear();  // (each handler) a _Dtor's error that took its place on the way
      const cBranch* clause = catching(statement, scoped, &exception.get_name());
      if (!clause) throw;
      return run_clause(statement, *clause, exQuen(exception), result);
    } catch (const cDovException& exception) {
      _raised.clear();
      const cBranch* clause = catching(statement, scoped, nullptr);
      if (!clause) throw;
      return run_clause(statement, *clause, exQuen("Exception_DOV", _context, exception.what()), result);
    } catch (const std::runtime_error& exception) {
      _raised.clear();
      const cBranch* clause = catching(statement, scoped, nullptr);
      if (!clause) throw;
      return run_clause(statement, *clause, exQuen("Exception_ENGINE", _context, exception.what()), result);
    } catch (...) {
      _raised.clear();
      if (scoped) _record.close_level(true);
      throw;
    }
    return take_raised(statement, result);
  }

  // The tries of the frame whose bodies are running, counted while each runs.
  class cTrying {
   public:
    explicit cTrying(uint16_t& count) : _count(count) { ++_count; }
    ~cTrying() { --_count; }
    cTrying(const cTrying&) = delete;
    cTrying& operator=(const cTrying&) = delete;

   private:
    uint16_t& _count;
  };

  // The error the body raised as a value, as the exQuen handler above takes a
  // thrown one; with no clause for it, it goes on to the try of the frame around
  // (as a value) or beyond the frame (thrown).
  eFlow take_raised(const cStatement& statement, cQuenFrameOperand& result) {
    const cBranch* clause = catching(statement, true, &_raised.error().get_name());
    if (clause) return run_clause(statement, *clause, _raised.take(), result);
    if (_trying > 0) return eFlow::raised;
    _raised.rethrow();
  }

  // Ends the body's level and makes the frame real; the clause for the error, or null.
  const cBranch* catching(const cStatement& statement, bool scoped, const std::string* own_kind) {
    if (scoped) _record.close_level(true);
    realize();
    const size_t index = quen_catch_clause(*statement.tried, own_kind);
    return index < statement.branches.size() ? &statement.branches[index] : nullptr;
  }

  eFlow run_clause(const cStatement& statement, const cBranch& clause, exQuen&& exception, cQuenFrameOperand& result) {
    const auto& name = statement.tried->catches[static_cast<size_t>(&clause - statement.branches.data())].variable_name;
    return run_scoped_with(*clause.body, result, [&] {
      _context.define_variable(name, cQuenVarException::init_from_value(_context, std::move(exception)));
    });
  }

  // A declaration: the value first, then the local takes it (as the bound "="
  // stores it) while nothing can see the scope; else the declaration and the
  // operator run as the general way has them, on the value already solved.
  void run_declare(const cStatement& statement) {
    const cLocal& local = _body.locals[statement.local];
    cQuenScalar initial, stored, computed;
    initial.type = local.type;
    if (!_record.scope_real && assign_program(statement, stored)) return _record.declare(statement.local, stored);
    if (!_record.scope_real && statement_number(statement.node, computed) &&
        stores_number(statement, initial, computed, stored)) {
      return _record.declare(statement.local, stored);
    }
    cQuenFrameOperand value;
    eval(static_cast<uint32_t>(statement.node), value);
    if (_raised) [[unlikely]] return;
    if (!_record.scope_real && stores_inline(statement, initial, value, stored)) {
      return _record.declare(statement.local, stored);
    }
    declare_generally(statement, value);
  }

  // The declaration and its operator as the general way runs them, on the value
  // already solved (none without one), with the frames real.
  void declare_generally(const cStatement& statement, cQuenFrameOperand& value) {
    const cLocal& local = _body.locals[statement.local];
    realize();
    cQuenContextTemporaryImmutablesPush guard(_context);
    if (statement.node < 0) {
      local.declaration->solve(_context, guard.get_id());
      return;
    }
    rebind(statement.node, value);
    cQuenOperand operands[2];
    local.declaration->solve_operand(_context, guard.get_id(), operands[0]);
    operands[1] = solved_of(value);
    cQuenOperand result;
    result.discard = true;
    statement.binary->apply(_context, operands, result);
  }

  // A declaration whose variable the frame makes while nothing can see the scope:
  // the value first, then the variable as the declaration makes it, which the
  // operator's direct body assigns; frozen at once unless mutable, as the
  // statement's end freezes it. A plain scalar declared without a value is kept
  // as its number.
  void run_declare_object(const cStatement& statement) {
    const cLocal& local = _body.locals[statement.local];
    cQuenFrameOperand value;
    if (statement.node >= 0) eval(static_cast<uint32_t>(statement.node), value);
    if (!_record.scope_real && (statement.node < 0 || (value.object && !value.clone_pending && !value.is_unmade()))) {
      if (statement.node >= 0 && copies_plainly(statement, local, *value.object) &&
          (takes_value(statement, local, value) ||
           (may_view(local, *value.object) && views_value(statement, local, value.share())) ||
           copies_value(statement, local, value))) {
        return;
      }
      tQuenVarPtr made = quen_frame_make_declared(_context, *local.declaration, _record.depth_of(local));
      if (made && statement.node < 0 && !local.object) {
        cQuenScalar number;
        if (quen_read_scalar(*made, number) && number.type == local.type) return _record.declare(statement.local, number);
      } else if (made && (statement.node < 0 ||
                          quen_frame_direct_assign(_context, statement.object_site, statement.binary->get_op(), made,
                                                   value.share()))) {
        return keep_declared(statement, local, std::move(made), false);
      }
    }
    declare_generally(statement, value);
  }

  // True when the declaration's "=" only copies the value, of the local's type
  // and no container, into the variable it makes.
  bool copies_plainly(const cStatement& statement, const cLocal& local, const cQuenVar& value) {
    return statement.binary->get_op() == DBO_ASSIGN && value.get_type_id() == local.type && !value.is_container() &&
           !value.is_null() && quen_frame_copies(_context, statement.object_site, local.type);
  }
  // A declared value that nothing else holds (a text an operator or a call just
  // made) becomes the local's variable: the copy "=" would make is all it differs by.
  bool takes_value(const cStatement& statement, const cLocal& local, cQuenFrameOperand& value) {
    if (!value.held || value.object != value.held.get() || !quen_frame_plain_holder(value.held, local.type)) {
      return false;
    }
    quen_frame_adopt(*value.held, _record.depth_of(local));
    keep_declared(statement, local, std::move(value.held), true);
    value.object = nullptr;
    return true;
  }
  // A frozen plain value (an element of a frozen Array, say) declared into a local
  // that views: the local reads it where it stands until its own variable is due.
  static bool may_view(const cLocal& local, const cQuenVar& frozen) {
    return local.views && local.views_pay() && frozen.get_flags() == VF_NONE && !frozen.get_owner() &&
           frozen.get_description().empty();
  }
  bool views_value(const cStatement& statement, const cLocal& local, tQuenVarPtr holder) {
    ++local.viewed;
    cQuenFrameSlot& slot = _record.slot(statement.local);
    // Its copy from an earlier pass is the spare its own variable will take.
    if (slot.plain && slot.variable && quen_frame_unshared(slot.variable)) {
      _body.spares.keep(statement.local, slot.variable);
    }
    _record.declare(statement.local, cQuenScalar());
    _record.slots->keep(statement.local, std::move(holder));
    slot.viewed = true;
    return true;
  }
  // The same for the element `at` of the Array a view step's declaration reads
  // (null: none), as run_declare_object's read finds it in place: viewed, or else
  // copied; false, with nothing done, where the tree must run the declaration.
  bool views_element(const cStatement& statement, const cQuenVar* array, long long at) {
    cQuenElementRead read;
    const tQuenVarPtr* element = array ? element_of(*array, at, read) : nullptr;
    if (!element || !*element) return false;
    const cLocal& local = _body.locals[statement.local];
    if (!copies_plainly(statement, local, **element)) return false;
    return may_view(local, **element) ? views_value(statement, local, *element) : copies_element(statement, *element);
  }
  // Out of line: the view is the common case of a step the program runs inline.
  [[gnu::noinline]] bool copies_element(const cStatement& statement, const tQuenVarPtr& element) {
    cQuenFrameOperand value;
    value.shared = &element;
    value.object = element.get();
    return copies_value(statement, _body.locals[statement.local], value);
  }
  // Else the copy, into the variable made as the declaration makes it (or a spare).
  bool copies_value(const cStatement& statement, const cLocal& local, cQuenFrameOperand& value) {
    tQuenVarPtr made = spare_of(statement, local);
    if (!made) made = quen_frame_make_declared(_context, *local.declaration, _record.depth_of(local));
    if (!made) return false;
    tQuenVarPtr room;
    made->set_from_variable(_context, holder(value, room));
    keep_declared(statement, local, std::move(made), true);
    return true;
  }
  void keep_declared(const cStatement& statement, const cLocal& local, tQuenVarPtr made, bool plain) {
    _record.declare(statement.local, cQuenScalar());
    if (!local.is_mutable) made->get_flags() &= ~static_cast<uint32_t>(VF_MUTABLE);
    _record.slots->keep(statement.local, std::move(made));
    _record.slot(statement.local).plain = plain;
  }
  // The variable a declaration with a value may assign instead of making one: the
  // local's own from an earlier pass, or one its body's last run left, when
  // nothing else holds it; as the factory makes it.
  tQuenVarPtr spare_of(const cStatement& statement, const cLocal& local) {
    cQuenFrameSlot& slot = _record.slot(statement.local);
    tQuenVarPtr spare = std::move(slot.variable);
    if (!spare || !slot.plain || !quen_frame_unshared(spare)) spare = _body.spares.take(statement.local);
    if (spare) quen_frame_adopt(*spare, _record.depth_of(local));
    return spare;
  }

  // "=" of a value nothing else holds into a mutable local whose variable nothing
  // else holds either: the value becomes the variable, where it stands, in place of
  // the copy, which nothing could tell from it.
  bool replaces_value(const cStatement& statement, const cLocal& local, cQuenFrameSlot& slot,
                      cQuenFrameOperand& value) {
    if (!slot.plain || !slot.variable || !slot.variable->is_mutable() || !quen_frame_unshared(slot.variable) ||
        !value.held || value.object != value.held.get() || !copies_plainly(statement, local, *value.object) ||
        !quen_frame_plain_holder(value.held, local.type)) {
      return false;
    }
    quen_frame_adopt(*value.held, slot.variable->get_scope_depth());
    _record.slots->keep(statement.local, std::move(value.held));
    value.object = nullptr;
    return true;
  }

  // An assignment into an object local's variable by the operator's direct body.
  bool assigns_object(const cStatement& statement, const tQuenVarPtr& variable, cQuenFrameOperand& value) {
    if (!variable || !value.object || value.clone_pending || value.is_unmade()) return false;
    return quen_frame_direct_assign(_context, statement.object_site, statement.binary->get_op(), variable,
                                    value.share());
  }

  static void store_local(cQuenFrameSlot& slot, const cQuenScalar& stored) {
    slot.value = stored;
    if (slot.variable) quen_store_scalar(*slot.variable, stored);
  }

  // An assignment to a local, the same way.
  void run_assign(const cStatement& statement) {
    const cLocal& local = _body.locals[statement.local];
    auto& slot = _record.slot(statement.local);
    if (slot.viewed || slot.borrowed) _record.variable_of(statement.local);  // the operator gets the local's own
    cQuenScalar computed, stored, current;
    if (!_record.scope_real && local.is_mutable && assign_program(statement, stored)) return store_local(slot, stored);
    if (!_record.scope_real && local.is_mutable && statement_number(statement.node, computed) &&
        local_number(statement.local, current) && stores_number(statement, current, computed, stored)) {
      return store_local(slot, stored);
    }
    cQuenFrameOperand value;
    eval(static_cast<uint32_t>(statement.node), value);
    if (_raised) [[unlikely]] return;
    if (!_record.scope_real && local.is_mutable && local_number(statement.local, current) &&
        stores_inline(statement, current, value, stored)) {
      return store_local(slot, stored);
    }
    if (local.object && !_record.scope_real &&
        (replaces_value(statement, local, slot, value) || assigns_object(statement, slot.variable, value))) {
      return;
    }
    realize();
    rebind(statement.node, value);
    cQuenContextTemporaryImmutablesPush guard(_context);
    cQuenOperand operands[2];
    operands[0].value = _context.find_variable(*local.symbol);
    operands[1] = solved_of(value);
    cQuenOperand result;
    result.discard = true;
    statement.binary->apply(_context, operands, result);
  }

  // An assignment to a parameter or a variable found by name: a built-in scalar
  // operator the site has run before stores into the variable it names (a mutable
  // parameter's argument itself, or what the operator's left name finds); else the
  // operator runs as the general way has it, on the value already solved.
  void run_assign_name(const cStatement& statement) {
    _record.forget_numbers();  // the name may be a caller's variable passed by value
    if (statement.host_property && assigns_host(statement)) return;
    if (name_program(statement)) return;
    if (assigns_computed(statement)) return;
    cQuenFrameOperand value;
    eval(static_cast<uint32_t>(statement.node), value);
    if (_raised) [[unlikely]] return;
    if (statement.parameter < 0) {
      if (deferred(*statement.symbol)) realize();
      if (assigns_name(statement, value)) return;
      // "=" into a reference takes a scoped right operand's storage: it needs the variable.
      const cQuenOperand right = statement.binary->get_op() == DBO_ASSIGN ? solved_of(value) : read_of(value);
      cQuenOperand result;
      result.discard = true;
      if (statement.binary->apply_to_left_leaf(_context, right, result, statement.plain_target)) return;
    } else if (!_record.scope_real && assigns_argument(statement, value)) {
      return;
    }
    assign_generally(statement, value);
  }

  // The assigning operator as the general way runs it, its left operand solved
  // there, on the value already solved, with the frames real.
  // A field's object, when given, is the one the frame read.
  void assign_generally(const cStatement& statement, cQuenFrameOperand& value, cQuenFrameOperand* object = nullptr) {
    realize();
    rebind(statement.node, value);
    cQuenContextTemporaryImmutablesPush guard(_context);
    cQuenOperand operands[2];
    operands[1] = solved_of(value);
    if (object) {
      operands[0].value = field_generally(_body.nodes[static_cast<size_t>(statement.target)], *object, guard.get_id());
    } else {
      statement.binary->get_left().solve_operand(_context, guard.get_id(), operands[0]);
    }
    cQuenOperand result;
    result.discard = true;
    statement.binary->apply(_context, operands, result);
  }

  // An assignment to a field: a built-in scalar operator the site has run before
  // stores into the element the field reads in place, as the general way does with
  // that element; else the operator runs the general way on the value already solved.
  void run_assign_field(const cStatement& statement) {
    _record.forget_numbers();
    _read_object = nullptr;
    if (stores_field_computed(statement)) return;
    _read_object = nullptr;
    cQuenFrameOperand value;
    eval(static_cast<uint32_t>(statement.node), value);
    if (stores_field_value(statement, value)) return;
    cQuenFrameOperand object, target;
    if (field_of(_body.nodes[static_cast<size_t>(statement.target)], object, target, statement.reads_only) &&
        stores_field(statement, *target.object, value)) {
      return;
    }
    assign_generally(statement, value, &object);
  }

  // A value solved already (a call's result, say) that holds a number, stored as a
  // program's store stores it: into the element found in place after the value.
  // "=" of an unmade local goes the operator's way, as assigns_into has it. The
  // arguments' numbers are forgotten already (run_assign_field).
  bool stores_field_value(const cStatement& statement, const cQuenFrameOperand& value) {
    cQuenScalar right;
    if ((statement.binary->get_op() == DBO_ASSIGN && value.is_unmade()) || !read(value, right)) return false;
    return stores_field_number(statement, right);
  }

  bool stores_field(const cStatement& statement, cQuenVar& target, const cQuenFrameOperand& value) {
    if (assigns_into(statement, target, value)) return true;  // the commonest numbers, inline
    const uint32_t types[2] = {target.get_type_id(), value.type_id()};
    if (!statement.binary->kernel_cached(_context, types)) return false;
    cQuenScalar ignored;
    bool assigned = false;
    if (value.object) {
      return quen_binary_kernel(statement.binary->get_op(), types, target, *value.object, ignored, assigned);
    }
    cQuenOperand right;
    right.scalar = value.scalar;
    return quen_binary_kernel(statement.binary->get_op(), types[0], target, right, ignored, assigned);
  }

  // The kernel's store into a parameter bound to its argument itself.
  bool assigns_argument(const cStatement& statement, const cQuenFrameOperand& value) {
    const cQuenFrameOperand& target = _record.argument(static_cast<size_t>(statement.parameter));
    return target.object && !target.clone_pending && assigns_into(statement, *target.object, value);
  }

  // The kernel's store into the variable a name of general code finds, as the
  // operator's left name finds it.
  bool assigns_name(const cStatement& statement, const cQuenFrameOperand& value) {
    if (state_host() && !statement.plain_target) return false;
    cQuenVar* target = named_target(statement);
    return target && assigns_into(statement, *target, value);
  }
  [[gnu::always_inline]] cQuenVar* named_target(const cStatement& statement) const {
    return statement.target_seen.find(_context, *statement.symbol);
  }

  // The site's built-in scalar operator storing the value into a variable; false,
  // with nothing done, where the operator must run. "=" into a reference takes the
  // storage of a scoped right operand: an unmade one goes the operator's way, made.
  bool assigns_into(const cStatement& statement, cQuenVar& target, const cQuenFrameOperand& value) {
    const DOV_BINARY_OPERATION op = statement.binary->get_op();
    cQuenScalar right;
    if ((op == DBO_ASSIGN && value.is_unmade()) || !read(value, right)) return false;
    return assigns_number(statement, target, right, value.object);
  }
  [[gnu::always_inline]] bool assigns_number(const cStatement& statement, cQuenVar& target,
                                             const cQuenScalar& right, const cQuenVar* right_value) {
    return assigns_number(statement, target, target.get_type_id(), right, right_value);
  }
  [[gnu::always_inline]] bool assigns_number(const cStatement& statement, cQuenVar& target, uint32_t target_type,
                                             const cQuenScalar& right, const cQuenVar* right_value) {
    const uint32_t types[2] = {target_type, right.type};
    return assigns_inline(statement, types) &&
           quen_frame_assign(statement.binary->get_op(), types[0], target, right, right_value);
  }

  // An assignment whose value a node computes as a number with nothing made; "="
  // takes only a computed value, which is no variable a reference could take.
  bool assigns_computed(const cStatement& statement) {
    if (!may_compute(statement)) return false;
    cQuenVar* target = nullptr;
    if (statement.parameter >= 0) {
      const cQuenFrameOperand& argument = _record.argument(static_cast<size_t>(statement.parameter));
      if (!_record.scope_real && !argument.clone_pending) target = argument.object;
    } else if (!deferred(*statement.symbol) && (statement.plain_target || !state_host())) {
      target = named_target(statement);
    }
    cQuenScalar right;
    return target && statement_number(statement.node, right) &&
           assigns_number(statement, *target, right, nullptr);
  }

  [[gnu::always_inline]] bool may_compute(const cStatement& statement) const {
    const cNode& node = _body.nodes[static_cast<size_t>(statement.node)];
    if (node.has_call) return false;  // no number
    return statement.binary->get_op() != DBO_ASSIGN || node.kind == eNode::binary || node.kind == eNode::unary;
  }

  // The same into the element a field reads, found after the value as the general
  // way finds it (the value's own field reads may give it again).
  bool stores_field_computed(const cStatement& statement) {
    cQuenScalar right;
    if (!may_compute(statement) || !statement_number(statement.node, right)) return false;
    cQuenFrameOperand object;
    const cNode& field = _body.nodes[static_cast<size_t>(statement.target)];
    const tQuenVarPtr* element = field_element(field, object, statement.reads_only);
    return element && assigns_number(statement, **element, field.element_seen.of(**element), right, nullptr);
  }
  // A program's field store: the element found in place as field_scalar finds it
  // (no code runs), and no field read before taken as still found: a tree step of
  // the program since may have changed the Dictionary. "=" into a reference goes
  // to the tree, which knows the value's variable (its storage may be taken).
  // The caller has forgotten the arguments' numbers held (the store may change a
  // caller's variable), once for its run.
  bool stores_field_number(const cStatement& statement, const cQuenScalar& right) {
    const cNode& field = _body.nodes[static_cast<size_t>(statement.target)];
    if (cQuenVar* element = element_at_hint(field)) [[likely]] {
      return stores_in_place(statement, field, *element, right) || stores_into(statement, field, *element, right);
    }
    bool applies = false;
    const tQuenVarPtr* element = field_in_place(field, applies);
    if (!applies) [[unlikely]] return stores_field_apart(statement, right);
    return element && *element && stores_into(statement, field, **element, right);
  }
  // The same into the element a field step of the object and key kept this run.
  [[gnu::noinline]] bool stores_field_kept(const cStatement& statement, cQuenVar& element, const cQuenScalar& right) {
    const cNode& field = _body.nodes[static_cast<size_t>(statement.target)];
    return stores_in_place(statement, field, element, right) || stores_into(statement, field, element, right);
  }
  [[gnu::noinline]] bool stores_field_apart(const cStatement& statement, const cQuenScalar& right) {
    cQuenFrameOperand object;
    const cNode& field = _body.nodes[static_cast<size_t>(statement.target)];
    const tQuenVarPtr* element = field_element(field, object, false);
    return element && *element && stores_into(statement, field, **element, right);
  }
  // The site's built-in operator (met before for these types) into a mutable Integer
  // or Real element that is no reference, for the operators computed here as
  // quen_frame_assign computes them; false, with nothing stored, for any other.
  [[gnu::always_inline]] static bool stores_in_place(const cStatement& statement, const cNode& field, cQuenVar& target,
                                                     const cQuenScalar& right) {
    const uint32_t type = field.element_seen.type;
    if (&typeid(target) != field.element_seen.kind || (target.get_flags() & (VF_MUTABLE | VF_REFERENCE)) != VF_MUTABLE ||
        statement.kernel_types[0] != type || statement.kernel_types[1] != right.type) {
      return false;
    }
    uQuenNumber by;
    if (type == quen_type_real && (right.type == quen_type_real || right.type == quen_type_integer)) {
      double* held = static_cast<cQuenVarReal&>(target).get_value_or_null();
      by.real = right.type == quen_type_real ? right.real : static_cast<double>(right.integer);
      return held && assigned_in_place(statement.binary->get_op(), type, held, by);
    }
    if (type != quen_type_integer || right.type != quen_type_integer) return false;
    long long* held = static_cast<cQuenVarInteger&>(target).get_value_or_null();
    by.integer = right.integer;
    return held && assigned_in_place(statement.binary->get_op(), type, held, by);
  }
  // The operators stores_in_place computes, as quen_frame_assign does, on the number
  // an Integer or Real element holds at `held` (`by` of its type); false, with
  // nothing stored, for any other.
  [[gnu::always_inline]] static bool assigned_in_place(DOV_BINARY_OPERATION op, uint32_t type, void* held,
                                                       const uQuenNumber& by) {
    if (type == quen_type_real) {
      double& number = *static_cast<double*>(held);
      switch (op) {
        case DBO_ASSIGN: number = by.real; return true;
        case DBO_ADD_ASSIGN: number += by.real; return true;
        case DBO_SUBTRACT_ASSIGN: number -= by.real; return true;
        case DBO_MULTIPLY_ASSIGN: number *= by.real; return true;
        case DBO_DIVIDE_ASSIGN: number /= by.real; return true;
        default: return false;
      }
    }
    long long& number = *static_cast<long long*>(held);
    switch (op) {
      case DBO_ASSIGN: number = by.integer; return true;
      case DBO_ADD_ASSIGN: number = quen_wrapping_add(number, by.integer); return true;
      case DBO_SUBTRACT_ASSIGN: number = quen_wrapping_subtract(number, by.integer); return true;
      default: return false;
    }
  }
  [[gnu::always_inline]] bool stores_into(const cStatement& statement, const cNode& field, cQuenVar& target,
                                          const cQuenScalar& right) {
    if (statement.binary->get_op() == DBO_ASSIGN && target.is_reference() && !target.is_external()) return false;
    return assigns_number(statement, target, field.element_seen.of(target), right, nullptr);
  }

  // True when the site's assigning operator is the built-in scalar one for these
  // types (known once the site has run it).
  [[gnu::always_inline]] bool assigns_inline(const cStatement& statement, const uint32_t (&types)[2]) {
    if (statement.kernel_types[0] == types[0] && statement.kernel_types[1] == types[1]) return true;
    if (!statement.binary->kernel_cached(_context, types)) return false;
    statement.kernel_types[0] = types[0];
    statement.kernel_types[1] = types[1];
    return true;
  }

  // True with `stored` what the site's built-in scalar operator stores into a local
  // holding `target` (the site has run it for these types before).
  bool stores_inline(const cStatement& statement, const cQuenScalar& target, const cQuenFrameOperand& value,
                     cQuenScalar& stored) {
    cQuenScalar right;
    return read(value, right) && stores_number(statement, target, right, stored);
  }
  [[gnu::always_inline]] bool stores_number(const cStatement& statement, const cQuenScalar& target,
                                            const cQuenScalar& right, cQuenScalar& stored) {
    const uint32_t types[2] = {target.type, right.type};
    return assigns_inline(statement, types) && quen_frame_assigned(statement.binary->get_op(), target, right, stored);
  }

  // After the frame was made real, a local read as its number is read again as its
  // variable, and a parameter as the clone it is bound to: what the general way
  // would hand on.
  void rebind(uint32_t index, cQuenFrameOperand& operand) {
    const eNode kind = _body.nodes[index].kind;
    if (kind != eNode::local && kind != eNode::parameter) return;
    operand = cQuenFrameOperand();
    eval(index, operand);
  }

  [[gnu::always_inline]] void run_return(const cStatement& statement, cQuenFrameOperand& result) {
    if (statement.node < 0) {
      result.shared = &get_shared_nil();
      result.object = result.shared->get();
      return;
    }
    return_node(static_cast<uint32_t>(statement.node), result);
  }

  // The value of a returned node: also a branch of a returned conditional, which the
  // tree returns as it would that branch returned alone.
  [[gnu::always_inline]] void return_node(uint32_t index, cQuenFrameOperand& result) {
    const cNode& returned = _body.nodes[index];
    if (returned.kind == eNode::local && _record.return_unmade(returned.first, _body.locals[returned.first], result)) {
      return;
    }
    if (returned.kind == eNode::parameter && !_record.scope_real) {
      if (_record.passed_number(returned.first, result.scalar)) {
        result.object = nullptr;
        return;
      }
      const cQuenFrameOperand& value = _record.argument(returned.first);
      // A number alone (no variable, pending or made) leaves as that number, as eval gives it.
      if (!value.object && !value.local_pending) {
        result.scalar = value.scalar;
        result.object = nullptr;
        return;
      }
      // A pending clone is a reference to its argument's storage, which leaves as a
      // copy: a new temporary of the number.
      if (value.clone_pending && value.local_pending != cQuenFrameOperand::local_same &&
          argument_number(value, result.scalar)) {
        return;
      }
    }
    _context.note_general();  // the tree computes it
    eval(index, result);
    if (_raised) [[unlikely]] return;
    returned_value(result);
  }
  // A value returned leaves the frame: a reference as a copy, anything else held.
  [[gnu::always_inline]] void returned_value(cQuenFrameOperand& result) {
    if (result.is_relative()) [[unlikely]] result.settle_unmade(_record.point_depth());  // a callee's local
    if (result.object && result.object->is_reference()) {
      // A scalar reference leaves as a new temporary of its number, which is that number.
      cQuenScalar number;
      if (!result.object->is_external() && quen_frame_read_number(*result.object, result.type_id(), number)) {
        result = cQuenFrameOperand();
        result.scalar = number;
        return;
      }
      realize();
      if (tQuenVarPtr copy = quen_copy_returned_reference(_context, *result.object)) {
        result = cQuenFrameOperand();
        set(result, std::move(copy));
      }
    }
    result.hold();  // the scopes it may have read go next
  }

  [[gnu::always_inline]] bool condition(int32_t node, const cQuenExpressionSlot& slot) {
    cQuenScalar computed;
    if (statement_number(node, computed) && computed.type == quen_type_boolean) return computed.boolean;
    cQuenFrameOperand solved;
    eval(static_cast<uint32_t>(node), solved);
    if (!solved.object && solved.scalar.type == quen_type_boolean) return solved.scalar.boolean;
    // A Boolean value (an element read in place) reads as its number; a null one raises.
    cQuenScalar value;
    if (solved.object && solved.object->get_type_id() == quen_type_boolean && read(solved, value)) return value.boolean;
    realize();
    if (solved.object && solved.object->get_type_id() == quen_type_boolean) {
      return *static_cast<const cQuenVarBoolean&>(*solved.object).get_value(_context);
    }
    quen_throw_bad_result(_context, *_record.call.frame->tokens, slot, *solved.to_value(_context),
                          quen_type_boolean);
  }

  // Tests in order of how often each kind comes, rather than a jump table: each
  // test is a branch the processor learns per site.
  void eval(uint32_t index, cQuenFrameOperand& out) {
    const cNode& node = _body.nodes[index];
    if (node.kind == eNode::binary) return binary(node, out);
    if (node.kind == eNode::parameter && !_record.scope_real) {
      if (_record.passed_number(node.first, out.scalar)) {
        out.object = nullptr;
        return;
      }
      cQuenFrameOperand& value = _record.argument(node.first);
      if (value.clone_pending && node.materialize) [[unlikely]] value.make_clone(_context);  // passed on or returned
      out.scalar = value.scalar;
      out.object = value.object;
      return;
    }
    if (node.kind == eNode::call) return call(node, out);
    if (node.kind == eNode::local && !_record.scope_real) return local(node, out);
    if (node.kind == eNode::element) return element(node, out);
    if (node.kind == eNode::member) return member(node, out);
    if (node.kind == eNode::unary) return unary(node, out);
    if (node.kind == eNode::field) return field(node, out);
    if (node.kind == eNode::late) return late(node, out);
    if (node.kind == eNode::conditional) return conditional(node, out);
    if (node.kind != eNode::literal) return name(node, out);
    if (node.literal_scalar.type) {
      out.scalar = node.literal_scalar;
    } else {
      out.object = node.literal;
    }
  }

  // A deferred local's number; once its variable is made, the variable's (a callee
  // may have changed it through a mutable parameter).
  [[gnu::always_inline]] bool local_number(uint32_t index, cQuenScalar& out) {
    const cQuenFrameSlot& slot = _record.slot(index);
    if (!slot.variable) {
      out = slot.value;
      return true;
    }
    return quen_frame_read_number(*slot.variable, slot.value.type, out);
  }

  void local(const cNode& node, cQuenFrameOperand& out) {
    if (!node.materialize && local_number(node.first, out.scalar)) return;
    out.shared = &_record.variable_of(node.first);
    out.object = out.shared->get();
  }

  // A key read off a Dictionary in place, else the general way with the frame real.
  [[gnu::noinline]] void field(const cNode& node, cQuenFrameOperand& out) {
    cQuenFrameOperand object;
    if (!field_of(node, object, out)) set(out, field_generally(node, object, 0));
  }

  // The general property read past the object's read, on the object the frame read
  // (solved again as the general way has it when it is a parameter or a local).
  tQuenVarPtr field_generally(const cNode& node, cQuenFrameOperand& object, uint64_t immutables) {
    realize();
    rebind(node.first, object);
    const auto& solver = static_cast<const cQuenExpressionSolverPropertyOperation&>(*node.solver);
    return solver.solve_member_of(_context, immutables, object.to_value(_context));
  }

  // The element a field node reads, found in place as the property site finds it;
  // held when its Dictionary is (a temporary the object's read made). False when
  // that does not apply or the key is missing.
  // With `again`, the field last read is taken as it was found when it is the same
  // key off the same object and nothing has run since that could change it: the
  // frame is still not real and only reads and operators ran.
  // The object read is left in `object`.
  bool field_of(const cNode& node, cQuenFrameOperand& object, cQuenFrameOperand& out, bool again = false) {
    const tQuenVarPtr* element = field_element(node, object, again);
    if (!element) return false;
    if (object.held) {
      set(out, *element);
    } else {
      out.shared = element;
      out.object = element->get();
    }
    return true;
  }
  // The element itself, valid while `object` is and nothing runs; null as above.
  [[gnu::always_inline]] const tQuenVarPtr* field_element(const cNode& node, cQuenFrameOperand& object, bool again) {
    if (deferred(*node.symbol)) realize();  // a variable of the key's name would be the key
    eval_object(node.first, object);
    if (!object.object) return nullptr;
    if (again && object.object == _read_object && node.symbol == _read_key && !_record.scope_real) {
      return _read_element;
    }
    const auto& solver = static_cast<const cQuenExpressionSolverPropertyOperation&>(*node.solver);
    const tQuenVarPtr* element = solver.find_field(_context, *object.object);
    if (!element) return nullptr;
    if (!*element) element = &get_shared_nil();
    _read_object = object.held || _record.scope_real ? nullptr : object.object;
    _read_key = node.symbol;
    _read_element = element;
    return element;
  }
  // What eval_object gives for a parameter, an object local, a name or `this`, with no
  // operand made; null for another object (eval_object then reads it).
  [[gnu::always_inline]] const cQuenVar* record_in_place(const cNode& node) {
    if (_record.scope_real) return nullptr;
    // Records are most often passed in: a parameter is tested first.
    if (node.kind == eNode::parameter) [[likely]] {
      return node.materialize ? nullptr : _record.argument(node.first).object;
    }
    switch (node.kind) {
      case eNode::local: {
        const cQuenFrameSlot& slot = _record.slot(node.first);
        return _body.locals[node.first].object && !slot.viewed ? slot.variable.get() : nullptr;
      }
      case eNode::name: return deferred(*node.symbol) ? nullptr : node.name_seen.find(_context, *node.symbol);
      case eNode::host_name: return node.property ? nullptr : this_record();
      default: return nullptr;
    }
  }
  // `this`, as eval_object reads it (out of line: records are most often passed in or named).
  [[gnu::noinline]] const cQuenVar* this_record() { return frame_host(); }
  // eval for the object of a field, the reads of a parameter and of a scoped name
  // inline (records are most often passed in or named).
  [[gnu::always_inline]] void eval_object(uint32_t index, cQuenFrameOperand& out) {
    const cNode& node = _body.nodes[index];
    if (node.kind == eNode::parameter && !_record.scope_real && !node.materialize) {
      const cQuenFrameOperand& value = _record.argument(node.first);
      out.scalar = value.scalar;
      out.object = value.object;
      return;
    }
    if (node.kind == eNode::name && !deferred(*node.symbol)) {
      out.object = node.name_seen.find(_context, *node.symbol);
      if (out.object) return;
    }
    // A for-each variable of a record: its variable, as local() gives it.
    if (node.kind == eNode::local && !_record.scope_real && _body.locals[node.first].object) {
      const tQuenVarPtr& variable = _record.slot(node.first).variable;
      if (variable && !_record.slot(node.first).viewed) {
        out.shared = &variable;
        out.object = variable.get();
        return;
      }
    }
    // `this`: the host, which reading runs nothing for.
    if (node.kind == eNode::host_name && !node.property && frame_host()) {
      out.shared = _host_holder;
      out.object = _host;
      return;
    }
    eval(index, out);
  }

  // Parsed and solved as the executor solves a statement's expression, with the
  // frames made real: the state is then the general way's.
  [[gnu::noinline]] void late(const cNode& node, cQuenFrameOperand& out) {
    _record.call.frame->stale = true;
    realize();
    const tQuenSolverPtr solver = quen_slot_solver(_context, *_record.call.frame->tokens, *node.slot);
    cQuenContextTemporaryImmutablesPush guard(_context);
    cQuenOperand result;
    result.discard = node.discard;
    solver->solve_operand(_context, guard.get_id(), result);
    if (result.value || result.scalar.type) return take(out, result);
    out.shared = &get_shared_nil();  // no value: the statement takes nil
    out.object = out.shared->get();
  }

  [[gnu::noinline]] void name(const cNode& node, cQuenFrameOperand& out) {
    // The host's property or `this`, read in the host state the frame runs in:
    // that touches no variable, so nothing need be made real for it.
    if (node.kind == eNode::host_name) {
      const bool is_this = static_cast<const cQuenExpressionSolverIdentifier&>(*node.solver).is_this();
      // A property read may raise, whose text names the calls: the callee's state first.
      if (!_record.state_real && !is_this) realize();
      // The host state this frame pushes with its own once real is not pushed yet.
      if (is_this && !_record.state_real && _record.call.host_state) return set(out, *_record.call.host);
      return set(out, node.solver->solve(_context, 0));
    }
    if (deferred(*node.symbol)) realize();
    out.object = node.name_seen.find(_context, *node.symbol);
    if (out.object) return;
    realize();
    set(out, node.solver->solve(_context, 0));  // a root, or a bare word
  }

  static void set(cQuenFrameOperand& out, tQuenVarPtr value) {
    out.held = std::move(value);
    out.object = out.held.get();
  }

  [[gnu::noinline]] void unary(const cNode& node, cQuenFrameOperand& out) {
    if (folded_number(node, out.scalar)) return;
    const auto& solver = static_cast<const cQuenExpressionSolverUnaryOperation&>(*node.solver);
    cQuenFrameOperand operand;
    eval(node.first, operand);
    cQuenOperand solved = read_of(operand);
    if (solver.apply_kernel(_context, solved, out.scalar)) return fold(node, out.scalar);
    realize();
    rebind(node.first, operand);
    solved = solved_of(operand);
    cQuenOperand result;
    solver.apply(_context, solved, result);
    take(out, result);
  }

  // The number a unary over a literal gave before (see cNode::literal_scalar), while
  // the site's cache is in use.
  [[gnu::always_inline]] static bool folded_number(const cNode& node, cQuenScalar& out) {
    if (!node.literal_scalar.type || !quen_caches_enabled()) return false;
    out = node.literal_scalar;
    return true;
  }
  // Keeps what the kernel computed for a unary over an immutable scalar literal.
  [[gnu::always_inline]] void fold(const cNode& node, const cQuenScalar& computed) const {
    if (_body.nodes[node.first].kind == eNode::literal && _body.nodes[node.first].literal_scalar.type) {
      node.literal_scalar = computed;
    }
  }

  // The operand as the solvers take it, and what they give back as an operand.
  cQuenOperand solved_of(cQuenFrameOperand& operand) {
    operand.make_variable(_context);
    cQuenOperand solved;
    solved.scalar = operand.scalar;
    if (operand.object) solved.value = operand.share();
    return solved;
  }
  // The same for a built-in scalar operator, which reads only the number: an unmade
  // variable stays unmade.
  cQuenOperand read_of(cQuenFrameOperand& operand) {
    if (!operand.is_unmade()) return solved_of(operand);
    cQuenOperand solved;
    solved.scalar = operand.scalar;
    return solved;
  }
  static void take(cQuenFrameOperand& out, cQuenOperand& result) {
    if (result.value) {
      set(out, std::move(result.value));
    } else {
      out.scalar = result.scalar;
    }
  }

  // The number a node without calls gives, computed from its leaves with nothing
  // made: a literal, a deferred local or parameter, a variable a name of general
  // code reads in place, a field's element, and the built-in scalar operators the
  // sites have run over them. False, with nothing changed, for anything else (eval
  // then runs the node: nothing here has an effect, so running it again is the same).
  [[gnu::always_inline]] bool number(uint32_t index, cQuenScalar& out) {
    const cNode& node = _body.nodes[index];
    if (node.has_call && !node.queries_only) return false;
    if (node.kind == eNode::literal) {
      out = node.literal_scalar;
      return out.type != 0;
    }
    if (node.kind == eNode::local && !_record.scope_real && !node.materialize) return local_number(node.first, out);
    if (node.kind == eNode::parameter && !_record.scope_real) {
      return _record.passed_number(node.first, out) || argument_number(_record.argument(node.first), out);
    }
    if (node.kind == eNode::binary) return binary_number(node, out);
    // A variable of general code (a loop's own, declared before its frame) inline.
    if (node.kind == eNode::name) {
      if (deferred(*node.symbol)) return false;
      const cQuenVar* variable = node.name_seen.find(_context, *node.symbol);
      return variable && quen_frame_read_number(*variable, node.name_seen.type, out);
    }
    if (node.kind == eNode::element) return element_number(node, out);
    return inner_number(node, out);
  }
  [[gnu::noinline]] bool inner_number(const cNode& node, cQuenScalar& out) {
    switch (node.kind) {
      case eNode::unary: {
        if (folded_number(node, out)) return true;
        cQuenOperand operand;
        if (!number(node.first, operand.scalar)) return false;
        const auto& solver = static_cast<const cQuenExpressionSolverUnaryOperation&>(*node.solver);
        if (!solver.apply_kernel(_context, operand, out)) return false;
        fold(node, out);
        return true;
      }
      case eNode::field: return field_scalar(node, out);
      case eNode::member: return member_number(node, out);
      case eNode::host_name: return host_number(node, out);
      case eNode::conditional: return conditional_number(node, out);
      default: return false;
    }
  }

  // The taken branch's number, over a condition number() computes as a Boolean. A
  // branch's local is read as its number here: only where the value is wanted as
  // a variable (the conditional's own materialize) does eval read it.
  [[gnu::always_inline]] bool conditional_number(const cNode& node, cQuenScalar& out) {
    cQuenScalar chosen;
    if (node.materialize || !number(node.first, chosen) || chosen.type != quen_type_boolean) return false;
    const uint32_t taken = node.first + (chosen.boolean ? 1 : 2);
    const cNode& branch = _body.nodes[taken];
    if (branch.kind == eNode::local && !_record.scope_real) return local_number(branch.first, out);
    return number(taken, out);
  }

  // `c ? a : b` as the general way solves it: the condition, then the taken branch
  // alone. A condition that is no Boolean raises with the frames real.
  // A returned one returns its taken branch alone, as its program does (a local
  // left unmade, a parameter's number as it is): here, apart from the returns,
  // whose code the programs' give steps hold. The return this ends in hands the
  // value on as a callee's: an unmade local of this frame's is settled first.
  [[gnu::noinline]] void conditional(const cNode& node, cQuenFrameOperand& out) {
    if (!node.has_call && conditional_number(node, out.scalar)) return;
    const uint32_t taken = taken_branch(node);
    if (!node.returned) return eval(taken, out);
    if (_raised) [[unlikely]] return;
    return_node(taken, out);
    if (out.is_relative()) out.settle_unmade(_record.parent->point_depth());
  }
  // The branch the condition takes.
  uint32_t taken_branch(const cNode& node) {
    cQuenScalar computed;
    bool chosen;
    if (number(node.first, computed) && computed.type == quen_type_boolean) {
      chosen = computed.boolean;
    } else {
      cQuenFrameOperand solved;
      eval(node.first, solved);
      if (!read(solved, computed) || computed.type != quen_type_boolean) {
        realize();
        const auto& solver = static_cast<const cQuenExpressionSolverConditional&>(*node.solver);
        chosen = solver.chooses(_context, *solved.to_value(_context));
      } else {
        chosen = computed.boolean;
      }
    }
    return node.first + (chosen ? 1 : 2);
  }

  // The number of an Array's element, read in place where element() would read it:
  // off a name or a parameter (reading them runs nothing), by an Integer number().
  // False, with nothing run, for anything else (an index out of range included).
  [[gnu::noinline]] bool element_number(const cNode& node, cQuenScalar& out) {
    cQuenElementRead read;
    return element_read_number(node, element_or_key(node, read), read, out);
  }
  // The same by an index a program computed.
  [[gnu::always_inline]] bool element_number_at(const cNode& node, long long index, cQuenScalar& out) {
    return element_number_in(node, plain_array(node), index, out);
  }
  // The same off the Array plain_array gave for the node (null: none).
  [[gnu::always_inline]] bool element_number_in(const cNode& node, const cQuenVar* array, long long index,
                                                cQuenScalar& out) {
    cQuenElementRead read;
    if (!array) return element_number_by_key(node, index, out);
    return element_read_number(node, element_of(*array, index, read), read, out);
  }
  [[gnu::noinline]] bool element_number_by_key(const cNode& node, long long index, cQuenScalar& out) {
    const cQuenVar* dictionary = plain_dictionary(node);
    cQuenScalar key;
    key.type = quen_type_integer;
    key.integer = index;
    return dictionary && element_read_number(node, quen_frame_number_key_element(*dictionary, key), {}, out);
  }
  [[gnu::always_inline]] static bool element_read_number(const cNode& node, const tQuenVarPtr* element,
                                                         const cQuenElementRead& read, cQuenScalar& out) {
    if (element) return *element && quen_frame_read_number(**element, node.element_seen.of(**element), out);
    if (!read.numbers) return false;
    out = quen_element_scalar(*read.numbers, read.index);
    return true;
  }
  // The element such a read finds, read in place; null, with nothing run, when it
  // does not apply or the Array keeps the element as a number (given in `read`).
  [[gnu::always_inline]] const tQuenVarPtr* element_in_place(const cNode& node, cQuenElementRead& read) {
    const cQuenVar* array = plain_array(node);
    cQuenScalar index;
    if (!array) return key_in_place(node);
    if (!number(node.first + 1, index) || index.type != quen_type_integer) return nullptr;
    return element_of(*array, index.integer, read);
  }
  // The same with the object read once, for an Array's element or else a
  // Dictionary's key (the number reads: most read one or the other by a name).
  [[gnu::always_inline]] const tQuenVarPtr* element_or_key(const cNode& node, cQuenElementRead& read) {
    const cQuenVar* object = _body.reads_elements ? plain_object(_body.nodes[node.first]) : nullptr;
    cQuenScalar index;
    if (!object || !quen_frame_is_array(*object) || !host_plain(node, quen_type_array)) {
      return key_in_place(node, object);
    }
    if (!number(node.first + 1, index) || index.type != quen_type_integer) return nullptr;
    return element_of(*object, index.integer, read);
  }
  // The same off a Dictionary, by a key read with nothing run: a number number()
  // computes, or a String literal, local, parameter or name.
  [[gnu::noinline]] const tQuenVarPtr* key_in_place(const cNode& node) {
    const cQuenVar* dictionary = plain_dictionary(node);
    return dictionary ? key_in(node, *dictionary) : nullptr;
  }
  // The same off the object element_in_place read (null: none, or not read).
  [[gnu::noinline]] const tQuenVarPtr* key_in_place(const cNode& node, const cQuenVar* object) {
    if (!_body.reads_elements) return key_in_place(node);
    if (!object || !_body.reads_keys || !quen_is_dictionary(*object) || !host_plain(node, quen_type_dictionary)) {
      return nullptr;
    }
    return key_in(node, *object);
  }
  // The same off the Dictionary plain_dictionary gave for the node.
  const tQuenVarPtr* key_in(const cNode& node, const cQuenVar& dictionary) {
    const cNode& key = _body.nodes[node.first + 1];
    const cQuenVar* text = key.kind == eNode::literal ? key.literal : key_object(key);
    if (text && text->get_type_id() == quen_type_string) {
      return quen_frame_text_key_element(dictionary, static_cast<const cQuenVarString&>(*text), node.key_hints);
    }
    if (key.kind == eNode::local && _body.locals[key.first].object) return nullptr;  // no number
    cQuenScalar number_key;
    return number(node.first + 1, number_key) ? quen_frame_number_key_element(dictionary, number_key) : nullptr;
  }
  [[gnu::always_inline]] static const tQuenVarPtr* element_of(const cQuenVar& array, long long index,
                                                              cQuenElementRead& read) {
    const auto* elements = static_cast<const cQuenVarArray&>(array).get_value_or_null();
    if (!elements || index < 0 || static_cast<unsigned long long>(index) >= elements->size()) return nullptr;
    const auto at = static_cast<size_t>(index);
    if (elements->number_type()) {
      read.numbers = elements;
      read.index = at;
      return nullptr;
    }
    return &elements->boxed()[at];
  }

  // The Array an element node reads, off a name or a parameter (reading them runs
  // nothing), when the core "." reads its elements and its index means there what
  // it means in the frame; else null.
  [[gnu::always_inline]] const cQuenVar* plain_array(const cNode& node) {
    if (!_body.reads_elements) return nullptr;
    const cQuenVar* array = plain_object(_body.nodes[node.first]);
    return array && quen_frame_is_array(*array) && host_plain(node, quen_type_array) ? array : nullptr;
  }

  // A key's value object read with nothing run: plain_object's, or a for-each
  // variable once made (the slot holds the element's variable while deferred).
  [[gnu::always_inline]] const cQuenVar* key_object(const cNode& node) {
    if (node.kind != eNode::local || !_body.locals[node.first].each) return plain_object(node);
    return _record.scope_real || !_body.locals[node.first].object ? nullptr : _record.slot(node.first).variable.get();
  }

  // The Dictionary an element node reads, as plain_array reads an Array, when the
  // core "." reads its keys; else null.
  [[gnu::always_inline]] const cQuenVar* plain_dictionary(const cNode& node) {
    if (!_body.reads_keys) return nullptr;
    const cQuenVar* dictionary = plain_object(_body.nodes[node.first]);
    return dictionary && quen_is_dictionary(*dictionary) && host_plain(node, quen_type_dictionary) ? dictionary
                                                                                                  : nullptr;
  }

  // The value object a name, a parameter or an object local holds, read with nothing
  // run; null for another node, a scalar, or one that must be read the general way.
  [[gnu::always_inline]] const cQuenVar* plain_object(const cNode& node) {
    if (node.kind == eNode::name) {
      if (deferred(*node.symbol)) return nullptr;
      const tQuenVarPtr* bound = _context.find_scoped_binding(*node.symbol);
      return bound ? bound->get() : nullptr;
    }
    if (_record.scope_real) return nullptr;
    if (node.kind == eNode::local) return object_local(node);
    if (node.kind != eNode::parameter) return nullptr;
    const cQuenFrameOperand& value = _record.argument(node.first);
    return value.clone_pending ? nullptr : value.object;
  }
  // The variable of a deferred object local declared in the body (a String, a
  // container), made at its declaration, which its name will be bound to; reading it
  // runs nothing. A for-each variable is left to the general way.
  [[gnu::always_inline]] const cQuenVar* object_local(const cNode& node) {
    const cLocal& local = _body.locals[node.first];
    if (!local.object || local.each) return nullptr;
    const cQuenVar* variable = _record.slot(node.first).variable.get();
    _unmade_object |= !variable;
    return variable;
  }

  // A member call whose member, as the site's cache finds it for the object's type
  // and the argument types, is a query, over arguments number() computes: its
  // scalar result. False, with nothing run, for anything else.
  [[gnu::noinline]] bool member_number(const cNode& node, cQuenScalar& out) {
    const cQuenVar* object = plain_object(_body.nodes[node.first]);
    if (!object && !(object = element_object(_body.nodes[node.first]))) return false;
    const uint32_t type = node.element_seen.of(*object);
    if (type == node.query_type && node.query_body) return query_direct(node, *object, out);
    if (!host_plain(node, type)) return false;
    if (node.count == 1) return query_number(node, *object, type, {}, {}, out);
    return query_with_arguments(node, *object, type, out);
  }
  // member_number's way for a site whose query is kept for the object's type, inline
  // in a program's step: false where member_number must run (and runs it again).
  [[gnu::always_inline]] bool query_kept(const cNode& node, cQuenScalar& out) {
    if (!node.query_body) return false;
    const cQuenVar* object = plain_object(_body.nodes[node.first]);
    return object && node.element_seen.of(*object) == node.query_type && query_direct(node, *object, out);
  }
  // The site's query for the object's type, as query_number runs it.
  [[gnu::always_inline]] static bool query_direct(const cNode& node, const cQuenVar& object, cQuenScalar& out) {
    cQuenScalar result;
    if (!node.query_body(const_cast<cQuenVar&>(object), {}, result) || !result.type) return false;
    out = result;
    return true;
  }
  // The same past the object, for a query with arguments (out of line: the room for
  // them costs every query without any).
  [[gnu::noinline]] bool query_with_arguments(const cNode& node, const cQuenVar& object, uint32_t type,
                                              cQuenScalar& out) {
    const uint32_t count = node.count - 1;
    // The member the site met last for this object's type has no query: its
    // arguments are not computed for one.
    if (node.member_function && node.member_types[0] == type && !node.member_function->has_scalar_query()) return false;
    // Only the arguments given are made: the query runs once per pass of a loop.
    cFew<cQuenScalar> arguments(count);
    uint32_t types[max_arguments];
    for (uint32_t i = 0; i < count; ++i) {
      if (!query_argument(node.first + 1 + i, arguments[i])) return false;
      types[i] = arguments[i].type;
    }
    return query_number(node, object, type, arguments.all(), std::span<const uint32_t>(types, count), out);
  }
  // The object of a member query that plain_object does not read: the element an
  // element read finds in place (`a[i].size()`), which member() reads too; else null.
  [[gnu::noinline]] const cQuenVar* element_object(const cNode& node) {
    if (node.kind != eNode::element) return nullptr;
    cQuenElementRead read;
    const tQuenVarPtr* element = element_in_place(node, read);
    return element ? element->get() : nullptr;
  }
  // An argument of a query as member_number hands it: its number, or else the value
  // object it reads with nothing run (a String key, say), which the query only reads.
  bool query_argument(uint32_t index, cQuenScalar& out) {
    if (query_scalar(_body.nodes[index], index, out)) return true;
    const cQuenVar* object = key_object(_body.nodes[index]);
    // A number type's value number() did not read (a null one) is left to the general way.
    const uint32_t type = object ? object->get_type_id() : quen_type_integer;
    if (type == quen_type_integer || type == quen_type_real || type == quen_type_boolean) return false;
    out.type = type;
    out.object = object;
    return true;
  }
  // number() for a query's argument; a local read as a variable (a String key) is
  // no number, known without the call number() would make to find that out.
  [[gnu::always_inline]] bool query_scalar(const cNode& node, uint32_t index, cQuenScalar& out) {
    if (node.kind == eNode::local && (_record.scope_real || node.materialize)) return false;
    return number(index, out);
  }
  // The query of a member call without arguments or with one that member_number
  // would run, its object, and the argument's type as query_argument reads it now
  // (0: none); null where member_number gives no number. The site's cache finds the
  // same query for the same types for the epoch.
  const cQuenFunction* plain_query(const cNode& node, const cQuenVar*& object, uint32_t& argument_type) {
    object = plain_object(_body.nodes[node.first]);
    if (!object || node.count > 2) return nullptr;
    const uint32_t type = node.element_seen.of(*object);
    if (!host_plain(node, type)) return nullptr;
    cQuenScalar argument;
    if (node.count == 2 && !query_argument(node.first + 1, argument)) return nullptr;
    argument_type = node.count == 2 ? argument.type : 0;
    const auto& call = static_cast<const cQuenExpressionSolverFunction&>(*node.solver);
    const cQuenFunction* function =
        cached_member(node, call, type, std::span<const uint32_t>(&argument_type, node.count - 1));
    return function && function->has_scalar_query() ? function : nullptr;
  }
  bool query_number(const cNode& node, const cQuenVar& object, uint32_t type, std::span<const cQuenScalar> arguments,
                    std::span<const uint32_t> types, cQuenScalar& out) {
    const auto& call = static_cast<const cQuenExpressionSolverFunction&>(*node.solver);
    const cQuenFunction* function = cached_member(node, call, type, types);
    cQuenScalar result;
    if (!function || !function->has_scalar_query() ||
        !function->call_scalar(const_cast<cQuenVar&>(object), arguments, result) || !result.type) {
      return false;
    }
    if (types.empty()) {
      node.query_type = type;
      node.query_body = function->get_scalar_body();
    }
    out = result;
    return true;
  }

  // The host and the storage of its scalar property, as host_number finds them; null
  // where the general way must read it.
  void* host_storage(const cQuenVar::InternalPropertyDef& property, cQuenVar*& found) {
    found = frame_host();
    return found ? property.get_pvalue(*found) : nullptr;
  }
  // The holder of the host the frame's call state has (null for none): the
  // caller's until the state is pushed, which then holds the same one.
  [[gnu::always_inline]] const tQuenVarPtr* state_host_holder() const {
    return _record.state_real ? &_context.get_call_state().get_host() : _record.call.host;
  }
  [[gnu::always_inline]] bool state_host() const {
    const tQuenVarPtr* host = state_host_holder();
    return host && *host;
  }
  // The host of the frame's type, or null. One object for the whole run.
  [[gnu::always_inline]] cQuenVar* frame_host() {
    if (_host_known) [[likely]] return _host;
    const tQuenVarPtr* host = state_host_holder();
    _host_known = true;
    _host = host && *host && (*host)->get_type_id() == _record.call.frame->host_type ? host->get() : nullptr;
    _host_holder = host;
    return _host;
  }

  // frame_host with no call: once known, or a Dictionary host of the frame's call
  // while its state is not pushed (the dynamic type tells the type); else null.
  [[gnu::always_inline]] cQuenVar* host_at_hand() {
    if (_host_known) return _host;
    const tQuenVarPtr* host = _record.call.host;
    if (_record.state_real || _record.call.frame->host_type != cQuenVarDictionary::VarTypeId || !host || !*host ||
        &typeid(**host) != &typeid(cQuenVarDictionary)) {
      return nullptr;
    }
    _host_known = true;
    _host = host->get();
    _host_holder = host;
    return _host;
  }

  // An assigning built-in scalar operator the site has run before, into a scalar
  // property of the host, stored in place: the general way stores the same number
  // through a value bound to that storage. Only where that value is mutable (else
  // the operator refuses) and is the storage itself (not the copy a temporary
  // host's property is read as).
  bool assigns_host(const cStatement& statement) {
    const cQuenVar::InternalPropertyDef& property = *statement.host_property;
    const cNode& node = _body.nodes[static_cast<size_t>(statement.node)];
    if (!property.writable || node.has_call) return false;
    // "=" of a value that is no new temporary goes the general way, as assigns_computed
    // has it; a scalar literal is no variable whose storage a reference could take.
    if (statement.binary->get_op() == DBO_ASSIGN && node.kind != eNode::binary && node.kind != eNode::unary &&
        !(node.kind == eNode::literal && node.literal_scalar.type)) {
      return false;
    }
    cQuenVar* host = nullptr;
    void* storage = host_storage(property, host);
    if (!storage || !host->is_mutable() || (host->get_scope_depth() == -1 && !host->is_external())) return false;
    cQuenScalar current, right, stored;
    if (!storage_number(property.type_id, storage, current) || !statement_number(statement.node, right) ||
        !stores_number(statement, current, right, stored) || stored.type != property.type_id) {
      return false;
    }
    switch (stored.type) {
      case quen_type_integer: *static_cast<long long*>(storage) = stored.integer; break;
      case quen_type_real: *static_cast<double*>(storage) = stored.real; break;
      default: *static_cast<bool*>(storage) = stored.boolean; break;
    }
    return true;
  }

  static bool storage_number(uint32_t type, const void* storage, cQuenScalar& out) {
    out.type = type;
    switch (type) {
      case quen_type_integer: out.integer = *static_cast<const long long*>(storage); return true;
      case quen_type_real: out.real = *static_cast<const double*>(storage); return true;
      case quen_type_boolean: out.boolean = *static_cast<const bool*>(storage); return true;
      default: out.type = 0; return false;
    }
  }

  // A scalar property of the host, read in place from its storage: the general way
  // reads the same number through a value bound to it (or a copy, off a temporary
  // host), and finding the storage runs no code that can raise, so the frame need
  // not be made real. The host is the state's, or the caller's while not pushed.
  [[gnu::noinline]] bool host_number(const cNode& node, cQuenScalar& out) {
    if (!node.property) return false;
    cQuenVar* host = nullptr;
    const void* storage = host_storage(*node.property, host);
    return storage && storage_number(node.property->type_id, storage, out);
  }

  // Right operand first, as the operator solves them.
  [[gnu::noinline]] bool binary_number(const cNode& node, cQuenScalar& out) { return binary_number_of(node, out); }

  // number() for the whole expression of a statement, its operator inline.
  [[gnu::always_inline]] bool statement_number(int32_t index, cQuenScalar& out) {
    const cNode& node = _body.nodes[static_cast<size_t>(index)];
    if (node.kind == eNode::binary && (!node.has_call || node.queries_only)) return binary_number_of(node, out);
    return number(static_cast<uint32_t>(index), out);
  }
  [[gnu::always_inline]] bool binary_number_of(const cNode& node, cQuenScalar& out) {
    if (node.operators >= quen_program_least_operators) {
      cQuenProgramSite& site = site_of(node);
      if (site.program ? run_program(node, out) : (site.tries.due() && lower_program(node, out))) {
        return true;
      }
    }
    cQuenScalar left, right;
    if (!number(node.first + 1, right) || !number(node.first, left)) return false;
    const auto& solver = static_cast<const cQuenExpressionSolverBinaryOperation&>(*node.solver);
    const uint32_t types[2] = {left.type, right.type};
    return has_kernel(node, solver, types) && compute(node, solver.get_op(), left, right, out);
  }

  // A node's or statement's program site, made on first need.
  template <class tHolder>
  [[gnu::always_inline]] cQuenProgramSite& site_of(const tHolder& holder) {
    if (!holder.program) [[unlikely]] holder.program = &_body.program_sites.emplace_back();
    return *holder.program;
  }

  // What a number program loads: the leaves number() reads, into a register.
  struct cProgramLeaves {
    cProgramLeaves(cRunner& runner, cQuenFrameRecord& record) : runner(runner), record(record) {}
    cProgramLeaves(cRunner& runner, cQuenFrameRecord& record, const cQuenScalar& given)
        : runner(runner), record(record), given(given) {}
    cRunner& runner;
    cQuenFrameRecord& record;  // the runner's, read at every local and parameter step
    // Given only to an assignment's program, whose input step reads it: a loop's or
    // body's program run (one per call level) leaves it unwritten.
    union {
      cQuenScalar given;
    };
    static bool take(const cQuenScalar& read, uint32_t type, uQuenNumber& to) {
      to.integer = read.integer;
      return read.type == type;
    }
    [[gnu::always_inline]] bool local(uint32_t index, uint32_t type, uQuenNumber& to) {
      const cQuenFrameSlot& slot = record.slot(index);
      if (!slot.variable) return take(slot.value, type, to);
      cQuenScalar read;
      return quen_frame_read_number(*slot.variable, slot.value.type, read) && take(read, type, to);
    }
    // As argument_number reads it: a number held or alone straight into the register,
    // else the object's kind telling its type.
    [[gnu::always_inline]] bool parameter(uint32_t index, uint32_t type, uQuenNumber& to) {
      cQuenScalar passed;
      if (record.passed_number(index, passed)) return take(passed, type, to);
      return parameter_of(record.argument(index), type, to);
    }
    [[gnu::always_inline]] static bool parameter_of(const cQuenFrameOperand& argument, uint32_t type,
                                                    uQuenNumber& to) {
      if (argument.number_held || !argument.object) return take(argument.scalar, type, to);
      cQuenScalar read;
      return quen_frame_is_scalar(*argument.object, type) && quen_frame_read_number(*argument.object, type, read) &&
             take(read, type, to);
    }
    // As number() reads a name, the variable's kind telling its type.
    [[gnu::always_inline]] bool name(uint32_t index, uint32_t type, uQuenNumber& to, uint8_t /*named*/,
                                     bool /*target*/) {
      return named_number(runner.named_variable(runner._body.nodes[index], type), type, to);
    }
    [[gnu::always_inline]] static bool named_number(const cQuenVar* variable, uint32_t type, uQuenNumber& to) {
      cQuenScalar read;
      return variable && quen_frame_read_number(*variable, type, read) && take(read, type, to);
    }
    // Fields and the host's properties, the commonest leaves of record and callback
    // code, straight to their reads (number() would reach them last).
    [[gnu::always_inline]] bool leaf(uint32_t index, uint32_t type, uQuenNumber& to) {
      const cNode& node = runner._body.nodes[index];
      cQuenScalar read;
      if (node.kind == eNode::field && !node.has_call) return runner.field_scalar(node, read) && take(read, type, to);
      if (node.kind == eNode::host_name) return runner.host_number(node, read) && take(read, type, to);
      return runner.number(index, read) && take(read, type, to);
    }
    // Straight to the field's read, as leaf() reaches it (field_number).
    [[gnu::always_inline]] bool field(uint32_t index, uint32_t type, uQuenNumber& to, uint8_t /*kept*/) {
      return runner.field_number(runner._body.nodes[index], type, to);
    }
    // Straight to the member call, as number() would reach it.
    [[gnu::always_inline]] bool query(uint32_t index, uint32_t type, uQuenNumber& to, uint8_t /*kept*/) {
      cQuenScalar read;
      const cNode& node = runner._body.nodes[index];
      if (runner.query_kept(node, read)) return take(read, type, to);
      return runner.member_number(node, read) && take(read, type, to);
    }
    [[gnu::always_inline]] bool element(uint32_t index, uint32_t type, uQuenNumber& to, uint8_t /*kept*/) {
      cQuenScalar read;
      return runner.element_number_at(runner._body.nodes[index], to.integer, read) && take(read, type, to);
    }
    bool field_off(uint32_t index, uint32_t type, uQuenNumber& to, uint8_t /*kept*/) {
      const cNode& node = runner._body.nodes[index];
      return runner.field_off_number(node, runner.plain_array(runner.field_base(node)), type, to);
    }
  };
  // The variable of the type given a name node finds, or null.
  [[gnu::always_inline]] cQuenVar* named_variable(const cNode& node, uint32_t type) const {
    if (deferred(*node.symbol)) return nullptr;
    cQuenVar* variable = node.name_seen.find(_context, *node.symbol);
    return variable && node.name_seen.type == type ? variable : nullptr;
  }
  [[gnu::always_inline]] bool run_site(cQuenProgramSite& site, cQuenScalar& out) {
    cProgramLeaves leaves{*this, _record, {}};
    if (quen_run_program(*site.program, leaves, out)) return true;
    site.missed();
    return false;
  }
  // While the scope is real, locals and parameters are read by name: the tree does that.
  [[gnu::always_inline]] bool run_program(const cNode& node, cQuenScalar& out) {
    return !_record.scope_real && run_site(site_of(node), out);
  }
  [[gnu::noinline]] bool lower_program(const cNode& node, cQuenScalar& out) {
    if (_record.scope_real) return false;
    cQuenProgramBuilder builder;
    if (!lower(static_cast<uint32_t>(&node - _body.nodes.data()), builder)) return false;
    if (builder.operators() < quen_program_least_operators) {
      site_of(node).tries.give_up();
      return false;
    }
    site_of(node).program = builder.finish();
    return site_of(node).program && run_site(site_of(node), out);
  }
  // The number a declaration or an assignment to a local stores, when the scope is
  // deferred: the target's number (none for "=") and the value, then the site's
  // built-in operator and the target type's conversion, as stores_number has them.
  [[gnu::always_inline]] bool assign_program(const cStatement& statement, cQuenScalar& stored) {
    if (site_of(statement).program) return run_site(site_of(statement), stored);
    return site_of(statement).tries.due() && lower_assignment(statement, stored);
  }
  // assigns_computed into a variable a name finds, or a parameter's argument itself
  // (a mutable parameter's is the caller's variable), the target's number and the
  // value computed by the site's program.
  [[gnu::always_inline]] bool name_program(const cStatement& statement) {
    cQuenProgramSite& site = site_of(statement);
    if (!site.program && !(site.tries.due() && lower_name_assignment(statement))) return false;
    cQuenVar* target = store_target(statement);
    if (!target || !target->is_mutable() || target_type(statement, *target) != site.target) return false;
    cProgramLeaves leaves{*this, _record, {}};
    cQuenScalar stored;
    if (!quen_frame_read_number(*target, site.target, leaves.given)) return false;
    if (!quen_run_program(*site.program, leaves, stored)) {
      site.missed();
      return false;
    }
    quen_frame_write_number(*target, stored);
    return true;
  }
  [[gnu::noinline]] bool lower_name_assignment(const cStatement& statement) {
    const DOV_BINARY_OPERATION op = statement.binary->get_op();
    // What may_compute lets assigns_computed take.
    const cNode& value = _body.nodes[static_cast<size_t>(statement.node)];
    if (value.has_call || (op == DBO_ASSIGN && value.kind != eNode::binary && value.kind != eNode::unary)) {
      site_of(statement).tries.give_up();
      return false;
    }
    cQuenVar* target = store_target(statement);
    if (!target) return false;
    const uint32_t type = target_type(statement, *target);
    cQuenProgramBuilder builder;
    if ((op != DBO_ASSIGN && !builder.input(type)) || !lower(static_cast<uint32_t>(statement.node), builder)) {
      return false;
    }
    const uint32_t types[2] = {type, builder.top_type()};
    if (!assigns_inline(statement, types) || (op != DBO_ASSIGN && !builder.assign(op)) || !builder.coerce(type)) {
      return false;
    }
    site_of(statement).program = builder.finish();
    site_of(statement).target = type;
    return site_of(statement).program != nullptr;
  }
  [[gnu::noinline]] bool lower_assignment(const cStatement& statement, cQuenScalar& stored) {
    const cLocal& local = _body.locals[statement.local];
    const DOV_BINARY_OPERATION op = statement.binary->get_op();
    cQuenProgramBuilder builder;
    if (op != DBO_ASSIGN && (statement.kind != eStatement::assign || !builder.local(statement.local, local.type))) {
      return false;
    }
    if (!lower(static_cast<uint32_t>(statement.node), builder)) return false;
    const uint32_t types[2] = {local.type, builder.top_type()};
    if (!assigns_inline(statement, types) || (op != DBO_ASSIGN && !builder.assign(op)) || !builder.coerce(local.type)) {
      return false;
    }
    if (builder.operators() < quen_program_least_operators) {
      site_of(statement).tries.give_up();
      return false;
    }
    site_of(statement).program = builder.finish();
    return site_of(statement).program && run_site(site_of(statement), stored);
  }
  // The binary node's operator over the two topmost registers, as the site runs it.
  // An operator whose site has found no kernel yet (not run so far) is noted: the
  // statement program is lowered again once it has one.
  bool binary_step(const cNode& node, cQuenProgramBuilder& to) {
    const auto& solver = static_cast<const cQuenExpressionSolverBinaryOperation&>(*node.solver);
    uint32_t types[2];
    if (!to.top_types(types)) return false;
    if (!has_kernel(node, solver, types)) {
      if (!node.kernel) to.unsettled(static_cast<uint32_t>(&node - _body.nodes.data()));
      return false;
    }
    return to.binary(solver.get_op());
  }
  bool unary_step(const cNode& node, cQuenProgramBuilder& to) {
    const auto& solver = static_cast<const cQuenExpressionSolverUnaryOperation&>(*node.solver);
    cQuenOperand probe;  // the site's kernel for the operand's type, on a zero
    probe.scalar.type = to.top_type();
    cQuenScalar computed;
    return solver.apply_kernel(_context, probe, computed) && to.unary(solver.get_op());
  }

  // Post order, the types met now: each operator as number() computes it.
  bool lower(uint32_t index, cQuenProgramBuilder& to) {
    const cNode& node = _body.nodes[index];
    if (node.has_call && !node.queries_only) return false;
    switch (node.kind) {
      case eNode::literal: return node.literal_scalar.type != 0 && to.constant(node.literal_scalar);
      case eNode::local: return !node.materialize && to.local(node.first, _body.locals[node.first].type);
      case eNode::parameter: return to.parameter(node.first, _record.argument_type(node.first));
      case eNode::binary: return lower(node.first, to) && lower(node.first + 1, to) && binary_step(node, to);
      case eNode::unary: return lower(node.first, to) && unary_step(node, to);
      case eNode::conditional: return !node.materialize && lower_conditional(index, to);
      case eNode::name: {
        cQuenScalar computed;
        return number(index, computed) && to.name(index, computed.type, node.symbol);
      }
      case eNode::element: return lower_element(index, to);
      case eNode::field: {
        cQuenScalar computed;
        if (number(index, computed)) {
          if (node.has_call) return to.leaf(index, computed.type);
          return lower_field_off(index, computed.type, to) || (to.field(index, computed.type) && field_entry(node, to));
        }
        const uint32_t type = node.has_call ? 0 : field_type_met(node);
        return type && (lower_field_off(index, type, to) || (to.field(index, type) && field_entry(node, to)));
      }
      case eNode::member: {
        cQuenScalar computed;
        const bool unmade = _unmade_object;
        if (number(index, computed)) return to.query(index, computed.type, &node);
        const uint32_t type = unmade ? 0 : unmade_query_type(node);
        if (!type) return false;
        _unmade_object = false;
        return to.query(index, type, &node);
      }
      default: {
        cQuenScalar computed;
        return number(index, computed) && to.leaf(index, computed.type);
      }
    }
  }

  // A member query on an object local the body declares, not made yet where a body
  // program is lowered: the number type the query the site met last for the local's
  // type returns; the step reads the local made by then, or hands over to the tree.
  uint32_t unmade_query_type(const cNode& node) {
    const cNode& object = _body.nodes[node.first];
    if (object.kind != eNode::local || _record.slot(object.first).variable) return 0;
    const cLocal& local = _body.locals[object.first];
    if (!local.object || local.each) return 0;
    // Without arguments the member is found for the type alone (a branch not run yet).
    const cQuenFunction* function =
        node.count == 1 ? cached_member(node, static_cast<const cQuenExpressionSolverFunction&>(*node.solver),
                                        local.type, {})
                        : node.member_function.get();
    if (!function || node.member_types[0] != local.type || !function->has_scalar_query()) return 0;
    const uint32_t type = function->get_return_type();
    return type == quen_type_integer || type == quen_type_real || type == quen_type_boolean ? type : 0;
  }

  // An element read with its index computed by the program, or else read whole as a leaf.
  bool lower_element(uint32_t index, cQuenProgramBuilder& to) {
    const uint32_t type = element_type_now(_body.nodes[index]);
    if (!type) return false;
    const auto mark = to.mark();
    if (lower(_body.nodes[index].first + 1, to) && to.element(index, type, &_body.nodes[index])) return true;
    to.rollback(mark);
    return to.leaf(index, type);
  }
  // The type of the number an element read gives now; where it gives none yet (its
  // index a local not declared yet: a body is lowered before its loops run), the
  // type of the numbers its Array keeps, or of the element it last read in place.
  // A step of a type the read does not give then misses, as for any type met later.
  uint32_t element_type_now(const cNode& node) {
    cQuenScalar computed;
    if (number(static_cast<uint32_t>(&node - _body.nodes.data()), computed)) return computed.type;
    const cQuenVar* array = plain_array(node);
    const auto* elements = array ? static_cast<const cQuenVarArray&>(*array).get_value_or_null() : nullptr;
    if (!elements) return 0;
    if (elements->number_type()) return elements->number_type();
    if (node.element_seen.kind) return node.element_seen.type;
    // Read only the general way so far: the first element's type is the guess.
    const cQuenVar* first = elements->empty() ? nullptr : elements->boxed()[0].get();
    const uint32_t type = first ? first->get_type_id() : 0;
    return type == quen_type_integer || type == quen_type_real || type == quen_type_boolean ? type : 0;
  }

  // A field off an element read of an Array a name or a parameter holds, or off
  // fields of one: the element's index computed, then a field_off step. False, with
  // nothing lowered, for any other field.
  bool lower_field_off(uint32_t index, uint32_t type, cQuenProgramBuilder& to) {
    const cNode& node = _body.nodes[index];
    if (node.plain_object || !_body.reads_elements) return false;
    const cNode& element = field_base(node);
    if (element.kind != eNode::element || runs_code(_body.nodes[element.first + 1])) return false;
    const eNode object = _body.nodes[element.first].kind;
    // Off an Array now: a Dictionary's element is read by its key the field step's way.
    if ((object != eNode::name && object != eNode::parameter) || !plain_array(element)) return false;
    const auto mark = to.mark();
    if (lower(element.first + 1, to) && to.field_off(index, type, &element)) return true;
    to.rollback(mark);
    return false;
  }
  // The node a chain of fields that are not plain reads off: an element read, or
  // another node where the chain ends otherwise.
  const cNode& field_base(const cNode& node) const {
    const cNode* at = &_body.nodes[node.first];
    for (uint32_t depth = 0; at->kind == eNode::field && !at->plain_object && depth < max_field_chain; ++depth) {
      at = &_body.nodes[at->first];
    }
    return *at;
  }
  static constexpr uint32_t max_field_chain = 4;
  // A field_off step's number: the element at `to`'s index of `array` (null: none
  // kept, no step), then each field's key off the record before, found in place as
  // field_off_element finds them, read as field_number_found reads it. False, with
  // nothing changed, where any of that does not apply: the tree reads the field.
  [[gnu::noinline]] bool field_off_number(const cNode& node, const cQuenVar* array, uint32_t type, uQuenNumber& to) {
    if (!array || _record.scope_real) return false;
    const cNode* chain[max_field_chain + 1];
    uint32_t count = 0;
    for (const cNode* at = &node; at->kind == eNode::field; at = &_body.nodes[at->first]) {
      if (count > max_field_chain || deferred(*at->symbol)) return false;
      chain[count++] = at;
    }
    cQuenElementRead read;
    const tQuenVarPtr* record = element_of(*array, to.integer, read);
    for (uint32_t k = count; k-- > 0;) {
      if (!record || !*record) return false;
      record = key_off(*chain[k], **record);
    }
    cQuenScalar number;
    if (!record || !*record || !quen_frame_read_number(**record, node.element_seen.of(**record), number) ||
        number.type != type) {
      return false;
    }
    to.integer = number.integer;
    return true;
  }
  // The type of the number a field read met last, where it reads none now (off an
  // element whose index is a local not declared yet: a body is lowered before its
  // loops run). A step of a type the read does not give then misses, as
  // element_type_now's guess does.
  static uint32_t field_type_met(const cNode& node) {
    const uint32_t type = node.element_seen.kind ? node.element_seen.type : 0;
    return type == quen_type_integer || type == quen_type_real || type == quen_type_boolean ? type : 0;
  }

#include "language/frames/quen_frame_choices.h"
#include "language/frames/quen_frame_loops.h"
#include "language/frames/quen_frame_bodies.h"
#include "language/frames/quen_frame_call_steps.h"

  // The number a field's element holds, read in place (an element that holds none
  // is read again as an operand: reading runs nothing).
  // A field off an element read (`es[i].x`), or off a field of one (`es[i].p.x`), is
  // read so when the element is read in place as element_number reads one.
  // A plain field off a record read in place goes without an operand for the object.
  // A field of a parameter or a local at its place in the record read with no call
  // (no registers to keep), else as field_scalar_found reads it.
  [[gnu::noinline]] bool field_scalar(const cNode& node, cQuenScalar& out) {
    const cQuenVar* element = element_at_hint(node);
    if (element && &typeid(*element) == node.element_seen.kind) [[likely]] {
      return quen_frame_read_number(*element, node.element_seen.type, out);
    }
    return field_scalar_found(node, out);
  }
  // A program step's field read: an Integer or Real element its site finds in place
  // read into the register, any other as field_scalar reads it past element_at_hint.
  [[gnu::noinline]] bool field_number(const cNode& node, uint32_t type, uQuenNumber& to) {
    if (field_number_at_hint(node, type, to)) [[likely]] return true;
    return field_number_found(node, type, to);
  }
  // The Integer or Real element read so, or null with nothing read (a loop program
  // keeps the element it gives: cLoopLeaves::field).
  [[gnu::always_inline]] cQuenVar* field_number_at_hint(const cNode& node, uint32_t type, uQuenNumber& to) {
    cQuenVar* element = element_at_hint(node);
    if (!element || &typeid(*element) != node.element_seen.kind || node.element_seen.type != type) return nullptr;
    if (type == quen_type_real) {
      const double* held = static_cast<const cQuenVarReal&>(*element).get_value_or_null();
      if (!held) return nullptr;
      to.real = *held;
      return element;
    }
    if (type != quen_type_integer) return nullptr;
    const long long* held = static_cast<const cQuenVarInteger&>(*element).get_value_or_null();
    if (!held) return nullptr;
    to.integer = *held;
    return element;
  }
  // What a loop program keeps a plain field's element by for a run (cLoopLeaves::field):
  // its object, a parameter or an object local read in place, with its key; none for
  // another object.
  bool field_entry(const cNode& field, cQuenProgramBuilder& to) const {
    if (!field.plain_object) return true;
    const cNode& object = _body.nodes[field.first];
    if (object.kind == eNode::parameter && !object.materialize) to.field_entry(1 + uint64_t{object.first}, field.symbol);
    if (object.kind == eNode::local) to.field_entry((uint64_t{1} << 32) + object.first, field.symbol);
    return true;
  }
  // field_scalar_found's read, into the register.
  [[gnu::noinline]] bool field_number_found(const cNode& node, uint32_t type, uQuenNumber& to) {
    bool applies = false;
    const tQuenVarPtr* element = field_in_place(node, applies);
    cQuenScalar read;
    if (!applies) [[unlikely]] {
      if (!field_scalar_apart(node, read)) return false;
    } else if (!element || !*element || !quen_frame_read_number(**element, node.element_seen.of(**element), read)) {
      return false;
    }
    to.integer = read.integer;
    return read.type == type;
  }
  // The element of a plain field of a parameter or a local where its site's hint
  // places the key (find_field_at_hint), left as plain_field leaves it; null, with
  // nothing read, where that does not apply or the element is null.
  // A field of such a field (`b.pos.x`) too.
  [[gnu::always_inline]] cQuenVar* element_at_hint(const cNode& node) {
    if (!node.plain_object || deferred(*node.symbol) || _record.scope_real) return nullptr;
    const cNode& object = _body.nodes[node.first];
    if (object.kind == eNode::parameter) [[likely]] {
      const cQuenVar* record = object.materialize ? nullptr : _record.argument(object.first).object;
      return record ? element_in_record(node, *record) : nullptr;
    }
    const cQuenVar* record =
        object.kind == eNode::field ? element_at_hint_of(object, record_at_hand(_body.nodes[object.first]))
                                    : record_at_hand(object);
    return element_at_hint_of(node, record);
  }
  // record_in_place for a parameter, a local or `this` (host_at_hand), with no call;
  // null for another object.
  [[gnu::always_inline]] const cQuenVar* record_at_hand(const cNode& object) {
    switch (object.kind) {
      case eNode::parameter: return object.materialize ? nullptr : _record.argument(object.first).object;
      case eNode::local: {
        const cQuenFrameSlot& slot = _record.slot(object.first);
        return _body.locals[object.first].object && !slot.viewed ? slot.variable.get() : nullptr;
      }
      case eNode::host_name: return object.property ? nullptr : host_at_hand();
      default: return nullptr;
    }
  }
  [[gnu::always_inline]] cQuenVar* element_at_hint_of(const cNode& node, const cQuenVar* record) {
    if (!record || !node.plain_object || deferred(*node.symbol)) return nullptr;
    return element_in_record(node, *record);
  }
  // The same past the checks of the node: the site's key where its place holds it
  // (plain_field, which the callers go on to, takes them again on a miss). No call
  // on the way: the callers keep no registers for it.
  [[gnu::always_inline]] cQuenVar* element_in_record(const cNode& node, const cQuenVar& record) {
    const tQuenVarPtr* element = element_at_site(node, record);
    if (!element || !*element) return nullptr;
    _read_object = &record;
    _read_key = node.symbol;
    _read_element = element;
    return element->get();
  }
  // find_field_at_hint's checks, the key and its place kept beside the node: one
  // epoch's key of the name is one text, and no variable may name it.
  [[gnu::always_inline]] const tQuenVarPtr* element_at_site(const cNode& node, const cQuenVar& record) const {
    const cQuenFieldSite& site = node.field_site;
    if (!site.taken_for(_context.get_reset_epoch()) || !quen_caches_enabled() ||
        &typeid(record) != &typeid(cQuenVarDictionary) || !node.symbol->bindings.empty() || _context.has_roots()) {
      return nullptr;
    }
    const auto* entries = static_cast<const cQuenVarDictionary&>(record).get_value_or_null();
    return entries ? site.at(*entries) : nullptr;
  }
  // The site takes the key and place the solver has now (past its find_field),
  // where it has not taken them yet.
  [[gnu::always_inline]] void take_site(const cNode& node, const cQuenExpressionSolverPropertyOperation& solver) const {
    const cQuenContextStated::Symbol* symbol = nullptr;
    uint32_t hint = 0;
    const cQuenTextKey* key = solver.epoch_key(_context, symbol, hint);
    const cQuenFieldSite& site = node.field_site;
    if (key && (site.hint != hint || !site.taken_for(_context.get_reset_epoch()))) [[unlikely]] {
      if (symbol == node.symbol) site.take(_context.get_reset_epoch(), *key, hint);
    }
  }
  [[gnu::noinline]] bool field_scalar_found(const cNode& node, cQuenScalar& out) {
    bool applies = false;
    const tQuenVarPtr* element = field_in_place(node, applies);
    if (!applies) [[unlikely]] return field_scalar_apart(node, out);
    return element && *element && quen_frame_read_number(**element, node.element_seen.of(**element), out);
  }
  // A plain field whose object is read as an operand (a field of it, a call).
  [[gnu::noinline]] bool field_scalar_apart(const cNode& node, cQuenScalar& out) {
    cQuenFrameOperand object;
    const tQuenVarPtr* element = field_element(node, object, false);
    return element && *element && quen_frame_read_number(**element, node.element_seen.of(**element), out);
  }
  // The element (nil for a null one) of a plain field whose record record_in_place
  // gives, found with no code run; `applies` is false, with nothing read, for a
  // field of another object, and null then or for a missing key.
  [[gnu::always_inline]] const tQuenVarPtr* plain_field(const cNode& node, bool& applies) {
    const cQuenVar* record =
        node.plain_object && !deferred(*node.symbol) ? field_record(_body.nodes[node.first]) : nullptr;
    applies = record != nullptr;
    if (!record) return nullptr;
    const tQuenVarPtr* element = key_off(node, *record);
    if (!element) return nullptr;
    if (!*element) element = &get_shared_nil();
    _read_object = record;  // as field_element leaves it for the tree's next read
    _read_key = node.symbol;
    _read_element = element;
    return element;
  }
  // The record a plain field reads off: what record_in_place gives, or the element of
  // a plain field of it (`b.pos.x`) found so; null where that does not apply.
  [[gnu::always_inline]] const cQuenVar* field_record(const cNode& object) {
    return object.kind == eNode::field ? nested_record(object) : record_in_place(object);
  }
  [[gnu::noinline]] const cQuenVar* nested_record(const cNode& field) {
    if (const cQuenVar* element = element_at_hint(field)) [[likely]] return element;
    bool applies = false;
    const tQuenVarPtr* element = plain_field(field, applies);
    return element ? element->get() : nullptr;
  }
  // A field's element found in place (null where none is); `applies` false where a
  // plain field's record is not at hand and the caller goes its own slower way.
  [[gnu::always_inline]] const tQuenVarPtr* field_in_place(const cNode& node, bool& applies) {
    if (node.plain_object) return plain_field(node, applies);
    applies = true;
    return field_off_record(node);
  }
  // The element of a field that is not plain, off an element read or a field of one,
  // found with no code run; null where that does not apply or the key is missing.
  [[gnu::always_inline]] const tQuenVarPtr* field_off_record(const cNode& node) {
    if (_body.nodes[node.first].kind == eNode::element && !deferred(*node.symbol)) {
      cQuenElementRead read;
      const tQuenVarPtr* record = element_in_place(_body.nodes[node.first], read);
      if (!record || !*record) return nullptr;
      return key_off(node, **record);
    }
    return field_off_element(node);
  }
  // The field's key in `record` where its site places it, else as the solver finds
  // it (the site then takes the place): whatever the record was read off.
  [[gnu::always_inline]] const tQuenVarPtr* key_off(const cNode& node, const cQuenVar& record) {
    if (const tQuenVarPtr* element = element_at_site(node, record)) [[likely]] return element;
    const auto& solver = static_cast<const cQuenExpressionSolverPropertyOperation&>(*node.solver);
    const tQuenVarPtr* element = solver.find_field(_context, record);
    take_site(node, solver);
    return element;
  }
  // The element of a field whose object is an element read in place or such a field
  // read (no code runs in either); null where that does not apply.
  [[gnu::noinline]] const tQuenVarPtr* field_off_element(const cNode& node) {
    if (deferred(*node.symbol)) return nullptr;
    const cNode& object = _body.nodes[node.first];
    const tQuenVarPtr* record = nullptr;
    if (object.kind == eNode::element) {
      cQuenElementRead read;
      record = element_in_place(object, read);
    } else if (object.kind == eNode::field && !object.plain_object) {
      record = field_off_element(object);
    }
    if (!record || !*record) return nullptr;
    return key_off(node, **record);
  }

  // Right operand first; what it read stays valid while the left runs a call.
  [[gnu::noinline]] void binary(const cNode& node, cQuenFrameOperand& out) {
    if (!node.has_call && binary_number_of(node, out.scalar)) return;
    operand_binary(node, static_cast<const cQuenExpressionSolverBinaryOperation&>(*node.solver), out);
  }

  // Integers and Reals are computed here, as the kernels compute them, before the
  // kernel's indirect call.
  [[gnu::always_inline]] static bool compute(const cNode& node, DOV_BINARY_OPERATION op, const cQuenScalar& left,
                                             const cQuenScalar& right, cQuenScalar& out) {
    if (left.type == quen_type_integer && right.type == quen_type_integer) {
      return quen_scalar_ops::integer_op(op, left.integer, right.integer, out);
    }
    if (left.type != quen_type_boolean && right.type != quen_type_boolean) {
      return quen_scalar_ops::real_op(op, quen_scalar_ops::as_real(left), quen_scalar_ops::as_real(right), out);
    }
    return node.kernel(op, left, right, out);
  }

  [[gnu::noinline]] void operand_binary(const cNode& node, const cQuenExpressionSolverBinaryOperation& solver,
                                        cQuenFrameOperand& out) {
    // Calls that are only member queries (a String local's size) computed as numbers.
    if (node.queries_only && binary_number_of(node, out.scalar)) return;
    // A viewed local is read as the value it views: only a pure body or a kernel
    // reads it here, and general_binary's rebind gives the general way its own.
    cQuenFrameOperand operands[2];
    operand_of(node, node.first + 1, operands[1]);
    const cNode& left = _body.nodes[node.first];
    if (!left.has_call && left_number(node, solver, operands[1], out)) return;
    if (runs_code(left)) operands[1].hold();
    const bool real = _record.scope_real;
    operand_of(node, node.first, operands[0]);
    if (left.may_run && !real && _record.scope_real) rebind(node.first + 1, operands[1]);
    const uint32_t types[2] = {operands[0].type_id(), operands[1].type_id()};
    if (has_kernel(node, solver, types)) {
      cQuenScalar left, right;
      if (read(operands[0], left) && read(operands[1], right) && compute(node, solver.get_op(), left, right, out.scalar)) {
        return;
      }
    }
    general_binary(node, solver, operands, out);
  }

  // A right operand that ran a call, over a left one that is a number(): computed
  // with no operand made for the left (false, nothing run, when that does not do).
  [[gnu::always_inline]] bool left_number(const cNode& node, const cQuenExpressionSolverBinaryOperation& solver,
                                          const cQuenFrameOperand& right_operand, cQuenFrameOperand& out) {
    cQuenScalar left, right;
    if (!read(right_operand, right) || !number(node.first, left)) return false;
    const uint32_t types[2] = {left.type, right.type};
    return has_kernel(node, solver, types) && compute(node, solver.get_op(), left, right, out.scalar);
  }

  // True with the node's kernel set when the site's operator for these types is a
  // built-in scalar one (known once the site has run it).
  [[gnu::always_inline]] bool has_kernel(const cNode& node, const cQuenExpressionSolverBinaryOperation& solver,
                                         const uint32_t (&types)[2]) {
    if (node.kernel_types[0] == types[0] && node.kernel_types[1] == types[1]) return node.kernel != nullptr;
    return find_kernel(node, solver, types);
  }
  [[gnu::noinline]] bool find_kernel(const cNode& node, const cQuenExpressionSolverBinaryOperation& solver,
                                     const uint32_t (&types)[2]) {
    if (!solver.kernel_cached(_context, types)) return false;
    node.kernel = quen_scalar_kernel_for(solver.get_op(), types[0], types[1]);
    node.kernel_types[0] = types[0];
    node.kernel_types[1] = types[1];
    return node.kernel != nullptr;
  }

  [[gnu::noinline]] void general_binary(const cNode& node, const cQuenExpressionSolverBinaryOperation& solver,
                                        cQuenFrameOperand (&operands)[2], cQuenFrameOperand& out) {
    if (!_record.scope_real && pure_binary(solver, operands, out)) return;
    if (node.raises_checked && _trying > 0 && raises_division(solver, operands)) return;
    realize();
    rebind(node.first, operands[0]);
    rebind(node.first + 1, operands[1]);
    cQuenOperand solved[2] = {solved_of(operands[0]), solved_of(operands[1])};
    cQuenOperand result;
    solver.apply(_context, solved, result);
    take(out, result);
  }

  // An Integer division or remainder the core operator's body refuses, raised as a
  // value for the try around, made where that body would raise it: the frames real,
  // in the operator's call state and under its name.
  bool raises_division(const cQuenExpressionSolverBinaryOperation& solver, cQuenFrameOperand (&operands)[2]) {
    const DOV_BINARY_OPERATION op = solver.get_op();
    cQuenScalar left, right, quotient;
    if ((op != DBO_DIVIDE && op != DBO_MODULUS) || !read(operands[0], left) || !read(operands[1], right) ||
        left.type != quen_type_integer || right.type != quen_type_integer ||
        quen_scalar_ops::integer_op(op, left.integer, right.integer, quotient)) {
      return false;
    }
    const uint32_t types[2] = {left.type, right.type};
    const cQuenFunction* function = solver.kernel_function(_context, types);
    if (!function) return false;
    realize();
    const cQuenFrameBodyState state(_context, *function);
    _raised.raise(quen_integer_division_error(_context, left.integer, right.integer, op == DBO_MODULUS));
    return true;
  }

  // An operator the site has found pure (String joining), run on the operands as the
  // general call passes them, with nothing made real; false where the general way must.
  bool pure_binary(const cQuenExpressionSolverBinaryOperation& solver, cQuenFrameOperand (&operands)[2],
                   cQuenFrameOperand& out) {
    const uint32_t types[2] = {operands[0].type_id(), operands[1].type_id()};
    const cQuenFunction* function = solver.pure_cached(_context, types);
    return function && quen_frame_call_pure_function(_context, *function, operands, out);
  }

  // A deferred parameter's number: a pending clone's as read at the call while
  // nothing could have changed its variable since.
  [[gnu::always_inline]] static bool argument_number(const cQuenFrameOperand& operand, cQuenScalar& out) {
    if (operand.number_held) {
      out = operand.scalar;
      return true;
    }
    return read(operand, out);
  }

  [[gnu::always_inline]] static bool read(const cQuenFrameOperand& operand, cQuenScalar& out) {
    if (!operand.object) {
      out = operand.scalar;
      return true;
    }
    return quen_frame_read_number(*operand.object, operand.object->get_type_id(), out);
  }

  // Values of one call (its arguments, their holders or numbers).
  template <typename tValue>
  using cFew = cQuenFew<tValue, max_arguments>;
  using cArguments = cFew<cQuenFrameOperand>;

  // Equal type lists, compared inline (they are a few words: no library call).
  [[gnu::always_inline]] static bool same_types(std::span<const uint32_t> types, const uint32_t* kept) {
    for (size_t i = 0; i < types.size(); ++i) {
      if (types[i] != kept[i]) return false;
    }
    return true;
  }

  // Arguments in order; a frame runs a script callee, any other goes the general way.
  [[gnu::noinline]] void call(const cNode& node, cQuenFrameOperand& out) { call_result(node, out, node.materialize); }
  // `make`: a returned local is made its variable (passed on), else it may stay
  // unmade where the node is passed on, for the caller to make (kept_result).
  [[gnu::always_inline]] void call_result(const cNode& node, cQuenFrameOperand& out, bool make) {
    if (_taking) [[unlikely]] {
      if (take_kept(node, out)) return;
    }
    _record.expose();
    call_of(node, out, [&](uint32_t i, cQuenFrameOperand& argument) __attribute__((always_inline)) {
      argument_of(node.first + i, argument);
    });
    if (make) out.make_variable(_context);
    node.result_type = out.object || (node.materialize && out.is_unmade()) ? 0 : out.scalar.type;
  }

  // `fill(i, argument)` gives argument `i`, in order; the callee looks only at those
  // that are variables (quen_frame_is_variable), noted as they are given.
  template <class tFill>
  [[gnu::always_inline]] void call_of(const cNode& node, cQuenFrameOperand& out, tFill&& fill) {
    if (node.count == 1) {  // the commonest call, without the array
      cQuenFrameOperand argument;
      fill(0u, argument);
      const uint32_t type = argument.type_id();
      return call_with(node, std::span<cQuenFrameOperand>(&argument, 1), std::span<const uint32_t>(&type, 1), out,
                       quen_frame_is_variable(argument) ? 1u : 0u);
    }
    cArguments arguments(node.count);
    uint32_t types[max_arguments];
    uint32_t variables = 0;
    for (uint32_t i = 0; i < node.count; ++i) {
      if (node.later_runs && runs_code(_body.nodes[node.first + i])) [[unlikely]] {
        for (uint32_t j = 0; j < i; ++j) {
          if (arguments[j].local_pending) arguments[j].make_local_variable(_context);
          arguments[j].hold();
        }
        variables = quen_frame_variables(arguments.all().first(i));
      }
      fill(i, arguments[i]);
      types[i] = arguments[i].type_id();
      variables |= quen_frame_is_variable(arguments[i]) ? 1u << i : 0u;
    }
    call_with(node, arguments.all(), std::span<const uint32_t>(types, node.count), out, variables);
  }

  // A call's argument; a mutable local whose variable is not made yet is passed as
  // its number, the variable made only where the callee needs it (local_of).
  // An immutable local is passed the same way: the general call passes its variable
  // itself, made only where the callee needs it; a parameter still holding such a
  // local is passed on as it came.
  [[gnu::always_inline]] void argument_of(uint32_t index, cQuenFrameOperand& out) {
    const cNode& node = _body.nodes[index];
    if (node.kind == eNode::local && !_record.scope_real) {
      const cLocal& local = _body.locals[node.first];
      const cQuenFrameSlot& slot = _record.slot(node.first);
      if (!local.each && !slot.variable) {
        out.scalar = slot.value;
        out.shared = &slot.variable;
        out.local_pending = local.is_mutable ? cQuenFrameOperand::local_mutable : cQuenFrameOperand::local_same;
        out.local_index = static_cast<uint8_t>(node.first);
        return;
      }
    } else if (node.kind == eNode::parameter && !_record.scope_real) {
      const cQuenFrameOperand& value = _record.argument(node.first);
      if (value.local_pending == cQuenFrameOperand::local_same) {
        out.scalar = value.scalar;
        out.shared = value.shared;
        out.local_pending = cQuenFrameOperand::local_same;
        out.local_index = value.local_index;
        return;
      }
    } else if (node.kind == eNode::name) {
      // As name() finds it where nothing is deferred and the site's variable stands;
      // else name(), as eval gets to it past its other kinds.
      cQuenVar* const seen = deferred(*node.symbol) ? nullptr : node.name_seen.still(_context, *node.symbol);
      if (!seen) {
        _context.note_general();
        return name(node, out);
      }
      out.object = seen;
      return;
    }
    _context.note_general();  // the tree computes it
    eval(index, out);
  }

  // `variables`: as call_frame takes it.
  [[gnu::always_inline]] void call_with(const cNode& node, std::span<cQuenFrameOperand> arguments,
                                        std::span<const uint32_t> argument_types, cQuenFrameOperand& out,
                                        uint32_t variables) {
    if (plain_call(node, arguments, argument_types, out, variables)) return;
    call_found(node, arguments, argument_types, out, variables);
  }

  // A site whose callee, found last, is still the one it finds and a plain frame
  // callee (remember_callee) runs it with only the checks the callee's frame and
  // arguments need now. Inline: the one run of a frame in the caller's code.
  [[gnu::always_inline]] bool plain_call(const cNode& node, std::span<cQuenFrameOperand> arguments,
                                         std::span<const uint32_t> argument_types, cQuenFrameOperand& out,
                                         uint32_t variables) {
    if (!node.callee_plain) [[unlikely]] {
      return node.callee_blind && blind_call(node, arguments, argument_types, out, variables);
    }
    if (deferred(*node.symbol)) return false;
    cQuenFunction* function = cached_callee(node, argument_types);
    return function && function->call_plain_frame(_context, arguments, argument_types, out, variables);
  }
  // Among a member call's arguments: the callee found host blind (runs_unhosted) for
  // an object of the type it was found so for.
  [[gnu::noinline]] bool blind_call(const cNode& node, std::span<cQuenFrameOperand> arguments,
                                    std::span<const uint32_t> argument_types, cQuenFrameOperand& out,
                                    uint32_t variables) {
    if (deferred(*node.symbol) || !_object_host || (*_object_host)->get_type_id() != node.host_type) return false;
    cQuenFunction* function = cached_callee(node, argument_types);
    return function && function->call_blind_frame(_context, arguments, argument_types, node.host_type, out, variables);
  }
  // The rest: the callee looked for (and kept for the site), or run the general way.
  [[gnu::noinline]] void call_found(const cNode& node, std::span<cQuenFrameOperand> arguments,
                                    std::span<const uint32_t> argument_types, cQuenFrameOperand& out,
                                    uint32_t variables) {
    _context.note_general();
    if (node.hosted) [[unlikely]] return hosted_call(node, arguments, argument_types, out);
    if (node.object_hosted) [[unlikely]] return object_hosted_call(node, arguments, argument_types, out, variables);
    call_by_name(node, arguments, argument_types, out, nullptr, variables);
  }

  // A call among a member call's arguments passes the member's object, in a call
  // state with it as host pushed over the caller's, as the general way solves the
  // arguments. The caller's state is pushed first: a frame whose state is not real
  // is made real.
  [[gnu::noinline]] void object_hosted_call(const cNode& node, std::span<cQuenFrameOperand> arguments,
                                            std::span<const uint32_t> argument_types, cQuenFrameOperand& out,
                                            uint32_t variables) {
    // A frame callee pushes that state with its own once made real: until then
    // nothing can see it.
    if (!deferred(*node.symbol)) {
      cQuenFunction* function = cached_callee(node, argument_types);
      if (!function) function = scoped_callee(node, argument_types);
      if (function && runs_unhosted(node, *function, argument_types) &&
          function->call_blind_frame(_context, arguments, argument_types, node.host_type, out, variables)) {
        return;
      }
      if (function && function->call_frame(_context, arguments, argument_types, true, out, false, _object_host, true)) {
        return;
      }
    }
    if (!_record.state_real) realize();
    cQuenContextStatedCallStatePush state(_context, *_object_host, nullptr, nullptr, false);
    call_by_name(node, arguments, argument_types, out, _object_host);
  }

  // A plain callee given numbers whose frame for the object's type is host blind
  // (its name is no method of the type: the member checked that, host_plain): it
  // runs that frame with no host, from then on through plain_call for objects of
  // that type (blind_call). Known once the callee has the frame; kept per type.
  [[gnu::noinline]] bool runs_unhosted(const cNode& node, const cQuenFunction& function,
                                       std::span<const uint32_t> types) const {
    if (!_object_host || !*_object_host) return false;
    const uint32_t type = (*_object_host)->get_type_id();
    if (node.host_checked && node.host_type == type) return node.host_plain;
    if (!function.is_plain_frame_callee() || !std::all_of(types.begin(), types.end(), scalar_type)) return false;
    const cQuenFrameCode* frame = function.host_frame(_context, type);
    if (!frame) return false;
    node.host_checked = true;
    node.host_type = type;
    node.host_plain = frame->body->host_blind;
    node.callee_blind = node.host_plain;
    return node.host_plain;
  }
  // An argument of this type is a number: no operator over it runs script code.
  static bool scalar_type(uint32_t type) {
    return type == quen_type_boolean || type == quen_type_integer || type == quen_type_real;
  }

  // The member call's object its arguments' calls run with, set while they run.
  class cObjectHost {
   public:
    cObjectHost(const tQuenVarPtr*& slot, const tQuenVarPtr* host) : _slot(slot), _saved(slot) { slot = host; }
    ~cObjectHost() { _slot = _saved; }
    cObjectHost(const cObjectHost&) = delete;
    cObjectHost& operator=(const cObjectHost&) = delete;

   private:
    const tQuenVarPtr*& _slot;
    const tQuenVarPtr* _saved;
  };

  // A call in the host state passes the host (the state's, which outlives the call).
  [[gnu::noinline]] void hosted_call(const cNode& node, std::span<cQuenFrameOperand> arguments,
                                     std::span<const uint32_t> argument_types, cQuenFrameOperand& out) {
    call_by_name(node, arguments, argument_types, out, state_host_holder());
  }

  // `variables`: as call_frame takes it.
  [[gnu::always_inline]] void call_by_name(const cNode& node, std::span<cQuenFrameOperand> arguments,
                                           std::span<const uint32_t> argument_types, cQuenFrameOperand& out,
                                           const tQuenVarPtr* host, uint32_t variables = ~0u) {
    if (deferred(*node.symbol)) realize();
    // call_frame keeps the callee alive for the call; the general call is given a holder.
    cQuenFunction* function = cached_callee(node, argument_types);
    if (!function) function = scoped_callee(node, argument_types);
    if (function && function->call_frame(_context, arguments, argument_types, true, out, false, host, false, variables)) {
      return;
    }
    // A pure native (a group's overload, never a Function variable) runs with the frame deferred.
    if (!function && !host &&
        quen_frame_call_pure(_context, _context.find_scoped_variable(*node.symbol), arguments, argument_types, out,
                             node.pure_site)) {
      return;
    }
    realize();
    for (auto& argument : arguments) {
      if (argument.local_pending) argument.make_local_variable(_context);  // bound now: passed as the variable
    }
    bool fitting = true;
    const std::shared_ptr<cQuenFunction> found = function ? shared_function(*function)
                                                          : find_callee(node, argument_types, fitting);
    if (!function && found->call_frame(_context, arguments, argument_types, fitting, out, false, host)) return;
    call_general(*found, arguments, out, host ? *host : nullptr);
  }

  static std::shared_ptr<cQuenFunction> shared_function(cQuenFunction& function) {
    return std::static_pointer_cast<cQuenFunction>(function.shared_from_this());
  }

  // The function the call's name found last, while the name's bindings are unchanged
  // (so it reads the same variable, still bound), that variable holds the same
  // function and the argument types are the same.
  [[gnu::always_inline]] cQuenFunction* cached_callee(const cNode& node, std::span<const uint32_t> types) const {
    return node_callee(_context, node, types);
  }

  // What the lookup of a call by name finds first, with nothing made real (the name
  // is not deferred): a Function variable bound in a scope whose function fits the
  // arguments; kept as find_callee keeps it.
  cQuenFunction* scoped_callee(const cNode& node, std::span<const uint32_t> types) const {
    const cQuenVar* variable = _context.find_scoped_variable(*node.symbol);
    if (!variable || variable->get_type_id() != quen_type_function) return nullptr;
    const auto& function = static_cast<const cQuenVarFunction&>(*variable).get_pointer_ref();
    if (!function || !function->fits(types)) return nullptr;
    remember_callee(node, *variable, *function, types);
    return function.get();
  }
  void remember_callee(const cNode& node, const cQuenVar& variable, cQuenFunction& function,
                       std::span<const uint32_t> types) const {
    node.callee_variable = &variable;
    node.callee_version = node.symbol->version;
    node.callee_at_bottom = node.symbol->bindings.back().scope == 0;
    node.callee = &function;
    node.callee_plain = function.is_plain_frame_callee() && !node.hosted && !node.object_hosted;
    node.callee_blind = false;
    node.host_checked = false;
    node.callee_by_value = node.callee_mutable = 0;
    for (size_t i = 0; i < std::min(types.size(), function.get_parameter_count()); ++i) {
      const int32_t mode = function.get_parameter(i).descriptor.mode;
      node.callee_by_value |= static_cast<uint8_t>(mode == QUEN_MODE_VALUE ? 1u << i : 0u);
      node.callee_mutable |= static_cast<uint8_t>(mode == QUEN_MODE_MUTABLE ? 1u << i : 0u);
    }
    std::copy(types.begin(), types.end(), node.callee_types);
  }

  // The lookup of a call by name; one that read a scoped Function variable is kept.
  std::shared_ptr<cQuenFunction> find_callee(const cNode& node, std::span<const uint32_t> types, bool& fitting) {
    const auto& solver = static_cast<const cQuenExpressionSolverFunction&>(*node.solver);
    std::shared_ptr<cQuenFunction> function = solver.callee_by_name(_context, types);
    fitting = function->fits(types);
    node.callee_variable = nullptr;
    const cQuenVar* variable = _context.find_scoped_variable(*node.symbol);
    if (fitting && variable && variable->get_type_id() == quen_type_function &&
        static_cast<const cQuenVarFunction&>(*variable).get_pointer_ref() == function) {
      remember_callee(node, *variable, *function, types);
    }
    return function;
  }

  [[gnu::noinline]] void call_general(cQuenFunction& function, std::span<cQuenFrameOperand> arguments,
                                      cQuenFrameOperand& out, const tQuenVarPtr& host = nullptr) {
    cFew<tQuenVarPtr> values(static_cast<uint32_t>(arguments.size()));
    for (uint32_t i = 0; i < arguments.size(); ++i) values[i] = arguments[i].to_value(_context);
    const tQuenArgs general = values.all();
    set(out, function.call_as_callee(_context, general, host, general.empty() ? get_shared_nil() : values[0]));
  }

  // True when running the node may run code that changes what an operand read
  // before it holds (a value in a container, a local's number once real).
  static bool runs_code(const cNode& node) { return node.has_call || node.may_run; }

  // The node's hosted names mean with a host of this type what they mean in the frame.
  [[gnu::always_inline]] bool host_plain(const cNode& node, uint32_t type) const {
    if (node.host_checked && node.host_type == type) return node.host_plain;
    return check_host(node, type);
  }
  [[gnu::noinline]] bool check_host(const cNode& node, uint32_t type) const {
    if (type == quen_type_wildcard) return false;  // the general way refuses such a host
    node.host_checked = true;
    node.host_type = type;
    const std::span<const std::string_view> names(_body.hosted_names);
    const std::span<const std::string_view> callees(_body.hosted_callees);
    node.host_plain = quen_frame_host_hides_none(_context, type, names.subspan(node.names_first, node.names_count)) &&
                      quen_frame_host_has_no_methods(_context, type, callees.subspan(node.callees_first, node.callees_count));
    return node.host_plain;
  }

  // An object read with a holder where one is at hand (a scoped name's binding, a
  // parameter's argument), so that a call on it copies no pointer.
  [[gnu::always_inline]] void object_of(uint32_t index, cQuenFrameOperand& out) {
    const cNode& node = _body.nodes[index];
    if (node.kind == eNode::name && !deferred(*node.symbol)) {
      if (const tQuenVarPtr* bound = _context.find_scoped_binding(*node.symbol)) {
        out.shared = bound;
        out.object = bound->get();
        return;
      }
    } else if (node.kind == eNode::parameter && !_record.scope_real) {
      const cQuenFrameOperand& value = _record.argument(node.first);
      if (value.object && !value.clone_pending) {
        out.object = value.object;
        out.shared = value.held ? &value.held : value.shared;
        return;
      }
    }
    eval(index, out);
  }

  // Holds an object operand as it is (hold would take a scalar's number instead).
  static void keep(cQuenFrameOperand& operand) {
    if (operand.object && !operand.held) operand.held = operand.share();
  }

  // The operand's value object: its holder's, or `room` made to hold it.
  static const tQuenVarPtr& holder(const cQuenFrameOperand& operand, tQuenVarPtr& room) {
    if (operand.held) return operand.held;
    if (operand.shared) return *operand.shared;
    room = operand.object->shared_from_this();
    return room;
  }

  static bool integer_of(const cQuenFrameOperand& operand, long long& out) {
    if (!operand.object) {
      out = operand.scalar.integer;
      return operand.scalar.type == quen_type_integer;
    }
    if (operand.object->get_type_id() != quen_type_integer) return false;
    const long long* value = static_cast<const cQuenVarInteger&>(*operand.object).get_value_or_null();
    if (value) out = *value;
    return value != nullptr;
  }

  // An Array's element by an Integer, read in place when the core "." reads it:
  // the value itself, or the number of a compact list; anything else (another
  // object, index or host, an index out of range) the general way, made real.
  [[gnu::noinline]] void element(const cNode& node, cQuenFrameOperand& out) {
    cQuenFrameOperand object;
    object_of(node.first, object);
    const uint32_t type = object.type_id();
    if (!object.object || !host_plain(node, type)) return element_general(node, object, nullptr, out);
    if (runs_code(_body.nodes[node.first + 1])) keep(object);
    cQuenFrameOperand index;
    index_of(node.first + 1, index);
    long long at = 0;
    if (type == quen_type_array && _body.reads_elements && integer_of(index, at)) {
      cQuenElementRead read;
      if (const tQuenVarPtr* element = quen_array_element(*object.object, at, read)) {
        out.shared = *element ? element : &get_shared_nil();
        out.object = out.shared->get();
        return;
      }
      if (read.numbers) {
        out.scalar = quen_element_scalar(*read.numbers, read.index);
        return;
      }
      if (node.raises_checked && _trying > 0 && raises_index(node, object, at)) return;
    }
    if (type == quen_type_dictionary) {
      if (const tQuenVarPtr* element = key_element(node, *object.object, index)) {
        out.shared = *element ? element : &get_shared_nil();
        out.object = out.shared->get();
        return;
      }
    }
    element_general(node, object, &index, out);
  }

  // A local that views the frozen value it was declared from (cQuenFrameSlot::viewed).
  [[gnu::always_inline]] bool viewed(const cNode& node) {
    return node.kind == eNode::local && !_record.scope_real && _record.slot(node.first).viewed;
  }
  // An operand of a binary node: as index_of reads it where one may view, else eval.
  [[gnu::always_inline]] void operand_of(const cNode& binary, uint32_t index, cQuenFrameOperand& out) {
    if (binary.reads_view) [[unlikely]] return index_of(index, out);
    eval(index, out);
  }
  // An element's index: a viewed local as the value it views (a key is only read),
  // anything else as eval gives it.
  [[gnu::always_inline]] void index_of(uint32_t index, cQuenFrameOperand& out) {
    const cNode& node = _body.nodes[index];
    if (viewed(node)) {
      out.shared = &_record.slot(node.first).variable;
      out.object = out.shared->get();
      return;
    }
    eval(index, out);
  }

  // An index out of range of an Array the core "." reads, raised as a value for the
  // try around, made where that "."'s body would raise it after element_general's
  // steps: the frames real, the object as the general way reads it, in the
  // operator's call state and under its name.
  [[gnu::noinline]] bool raises_index(const cNode& node, cQuenFrameOperand& object, long long at) {
    const auto* elements = static_cast<const cQuenVarArray&>(*object.object).get_value_or_null();
    if (!elements || (at >= 0 && static_cast<unsigned long long>(at) < elements->size())) return false;
    realize();
    rebind(node.first, object);
    const tQuenVarPtr host = object.to_value(_context);
    if (host->get_type_id() != quen_type_array) return false;
    const auto& array = static_cast<const cQuenVarArray&>(*host);
    const auto* list = array.get_value_or_null();
    if (!list) return false;
    const cQuenFrameBodyState state(_context, *_body.element_read);
    _raised.raise(quen_array_index_error(_context, array, *list, at));
    return true;
  }

  // A Dictionary's element by an Integer, Real or String index, found in place when
  // the core "." reads keys; null for anything else or a missing key (the general
  // way then reads or raises).
  const tQuenVarPtr* key_element(const cNode& node, const cQuenVar& dictionary, const cQuenFrameOperand& index) {
    if (!_body.reads_keys) return nullptr;
    if (!index.object) return quen_frame_number_key_element(dictionary, index.scalar);
    if (index.object->get_type_id() == quen_type_string) {
      return quen_frame_text_key_element(dictionary, static_cast<const cQuenVarString&>(*index.object), node.key_hints);
    }
    cQuenScalar number;
    return quen_read_scalar(*index.object, number) ? quen_frame_number_key_element(dictionary, number) : nullptr;
  }

  // The read past the object (solved already), as the general way has it: an index
  // that is a name or a literal solved again (that runs nothing), any other given
  // as it was solved.
  [[gnu::noinline]] void element_general(const cNode& node, cQuenFrameOperand& object,
                                         const cQuenFrameOperand* index, cQuenFrameOperand& out) {
    realize();
    rebind(node.first, object);
    const tQuenVarPtr host = object.to_value(_context);
    const auto& read = static_cast<const cQuenExpressionSolverPropertyOperation&>(*node.solver);
    const int kind = read.get_property().get_kind();
    cQuenContextTemporaryImmutablesPush guard(_context);
    if (!index || kind == QSK_IDENTIFIER || kind == QSK_VALUE) {
      return set(out, read.solve_for_object(_context, guard.get_id(), host));
    }
    set(out, read.solve_member_with(_context, guard.get_id(), host, index->to_value(_context)));
  }

  // A member call: the member the site's cache holds run straight on the object
  // through its direct body, with the arguments as the general call passes them;
  // anything else the general way, made real, with what was solved. `unused`: the
  // call stands as a statement, whose result nothing reads (a direct body then
  // makes none, and `out` is left as it was).
  [[gnu::noinline]] void member(const cNode& node, cQuenFrameOperand& out, bool unused = false) {
    if (_taking) [[unlikely]] {
      if (take_kept(node, out)) return;
    }
    _record.expose();
    // A query of a viewed local reads the value it views, as member_number does:
    // the local's own copy is not made for it.
    if (node.reads_view && node.queries_only && viewed(_body.nodes[node.first]) && member_number(node, out.scalar)) {
      return;
    }
    cQuenFrameOperand object;
    object_of(node.first, object);
    const uint32_t type = object.type_id();
    // Reading a name or a parameter runs nothing: the general way may read it again.
    if (!object.object || !host_plain(node, type)) {
      return node.object_computed ? member_past_object(node, object, out) : member_general(node, out);
    }
    // A computed object is held while the arguments run: nothing else may hold it.
    if (node.object_computed) keep(object);
    const uint32_t count = node.count - 1;
    // At most one argument: nothing runs after it that could unbind it.
    if (count <= 1) {
      cQuenFrameOperand argument;
      const bool kept = unused && node.passes_call && keeps_result(node, type);
      if (count && node.callees_count > 0) {
        // Calls among the argument run with the object as host, held for them.
        keep(object);
        const cObjectHost object_host(_object_host, &object.held);
        kept ? call_result(_body.nodes[node.first + 1], argument, false) : eval(node.first + 1, argument);
      } else if (count) {
        kept ? call_result(_body.nodes[node.first + 1], argument, false) : eval(node.first + 1, argument);
      }
      if (kept && kept_result(node, object, type, argument)) return;
      const uint32_t argument_type = argument.type_id();
      if (lone_direct(node, object, type, count, argument, argument_type, out, unused)) return;
      return member_with(node, object, type, std::span<cQuenFrameOperand>(&argument, count),
                         std::span<const uint32_t>(&argument_type, count), out, unused);
    }
    cArguments arguments(count);
    uint32_t types[max_arguments];
    // Calls among the arguments run with the object as host, held for them.
    if (node.callees_count > 0) keep(object);
    const cObjectHost object_host(_object_host, node.callees_count > 0 ? &object.held : _object_host);
    for (uint32_t i = 0; i < count; ++i) {
      if (node.later_runs && runs_code(_body.nodes[node.first + 1 + i])) {
        keep(object);
        for (uint32_t j = 0; j < i; ++j) arguments[j].hold();
      }
      eval(node.first + 1 + i, arguments[i]);
      types[i] = arguments[i].type_id();
    }
    member_with(node, object, type, arguments.all(), std::span<const uint32_t>(types, count), out, unused);
  }

  // A member statement whose lone argument is a call, whose member (the one the
  // site's cache holds) has a kept body: a local the callee returned unmade is a
  // variable nothing has made, so nothing else reaches it, and the statement
  // ends with the call.
  bool keeps_result(const cNode& node, uint32_t type) const {
    return node.member_function && node.member_types[0] == type && node.member_function->has_kept_body();
  }
  // The kept body over such a result; else (false) its variable is made, as the
  // argument the tree passes is.
  bool kept_result(const cNode& node, cQuenFrameOperand& object, uint32_t type, cQuenFrameOperand& argument) {
    if (argument.is_unmade() && !_record.scope_real && node.member_types[1] == argument.scalar.type &&
        !keyed_at(node, type, std::span(&argument.scalar.type, 1)) &&
        node.member_function->call_kept(*object.object, std::span(&argument.scalar, 1),
                                        argument.unmade_mutable ? VF_MUTABLE : VF_NONE,
                                        argument.unmade_depth(_context))) {
      return true;
    }
    argument.make_variable(_context);
    return false;
  }

  // The site's member (the one its cache held for these types last) through its
  // scalar body over a number, or its direct body on the argument's own holder:
  // false, with nothing done, where member_with must look it up and call it.
  [[gnu::always_inline]] bool lone_direct(const cNode& node, cQuenFrameOperand& object, uint32_t type, uint32_t count,
                                          cQuenFrameOperand& argument, uint32_t argument_type, cQuenFrameOperand& out,
                                          bool unused) {
    if (!node.member_function || node.member_types[0] != type || (count && node.member_types[1] != argument_type)) {
      return false;
    }
    cQuenFunction& function = *node.member_function;
    if (!argument.object) return call_scalar(function, *object.object, std::span(&argument, count), out);
    const tQuenVarPtr* lone = own_holder(_body.nodes[node.first + 1], argument);
    if (!lone) return false;
    tQuenVarPtr room;
    tQuenVarPtr result;
    if (!function.call_direct(_context, tQuenArgs(lone, 1), holder(object, room), *lone, unused ? nullptr : &result,
                              true)) {
      return false;
    }
    if (!unused) set(out, std::move(result));
    return true;
  }

  // The member call past its object's and arguments' reads; `type` the object's,
  // read once by the caller.
  void member_with(const cNode& node, cQuenFrameOperand& object, uint32_t type,
                   std::span<cQuenFrameOperand> arguments, std::span<const uint32_t> argument_types,
                   cQuenFrameOperand& out, bool unused) {
    const auto count = static_cast<uint32_t>(arguments.size());
    const auto& call = static_cast<const cQuenExpressionSolverFunction&>(*node.solver);
    const bool keyed_site = keyed_at(node, type, argument_types);
    cQuenFunction* function = keyed_site ? nullptr : cached_member(node, call, type, argument_types);
    if (function && call_scalar(*function, *object.object, arguments, out)) return;
    tQuenVarPtr room;
    const tQuenVarPtr& host = holder(object, room);
    // No member: a Function held in the Dictionary's key, run with it as host, in a
    // state with that host the frame pushes under its own once made real (pushed
    // now, it would sit under the states of callers made real later).
    if (!function) {
      if (cQuenFunction* keyed = key_function(node, call, keyed_site, *object.object, argument_types)) {
        if (keyed->call_frame(_context, arguments, argument_types, true, out, false, &host, true)) {
          node.result_type = out.object ? 0 : out.scalar.type;
          return;
        }
      }
    }
    // A lone argument with a holder apart from any container is passed in it: the
    // direct body runs no script code, which could unbind it.
    const tQuenVarPtr* lone = count == 1 ? own_holder(_body.nodes[node.first + 1], arguments[0]) : nullptr;
    cFew<tQuenVarPtr> values(lone ? 0 : count);
    for (uint32_t i = 0; !lone && i < count; ++i) values[i] = arguments[i].to_value(_context);
    const tQuenArgs passed = lone ? tQuenArgs(lone, 1) : values.all();
    if (function) {
      tQuenVarPtr result;
      if (function->call_direct(_context, passed, host, count ? passed[0] : get_shared_nil(), unused ? nullptr : &result,
                                true)) {
        if (!unused) set(out, std::move(result));
        return;
      }
    }
    if (lone) return member_past_direct(node, call, host, arguments, argument_types, out);
    member_generally(node, call, host, arguments, values.all(), argument_types, out);
  }

  // The holder of an operand's value object that no container keeps (a store into
  // one could move its elements): the operand's own, or the local's slot or the
  // name's binding it was read from. Null for any other.
  static const tQuenVarPtr* own_holder(const cNode& node, const cQuenFrameOperand& operand) {
    if (!operand.object) return nullptr;
    if (operand.held) return &operand.held;
    return node.kind == eNode::local || node.kind == eNode::name ? operand.shared : nullptr;
  }

  // The general member call, made real, past a direct body that did not apply, with
  // the arguments' values made again after the frame's locals are bound.
  [[gnu::noinline]] void member_past_direct(const cNode& node, const cQuenExpressionSolverFunction& call,
                                            const tQuenVarPtr& host, std::span<cQuenFrameOperand> arguments,
                                            std::span<const uint32_t> argument_types, cQuenFrameOperand& out) {
    cFew<tQuenVarPtr> values(static_cast<uint32_t>(arguments.size()));
    member_generally(node, call, host, arguments, values.all(), argument_types, out);
  }
  void member_generally(const cNode& node, const cQuenExpressionSolverFunction& call, const tQuenVarPtr& host,
                        std::span<cQuenFrameOperand> arguments, std::span<tQuenVarPtr> values,
                        std::span<const uint32_t> argument_types, cQuenFrameOperand& out) {
    realize();
    for (uint32_t i = 0; i < arguments.size(); ++i) {
      rebind(node.first + 1 + i, arguments[i]);
      values[i] = arguments[i].to_value(_context);
    }
    cQuenContextTemporaryImmutablesPush guard(_context);
    set(out, call.call_member(_context, guard.get_id(), host, values, argument_types));
  }

  // A member call statement's scalar body over numbers a program computed, where
  // member() would call it with the same: false, with nothing done, when it would not.
  [[gnu::noinline]] bool member_scalar(const cNode& node, const cQuenCallStep& step, const uQuenNumber* computed) {
    if (_record.scope_real) return false;
    cQuenFrameOperand object;
    object_of(node.first, object);
    const uint32_t type = object.type_id();
    if (!object.object || !host_plain(node, type)) return false;
    const uint32_t count = node.count - 1;
    cFew<cQuenScalar> scalars(count);
    for (uint32_t i = 0; i < count; ++i) {
      scalars[i].type = step.types[i];
      scalars[i].integer = computed[i].integer;
    }
    const std::span<const uint32_t> types(step.types, count);
    if (keyed_at(node, type, types)) return false;
    const auto& call = static_cast<const cQuenExpressionSolverFunction&>(*node.solver);
    const cQuenFunction* function = cached_member(node, call, type, types);
    cQuenScalar result;
    return function && function->call_scalar(*object.object, scalars.all(), result);
  }

  // The site's key call checks passed for these types (see cNode::keyed).
  [[gnu::always_inline]] static bool keyed_at(const cNode& node, uint32_t type, std::span<const uint32_t> types) {
    return node.keyed && !node.member_function && node.member_types[0] == type &&
           same_types(types, node.member_types + 1);
  }
  // The Function the Dictionary's key holds, as the site's key_function gives it,
  // with what holds for the frame's reset epoch checked once.
  cQuenFunction* key_function(const cNode& node, const cQuenExpressionSolverFunction& call, bool checked,
                              const cQuenVar& object, std::span<const uint32_t> types) const {
    if (!checked) {
      if (node.member_function || !call.keyed_site(_context, object, types)) return nullptr;
      node.keyed = true;
      node.member_types[0] = object.get_type_id();
      std::copy(types.begin(), types.end(), node.member_types + 1);
      node.keyed_fit = nullptr;
    }
    cQuenFunction* function = call.key_held(_context, object);
    if (!function || (function == node.keyed_fit && !node.keyed_fit_alive.expired())) return function;
    if (!function->fits(types)) return nullptr;
    node.keyed_fit = function;
    node.keyed_fit_alive = shared_function(*function);
    return function;
  }

  cQuenFunction* cached_member(const cNode& node, const cQuenExpressionSolverFunction& call, uint32_t type,
                               std::span<const uint32_t> types) const {
    if (node.member_function && node.member_types[0] == type && same_types(types, node.member_types + 1)) {
      return node.member_function.get();
    }
    cQuenFunction* function = call.cached_member(_context, type, types);
    if (!function) return nullptr;
    node.member_function = std::static_pointer_cast<cQuenFunction>(function->shared_from_this());
    node.member_types[0] = type;
    std::copy(types.begin(), types.end(), node.member_types + 1);
    return function;
  }

  // The member's scalar body, when every argument is a scalar: no temporary made.
  static bool call_scalar(const cQuenFunction& function, cQuenVar& host, std::span<cQuenFrameOperand> arguments,
                          cQuenFrameOperand& out) {
    for (const cQuenFrameOperand& argument : arguments) {
      if (argument.object) return false;
    }
    cFew<cQuenScalar> scalars(static_cast<uint32_t>(arguments.size()));
    for (size_t i = 0; i < arguments.size(); ++i) scalars[static_cast<uint32_t>(i)] = arguments[i].scalar;
    cQuenScalar result;
    if (!function.call_scalar(host, scalars.all(), result)) return false;
    if (result.type) {
      out.scalar = result;
    } else {
      out.shared = &get_shared_nil();
      out.object = out.shared->get();
    }
    return true;
  }

  [[gnu::noinline]] void member_general(const cNode& node, cQuenFrameOperand& out) {
    realize();
    cQuenContextTemporaryImmutablesPush guard(_context);
    set(out, node.solver->solve(_context, guard.get_id()));
  }
  // The same past a computed object (a call's result: it is not run again).
  [[gnu::noinline]] void member_past_object(const cNode& node, cQuenFrameOperand& object, cQuenFrameOperand& out) {
    realize();
    const tQuenVarPtr host = object.to_value(_context);
    cQuenContextTemporaryImmutablesPush guard(_context);
    set(out, static_cast<const cQuenExpressionSolverFunction&>(*node.solver).solve_past_object(_context, guard.get_id(),
                                                                                                 host));
  }

  // An assignment to an element: the value, then the element read; a built-in
  // scalar operator the site has run before stores into the element in place,
  // else the operator runs as the general way has it, on the operands solved.
  void run_assign_element(const cStatement& statement) {
    _record.forget_numbers();
    if (assigns_element_computed(statement)) return;
    const auto value_node = static_cast<uint32_t>(statement.node);
    cQuenFrameOperand value;
    eval(value_node, value);
    value.hold();  // reading the element may run code
    const bool real = _record.scope_real;
    cQuenFrameOperand target;
    eval(static_cast<uint32_t>(statement.target), target);
    if (!real && _record.scope_real) rebind(value_node, value);
    if (target.object) {
      const cQuenOperand right = solved_of(value);
      const uint32_t types[2] = {target.object->get_type_id(), right.type_id()};
      cQuenScalar ignored;
      bool assigned = false;
      if (statement.binary->kernel_cached(_context, types) &&
          quen_binary_kernel(statement.binary->get_op(), types[0], *target.object, right, ignored, assigned) &&
          assigned) {
        return;
      }
    }
    realize();
    rebind(value_node, value);
    cQuenOperand operands[2] = {solved_of(target), solved_of(value)};
    cQuenOperand result;
    result.discard = true;
    statement.binary->apply(_context, operands, result);
  }

  // An element assignment whose value and index compute as numbers with nothing
  // made, into a boxed element of an Array read off a name or a parameter, which
  // the site's built-in scalar operator stores into in place. "=" takes only a
  // value no reference could take the storage of (as assigns_computed). False,
  // with nothing run, for anything else: the assignment then runs in full.
  // "=" of a name's number too into a list of kept variables' numbers, none of
  // which is a reference.
  [[gnu::noinline]] bool assigns_element_computed(const cStatement& statement) {
    const bool computed = computes_element_store(statement);
    if (!computed && !(assigns_variable(statement) && !statement_value(statement).has_call)) return false;
    const cNode& target = _body.nodes[static_cast<size_t>(statement.target)];
    if (target.kind != eNode::element) return false;
    const cQuenVar* array = plain_array(target);
    cQuenScalar index, right;
    if (!array) return computed && assigns_key_computed(statement, target);
    if (!number(target.first + 1, index) || index.type != quen_type_integer) return false;
    if (stores_kept(statement, *array, index.integer)) return true;
    if (!computed) return false;
    cQuenVar* element = quen_frame_boxed_element(*array, index.integer);
    if (!element || !statement_number(statement.node, right)) return false;
    const uint32_t types[2] = {statement.element_seen.of(*element), right.type};
    return assigns_inline(statement, types) &&
           quen_frame_assign(statement.binary->get_op(), types[0], *element, right, nullptr);
  }
  // The same into a Dictionary's element, its key found once in place as a read
  // finds it; a missing key or a null element is left to the full assignment.
  [[gnu::noinline]] bool assigns_key_computed(const cStatement& statement, const cNode& target) {
    const tQuenVarPtr* entry = key_in_place(target);
    cQuenScalar right;
    return entry && *entry && statement_number(statement.node, right) && assigns_entry(statement, **entry, right);
  }
  // The same with the value a program computed (nothing else runs between the two),
  // off the Dictionary plain_dictionary gave for the target.
  bool stores_key_number(const cStatement& statement, const cQuenVar& dictionary, const cQuenScalar& right) {
    const tQuenVarPtr* entry = key_in(_body.nodes[static_cast<size_t>(statement.target)], dictionary);
    return entry && *entry && assigns_entry(statement, **entry, right);
  }
  bool assigns_entry(const cStatement& statement, cQuenVar& element, const cQuenScalar& right) {
    const uint32_t types[2] = {statement.element_seen.of(element), right.type};
    return assigns_inline(statement, types) &&
           quen_frame_assign(statement.binary->get_op(), types[0], element, right, nullptr);
  }

  // "=" of a number into an Array that keeps mutable variables' numbers, by the
  // site's built-in operator for the elements' type (quen_frame_store_kept).
  bool stores_kept(const cStatement& statement, const cQuenVar& array, long long index) {
    const auto* elements = static_cast<const cQuenVarArray&>(array).get_value_or_null();
    const uint32_t type = elements ? elements->number_type() : 0;
    if (!type || !(elements->number_flags() & VF_MUTABLE) || statement.binary->get_op() != DBO_ASSIGN) return false;
    cQuenScalar right;
    const uint32_t types[2] = {type, type};
    return statement_number(statement.node, right) && right.type == type && assigns_inline(statement, types) &&
           quen_frame_store_kept(array, index, right);
  }

  // A member call statement whose lone argument is a loop body's local that nothing
  // could reach after the call (see lower_kept_member): the member's kept body over
  // its number, while no variable of it is made; false, with nothing done, otherwise.
  [[gnu::noinline]] bool member_kept(const cNode& node, uint32_t index) {
    if (_record.scope_real) return false;
    const cQuenFrameSlot& slot = _record.slot(index);
    if (slot.variable || slot.viewed) return false;
    cQuenFrameOperand object;
    object_of(node.first, object);
    const uint32_t type = object.type_id();
    if (!object.object || !host_plain(node, type)) return false;
    const cLocal& local = _body.locals[index];
    const uint32_t types[1] = {local.type};
    if (slot.value.type != local.type || keyed_at(node, type, types)) return false;
    const auto& call = static_cast<const cQuenExpressionSolverFunction&>(*node.solver);
    const cQuenFunction* function = cached_member(node, call, type, types);
    return function && function->call_kept(*object.object, std::span(&slot.value, 1),
                                           local.is_mutable ? VF_MUTABLE : VF_NONE, _record.depth_of(local));
  }

  // A member statement whose lone argument is a call, with the call's arguments
  // computed as its call step has them (see lower_passing_member): run as member()
  // runs it on its kept way, the call's result not made a variable. False, with
  // nothing run, where member() would take another way.
  [[gnu::noinline]] bool member_passing(const cNode& node, const cQuenCallStep& step, const uQuenNumber* computed) {
    if (_record.scope_real) return false;
    _record.expose();
    cQuenFrameOperand object;
    object_of(node.first, object);
    const uint32_t type = object.type_id();
    if (!object.object || !host_plain(node, type) || !keeps_result(node, type)) return false;
    cQuenFrameOperand argument;
    {
      // Calls among the argument run with the object as host, held for them.
      if (node.callees_count > 0) keep(object);
      const cObjectHost object_host(_object_host, node.callees_count > 0 ? &object.held : _object_host);
      passed_call(_body.nodes[step.node], step, computed, argument);
    }
    if (kept_result(node, object, type, argument)) return true;
    const uint32_t argument_type = argument.type_id();
    cQuenFrameOperand dropped;
    if (lone_direct(node, object, type, 1, argument, argument_type, dropped, true)) return true;
    member_with(node, object, type, std::span<cQuenFrameOperand>(&argument, 1),
                std::span<const uint32_t>(&argument_type, 1), dropped, true);
    return true;
  }
  // The call of such a statement: with none of its arguments computed, as the tree
  // calls it (call_result); with all, over their numbers; else the numbers computed
  // and the rest given as call_given_of gives them.
  void passed_call(const cNode& call, const cQuenCallStep& step, const uQuenNumber* computed, cQuenFrameOperand& out) {
    if (!step.given || !step.computed) return call_result(call, out, false);
    if (step.computed == (1u << call.count) - 1) {
      if (call.count == 1) {
        cNumberArguments<1> arguments(1, step.types, computed);
        call_with(call, arguments.all(), std::span<const uint32_t>(step.types, 1), out, 0);
      } else {
        cNumberArguments<max_arguments> arguments(call.count, step.types, computed);
        call_with(call, arguments.all(), std::span<const uint32_t>(step.types, call.count), out, 0);
      }
    } else {
      cGivenArguments<max_arguments> arguments(call.count, ~step.computed);
      uint32_t types[max_arguments];
      uint32_t variables = 0;
      for (uint32_t i = 0; i < call.count; ++i) {
        cQuenFrameOperand& argument = arguments[i];
        if (step.computed & (1u << i)) {
          argument.scalar.type = step.types[i];
          argument.scalar.integer = (computed++)->integer;
          types[i] = step.types[i];
        } else {
          types[i] = step.elements & (1u << i) ? given_element(call.first + i, (computed++)->integer, argument)
                                               : given_argument(call.first + i, argument);
          variables |= quen_frame_is_variable(argument) ? 1u << i : 0u;
        }
      }
      call_given(call, arguments.all(), std::span<const uint32_t>(types, call.count), out, variables);
    }
    call.result_type = out.object || (call.materialize && out.is_unmade()) ? 0 : out.scalar.type;
  }

  // True when a lookup by the name must make the frames real first: a running frame
  // defers it. Before a name frames may defer is read, the callers' names are marked.
  // Inline at every lookup: a few instructions for a name no frame may defer, or
  // one only a frame without callers looks up.
  [[gnu::always_inline]] bool deferred(const cQuenContextStated::Symbol& symbol) const {
    return symbol.deferred != 0 && (_record.parent || (symbol.deferred & marks) != 0) && deferred_now(symbol);
  }
  static constexpr uint32_t marks = ~cQuenContextStated::Symbol::deferrable;  // the count of the frames marking a name
  [[gnu::noinline]] bool deferred_now(const cQuenContextStated::Symbol& symbol) const {
    if (symbol.deferred & marks) return true;
    for (cQuenFrameRecord* caller = _record.parent; caller && caller->unmarked; caller = caller->parent) {
      caller->publish();
      caller->unmarked = false;
    }
    return (symbol.deferred & marks) != 0;
  }

  cQuenContextStated& _context;
  cQuenFrameRecord& _record;
  const cQuenFrameBody& _body;
  // The field field_element found last, off an object it did not hold; the key and
  // element (below, with the other words set later) are read only once the object is set.
  // A runner is made on every call: what it sets then lies side by side, up to _trying.
  const cQuenVar* _read_object = nullptr;
  // While the tree runs again a statement whose program's step could not run, the
  // results its call steps kept, which it takes where it would run those calls.
  cKeptCalls* _taking = nullptr;
  const tQuenVarPtr* _object_host = nullptr;  // see cObjectHost
  cQuenFrameRaised _raised;  // an error raised as a value, until a try takes it
  // Side by side, so that a runner sets them with one store (one is made on every call).
  bool _unmade_object = false;  // object_local met a local not declared yet (see lower_body_program)
  bool _host_known = false;
  uint16_t _trying = 0;      // the tries whose bodies run (cTrying)
  const cQuenContextStated::Symbol* _read_key;
  const tQuenVarPtr* _read_element;
  cQuenVar* _host;  // see frame_host; read once _host_known
  const tQuenVarPtr* _host_holder;  // holds _host for the run
};

[[gnu::always_inline]] inline void run_record(cQuenContextStated& context, const cQuenFrameCall& call,
                                              std::span<cQuenFrameOperand> arguments, cQuenFrameOperand& result,
                                              cQuenFrameSlots* slots);

// After a run that ended normally: what its object locals' variables were, nothing
// else holds now.
void keep_spares(const cQuenFrameBody& body, cQuenFrameSlots& slots) {
  for (uint32_t bits = body.valued_objects; bits; bits &= bits - 1) {
    const auto i = static_cast<uint32_t>(__builtin_ctz(bits));
    cQuenFrameSlot& slot = slots[i];
    if (slot.plain && slot.variable && quen_frame_unshared(slot.variable)) body.spares.keep(i, slot.variable);
  }
}

// A body with locals: the slots' room beside the record's in this one frame, which
// a call without locals does without (run_without_slots).
[[gnu::noinline]] void run_with_slots(cQuenContextStated& context, const cQuenFrameCall& call,
                                      std::span<cQuenFrameOperand> arguments, cQuenFrameOperand& result,
                                      uint32_t count) {
  cLinedRoom<cQuenFrameSlots, true> slots_room(count);
  cQuenFrameSlots& slots = slots_room.held;
  run_record(context, call, arguments, result, &slots);
  if (call.frame->body->valued_objects) keep_spares(*call.frame->body, slots);
}

// A body without locals: its record, runner and program leaves on lines of this
// one frame, the program run inline; the call step's own frame stays small.
[[gnu::noinline]] void run_without_slots(cQuenContextStated& context, const cQuenFrameCall& call,
                                         std::span<cQuenFrameOperand> arguments, cQuenFrameOperand& result) {
  run_record(context, call, arguments, result, nullptr);
}

// The record and the runner on lines of the caller's frame (a call of either kind
// of body has one frame of its own), the body's program run inline.
[[gnu::always_inline]] inline void run_record(cQuenContextStated& context, const cQuenFrameCall& call,
                                              std::span<cQuenFrameOperand> arguments, cQuenFrameOperand& result,
                                              cQuenFrameSlots* slots) {
  cLinedRoom<cQuenFrameRecord, true> record_room(context, call, arguments, slots);
  cQuenFrameRecord& record = record_room.held;
  {
    cQuenCallDepthGuard depth(context, &quen_realize_frames);
    try {
      cLinedRoom<cRunner, true> runner_room(context, record);
      cRunner& runner = runner_room.held;
      if (runner.run_body(result) != cRunner::eFlow::returned) {
        result.shared = &get_shared_nil();
        result.object = result.shared->get();
      }
    } catch (const exDovScriptFunctionInvalidParamTypeInternal& error) {
      // Raised by general code, so the frames are real; a general caller translates its own.
      if (!call.function) throw;
      call.function->throw_param_type(context, error);
    }
  }
  if (result.type_id() != call.return_type && call.return_type != quen_type_wildcard) {
    if (result.is_relative()) result.settle_unmade(record.parent->point_depth());  // before they go real
    quen_realize_frames(context);
    quen_throw_body_result(context, call.return_type, *result.to_value(context), call.script->get_body_list());
  }
  record.leave();
}

// A call of numbers alone to a body whose program computes its return from them
// (see quen_frame_returns.h), as the frame would run it: how it returned
// (cQuenReturnLeaves::returned), its number in `out` and, for a mutable local's,
// the local in `local`; 0, with nothing done, where the frame is to run: a step
// that cannot run, no return, a call past the depth limit (the frame raises it).
// `whole`: as cQuenReturnLeaves takes it; `tLeaves`: those of a body that calls
// take the context and the frame first.
template <class tLeaves, class... tFirst>
[[gnu::always_inline]] inline uint32_t return_alone_in(const cQuenFrameCode& frame, const cQuenFrameNumbers& numbers,
                                                       uint32_t whole, cQuenScalar& out, uint32_t& local,
                                                       tFirst&... first) {
  const cQuenBodySite& site = frame.body->body_site;
  const auto here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
  if (!site.alone || quen_call_depth >= quen_settings_in_force.max_call_depth || here < quen_call_stack_floor) {
    return 0;
  }
  tLeaves leaves(first..., numbers, whole, site.alone_locals);
  if (quen_run_steps(*site.alone, leaves).failed || !leaves.returned) return 0;
  quen_check_deadline();  // as the call's own check, once
  ++frame.calls;
  out.type = leaves.result_type;
  out.integer = leaves.result.integer;
  if (leaves.returned == 2) [[unlikely]] local = leaves.result_local;
  return leaves.returned;
}
// The same, its result as the frame's would be: a mutable local's is its variable, unmade.
template <class tLeaves, class... tFirst>
[[gnu::always_inline]] inline bool return_alone_as(const cQuenContextStated& context, const cQuenFrameCode& frame,
                                                   const cQuenFrameNumbers& numbers, uint32_t whole,
                                                   cQuenFrameOperand& result, tFirst&... first) {
  uint32_t local = 0;
  const uint32_t returned = return_alone_in<tLeaves>(frame, numbers, whole, result.scalar, local, first...);
  if (!returned) return false;
  result.object = nullptr;
  if (returned == 2) [[unlikely]] {
    quen_unmade_local(context, frame, frame.body->locals[local], context.get_frame_chain() != nullptr, result);
  }
  return true;
}
[[gnu::noinline]] bool return_calling(cQuenContextStated& context, const cQuenFrameCode& frame,
                                      const cQuenFrameNumbers& numbers, uint32_t whole, cQuenFrameOperand& result) {
  return return_alone_as<cQuenCallingLeaves>(context, frame, numbers, whole, result, context, frame);
}
[[gnu::always_inline]] inline bool return_alone(cQuenContextStated& context, const cQuenFrameCode& frame,
                                                const cQuenFrameNumbers& numbers, uint32_t whole,
                                                cQuenFrameOperand& result) {
  if (!frame.alone_calling) {
    return return_alone_as<cQuenReturnLeaves>(context, frame, numbers, whole, result);
  }
  return return_calling(context, frame, numbers, whole, result);
}

[[gnu::always_inline]] inline void run_call(cQuenContextStated& context, const cQuenFrameCall& call,
                                            std::span<cQuenFrameOperand> arguments, cQuenFrameOperand& result) {
  ++call.frame->calls;
  // Empty or not is two words compared; the count (a division) only where there are slots.
  const std::vector<cLocal>& locals = call.frame->body->locals;
  if (locals.empty()) return run_without_slots(context, call, arguments, result);
  run_with_slots(context, call, arguments, result, static_cast<uint32_t>(locals.size()));
}

// One call deeper, as a frame's guard counts it (and back when a deadline check throws).
class cReturnCallDepth {
 public:
  cReturnCallDepth() { ++quen_call_depth; }
  ~cReturnCallDepth() { --quen_call_depth; }
  cReturnCallDepth(const cReturnCallDepth&) = delete;
  cReturnCallDepth& operator=(const cReturnCallDepth&) = delete;
};

// While set (a call handed back whose body calls), the calls inside run on frames.
class cReturnCallsBar {
 public:
  explicit cReturnCallsBar(const cQuenFrameCode& frame) : _set(frame.alone_calling) {
    quen_return_calls_barred += _set;
  }
  ~cReturnCallsBar() { quen_return_calls_barred -= _set; }
  cReturnCallsBar(const cReturnCallsBar&) = delete;
  cReturnCallsBar& operator=(const cReturnCallsBar&) = delete;

 private:
  uint32_t _set;
};

// After this many calls of a numbers-alone body whose callee was not such a body
// (or not found), the body's calls run on frames from then on.
constexpr uint32_t return_call_misses = 8;

}  // namespace

bool quen_return_call_fits(const cQuenFrameCode& frame, uint32_t type) {
  const uint32_t returned = frame.body->body_site.alone_type;
  return type == returned || returned == quen_type_wildcard;
}

bool quen_return_call(cQuenContextStated& context, const cQuenFrameCode& frame, uint32_t entry,
                      const uQuenNumber* computed, const cQuenReturnLocal* locals, const cQuenFrameNumbers& passed,
                      cQuenScalar& out, bool given) {
  if (quen_return_calls_barred) [[unlikely]] return false;
  cQuenBodySite& site = frame.body->body_site;
  const cQuenCallStep& step = site.alone_calls[entry];
  const cNode& node = frame.body->nodes[step.node];
  // The arguments in order: those computed in registers, the rest number locals.
  uQuenNumber numbers[max_arguments];
  uint32_t types[max_arguments];
  for (uint32_t i = 0; i < node.count; ++i) {
    if (step.computed & (1u << i)) {
      numbers[i] = *computed++;
      types[i] = step.types[i];
    } else if (const cNode& given = frame.body->nodes[node.first + i]; given.kind == eNode::parameter) {
      numbers[i] = passed.numbers[given.first];
      types[i] = passed.types[given.first];
    } else {
      const cQuenReturnLocal& local = locals[given.first];
      if (local.type == 0) return false;  // not declared yet: the tree raises
      numbers[i] = local.number;
      types[i] = local.type;
    }
  }
  // A deferred name may find a frame's local that is not bound yet (cRunner::deferred);
  // a callee no longer plain is called as plain_call would not call it.
  cQuenFunction* function = node.symbol->deferred || !node.callee_plain
                                ? nullptr
                                : node_callee(context, node, std::span<const uint32_t>(types, node.count));
  const cQuenFrameCode* callee = function ? function->numbers_frame(context) : nullptr;
  if (!callee || !callee->returns_alone) [[unlikely]] {
    if (++site.alone_misses >= return_call_misses || (callee && !callee->returns_alone)) {
      frame.returns_alone = frame.alone_given = false;
    }
    return false;
  }
  uint32_t returned;
  {
    const cReturnCallDepth deeper;
    uint32_t local;
    returned = return_alone_in<cQuenCallingLeaves>(*callee, {numbers, types}, 0, out, local, context, *callee);
  }
  if (given && returned == 2) [[unlikely]] {
    // Handed back each time: as a miss, so that such a body stops trying.
    if (++site.alone_misses >= return_call_misses) frame.returns_alone = frame.alone_given = false;
    return false;
  }
  return returned != 0;
}

namespace {

// Runs a loop frame's statement through `run(runner, statement, result)`.
template <class tRun>
eQuenLoopFrameEnd run_loop_frame(cQuenContextStated& context, const cQuenFrameCode& frame, tQuenVarPtr& returned,
                                 tRun&& run) {
  // Its passes count as its calls (count_passes).
  const cQuenFrameCall call{&frame, nullptr, quen_type_wildcard, nullptr};
  cQuenFrameSlots slots(static_cast<uint32_t>(frame.body->locals.size()));
  cQuenFrameRecord record(context, call, {}, &slots);
  cQuenFrameOperand result;
  eQuenLoopFrameEnd end;
  {
    cRunner runner(context, record);
    end = run(runner, frame.body->root.statements.front(), result);
  }
  record.leave();
  keep_spares(*frame.body, slots);
  if (end == eQuenLoopFrameEnd::returned) returned = result.held ? std::move(result.held) : result.to_value(context);
  return end;
}

}  // namespace

eQuenLoopFrameEnd quen_run_loop_frame(cQuenContextStated& context, const cQuenFrameCode& frame,
                                      tQuenVarPtr& returned) {
  return run_loop_frame(context, frame, returned, [](cRunner& runner, const cStatement& loop, cQuenFrameOperand& result) {
    return runner.run_loop_rest(loop, result);
  });
}

eQuenLoopFrameEnd quen_run_each_frame(cQuenContextStated& context, const cQuenFrameCode& frame,
                                      const cQuenEachElements& children, size_t& next, uint64_t immutables,
                                      tQuenVarPtr& returned) {
  return run_loop_frame(context, frame, returned, [&](cRunner& runner, const cStatement& each, cQuenFrameOperand& result) {
    return runner.run_each_rest(each, children, next, immutables, result);
  });
}

void quen_realize_frames(cQuenContextStated& context) { realize_chain(context.get_frame_chain()); }

namespace {
// The general way takes the refused call's arguments as they came: no clone pending.
[[gnu::noinline, gnu::cold]] bool quen_frame_refused(std::span<cQuenFrameOperand> arguments, uint32_t deferred) {
  for (; deferred; deferred &= deferred - 1) {
    cQuenFrameOperand& argument = arguments[static_cast<size_t>(__builtin_ctz(deferred))];
    argument.clone_pending = argument.number_held = false;
  }
  return false;
}
}  // namespace

namespace {
// The holder of a called function that a frame made real sets (cQuenFrameCall::
// keep_alive): most calls never set it, and its end is run only when one did.
class cQuenKeptFunction {
 public:
  using tHolder = std::shared_ptr<const cQuenVar::FunctionParent>;
  cQuenKeptFunction() { new (&_held) tHolder(); }
  ~cQuenKeptFunction() {
    if (_held) [[unlikely]] _held.~tHolder();
  }
  cQuenKeptFunction(const cQuenKeptFunction&) = delete;
  cQuenKeptFunction& operator=(const cQuenKeptFunction&) = delete;
  tHolder& holder() { return _held; }

 private:
  union {
    tHolder _held;
  };
};
}  // namespace

void quen_call_frame(cQuenContextStated& context, const cQuenFrameCall& call, std::span<cQuenFrameOperand> arguments,
                     cQuenFrameOperand& result) {
  run_call(context, call, arguments, result);
}

// A mutable parameter takes only a mutable variable (else the general way refuses
// it); a by-value one takes a mutable scalar variable as its pending clone. Only the
// `checked` arguments are looked at: the rest pass as they are. Each clone is marked
// pending as its argument is looked at; a refusal clears the marks (quen_frame_refused).
[[gnu::always_inline]] inline bool cQuenFunction::take_mutable_arguments(cQuenContextStated& context,
                                                                        std::span<cQuenFrameOperand> arguments,
                                                                        std::span<const uint32_t> types,
                                                                        uint32_t checked) const {
  uint32_t deferred = 0;  // the arguments whose clones are marked pending, one bit each
  uint32_t cloned = 0;    // the arguments cloned once all are looked at, as the general call clones them
  for (; checked; checked &= checked - 1) {
    const auto i = static_cast<size_t>(__builtin_ctz(checked));
    cQuenFrameOperand& argument = arguments[i];
    const int32_t mode = _parameters[i].descriptor.mode;
    if (argument.local_pending) {
      // A caller's unmade local: its by-value clone is pending as its number, while
      // nothing but the callee's own clone can reach it.
      if (mode == QUEN_MODE_VALUE && !*argument.shared) {
        argument.clone_pending = true;
        deferred |= 1u << i;
        continue;
      }
      argument.make_local_variable(context);
    }
    const bool is_mutable = argument.object && !argument.clone_pending && argument.object->is_mutable();
    if (mode == QUEN_MODE_MUTABLE && !is_mutable) return quen_frame_refused(arguments, deferred);
    if (!is_mutable || mode != QUEN_MODE_VALUE) continue;
    // The number goes where a scalar operand keeps it (an object operand's is unused).
    if (!defers_clone(*argument.object, types[i], argument.scalar)) {
      if (!clones_plainly(*argument.object)) return quen_frame_refused(arguments, deferred);
      cloned |= 1u << i;
      continue;
    }
    argument.clone_pending = argument.number_held = true;
    deferred |= 1u << i;
  }
  // A parameter read only as a copy takes the argument itself, as check_argument passes it.
  if (cloned) [[unlikely]] clone_arguments(context, arguments, cloned & ~static_cast<uint32_t>(_copied_parameters));
  return true;
}

[[gnu::always_inline]] inline bool cQuenFunction::call_frame(cQuenContextStated& context,
                                                            std::span<cQuenFrameOperand> arguments,
                                                            std::span<const uint32_t> types, bool fitting,
                                                            cQuenFrameOperand& result, bool kept_alive,
                                                            const tQuenVarPtr* host, bool host_state,
                                                            uint32_t variables) {
  if (!_frame_modes) return false;
  const cQuenFrameCode* frame = host ? _script->get_host_frame(context.get_reset_epoch(), (*host)->get_type_id())
                                     : _script->get_frame(context.get_reset_epoch());
  if (!frame || frame->declined || frame->stale || !(fitting || fits(types))) return false;
  // What check_argument passes as it is: a scalar (a new immutable temporary), an
  // immutable value or the argument of a parameter that takes it itself; a mutable
  // scalar variable of a by-value parameter runs as its pending clone. A mutable
  // parameter looks at every argument.
  if (variables == ~0u) variables = quen_frame_variables(arguments);
  const uint32_t checked = _has_mutable_parameter ? (1u << arguments.size()) - 1 : variables;
  if (checked && !take_mutable_arguments(context, arguments, types, checked)) return false;
  return run_frame(context, *frame, arguments, result, kept_alive, host, host_state, _plain_frame);
}

[[gnu::always_inline]] inline const cQuenFrameCode* cQuenFunction::current_frame(
    const cQuenContextStated& context) const {
  const cQuenFrameCode* frame = _script->get_frame(context.get_reset_epoch());
  return !frame || frame->declined || frame->stale ? nullptr : frame;
}

// call_frame with what the site knows: the callee it found is plain and fits
// these types, and there is no host.
[[gnu::always_inline]] inline bool cQuenFunction::call_plain_frame(cQuenContextStated& context,
                                                                  std::span<cQuenFrameOperand> arguments,
                                                                  std::span<const uint32_t> types,
                                                                  cQuenFrameOperand& result, uint32_t variables,
                                                                  bool alone) {
  const cQuenFrameCode* frame = current_frame(context);
  if (!frame) return false;
  if (variables != taken_arguments) {
    if (variables == ~0u) variables = quen_frame_variables(arguments);
    const uint32_t checked = _has_mutable_parameter ? (1u << arguments.size()) - 1 : variables;
    if (checked && !take_mutable_arguments(context, arguments, types, checked)) return false;
  }
  if (alone && frame->alone_given) [[unlikely]] return call_alone(context, *frame, arguments, result);
  return run_frame(context, *frame, arguments, result, false, nullptr, false, true);
}

[[gnu::always_inline]] inline const cQuenFrameCode* cQuenFunction::host_frame(const cQuenContextStated& context,
                                                                              uint32_t host_type) const {
  const cQuenFrameCode* frame = _script->get_host_frame(context.get_reset_epoch(), host_type);
  return !frame || frame->declined || frame->stale ? nullptr : frame;
}

[[gnu::always_inline]] inline bool cQuenFunction::call_blind_frame(cQuenContextStated& context,
                                                                  std::span<cQuenFrameOperand> arguments,
                                                                  std::span<const uint32_t> types, uint32_t host_type,
                                                                  cQuenFrameOperand& result, uint32_t variables) {
  const cQuenFrameCode* frame = host_frame(context, host_type);
  if (!frame || !frame->body->host_blind) return false;
  if (variables == ~0u) variables = quen_frame_variables(arguments);
  const uint32_t checked = _has_mutable_parameter ? (1u << arguments.size()) - 1 : variables;
  if (checked && !take_mutable_arguments(context, arguments, types, checked)) return false;
  if (frame->alone_given) [[unlikely]] return call_alone(context, *frame, arguments, result);
  return run_frame(context, *frame, arguments, result, false, nullptr, false, true);
}

[[gnu::noinline]] bool cQuenFunction::call_alone(cQuenContextStated& context, const cQuenFrameCode& frame,
                                                 std::span<cQuenFrameOperand> arguments, cQuenFrameOperand& result) {
  uQuenNumber numbers[max_arguments];
  uint32_t types[max_arguments];
  uint32_t whole = 0;
  if (arguments.size() <= max_arguments && quen_return_numbers(arguments, numbers, types, whole) &&
      return_alone(context, frame, cQuenFrameNumbers{numbers, types}, whole, result)) {
    return true;
  }
  const auto framed = [this](cQuenContextStated& context, const cQuenFrameCode& frame,
                             std::span<cQuenFrameOperand> arguments, cQuenFrameOperand& result)
                          __attribute__((noinline)) {
    const cReturnCallsBar bar(frame);
    return run_frame(context, frame, arguments, result, false, nullptr, false, true);
  };
  return framed(context, frame, arguments, result);
}

[[gnu::always_inline]] inline const cQuenFrameCode* cQuenFunction::numbers_frame(
    const cQuenContextStated& context) const {
  // A mutable parameter refuses a number alone (take_mutable_arguments).
  return _has_mutable_parameter ? nullptr : current_frame(context);
}

[[gnu::always_inline]] inline bool cQuenFunction::call_plain_numbers(cQuenContextStated& context,
                                                                    const cQuenFrameNumbers& numbers,
                                                                    cQuenFrameOperand& result) {
  const cQuenFrameCode* frame = numbers_frame(context);
  if (!frame) return false;
  // Out of the way of the other calls, which pay one test for it.
  if (frame->returns_alone) [[unlikely]] return call_alone(context, *frame, numbers, result);
  return run_frame(context, *frame, {}, result, false, nullptr, false, true, &numbers);
}

[[gnu::noinline]] bool cQuenFunction::call_alone(cQuenContextStated& context, const cQuenFrameCode& frame,
                                                 const cQuenFrameNumbers& numbers, cQuenFrameOperand& result) {
  if (return_alone(context, frame, numbers, 0, result)) return true;
  // Apart, so the way above saves no more registers than it needs (nor its
  // arguments in memory, as a lambda holding references to them would).
  const auto framed = [this](cQuenContextStated& context, const cQuenFrameCode& frame,
                             const cQuenFrameNumbers& numbers, cQuenFrameOperand& result)
                          __attribute__((noinline)) {
    const cReturnCallsBar bar(frame);
    return run_frame(context, frame, {}, result, false, nullptr, false, true, &numbers);
  };
  return framed(context, frame, numbers, result);
}

// A frame caller does not hold its callee: the outermost frame of a body keeps the
// function alive for the frames inside it, from when general code could drop it.
[[gnu::always_inline]] inline bool cQuenFunction::run_frame(cQuenContextStated& context, const cQuenFrameCode& frame,
                                                           std::span<cQuenFrameOperand> arguments,
                                                           cQuenFrameOperand& result, bool kept_alive,
                                                           const tQuenVarPtr* host, bool host_state, bool plain,
                                                           const cQuenFrameNumbers* numbers) {
  uint32_t& level = _script->frame_level();
  cQuenKeptFunction keep_alive;
  const cQuenFrameCall call{&frame,     this, _script->get_return_type(), _script,
                            level == 0 && !kept_alive ? &keep_alive.holder() : nullptr,
                            host,       host_state, numbers};
  {
    const cQuenFrameCount running(level);
    run_call(context, call, arguments, result);
  }
  // A plain callee's frame checked the result against the same type.
  if (!plain && _return_type != _script->get_return_type() && _return_type != quen_type_wildcard &&
      result.type_id() != _return_type) {
    quen_realize_frames(context);
    check_result(context, result.to_value(context));
  }
  return true;
}

bool quen_call_as_frame(cQuenContextStated& context, cQuenFunction& function, std::span<cQuenFrameOperand> arguments,
                        std::span<const uint32_t> types, cQuenFrameOperand& result) {
  return function.call_frame(context, arguments, types, true, result, true);
}

}  // namespace Ivra
