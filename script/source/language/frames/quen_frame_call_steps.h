// Frames: call steps, the runner's part (included in the frame runner's class body,
// after the loop and body programs that lower them). A statement of such a program
// whose value runs its calls before anything but constants, in the order the tree
// runs them (a binary operator's right operand first), lowers each call (at most
// two, the second a binary operator's left operand that is a call itself) as a step
// that runs it on the tree into a number register; what the statement reads besides
// is read after the calls, as the tree reads it. When a result is of another type, a
// call made the frame real, or a later step of the statement cannot run, the tree
// runs the statement again and takes each call's result where it would run the call
// (take_called): only constants and the calls came before, so the statement runs
// exactly as it would have.

  // The result a call step kept for the node, in place of running its call again;
  // false when none was kept for it.
  [[gnu::noinline]] bool take_called(const cNode& node, cQuenFrameOperand& out) { return _kept.take(node, out); }

  static bool runs_call(const cNode& node) { return node.has_call && !node.queries_only; }

  // A subtree of literals and operators alone.
  bool constant_only(uint32_t index) const {
    const cNode& node = _body.nodes[index];
    if (node.kind == eNode::literal) return node.literal_scalar.type != 0;
    if (node.kind == eNode::unary) return constant_only(node.first);
    return node.kind == eNode::binary && constant_only(node.first) && constant_only(node.first + 1);
  }

  // A statement's value whose call steps come first: a call whose last run gave a
  // scalar, under operators whose other operand runs no call (a left one only
  // constants, as the right runs first), or whose left operand is a second call
  // over a right one that lowers to one call step: the left call's arguments are
  // read after the right call, as the tree reads them.
  bool lower_value(uint32_t index, cLoopLowering& to) {
    const cNode& node = _body.nodes[index];
    if (!runs_call(node)) return lower(index, to.builder);
    switch (node.kind) {
      case eNode::call: return lower_call(index, to, false);
      case eNode::unary: return lower_value(node.first, to) && unary_step(node, to.builder);
      case eNode::binary: {
        const bool left = runs_call(_body.nodes[node.first]);
        const bool right = runs_call(_body.nodes[node.first + 1]);
        if (right && !left) {
          return lower_value(node.first + 1, to) && lower(node.first, to.builder) && to.builder.swap() &&
                 binary_step(node, to.builder);
        }
        if (right && left) {
          // Over calls of plain arguments the tree runs as fast: the program pays where
          // it computes some argument.
          const size_t before = to.made.calls.size();
          return _body.nodes[node.first].kind == eNode::call && lower_value(node.first + 1, to) &&
                 to.made.calls.size() == before + 1 && lower_call(node.first, to, false) &&
                 (to.made.calls[before].computed | to.made.calls.back().computed) != 0 && to.builder.swap() &&
                 binary_step(node, to.builder);
        }
        return left && !right && constant_only(node.first + 1) && lower_value(node.first, to) &&
               lower(node.first + 1, to.builder) && binary_step(node, to.builder);
      }
      default: return false;
    }
  }

  // The call step, with the arguments that are operators computed by the program
  // (each a new temporary of its number, as the tree passes it) when no argument
  // runs code; the tree gives the others at the call, as call_of does.
  bool lower_call(uint32_t index, cLoopLowering& to, bool plain) {
    const cNode& node = _body.nodes[index];
    static_assert(quen_program_call_arguments >= max_arguments);
    if (node.result_type == 0 || node.count > max_arguments) {
      if (node.result_type == 0) to.unrun_calls.push_back(index);
      return false;
    }
    cQuenCallStep made;
    made.node = index;
    uint32_t registers = 0;
    const cNode* arguments = &_body.nodes[node.first];
    const bool computes = std::none_of(arguments, arguments + node.count, [](const cNode& a) { return runs_code(a); });
    for (uint32_t k = 0; computes && k < node.count; ++k) {
      if (arguments[k].kind != eNode::binary && arguments[k].kind != eNode::unary) continue;
      const auto mark = to.builder.mark();
      if (!lower(node.first + k, to.builder)) {
        to.builder.rollback(mark);
        continue;
      }
      made.computed |= 1u << k;
      made.types[k] = to.builder.top_type();
      ++registers;
    }
    to.made.calls.push_back(made);
    return to.builder.call(static_cast<uint32_t>(to.made.calls.size() - 1), node.result_type, registers, plain);
  }

  // The call of a call step, whose arguments the program computed some of: as call()
  // runs it (a step's call is never one kept), those passed as scalars of their numbers.
  [[gnu::noinline]] void call_computed(const cNode& node, const cQuenCallStep& step, const uQuenNumber* computed,
                                       cQuenFrameOperand& out) {
    _record.publish();
    call_of(node, out, [&](uint32_t i, cQuenFrameOperand& argument) {
      if (!(step.computed & (1u << i))) return argument_of(node.first + i, argument);
      argument.scalar.type = step.types[i];
      argument.scalar.integer = (computed++)->integer;
    });
    if (node.materialize) out.make_variable(_context);
    node.result_type = out.object ? 0 : out.scalar.type;
  }

  // A condition or returned value: its call step's statement ends with its number.
  bool lower_condition(uint32_t index, cLoopLowering& to) {
    return lower_value(index, to) && (!runs_call(_body.nodes[index]) || end_call(to.builder));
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
      return to.target_load(target_index, type, number) && (!number || to.swap());
    }
    return !number || (to.local(statement.local, type) && to.swap());
  }
