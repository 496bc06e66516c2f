// Frames: what a running frame defers (its locals' numbers in slots, its scopes and
// call states unpushed) and making it real, as general code and errors must see it.
#pragma once

#include <cstdint>
#include <memory>
#include <new>

#include "context/quen_context.h"
#include "context/quen_context_guards.h"
#include "language/frames/quen_frame.h"
#include "language/frames/quen_frame_tree.h"

namespace Ivra {

// What a running frame has deferred, and the chain of running frames of a context.
// A local's number while the frame defers its scope, and its variable once made.
struct cQuenFrameSlot {
  // The number and the guard are set when the local is declared, before anything reads them.
  cQuenFrameSlot() {}
  union {
    cQuenScalar value;
  };
  tQuenVarPtr variable;
  // Bits of one byte, which making the slots sets with one store.
  bool plain : 1 = false;  // `variable` was a plain holder of the local's type when declared (quen_frame_objects.h)
  // `variable` is the frozen value the local was declared from: reads read it, and
  // the local's own variable (its copy) is made before anything else sees it.
  bool viewed : 1 = false;
  // A for-each variable of a record: `variable` is the element itself, which the
  // body's program reads and stores the fields of as its copy's (they share their
  // entries, and nothing it runs changes a key set); the copy is made before
  // anything else sees the local (variable_of).
  bool borrowed : 1 = false;
  union {
    uint64_t immutables;  // a for-each variable: the guard of the for-each's temporaries
  };
};

// Room for the slots of a body with locals, made only as many as it has; a body
// without any runs with none (a call's stack stays small for deep recursion).
class cQuenFrameSlots {
 public:
  explicit cQuenFrameSlots(uint32_t count) : _count(count) {
    for (uint32_t i = 0; i < count; ++i) new (&_room[i]) cQuenFrameSlot();
  }
  // Most calls make no variable: their slots hold nothing to drop.
  ~cQuenFrameSlots() {
    if (!_made) return;
    for (uint32_t i = 0; i < _count; ++i) (*this)[i].~cQuenFrameSlot();
  }
  cQuenFrameSlots(const cQuenFrameSlots&) = delete;
  cQuenFrameSlots& operator=(const cQuenFrameSlots&) = delete;
  cQuenFrameSlot& operator[](uint32_t i) { return *std::launder(reinterpret_cast<cQuenFrameSlot*>(&_room[i])); }
  // True when slot `i` is made and its variable's holder is `holder`.
  bool holds(uint32_t i, const tQuenVarPtr* holder) { return i < _count && &(*this)[i].variable == holder; }
  // Slot `i`'s variable from now on: every variable a slot holds is set here.
  void keep(uint32_t i, tQuenVarPtr made) {
    _made = true;
    (*this)[i].variable = std::move(made);
  }
  // That a slot's variable was set in place, as keep sets it.
  void note_kept() { _made = true; }

  // The counts and the live list ahead of the room, small: with the first slots they
  // take one cache line, which is what a call with few locals touches of them.
 private:
  uint32_t _count;
  bool _made = false;  // some slot's variable was set (keep)

 public:
  uint8_t live[max_locals];  // the locals declared and not yet out of scope, in order

 private:
  static_assert(max_locals <= 256, "a live entry is a byte");
  struct alignas(cQuenFrameSlot) cRoom {
    unsigned char bytes[sizeof(cQuenFrameSlot)];
  };
  cRoom _room[max_locals];
};

// A frame object on whole cache lines where `tLined`: the words every call sets at
// its start then take as few lines as they can, where at any other offset they
// straddle one more; deep recursion misses on each line a level touches. Lined
// where a call's body runs inline with its slots (run_with_slots): its machine
// frame is realigned once for the slots, record, runner and leaves, which costs a
// few instructions a call.
template <class tHeld, bool tLined>
struct alignas(tLined ? 64 : alignof(tHeld)) cLinedRoom {
  template <class... tArguments>
  explicit cLinedRoom(tArguments&&... arguments) : held(std::forward<tArguments>(arguments)...) {}
  tHeld held;
};

struct cQuenFrameRecord {
  cQuenFrameRecord(cQuenContextStated& context, const cQuenFrameCall& call, std::span<cQuenFrameOperand> arguments,
                   cQuenFrameSlots* slots)
      : context(context), call(call), _arguments(arguments), parent(context.get_frame_chain()), slots(slots),
        state_real(call.function == nullptr) {
    context.set_frame_chain(this);
  }
  [[gnu::always_inline]] ~cQuenFrameRecord() {
    if (!left) [[unlikely]] unwind();
  }
  cQuenFrameRecord(const cQuenFrameRecord&) = delete;
  cQuenFrameRecord& operator=(const cQuenFrameRecord&) = delete;

  // The normal end, as the general call ends: the scope first, then the state. Most
  // frames end with nothing made real, only their marks to clear (inline: every
  // frame that made a call has some).
  [[gnu::always_inline]] void leave() {
    if (!scope_real && !state_owned && !arguments_made) {
      unlink();
      left = true;
      return;
    }
    leave_made();
  }
  [[gnu::noinline]] void leave_made() {
    unlink();
    left = true;
    drop_arguments();
    if (scope_real && !call.frame->outer_scope) {
      scope_real = false;
      try {
        context.pop_scope();
      } catch (...) {
        pop_states();
        throw;
      }
    }
    pop_states();
  }
  // The states realize pushed: the frame's own, then the host state under it.
  void pop_states() {
    if (!state_owned) return;
    context.pop_call_state_now();
    if (call.host_state) context.pop_call_state_now();
  }

  void realize() {
    context.note_general();
    note_realized();
    if (call.keep_alive && !*call.keep_alive) *call.keep_alive = call.function->weak_from_this().lock();
    if (!state_real) {
      if (call.host_state) context.push_call_state_with(*call.host, nullptr, nullptr, false);
      context.push_call_state_with(call.host ? *call.host : nullptr, nullptr, nullptr, false);
      state_real = state_owned = true;
      if (!call.function->get_name().empty()) context.add_call_stack_name(call.function->get_name());
    }
    if (scope_real) return;
    const auto& symbols = call.frame->parameters;
    const std::span<cQuenFrameOperand> arguments = this->arguments();
    unpublish();
    const auto point = static_cast<int32_t>(context.get_scope_depth());  // the caller's, real now
    if (!call.frame->outer_scope) context.push_scope();
    scope_real = true;
    for (size_t i = 0; i < symbols.size(); ++i) {
      arguments[i].make_clone(context);
      arguments[i].settle_unmade(point);
      context.define_variable(*symbols[i], arguments[i].to_value(context));
    }
    // Each open block's scope with the locals it has declared so far, in order.
    uint32_t next = 0;
    for (uint32_t level = 0; level < levels; ++level) {
      if (level > 0) context.push_scope();
      const uint32_t end = level + 1 < levels ? marks[level + 1] : live_count;
      for (; next < end; ++next) {
        const uint32_t index = slots->live[next];
        context.define_variable(*call.frame->body->locals[index].symbol, variable_of(index));
      }
    }
  }

  bool is_real() const { return state_real && scope_real; }

  // Reached only while an error leaves the frame.
  [[gnu::noinline]] void unwind() {
    unlink();
    drop_arguments();
    if (scope_real && !call.frame->outer_scope) quen_pop_scope_unwinding(context);
    pop_states();
  }

  // The arguments' numbers read at the call no longer stand for their variables:
  // what runs next may change them.
  void forget_numbers() {
    for (auto& argument : _arguments) argument.number_held = false;  // none while numbers alone are unmade
  }

  // The parameters' values while the scope is deferred, as operands: made first
  // from the numbers where the call passed numbers alone.
  [[gnu::always_inline]] std::span<cQuenFrameOperand> arguments() {
    if (call.numbers && !arguments_made) [[unlikely]] make_arguments();
    return _arguments;
  }
  [[gnu::always_inline]] cQuenFrameOperand& argument(size_t i) { return arguments()[i]; }
  // Argument i's number, where the call passed numbers alone (made operands or
  // not: nothing changes an operand made of a number alone).
  [[gnu::always_inline]] bool passed_number(size_t i, cQuenScalar& out) const {
    const cQuenFrameNumbers* passed = call.numbers;
    if (!passed) return false;
    out.type = passed->types[i];
    out.integer = passed->numbers[i].integer;
    return true;
  }
  uint32_t argument_type(size_t i) { return call.numbers ? call.numbers->types[i] : argument(i).type_id(); }
  // The operands of the arguments; null while the call's numbers alone are unmade.
  cQuenFrameOperand* room() const { return _arguments.data(); }
  // Made rarely (most frames of numbers read only them), so their room is not on
  // the machine stack, which a deep recursion would write lines more of per level.
  [[gnu::noinline]] void make_arguments() {
    const size_t count = call.frame->parameters.size();
    auto* made = new cQuenFrameOperand[count];
    for (size_t i = 0; i < count; ++i) {
      made[i].scalar.type = call.numbers->types[i];
      made[i].scalar.integer = call.numbers->numbers[i].integer;
    }
    _arguments = {made, count};
    arguments_made = true;
  }
  void drop_arguments() {
    if (arguments_made) delete[] _arguments.data();
    arguments_made = false;
  }

  void note_realized() const {
    const cQuenFrameCode& frame = *call.frame;
    ++frame.realized;
    if (frame.realized >= 32 && frame.realized * 2 > frame.calls) frame.declined = true;
  }

  // Deferred blocks: each level remembers the locals declared before it opened.
  void open_level() {
    if (scope_real) {
      context.push_scope();
      return;
    }
    marks[levels++] = static_cast<uint8_t>(live_count);
  }
  // Pops a real block scope (which may raise from a _Dtor), or forgets a deferred one.
  // Inline at each call: most closes are of deferred levels, a few instructions.
  [[gnu::always_inline]] void close_level(bool unwinding) {
    if (scope_real) {
      if (unwinding) {
        quen_pop_scope_unwinding(context);
      } else {
        context.pop_scope();
      }
      return;
    }
    undefer(marks[--levels]);
    live_count = marks[levels];
  }

  // A local declared while the scope is deferred: its number, bound for real later.
  [[gnu::always_inline]] void declare(uint32_t index, const cQuenScalar& value) {
    std::construct_at(&slot(index).value, value);  // the number's life starts at its declaration
    if (slot(index).variable) [[unlikely]] slot(index).variable.reset();  // one an earlier pass made
    slot(index).plain = slot(index).viewed = false;  // `borrowed` only ever set by bind_object, which clears it
    slots->live[live_count++] = static_cast<uint8_t>(index);
    if (published) ++const_cast<cQuenContextStated::Symbol*>(call.frame->body->locals[index].symbol)->deferred;
  }
  // The same for a local that views `held` where it stands: one assignment takes it
  // in place of the variable an earlier pass left (the view a loop's last pass took).
  [[gnu::always_inline]] void declare_viewing(uint32_t index, const tQuenVarPtr& held) {
    std::construct_at(&slot(index).value, cQuenScalar());
    slot(index).variable = held;
    slot(index).plain = false;
    slot(index).viewed = true;
    slots->note_kept();
    slots->live[live_count++] = static_cast<uint8_t>(index);
    if (published) ++const_cast<cQuenContextStated::Symbol*>(call.frame->body->locals[index].symbol)->deferred;
  }

  // Before the frame's first call. Only code run from the frame's calls can look a
  // name up while the frame defers it (its own nodes read its parameters and locals
  // as such); most never look up a name any frame defers, so the names are marked
  // only when a callee's lookup meets one that some frame may defer (deferred_now).
  [[gnu::always_inline]] void expose() {
    if (unmarked || published || scope_real) return;
    unmarked = true;
    forget_numbers();
  }

  // Marks the names the frame defers, so that a lookup by one of them makes the
  // frames real first.
  void publish() {
    if (published || scope_real) return;
    context.note_general();
    published = true;
    if (call.frame->publishing++ == 0) mark_parameters(true);
    for (uint32_t i = 0; i < live_count; ++i) {
      ++const_cast<cQuenContextStated::Symbol*>(call.frame->body->locals[slots->live[i]].symbol)->deferred;
    }
  }

  // The local's variable, as the general way would have made it: in its block's
  // scope depth, frozen unless declared mutable. Made once; stores after that go to it.
  const tQuenVarPtr& variable_of(uint32_t index) {
    cQuenFrameSlot& made = slot(index);
    if (made.viewed) [[unlikely]] own_view(index);
    if (made.variable) {
      if (made.borrowed) [[unlikely]] own_element(index);
      return made.variable;
    }
    const cLocal& local = call.frame->body->locals[index];
    slots->keep(index, quen_make_frame_local(context, made.value, depth_of(local), local.is_mutable || local.each));
    if (local.each && !local.is_mutable) context.add_temporary_immutable(made.immutables, made.variable);
    return made.variable;
  }

  // A viewed local's own variable: the copy its declaration would have made, frozen.
  [[gnu::noinline]] void own_view(uint32_t index) {
    cQuenFrameSlot& viewed = slot(index);
    const cLocal& local = call.frame->body->locals[index];
    ++local.owned;
    if (local.each) {  // the element's copy, as its declaration makes it
      viewed.viewed = false;
      viewed.borrowed = true;
      return own_element(index);
    }
    tQuenVarPtr copy = call.frame->body->spares.take(index);
    if (copy) {
      quen_frame_adopt(*copy, depth_of(local));
    } else {
      copy = quen_frame_make_declared(context, *local.declaration, depth_of(local));
    }
    if (copy) {
      copy->set_from_variable(context, viewed.variable);
    } else {
      copy = viewed.variable->clone(context, false, false);
      copy->get_scope_depth() = depth_of(local);
    }
    copy->get_flags() &= ~static_cast<uint32_t>(VF_MUTABLE);
    slots->keep(index, std::move(copy));
    viewed.viewed = false;
    viewed.plain = true;
  }

  // A borrowed for-each variable's own: the copy its declaration makes of the element
  // (bound as it would have been at the element's start: nothing changed its keys).
  [[gnu::noinline]] void own_element(uint32_t index) {
    cQuenFrameSlot& borrowed = slot(index);
    const cLocal& local = call.frame->body->locals[index];
    borrowed.borrowed = false;
    const tQuenVarPtr element = std::move(borrowed.variable);
    tQuenVarPtr made = local.declaration->make_unbound(context, element, depth_of(local));
    if (!made) [[unlikely]] {  // not met: the element's type made one before (each_made)
      made = element->clone(context, false, false);
      made->get_scope_depth() = depth_of(local);
    }
    if (!local.is_mutable) context.add_temporary_immutable(borrowed.immutables, made);
    slots->keep(index, std::move(made));
  }

  // The scope depth of the local's variable; while deferred, the frame's scopes
  // stand above the context's.
  int32_t depth_of(const cLocal& local) const { return depth_at(local.level); }
  // The same for the innermost block open now.
  int32_t point_depth() const { return depth_at(levels - 1); }
  int32_t depth_at(uint32_t level) const {
    if (scope_real) return static_cast<int32_t>(context.get_scope_depth());
    const uint32_t depth = context.get_scope_depth() + own_scope() + level;
    return static_cast<int32_t>(parent && !parent->scope_real ? depth + callers_deferred() : depth);
  }
  // The frame's own scope, when it pushes one.
  uint32_t own_scope() const { return call.frame->outer_scope ? 0 : 1; }
  // The scopes the calling frames still defer: realize pushes them under this
  // frame's, so the context's depth lacks them until then. A real frame's callers
  // are real (realize_chain makes them so first).
  [[gnu::noinline]] uint32_t callers_deferred() const {
    uint32_t depth = 0;
    for (const cQuenFrameRecord* record = parent; record && !record->scope_real; record = record->parent) {
      depth += record->own_scope() + record->levels - 1;
    }
    return depth;
  }

  // A returned local whose variable nothing has made yet: its number, and what
  // the variable would be; false when it is made or the frame is real. Its depth
  // counts from the calling frame's point, which stands as it is while the caller
  // holds the operand: most such numbers are only read.
  [[gnu::always_inline]] bool return_unmade(uint32_t index, const cLocal& local, cQuenFrameOperand& out) {
    if (scope_real || local.each || slot(index).variable) return false;
    out.scalar = slot(index).value;
    quen_unmade_local(context, *call.frame, local, parent != nullptr, out);
    return true;
  }

  // What every call sets comes first, in the record's first cache line; `marks` last.
  cQuenContextStated& context;
  const cQuenFrameCall& call;

 private:
  // The operands (see arguments()): none made yet while the call's numbers alone are not.
  std::span<cQuenFrameOperand> _arguments;

 public:
  cQuenFrameRecord* parent;
  cQuenFrameSlots* slots;    // null for a body without locals
  bool state_real;           // the call state and call-stack entry are pushed
  bool state_owned = false;  // pushed by realize, so popped at the end
  bool scope_real = false;   // the scopes are pushed, the parameters and locals bound
  bool arguments_made = false;  // of the call's numbers alone, on the heap (make_arguments)
  bool left = false;
  bool published = false;    // the deferred names are marked (publish)
  // Has made a call with its names not marked (expose), nor those of its callers
  // below the first that has not; cleared once they are marked (deferred_now).
  bool unmarked = false;
  uint32_t levels = 1;       // the body's own scope and the blocks open in it
  uint32_t live_count = 0;
  uint8_t marks[max_levels];  // set as each level opens (bytes: most calls touch none)
  cQuenFrameSlot& slot(uint32_t index) { return (*slots)[index]; }

 private:
  [[gnu::always_inline]] void unlink() {
    context.set_frame_chain(parent);
    if (!scope_real) unpublish();
  }
  // Clears the marks publish set.
  void unpublish() {
    if (!published) return;
    if (--call.frame->publishing == 0) mark_parameters(false);
    undefer(0);
    published = false;
  }
  void mark_parameters(bool marked) {
    for (const auto* symbol : call.frame->parameters) {
      auto& count = const_cast<cQuenContextStated::Symbol*>(symbol)->deferred;
      count = marked ? count + 1 : count - 1;
    }
  }
  // Ends the deferral of the locals declared from `from` on.
  void undefer(uint32_t from) {
    if (!published) return;
    for (uint32_t i = from; i < live_count; ++i) {
      --const_cast<cQuenContextStated::Symbol*>(call.frame->body->locals[slots->live[i]].symbol)->deferred;
    }
  }
};

}  // namespace Ivra
