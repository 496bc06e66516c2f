// Frames: elements and members, the runner's part (included in the frame runner's class
// body): element reads and writes, member calls and their kept results, calls passed on.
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
      if (array_read(*object.object, at, out)) return;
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

  // The element `at` of an Array the core "." reads, in place; false where that "."
  // would not read it so (out of range).
  [[gnu::always_inline]] static bool array_read(const cQuenVar& array, long long at, cQuenFrameOperand& out) {
    cQuenElementRead read;
    if (const tQuenVarPtr* element = quen_array_element(array, at, read)) {
      out.shared = *element ? element : &get_shared_nil();
      out.object = out.shared->get();
      return true;
    }
    if (!read.numbers) return false;
    out.scalar = quen_element_scalar(*read.numbers, read.index);
    return true;
  }
  // An element node read as element() reads it in place, where that runs no code:
  // its object and index run none and the core "." reads that Array at that index.
  // False, with nothing changed that element() would not change, for anything else.
  [[gnu::noinline]] bool element_without_code(const cNode& node, cQuenFrameOperand& out) {
    if (node.kind != eNode::element || !_body.reads_elements || runs_code(_body.nodes[node.first]) ||
        runs_code(_body.nodes[node.first + 1])) {
      return false;
    }
    cQuenFrameOperand object;
    object_of(node.first, object);
    if (!object.object || object.object->get_type_id() != quen_type_array || !host_plain(node, quen_type_array)) {
      return false;
    }
    cQuenFrameOperand index;
    index_of(node.first + 1, index);
    long long at = 0;
    return integer_of(index, at) && array_read(*object.object, at, out);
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
  // "=" of a name's or an element's number too into a list of kept variables'
  // numbers, none of which is a reference.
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
      const uint32_t variables = given_arguments<true>(call, call.count, step, computed, arguments, types);
      call_given(call, arguments.all(), std::span<const uint32_t>(types, call.count), out, variables);
    }
    call.result_type = out.object || (call.materialize && out.is_unmade()) ? 0 : out.scalar.type;
  }
