// Frames: call steps, the runner's part (included in the frame runner's class body,
// after the loop and body programs that lower them). A statement's value lowers its
// calls, in the order the tree runs them (a binary operator's right operand first,
// a call's arguments in order), as steps that run them on the tree: a call whose
// result an operator takes into a number register (call), one among another call's
// arguments kept whole for that call (pass), a returned one into the result
// (give_call). Every call run is kept until the statement ends. When a result is of
// another type, a call made the frame real, or a later step cannot run, the tree runs
// the statement again and takes each kept result where it would run that call
// (take_kept); what the tree computes besides it computes again, so the lowering lets
// only calls and constants be computed before a call whose result is read later.
  // The result a call step kept, in place of running its call again; once all are
  // taken, none is looked for.
  [[gnu::noinline]] bool take_kept(const cNode& node, cQuenFrameOperand& out) {
    const bool taken = _taking->take(&node, out);
    if (_taking->all_taken()) _taking = nullptr;
    return taken;
  }

  // Sets what the tree takes while it runs a statement again, for the guard's life.
  class cTaking {
   public:
    cTaking(cKeptCalls*& slot, cKeptCalls& kept) : _slot(slot) {
      if (kept.size() > 0 && !kept.all_taken()) slot = &kept;
    }
    ~cTaking() { _slot = nullptr; }
    cTaking(const cTaking&) = delete;
    cTaking& operator=(const cTaking&) = delete;

   private:
    cKeptCalls*& _slot;
  };

  static bool runs_call(const cNode& node) { return node.has_call && !node.queries_only; }

  // A subtree of literals and operators alone.
  bool constant_only(uint32_t index) const {
    const cNode& node = _body.nodes[index];
    if (node.kind == eNode::literal) return node.literal_scalar.type != 0;
    if (node.kind == eNode::unary) return constant_only(node.first);
    return node.kind == eNode::binary && constant_only(node.first) && constant_only(node.first + 1);
  }

  // A subtree the tree computes again the same after its calls ran: calls (taken
  // then), literals and operators over them.
  bool replayable(uint32_t index) const {
    const cNode& node = _body.nodes[index];
    if (node.kind == eNode::call) return true;
    if (node.kind == eNode::literal) return node.literal_scalar.type != 0;
    if (node.kind == eNode::unary) return replayable(node.first);
    return node.kind == eNode::binary && replayable(node.first) && replayable(node.first + 1);
  }

  // A call-free subtree whose reads no call can change: literals and the frame's
  // immutable number locals under operators and conditionals (a call may change a
  // mutable local, through a mutable parameter or by name). The tree computes it
  // again the same after the statement's calls ran.
  bool call_proof(uint32_t index) const {
    const cNode& node = _body.nodes[index];
    if (node.has_call || node.may_run) return false;
    switch (node.kind) {
      case eNode::literal: return node.literal_scalar.type != 0;
      case eNode::local: {
        const cLocal& local = _body.locals[node.first];
        return !local.is_mutable && !local.object && !local.each;
      }
      case eNode::unary: return call_proof(node.first);
      case eNode::binary: return call_proof(node.first) && call_proof(node.first + 1);
      case eNode::conditional:
        return call_proof(node.first) && call_proof(node.first + 1) && call_proof(node.first + 2);
      default: return false;
    }
  }

  // A number local read as its variable (a mutable one right of a call: read_late),
  // as the right operand over a left one with calls: the tree holds the variable
  // and reads its number at the operator, after the calls.
  bool read_at_operator(uint32_t index) const {
    const cNode& node = _body.nodes[index];
    return node.kind == eNode::local && node.materialize && !_body.locals[node.first].object;
  }

  // A statement's value with call steps in the order the tree runs them (a binary
  // operator's right operand first): a call whose last run gave a scalar, under
  // operators. What the tree computes before a call, it computes again after it when
  // a later step cannot run: only calls (kept and taken then) and constants may come
  // before one, so a left operand with calls over a right one takes only a right
  // one the tree computes again the same (a constant, or call_proof: computed first)
  // or reads after the calls (read_at_operator).
  bool lower_value(uint32_t index, cLoopLowering& to) {
    const cNode& node = _body.nodes[index];
    if (node.kind == eNode::member) return lower_member(index, to);
    if (!runs_call(node)) return lower(index, to.builder);
    switch (node.kind) {
      case eNode::call: return lower_call(index, to, false);
      case eNode::unary: return lower_value(node.first, to) && unary_step(node, to.builder);
      case eNode::binary: {
        const bool left = runs_call(_body.nodes[node.first]);
        const bool right = runs_call(_body.nodes[node.first + 1]);
        if (right) {
          if (left && !replayable(node.first + 1)) return false;
          return lower_value(node.first + 1, to) && (left ? lower_value(node.first, to) : lower(node.first, to.builder)) &&
                 to.builder.swap() && binary_step(node, to.builder);
        }
        if (constant_only(node.first + 1)) {
          return lower_value(node.first, to) && lower(node.first + 1, to.builder) && binary_step(node, to.builder);
        }
        if (read_at_operator(node.first + 1)) {
          const cNode& local = _body.nodes[node.first + 1];
          return lower_value(node.first, to) && to.builder.local(local.first, _body.locals[local.first].type) &&
                 binary_step(node, to.builder);
        }
        // Computed first, as the tree computes it; the tree computes it again the same.
        return call_proof(node.first + 1) && lower(node.first + 1, to.builder) && lower_value(node.first, to) &&
               to.builder.swap() && binary_step(node, to.builder);
      }
      default: return false;
    }
  }

  // The call step, its result kept for the statement. `clean`: every register live
  // now holds a constant or a call step's result, which the tree takes again the same
  // after a later step could not run (none live: lower_call).
  bool lower_call(uint32_t index, cLoopLowering& to, bool plain) {
    return lower_call_in(index, to, plain, to.builder.depth() == 0 && to.crossed == 0);
  }
  bool lower_call_in(uint32_t index, cLoopLowering& to, bool plain, bool clean) {
    const cNode& node = _body.nodes[index];
    const uint32_t type = node.result_type ? node.result_type : alone_result(node);
    if (type == 0) {
      to.builder.unsettled(index);
      return false;
    }
    const auto mark = to.builder.mark();
    const size_t calls = to.made.calls.size();
    cQuenCallStep made;
    uint32_t registers = 0;
    bool passed = false;
    if (!lower_number_arguments(index, made, registers, passed, to, clean) || to.kept >= kept_calls) return false;
    // Only numbers given let a body that computes its return alone give a number.
    if (!node.result_type && made.computed != (1u << node.count) - 1) {
      to.builder.rollback(mark);
      to.made.calls.resize(calls);
      to.builder.unsettled(index);
      return false;
    }
    ++to.kept;
    to.made.calls.push_back(made);
    return to.builder.call(static_cast<uint32_t>(to.made.calls.size() - 1), type, registers, plain);
  }
  // A member call's value: a query the program computes, else, where its last run
  // called a Function a Dictionary's key held and gave a number, a member_value step
  // that runs it whole as eval does (its object and arguments as the tree gives
  // them), its result kept for the statement. Only a plain scalar result is taken:
  // one read off a variable goes to the tree, which "=" may need it for. A computed
  // object is left to the tree, which goes on past it. A site of a Dictionary that
  // has found no member yet waits for its first result (unsettled).
  bool lower_member(uint32_t index, cLoopLowering& to) {
    const cNode& node = _body.nodes[index];
    if (!runs_call(node)) {
      const auto mark = to.builder.mark();
      if (lower(index, to.builder)) return true;
      to.builder.rollback(mark);
    }
    if (node.object_computed || to.kept >= kept_calls) return false;
    if (node.result_type == 0) {
      const cQuenVar* object = plain_object(_body.nodes[node.first]);
      if (!node.keyed && !node.member_function && object && object->get_type_id() == quen_type_dictionary) {
        to.builder.unsettled(index);
      }
      return false;
    }
    cQuenCallStep made;
    made.node = index;
    ++to.kept;
    to.made.calls.push_back(made);
    return to.builder.member_value(static_cast<uint32_t>(to.made.calls.size() - 1), node.result_type);
  }

  // The type of number the site's callee returns when it runs with no frame over
  // numbers alone (quen_frame_returns.h), as a call of numbers would run it; 0 for
  // another callee. Where the tree gave its arguments as variables, its last result
  // was a value (it returned one of them), so that no number type is kept for it.
  uint32_t alone_result(const cNode& node) const {
    const cQuenFrameCode* frame = node.kind == eNode::call ? callee_numbers_frame(node) : nullptr;
    if (!frame || !frame->returns_alone || !frame->body->body_site.alone) return 0;
    const uint32_t type = frame->body->body_site.alone_type;
    return type == quen_type_integer || type == quen_type_real || type == quen_type_boolean ? type : 0;
  }
  // The frame a call of numbers alone runs for the plain callee the site still finds
  // (one the site met may be gone since), or null.
  const cQuenFrameCode* callee_numbers_frame(const cNode& node) const {
    const cQuenFunction* callee = node.callee_plain ? node_callee(_context, node, {}) : nullptr;
    return callee ? callee->numbers_frame(_context) : nullptr;
  }

  // The arguments of a call whose result is read as a number: immutable number
  // locals among them computed too where that makes all computed (call_locals),
  // else lowered as any call's.
  bool lower_number_arguments(uint32_t index, cQuenCallStep& made, uint32_t& registers, bool& passed,
                              cLoopLowering& to, bool clean) {
    const auto mark = to.builder.mark();
    const size_t calls = to.made.calls.size();
    const uint32_t kept = to.kept;
    const uint32_t crossed = to.crossed;
    const bool was_passed = passed;
    if (!lower_arguments(index, made, registers, passed, to, clean, true)) return false;
    if (!made.locals || made.computed == (1u << _body.nodes[index].count) - 1) return true;
    to.builder.rollback(mark);
    to.made.calls.resize(calls);
    to.kept = kept;
    to.crossed = crossed;
    passed = was_passed;
    made = cQuenCallStep{};
    registers = 0;
    return lower_arguments(index, made, registers, passed, to, clean);
  }

  // A call returned, of any result: its arguments, then a step that returns it.
  bool lower_give_call(uint32_t index, cLoopLowering& to) {
    cQuenCallStep made;
    uint32_t registers = 0;
    bool passed = false;
    if (!lower_arguments(index, made, registers, passed, to, to.builder.depth() == 0)) return false;
    to.made.calls.push_back(made);
    return to.builder.pass(eQuenStep::give_call, static_cast<uint32_t>(to.made.calls.size() - 1), registers);
  }

  // A call statement: its arguments, then a step that runs it with its result dropped.
  bool lower_dropped_call(const cStatement& statement, cLoopLowering& to) {
    if (statement.kind != eStatement::expression || statement.node < 0) return false;
    const auto index = static_cast<uint32_t>(statement.node);
    if (_body.nodes[index].kind != eNode::call) return false;
    const size_t calls = to.made.calls.size();
    cQuenCallStep made;
    uint32_t registers = 0;
    bool passed = false;
    if (!lower_arguments(index, made, registers, passed, to, true)) {
      to.made.calls.resize(calls);
      return false;
    }
    to.made.calls.push_back(made);
    return to.builder.pass(eQuenStep::dropped_call, static_cast<uint32_t>(to.made.calls.size() - 1), registers);
  }

  // A call's arguments, in order, when none runs code but calls: those that are calls
  // are pass steps, those that are operators, number literals or parameters that
  // hold a number alone computed by the program (each a new temporary of its
  // number, as the tree passes it), the rest given by the tree at
  // the call, as call_of gives them (names, locals and parameters as their variables,
  // which a call before reads the same). A step that cannot run hands over to the
  // tree, which takes the calls run (kept) and computes the rest again: after a pass
  // step, an argument is computed only while no register computed before it is live
  // (`crossed`, counted from the bottom): the tree would compute that one again after
  // the call. A call among them whose last run gave a number is a call step into a
  // register, as an operator's operand is, while every register live is `clean`
  // (its step may not run: the tree then takes the calls run and computes the rest);
  // the call passes it as a number computed.
  bool lower_arguments(uint32_t index, cQuenCallStep& made, uint32_t& registers, bool& passed, cLoopLowering& to,
                       bool clean, bool numbers = false) {
    const cNode& node = _body.nodes[index];
    static_assert(quen_program_call_arguments >= max_arguments);
    if (node.count > max_arguments) return false;
    made.node = index;
    const cNode* arguments = &_body.nodes[node.first];
    if (!std::all_of(arguments, arguments + node.count,
                     [&](const cNode& a) { return !runs_code(a) || a.kind == eNode::call || element_argument(a); })) {
      return true;
    }
    const auto mark = to.builder.mark();
    const size_t calls = to.made.calls.size();
    const uint32_t kept = to.kept;
    const uint32_t crossed = to.crossed;
    const bool was_passed = passed;
    // All given by the tree at the call, in order, as before any was lowered.
    const auto all_given = [&] {
      to.builder.rollback(mark);
      to.made.calls.resize(calls);
      to.kept = kept;
      to.crossed = crossed;
      passed = was_passed;
      made.computed = made.passed = made.elements = made.locals = made.number_elements = 0;
      registers = 0;
      return true;
    };
    // The tree calls it: an element argument not lowered so would be read the general way.
    const auto tree_call = [&] {
      all_given();
      made.given = false;
      return true;
    };
    const bool has_calls =
        std::any_of(arguments, arguments + node.count, [](const cNode& a) { return a.kind == eNode::call; });
    bool computes_given = false;  // one given before reads more than a variable's identity
    bool variable_given = false;  // one given before is a variable
    for (uint32_t k = 0; k < node.count; ++k) {
      if (element_argument(arguments[k])) {
        to.crossed = std::min(to.crossed, to.builder.depth());
        if (lower_number_element(node, node.first + k, to)) {
          made.number_elements |= static_cast<uint8_t>(1u << k);
          made.computed |= 1u << k;
          made.types[k] = to.builder.top_type();
          ++registers;
          clean = false;
          continue;
        }
        if (has_calls || variable_given || !lower_element_argument(node.first + k, to)) return tree_call();
        made.elements |= static_cast<uint8_t>(1u << k);
        ++registers;
        clean = false;
        continue;
      }
      // The tree gives that one before this call runs; given at the call, it would
      // be computed after (a conditional choosing then).
      if (arguments[k].kind == eNode::call && computes_given) return all_given();
      if (arguments[k].kind == eNode::call && clean && to.crossed == 0 && lower_number_call(node.first + k, to)) {
        made.computed |= 1u << k;
        made.types[k] = to.builder.top_type();
        ++registers;
        continue;
      }
      if (arguments[k].kind == eNode::call) {
        if (!lower_pass(node.first + k, to, passed, clean)) return all_given();
        made.passed |= 1u << k;
        made.passed_at[k] = static_cast<uint8_t>(to.kept - 1);
        passed = true;
        continue;
      }
      // A number literal is passed as its number, as eval gives it; a constant is
      // the same whenever it is computed.
      const bool constant = arguments[k].kind == eNode::literal && arguments[k].literal_scalar.type != 0;
      const bool parameter = arguments[k].kind == eNode::parameter;
      const bool local = numbers && number_local(node, k, !has_calls);
      to.crossed = std::min(to.crossed, to.builder.depth());
      if (!constant && (to.crossed != 0 || (arguments[k].kind != eNode::binary && arguments[k].kind != eNode::unary &&
                                             !parameter && !local))) {
        computes_given = computes_given || !given_as_variable(arguments[k]);
        variable_given = variable_given || arguments[k].kind != eNode::literal;
        continue;
      }
      const auto argument = to.builder.mark();
      const bool lowered = parameter ? lower_scalar_parameter(arguments[k].first, to.builder)
                           : local   ? to.builder.local(arguments[k].first, _body.locals[arguments[k].first].type)
                                     : lower(node.first + k, to.builder);
      if (!lowered) {
        to.builder.rollback(argument);
        computes_given = computes_given || !given_as_variable(arguments[k]);
        variable_given = true;
        continue;
      }
      made.locals |= static_cast<uint8_t>(local ? 1u << k : 0u);
      made.computed |= 1u << k;
      made.types[k] = to.builder.top_type();
      ++registers;
      clean = clean && constant;
    }
    // None computed or passed, to a site that has run a callee that is no plain
    // frame (a native): the tree's call gives them the same, with no room for marks.
    // A site calling its local or parameter may hold a plain frame callee on any run.
    made.given = made.computed || made.passed || made.elements || node.callee_plain || node.value_plain ||
                 node.result_type == 0;
    return true;
  }

  // An element read of an Array a name or a parameter holds, by an index that runs
  // nothing: the program computes the index, the call step gives the element
  // (given_element). Only where no argument is a call and no variable is given
  // before it: the tree, which reads it the general way where it is not in place,
  // may run code there, after which it would hold those (call_of).
  bool element_argument(const cNode& argument) const {
    if (argument.kind != eNode::element || argument.has_call || runs_code(_body.nodes[argument.first + 1])) {
      return false;
    }
    const eNode object = _body.nodes[argument.first].kind;
    return object == eNode::name || object == eNode::parameter;
  }
  // An element argument of a call through a Function value that reads a number now,
  // computed by the program as an operator's operand is: its step reads it in place
  // or misses with nothing run, so what is given before it reads the same (no
  // register computed before it is live past a call: `crossed`). The call step
  // checks the callee takes it as no mutable parameter (takes_number_elements).
  bool lower_number_element(const cNode& call, uint32_t index, cLoopLowering& to) {
    if (call.callee_kind == eNode::literal || to.crossed != 0) return false;
    const auto mark = to.builder.mark();
    if (lower_element(index, to.builder) && scalar_type(to.builder.top_type())) return true;
    to.builder.rollback(mark);
    return false;
  }
  // Its Integer index into a register, for an Array now.
  bool lower_element_argument(uint32_t index, cLoopLowering& to) {
    const cNode& element = _body.nodes[index];
    if (to.crossed != 0 || !plain_array(element)) return false;
    const auto mark = to.builder.mark();
    if (lower(element.first + 1, to.builder) && to.builder.top_type() == quen_type_integer) return true;
    to.builder.rollback(mark);
    return false;
  }

  // Argument `k` a number local whose number nothing changes while the call's
  // arguments are given, which the site's callee takes as no mutable parameter: an
  // immutable one, or at a call through a Function value (value_plain) a mutable one
  // among arguments none of which is a call (a callee could change it by name). The
  // step gives its number only to a callee that takes it by value and cannot tell
  // (takes_locals), else its variable.
  bool number_local(const cNode& call, uint32_t k, bool no_calls) const {
    const cNode& argument = _body.nodes[call.first + k];
    if (argument.kind != eNode::local || k >= 8 || (call.callee_mutable & (1u << k))) return false;
    const cLocal& local = _body.locals[argument.first];
    return !local.object && !local.each && (!local.is_mutable || (no_calls && call.value_plain)) &&
           (local.type == quen_type_integer || local.type == quen_type_real || local.type == quen_type_boolean);
  }

  // Whether any of these arguments, number locals each, is a mutable one.
  bool mutable_locals(const cNode& call, uint32_t locals) const {
    for (; locals; locals &= locals - 1) {
      const cNode& argument = _body.nodes[call.first + static_cast<uint32_t>(__builtin_ctz(locals))];
      if (_body.locals[argument.first].is_mutable) return true;
    }
    return false;
  }

  // An argument the tree gives as it stands whenever it is given: a literal, or a
  // name, local or parameter as its variable.
  static bool given_as_variable(const cNode& argument) {
    return argument.kind == eNode::literal || argument.kind == eNode::name || argument.kind == eNode::local ||
           argument.kind == eNode::parameter;
  }

  // A call argument as a call step into a register, or nothing lowered (one that has
  // given no result yet is noted unsettled, and lowered so once it has).
  bool lower_number_call(uint32_t index, cLoopLowering& to) {
    const auto mark = to.builder.mark();
    const size_t calls = to.made.calls.size();
    const uint32_t kept = to.kept;
    if (lower_call_in(index, to, true, true)) return true;
    to.builder.rollback(mark);
    to.made.calls.resize(calls);
    to.kept = kept;
    to.crossed = 0;
    return false;
  }

  // A parameter argument whose value is a number alone now, loaded as that number:
  // eval gives {number, no variable} for it, or an immutable scalar temporary, which
  // holding makes its number.
  bool lower_scalar_parameter(uint32_t index, cQuenProgramBuilder& to) {
    cQuenScalar number;
    return (_record.passed_number(index, number) || number_alone(_record.argument(index), number)) &&
           to.scalar_parameter(index, number.type);
  }
  static bool number_alone(const cQuenFrameOperand& value, cQuenScalar& out) {
    if (value.clone_pending || value.local_pending) return false;
    if (!value.object) {
      out = value.scalar;
      return true;
    }
    return temporary_number(*value.object, out);
  }

  // A call among another's arguments as a pass step (its entry reserved first, the
  // pass steps of its own arguments after it); false when it cannot be.
  bool lower_pass(uint32_t index, cLoopLowering& to, bool& passed, bool clean) {
    const auto entry = static_cast<uint32_t>(to.made.calls.size());
    to.made.calls.emplace_back();
    cQuenCallStep made;
    uint32_t registers = 0;
    if (!lower_arguments(index, made, registers, passed, to, clean) || to.kept >= kept_calls ||
        !to.builder.pass(eQuenStep::pass, entry, registers)) {
      return false;
    }
    ++to.kept;
    to.crossed = to.builder.depth();  // what is live now was computed before the call
    to.made.calls[entry] = made;
    return true;
  }

  // A call step all of whose arguments the program computed, some of them immutable
  // locals (call_numbers): given as numbers to a callee the site found that takes
  // none of those as a mutable parameter (whose number alone it reads then); else
  // (call_locals) each local given as its variable, as call_of gives it.
  bool takes_locals(const cNode& node, const cQuenCallStep& step) {
    const std::span<const uint32_t> types(step.types, node.count);
    return node.callee_plain && !deferred(*node.symbol) && cached_callee(node, types) &&
           !(node.callee_mutable & step.locals);
  }
  // The same through a Function value (value_plain): the plain frame callee it holds
  // found once, checked and run over the numbers as call_numbers_of runs one. A
  // mutable local's number goes only to a body that computes its return from its
  // numbers alone: any other could write that local by name before it reads its
  // parameter, which reads through the local until bound.
  [[gnu::noinline]] void call_value_numbers(const cNode& node, const cQuenCallStep& step, const uQuenNumber* computed,
                                            cQuenFrameOperand& out) {
    const std::span<const uint32_t> types(step.types, node.count);
    cQuenFunction* function = value_callee(node, types);
    const cQuenFrameCode* frame = function && function->is_plain_frame_callee() &&
                                          !(function->get_mutable_parameters() & step.locals)
                                      ? function->numbers_frame(_context)
                                      : nullptr;
    if (!frame || !(frame->returns_alone || !mutable_locals(node, step.locals))) {
      return call_locals(node, step, computed, out);
    }
    _record.expose();
    if (!function->call_plain_numbers(_context, {computed, step.types}, out)) {
      call_numbers_found<0>(node, types, computed, out);
    }
    end_computed(node, out);
  }
  // Elements computed as numbers (number_elements) go so from an Array that keeps
  // its numbers as numbers, as the tree reads them, to a callee the call's Function
  // value holds that takes none of them as a mutable parameter; else the tree gives
  // each element itself (a variable a by-value parameter reads through until bound).
  // The Function found is kept for the step's run (_elements_callee), which takes it
  // in place of finding it again: nothing given before the call runs code.
  [[gnu::always_inline]] bool takes_number_elements(const cNode& node, const cQuenCallStep& step) {
    cQuenFunction* function = held_function(node);
    if (!function || (function->get_mutable_parameters() & step.number_elements)) return false;
    for (uint32_t left = step.number_elements; left; left &= left - 1) {
      const auto i = static_cast<size_t>(__builtin_ctz(left));
      // Its step read it in place: the object is the Array or Dictionary the step read.
      const cQuenVar* array = plain_object(_body.nodes[_body.nodes[node.first + i].first]);
      const auto* elements = array && quen_frame_is_array(*array)
                                 ? static_cast<const cQuenVarArray&>(*array).get_value_or_null()
                                 : nullptr;
      if (!elements || !elements->number_type()) return false;
    }
    _elements_callee = function;
    return true;
  }
  // A call step with elements computed as numbers: checked, then run as the step's
  // leaf runs any other (the tree's call where the check fails). Apart, the check
  // inline, and a value call of two arguments (a fold's) straight to its run.
  [[gnu::noinline]] void call_elements(const cNode& node, const cQuenCallStep& step, const uQuenNumber* computed,
                                       cKeptCalls* kept, cQuenFrameOperand& out) {
    if (!takes_number_elements(node, step)) return call(node, out);
    if (step.computed == (1u << node.count) - 1) return call_numbers(node, step, computed, out);
    if (node.count == 2 && node.value_plain && !step.passed && !step.elements) {
      return call_given_of<2, false, true>(node, step, computed, out);
    }
    call_computed(node, step, computed, kept, out);
  }
  [[gnu::noinline]] void call_locals(const cNode& node, const cQuenCallStep& step, const uQuenNumber* computed,
                                     cQuenFrameOperand& out) {
    _record.expose();
    {
      cArguments arguments(node.count);
      uint32_t given[max_arguments];
      uint32_t variables = 0;
      for (uint32_t i = 0; i < node.count; ++i, ++computed) {
        if (step.locals & (1u << i)) {
          argument_of(node.first + i, arguments[i]);
        } else {
          arguments[i].scalar.type = step.types[i];
          arguments[i].scalar.integer = computed->integer;
        }
        given[i] = arguments[i].type_id();
        variables |= quen_frame_is_variable(arguments[i]) ? 1u << i : 0u;
      }
      call_with(node, arguments.all(), std::span<const uint32_t>(given, node.count), out, variables);
    }
    end_computed(node, out);
  }

  // The call of a call step whose arguments the program computed some of: as call()
  // runs it (a step's call is never one kept), those passed as scalars of their
  // numbers.
  // Every argument computed: numbers alone of the step's types, which no parameter
  // takes as a variable. A plain callee reads them where the program computed them
  // (call_plain_numbers); any other call takes them made operands.
  // One to three arguments, the commonest, have their own runs with the count known
  // (apart, so that the step's code stays as small as with one).
  // A step with elements computed as numbers runs so only where takes_number_elements
  // (its caller checks); else as call() runs it.
  [[gnu::noinline]] void call_numbers(const cNode& node, const cQuenCallStep& step, const uQuenNumber* computed,
                                      cQuenFrameOperand& out) {
    if (step.locals) [[unlikely]] {
      if (node.value_plain) return call_value_numbers(node, step, computed, out);
      if (!takes_locals(node, step)) return call_locals(node, step, computed, out);
    }
    if (node.count == 1) return call_numbers_of<1>(node, step, computed, out);
    if (node.count == 2) return call_numbers_of<2>(node, step, computed, out);
    if (node.count == 3) return call_numbers_of<3>(node, step, computed, out);
    call_numbers_of<0>(node, step, computed, out);
  }
  template <uint32_t tCount>  // 0: the node's
  [[gnu::noinline]] void call_numbers_of(const cNode& node, const cQuenCallStep& step, const uQuenNumber* computed,
                                         cQuenFrameOperand& out) {
    const uint32_t count = tCount ? tCount : node.count;
    _record.expose();
    const std::span<const uint32_t> types(step.types, count);
    if (!plain_numbers(node, types, {computed, step.types}, out)) call_numbers_found<tCount>(node, types, computed, out);
    if (node.materialize) out.make_variable(_context);
    node.result_type = out.object ? 0 : out.scalar.type;
  }
  // plain_call of numbers alone; false (nothing done) where plain_call of them
  // would be false.
  [[gnu::always_inline]] bool plain_numbers(const cNode& node, std::span<const uint32_t> types,
                                            const cQuenFrameNumbers& numbers, cQuenFrameOperand& out) {
    if (node.value_plain) [[unlikely]] return plain_value_numbers(node, types, numbers, out);
    if (!node.callee_plain || deferred(*node.symbol)) return false;
    cQuenFunction* function = cached_callee(node, types);
    return function && function->call_plain_numbers(_context, numbers, out);
  }
  // The call of any other callee, the numbers made operands (apart: their room is
  // no part of the plain call's stack).
  template <uint32_t tCount>
  [[gnu::noinline]] void call_numbers_found(const cNode& node, std::span<const uint32_t> types,
                                            const uQuenNumber* numbers, cQuenFrameOperand& out) {
    cNumberArguments<tCount ? tCount : max_arguments> arguments(static_cast<uint32_t>(types.size()), types.data(),
                                                               numbers);
    call_found(node, arguments.all(), types, out, 0);
  }
  // A call's arguments that are numbers alone, each made once in place with its
  // number. Only a pending clone, an unmade local or an object makes an operand hold
  // a value, and none of these is one, so none needs its end run.
  template <uint32_t tRoom>
  class cNumberArguments {
   public:
    [[gnu::always_inline]] cNumberArguments(uint32_t count, const uint32_t* types, const uQuenNumber* numbers)
        : _count(count) {
      for (uint32_t i = 0; i < count; ++i) {
        cQuenFrameOperand* made = new (&_room[i]) cQuenFrameOperand();
        made->scalar.type = types[i];
        made->scalar.integer = numbers[i].integer;
      }
    }
#ifndef NDEBUG
    ~cNumberArguments() {
      for (const cQuenFrameOperand& argument : all()) assert(!argument.held);
    }
#endif
    cNumberArguments(const cNumberArguments&) = delete;
    cNumberArguments& operator=(const cNumberArguments&) = delete;
    std::span<cQuenFrameOperand> all() { return {std::launder(reinterpret_cast<cQuenFrameOperand*>(&_room[0])), _count}; }

   private:
    struct alignas(cQuenFrameOperand) cRoom {
      unsigned char bytes[sizeof(cQuenFrameOperand)];
    };
    uint32_t _count;
    cRoom _room[tRoom];
  };
  // The rest: those that pass steps' results are taken from where the statement keeps
  // them; with none, call_of gives the ones not computed.
  // Each run is apart, reached by a jump; as call_numbers, its caller checks
  // elements computed as numbers.
  // A step with elements computed as numbers runs only once takes_number_elements
  // passed it, just before: the Function value that found is the callee's.
  [[gnu::noinline]] void call_computed(const cNode& node, const cQuenCallStep& step, const uQuenNumber* computed,
                                       cKeptCalls* kept, cQuenFrameOperand& out) {
    if (step.passed) return call_passed(node, step, computed, *kept, out);
    if (step.elements) {
      return node.count == 2 ? call_given_of<2, true>(node, step, computed, out)
                             : call_given_of<0, true>(node, step, computed, out);
    }
    if (node.count == 1) return call_given_of<1>(node, step, computed, out);
    if (node.count == 2) {
      // A Function value's, of two arguments (a callback's, a fold's), has its own run.
      if (node.value_plain) return call_given_of<2, false, true>(node, step, computed, out);
      return call_given_of<2>(node, step, computed, out);
    }
    if (node.count == 3) return call_given_of<3>(node, step, computed, out);
    call_given_of<0>(node, step, computed, out);
  }
  // What a call step's run ends with.
  [[gnu::always_inline]] void end_computed(const cNode& node, cQuenFrameOperand& out) {
    if (node.materialize) out.make_variable(_context);
    node.result_type = out.object ? 0 : out.scalar.type;
  }
  // Those computed made in place with their numbers, the rest given by the tree as
  // call_of gives them; none of those runs code (a call among them is computed or
  // passed), so none is held for a later one. Only the ones given have an end to run.
  // `tElements`: some are element arguments (a copy of its own: the others look at no mark).
  // `tValue`: a call through the site's local or parameter (value_plain); one with
  // computed elements takes the callee takes_number_elements found for them.
  template <uint32_t tCount, bool tElements = false, bool tValue = false>  // 0: the node's
  [[gnu::noinline]] void call_given_of(const cNode& node, const cQuenCallStep& step, const uQuenNumber* computed,
                                       cQuenFrameOperand& out) {
    _record.expose();
    {
      const uint32_t count = tCount ? tCount : node.count;
      cGivenArguments<tCount ? tCount : max_arguments> arguments(count, ~step.computed);
      uint32_t types[tCount ? tCount : max_arguments];
      const uint32_t variables = given_arguments<tElements>(node, count, step, computed, arguments, types);
      // One argument's run, and a value call's own, find a value callee inline.
      call_given<tCount == 1 || tValue>(node, arguments.all(), std::span<const uint32_t>(types, count), out,
                                        variables, tValue && step.number_elements ? _elements_callee : nullptr);
    }
    end_computed(node, out);
  }
  // A call step's arguments: the numbers its program computed, in order, the rest as
  // given_argument gives them (given_element for an element the program indexed);
  // the bits of those that may be variables.
  template <bool tElements, class tArguments>
  [[gnu::always_inline]] uint32_t given_arguments(const cNode& node, uint32_t count, const cQuenCallStep& step,
                                                  const uQuenNumber* computed, tArguments& arguments,
                                                  uint32_t* types) {
    uint32_t variables = 0;
    for (uint32_t i = 0; i < count; ++i) {
      cQuenFrameOperand& argument = arguments[i];
      if (step.computed & (1u << i)) {
        argument.scalar.type = step.types[i];
        argument.scalar.integer = (computed++)->integer;
        types[i] = step.types[i];
      } else {
        if (tElements && (step.elements & (1u << i))) {
          types[i] = given_element(node.first + i, (computed++)->integer, argument);
        } else {
          types[i] = given_argument(node.first + i, argument);
        }
        variables |= quen_frame_is_variable(argument) ? 1u << i : 0u;
      }
    }
    return variables;
  }
  // Where the site's plain callee takes each argument as it is given (takes_given),
  // by-value clones marked pending as the callee's checks would mark them, the
  // callee looks at none; the marks are taken back where it does not run as a
  // frame, and the call goes on as call_with goes.
  // `tInline`: a value callee is found inline, not apart (given_value_callee).
  template <bool tInline = false>
  [[gnu::always_inline]] void call_given(const cNode& node, std::span<cQuenFrameOperand> arguments,
                                         std::span<const uint32_t> types, cQuenFrameOperand& out,
                                         uint32_t variables, cQuenFunction* held = nullptr) {
    cQuenFunction* function = variables ? given_callee<tInline>(node, types, held) : nullptr;
    if (!function || !takes_given(*function, arguments, types, variables)) {
      return call_with(node, arguments, types, out, variables);
    }
    if (function->call_plain_frame(_context, arguments, types, out, taken_arguments, true)) return;
    for (uint32_t left = variables; left; left &= left - 1) {
      cQuenFrameOperand& argument = arguments[static_cast<size_t>(__builtin_ctz(left))];
      argument.clone_pending = argument.number_held = false;
    }
    call_found(node, arguments, types, out, variables);
  }
  // The plain frame callee that call_with would run first (plain_call): what the
  // site's local or parameter holds now (value_plain: `held` where the step found it
  // already), else the one it found by name.
  template <bool tInline>
  [[gnu::always_inline]] cQuenFunction* given_callee(const cNode& node, std::span<const uint32_t> types,
                                                     cQuenFunction* held) {
    if (node.value_plain) [[unlikely]] {
      if (held) return given_held_callee(*held, types);
      return tInline ? plain_value_callee(node, types) : given_value_callee(node, types);
    }
    return node.callee_plain && !deferred(*node.symbol) ? cached_callee(node, types) : nullptr;
  }
  // Apart: a call by name's way keeps its registers (in the runs of more than one
  // argument, where the value callee's registers cost them most).
  [[gnu::noinline]] cQuenFunction* given_value_callee(const cNode& node, std::span<const uint32_t> types) {
    return plain_value_callee(node, types);
  }
  [[gnu::always_inline]] cQuenFunction* plain_value_callee(const cNode& node, std::span<const uint32_t> types) {
    cQuenFunction* function = value_callee(node, types);
    return function && function->is_plain_frame_callee() ? function : nullptr;
  }
  // The same of the Function found: a frame made real since runs no value call.
  [[gnu::always_inline]] cQuenFunction* given_held_callee(cQuenFunction& held, std::span<const uint32_t> types) {
    return !_record.scope_real && held.is_plain_frame_callee() && held.fits(types) ? &held : nullptr;
  }
  // All or none, as take_mutable_arguments takes them where it makes and clones
  // nothing: a mutable parameter's argument a mutable variable, passed itself (so
  // is any but a by-value one's); a by-value one's a caller's unmade local as its
  // pending clone, or a variable whose clone may wait as its number held
  // (defers_clone), each marked as it is looked at and all unmarked on a miss. A
  // variable is a caller's local or a mutable object.
  [[gnu::always_inline]] static bool takes_given(const cQuenFunction& function, std::span<cQuenFrameOperand> arguments,
                                                 std::span<const uint32_t> types, uint32_t variables) {
    if (function.get_mutable_parameters() & ~variables) return false;
    const uint32_t marked = variables & function.get_by_value_parameters();
    for (uint32_t left = variables; left; left &= left - 1) {
      const auto i = static_cast<size_t>(__builtin_ctz(left));
      cQuenFrameOperand& argument = arguments[i];
      const bool waits = !(marked & (1u << i))
                             ? !argument.local_pending
                             : argument.local_pending ? *argument.shared == nullptr
                                                      : defers_clone(*argument.object, types[i], argument.scalar);
      if (!waits) return unmark_given(arguments, marked & ((1u << i) - 1));
      if (!(marked & (1u << i))) continue;
      argument.clone_pending = true;
      argument.number_held = !argument.local_pending;
    }
    return true;
  }
  [[gnu::noinline]] static bool unmark_given(std::span<cQuenFrameOperand> arguments, uint32_t marked) {
    for (uint32_t left = marked; left; left &= left - 1) {
      cQuenFrameOperand& argument = arguments[static_cast<size_t>(__builtin_ctz(left))];
      argument.clone_pending = argument.number_held = false;
    }
    return false;
  }
  // An argument as argument_of gives it, and its type: a name's variable as name()
  // finds it, with the type its site keeps with it.
  [[gnu::always_inline]] uint32_t given_argument(uint32_t index, cQuenFrameOperand& out) {
    const cNode& node = _body.nodes[index];
    if (node.kind == eNode::name && !deferred(*node.symbol)) {
      out.object = node.name_seen.find(_context, *node.symbol);
      if (out.object) return node.name_seen.type;
    }
    argument_of(index, out);
    return out.type_id();
  }
  // An element argument (element_argument) at the index the program computed, as
  // element() gives it where the element is in place; else as argument_of gives it
  // (the index read again is the same: nothing ran since it was computed).
  [[gnu::always_inline]] uint32_t given_element(uint32_t index, long long at, cQuenFrameOperand& out) {
    cQuenElementRead read;
    const cQuenVar* array = plain_array(_body.nodes[index]);
    const tQuenVarPtr* element = array ? element_of(*array, at, read) : nullptr;
    if (!element) [[unlikely]] {
      argument_of(index, out);
      return out.type_id();
    }
    out.shared = *element ? element : &get_shared_nil();
    out.object = out.shared->get();
    return out.object->get_type_id();
  }
  // A call's arguments, all made empty; the end runs only for those in `whole` (a
  // number set in place holds nothing).
  template <uint32_t tRoom>
  class cGivenArguments {
   public:
    [[gnu::always_inline]] cGivenArguments(uint32_t count, uint32_t whole)
        : _whole(whole & ((1u << count) - 1)), _count(count) {
      for (uint32_t i = 0; i < count; ++i) new (&_room[i]) cQuenFrameOperand();
    }
    ~cGivenArguments() {
      for (uint32_t left = _whole; left; left &= left - 1) {
        (*this)[static_cast<uint32_t>(__builtin_ctz(left))].~cQuenFrameOperand();
      }
#ifndef NDEBUG
      for (uint32_t i = 0; i < _count; ++i) assert((_whole & (1u << i)) || !(*this)[i].held);
#endif
    }
    cGivenArguments(const cGivenArguments&) = delete;
    cGivenArguments& operator=(const cGivenArguments&) = delete;
    cQuenFrameOperand& operator[](uint32_t i) { return all()[i]; }
    std::span<cQuenFrameOperand> all() { return {std::launder(reinterpret_cast<cQuenFrameOperand*>(&_room[0])), _count}; }

   private:
    struct alignas(cQuenFrameOperand) cRoom {
      unsigned char bytes[sizeof(cQuenFrameOperand)];
    };
    uint32_t _whole;
    uint32_t _count;
    cRoom _room[tRoom];
  };
  [[gnu::noinline]] void call_passed(const cNode& node, const cQuenCallStep& step, const uQuenNumber* computed,
                                     cKeptCalls& kept, cQuenFrameOperand& out) {
    _record.expose();
    call_passed_in(node, step, computed, kept, out);
    end_computed(node, out);
  }
  void call_passed_in(const cNode& node, const cQuenCallStep& step, const uQuenNumber* computed, cKeptCalls& kept,
                      cQuenFrameOperand& out) {
    cArguments arguments(node.count);
    uint32_t types[max_arguments];
    uint32_t variables = 0;
    for (uint32_t i = 0; i < node.count; ++i) {
      if (step.computed & (1u << i)) {
        arguments[i].scalar.type = step.types[i];
        arguments[i].scalar.integer = (computed++)->integer;
      } else if (step.passed & (1u << i)) {
        arguments[i] = std::move(kept.take_at(step.passed_at[i]));
      } else {
        argument_of(node.first + i, arguments[i]);
      }
      types[i] = arguments[i].type_id();
      variables |= quen_frame_is_variable(arguments[i]) ? 1u << i : 0u;
    }
    call_with(node, arguments.all(), std::span<const uint32_t>(types, node.count), out, variables);
  }

  // A condition or returned value: its call step's statement ends with its number.
  bool lower_condition(uint32_t index, cLoopLowering& to) {
    to.kept = to.crossed = 0;
    return lower_value(index, to) && (to.kept == 0 || end_call(to.builder));
  }
  static bool end_call(cQuenProgramBuilder& to) {
    to.plain(eQuenStep::drop_call);
    return true;
  }

  // The target of an assignment whose value ran a call step, read after the value:
  // a name's variable found then (its number for an operator other than "="), a
  // local's number for such an operator; below the value, as the operator takes them.
  bool lower_late_target(const cStatement& statement, uint32_t target_index, uint32_t type, cQuenProgramBuilder& to) {
    const bool number = statement.binary->get_op() != DBO_ASSIGN;
    if (statement.kind == eStatement::assign_name) {
      return to.target_load(target_index, type, number, statement.symbol) && (!number || to.swap());
    }
    return !number || (to.local(statement.local, type) && to.swap());
  }
