// Frames: declarations, assignments, returns and conditions, the runner's part
// (included in the frame runner's class body): locals kept as numbers or made, names,
// fields and the host stored, and a returned local left unmade.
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
      tQuenVarPtr room;
      if (statement.node >= 0 && copies_plainly(statement, local, *value.object) &&
          (takes_value(statement, local, value) ||
           (may_view(local, *value.object) && views_value(statement, local, holder(value, room))) ||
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
  // The operator, type and container checks hold for every value of a class: the
  // statement keeps the class that last passed them (its element_seen, which no
  // declaration or assignment to a local uses otherwise).
  bool copies_plainly(const cStatement& statement, const cLocal& local, const cQuenVar& value) {
    if (&typeid(value) != statement.element_seen.kind && !copies_kind(statement, local, value)) return false;
    return !value.is_null() && quen_frame_copies_seen(_context, statement.object_site, local.type);
  }
  [[gnu::noinline]] static bool copies_kind(const cStatement& statement, const cLocal& local, const cQuenVar& value) {
    if (statement.binary->get_op() != DBO_ASSIGN || value.get_type_id() != local.type || value.is_container()) {
      return false;
    }
    statement.element_seen.kind = &typeid(value);
    statement.element_seen.type = local.type;
    return true;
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
  bool views_value(const cStatement& statement, const cLocal& local, const tQuenVarPtr& holder) {
    ++local.viewed;
    cQuenFrameSlot& slot = _record.slot(statement.local);
    // Its copy from an earlier pass is the spare its own variable will take.
    if (slot.plain && slot.variable && quen_frame_unshared(slot.variable)) {
      _body.spares.keep(statement.local, slot.variable);
    }
    _record.declare_viewing(statement.local, holder);
    return true;
  }
  // The same for the element `at` of the Array a view step's declaration reads
  // (null: none), as run_declare_object's read finds it in place: viewed, or else
  // copied; false, with nothing done, where the tree must run the declaration.
  bool views_element(const cStatement& statement, const cQuenVar* array, long long at) {
    cQuenElementRead read;
    return views_found(statement, array ? element_of(*array, at, read) : nullptr);
  }
  // The same for an element found in place (null: none).
  bool views_found(const cStatement& statement, const tQuenVarPtr* element) {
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
  // quen_frame_assign computes them, and "=" of a Boolean into a Boolean one; false,
  // with nothing stored, for any other.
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
    if (type == quen_type_boolean && right.type == quen_type_boolean) {  // a flag's "="
      bool* held = static_cast<cQuenVarBoolean&>(target).get_value_or_null();
      if (!held || statement.binary->get_op() != DBO_ASSIGN) return false;
      *held = right.boolean;
      return true;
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
