// Frames: binary operators, the runner's part (included in the frame runner's class
// body): numbers computed by the kernels, the general operator otherwise, and the
// division by zero raised as the tree raises it.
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
