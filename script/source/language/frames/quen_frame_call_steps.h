// Frames: call steps, the runner's part (included in the frame runner's class body,
// after the loop and body programs that lower them). A statement of such a program
// whose value runs one call before anything but constants, in the order the tree
// runs it (a binary operator's right operand first), lowers that call as a step
// that runs it on the tree into a number register; what the statement reads besides
// is read after the call, as the tree reads it. When the result is of another type,
// the call made the frame real, or a later step of the statement cannot run, the
// tree runs the statement again and takes the call's result where it would run the
// call (take_called): only constants came before the call, so the statement runs
// exactly as it would have.

  // The result a call step kept, in place of running its call again.
  [[gnu::noinline]] void take_called(cQuenFrameOperand& out) {
    _called_node = nullptr;
    out = std::move(_called);
    _called = cQuenFrameOperand();
  }

  static bool runs_call(const cNode& node) { return node.has_call && !node.queries_only; }

  // A subtree of literals and operators alone.
  bool constant_only(uint32_t index) const {
    const cNode& node = _body.nodes[index];
    if (node.kind == eNode::literal) return node.literal_scalar.type != 0;
    if (node.kind == eNode::unary) return constant_only(node.first);
    return node.kind == eNode::binary && constant_only(node.first) && constant_only(node.first + 1);
  }

  // A statement's value with at most one call step, which comes first: a call whose
  // last run gave a scalar, under operators whose other operand runs no call (a
  // left one only constants, as the right runs first).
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
    if (node.result_type == 0 || node.count > max_arguments) return false;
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

  // The call of a call step whose arguments the program computed some of: as call()
  // runs it, those passed as scalars of their numbers.
  [[gnu::noinline]] void call_computed(const cNode& node, const cQuenCallStep& step, const uQuenNumber* computed,
                                       cQuenFrameOperand& out) {
    _record.publish();
    cArguments arguments(node.count);
    uint32_t types[max_arguments];
    for (uint32_t i = 0; i < node.count; ++i) {
      if (step.computed & (1u << i)) {
        arguments[i].scalar.type = step.types[i];
        arguments[i].scalar.integer = (computed++)->integer;
      } else {
        argument_of(node.first + i, arguments[i]);
      }
      types[i] = arguments[i].type_id();
    }
    call_with(node, arguments.all(), std::span<const uint32_t>(types, node.count), out);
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
      return to.target_load(target_index, type, number, statement.symbol) && (!number || to.swap());
    }
    return !number || (to.local(statement.local, type) && to.swap());
  }
