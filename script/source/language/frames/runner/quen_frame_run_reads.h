// Frames: solving a node, the runner's part (included in the frame runner's class
// body): locals, fields, names, unary operators, numbers read in place, conditionals,
// elements and keys read in place, queries, and the host's properties.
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
    if (!array) return key_in_place(node);
    return element_by_number(node, *array, read);
  }
  // The element of the Array at the Integer number() computes for the node's index.
  [[gnu::always_inline]] const tQuenVarPtr* element_by_number(const cNode& node, const cQuenVar& array,
                                                              cQuenElementRead& read) {
    cQuenScalar index;
    if (!number(node.first + 1, index) || index.type != quen_type_integer) return nullptr;
    return element_of(array, index.integer, read);
  }
  // The same with the object read once, for an Array's element or else a
  // Dictionary's key (the number reads: most read one or the other by a name).
  [[gnu::always_inline]] const tQuenVarPtr* element_or_key(const cNode& node, cQuenElementRead& read) {
    const cQuenVar* object = _body.reads_elements ? plain_object(_body.nodes[node.first]) : nullptr;
    if (!object || !quen_frame_is_array(*object) || !host_plain(node, quen_type_array)) {
      return key_in_place(node, object);
    }
    return element_by_number(node, *object, read);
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
  // `name`, when given, is set to the symbol of a name the Array is read off.
  [[gnu::always_inline]] const cQuenVar* plain_array(const cNode& node, const cQuenContextStated::Symbol** name = nullptr) {
    if (!_body.reads_elements) return nullptr;
    const cQuenVar* array = plain_object(_body.nodes[node.first], name);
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
  [[gnu::always_inline]] const cQuenVar* plain_dictionary(const cNode& node,
                                                          const cQuenContextStated::Symbol** name = nullptr) {
    if (!_body.reads_keys) return nullptr;
    const cQuenVar* dictionary = plain_object(_body.nodes[node.first], name);
    return dictionary && quen_is_dictionary(*dictionary) && host_plain(node, quen_type_dictionary) ? dictionary
                                                                                                  : nullptr;
  }

  // The value object a name, a parameter or an object local holds, read with nothing
  // run; null for another node, a scalar, or one that must be read the general way.
  [[gnu::always_inline]] const cQuenVar* plain_object(const cNode& node, const cQuenContextStated::Symbol** name = nullptr) {
    if (node.kind == eNode::name) {
      if (deferred(*node.symbol)) return nullptr;
      const tQuenVarPtr* bound = _context.find_scoped_binding(*node.symbol);
      if (name) *name = node.symbol;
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
    if (_record.state_real || _record.call.frame->host_type != cQuenVarDictionary::VarTypeId || !host || !*host) {
      return nullptr;
    }
    const cQuenVar& held = **host;
    if (&typeid(held) != &typeid(cQuenVarDictionary)) return nullptr;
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
