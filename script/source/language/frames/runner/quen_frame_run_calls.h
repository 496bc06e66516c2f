// Frames: calls by name, the runner's part (included in the frame runner's class
// body): arguments, the callee found and kept, script callees run as frames (plain,
// host-blind, with an object as host), any other callee the general way.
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
        // An Array's element read in place runs no code: the arguments before it stand.
        if (element_without_code(_body.nodes[node.first + i], arguments[i])) {
          types[i] = arguments[i].type_id();
          variables |= quen_frame_is_variable(arguments[i]) ? 1u << i : 0u;
          continue;
        }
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
    // A site calling its frame's own local or parameter (value_plain) runs what that
    // holds now: the lookup by name would find that first.
    if (!node.callee_plain || node.value_plain) [[unlikely]] {
      if (node.value_plain) return plain_value_call(node, arguments, argument_types, out, variables);
      return node.callee_blind && blind_call(node, arguments, argument_types, out, variables);
    }
    cQuenFunction* function = deferred(*node.symbol) ? nullptr : cached_callee(node, argument_types);
    return function && function->call_plain_frame(_context, arguments, argument_types, out, variables);
  }
  // A call by the name of the frame's own local or parameter holding a plain frame
  // callee (value_call), at a site with no host (value_plain): run as a plain call by
  // name runs it.
  [[gnu::noinline]] bool plain_value_call(const cNode& node, std::span<cQuenFrameOperand> arguments,
                                          std::span<const uint32_t> argument_types, cQuenFrameOperand& out,
                                          uint32_t variables) {
    cQuenFunction* function = value_callee(node, argument_types);
    return function && function->is_plain_frame_callee() &&
           function->call_plain_frame(_context, arguments, argument_types, out, variables);
  }
  // The same for arguments that are numbers alone (plain_numbers).
  [[gnu::noinline]] bool plain_value_numbers(const cNode& node, std::span<const uint32_t> types,
                                             const cQuenFrameNumbers& numbers, cQuenFrameOperand& out) {
    cQuenFunction* function = value_callee(node, types);
    return function && function->is_plain_frame_callee() && function->call_plain_numbers(_context, numbers, out);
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
    if (node.callee_kind != eNode::literal && value_call(node, arguments, argument_types, out, variables)) return;
    call_by_name(node, arguments, argument_types, out, nullptr, variables);
  }

  // A call by the name of the frame's own local or parameter: the lookup of a call by
  // name finds that variable first, and a Function value there that fits the
  // arguments is what it calls. Run as a frame with nothing made real; anything else
  // (another type, a misfit, a callee that is no frame) goes the way of a call by name.
  // A plain frame callee is run so first, from plain_call, as a plain call by name is.
  bool value_call(const cNode& node, std::span<cQuenFrameOperand> arguments, std::span<const uint32_t> argument_types,
                  cQuenFrameOperand& out, uint32_t variables) {
    cQuenFunction* function = value_callee(node, argument_types);
    if (!function) return false;
    if (function->is_plain_frame_callee()) return function->call_plain_frame(_context, arguments, argument_types, out, variables);
    return function->call_frame(_context, arguments, argument_types, true, out, false, nullptr, false, variables);
  }
  // The Function the call's local or parameter holds where it fits the arguments, else null.
  [[gnu::always_inline]] cQuenFunction* value_callee(const cNode& node, std::span<const uint32_t> argument_types) {
    cQuenFunction* function = held_function(node);
    return function && function->fits(argument_types) ? function : nullptr;
  }
  // The Function the call's local or parameter holds, else null.
  [[gnu::always_inline]] cQuenFunction* held_function(const cNode& node) {
    if (_record.scope_real) return nullptr;
    const cQuenVar* held = nullptr;
    if (node.callee_kind == eNode::local) {
      const cQuenFrameSlot& slot = _record.slot(node.callee_index);
      if (_body.locals[node.callee_index].object && !slot.borrowed) held = slot.variable.get();
    } else {
      held = _record.argument(node.callee_index).object;
    }
    // Its dynamic type answers without a virtual call (quen_is).
    if (!held || !quen_is<cQuenVarFunction>(*held)) return nullptr;
    return static_cast<const cQuenVarFunction&>(*held).get_pointer_ref().get();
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
    node.callee_mutable = static_cast<uint8_t>(function.get_mutable_parameters());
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
