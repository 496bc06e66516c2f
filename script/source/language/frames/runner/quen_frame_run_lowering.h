// Frames: number programs of statements and operators, the runner's part (included in
// the frame runner's class body): a node's program site, the leaves its steps read
// and store, and the lowering of a subtree or an assignment into a program.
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
