// Frames: lowering loop programs, the runner's part (included in the frame runner's
// class body): a loop's passes, its ifs, returns, stores and member calls lowered into
// one program with jumps, and the places of its units the tree resumes at a miss.
  // Lowering: the places of the units being lowered, the breaks of each open loop
  // (patched to its end) and the levels open above the loop's own.
  struct cLoopLowering {
    cQuenProgramBuilder builder;
    cQuenLoopProgram made;
    std::vector<cQuenPlace> path;
    struct cOpen {
      std::vector<uint32_t> breaks;
      uint32_t depth;
    };
    std::vector<cOpen> loops;
    std::vector<uint32_t> returns;  // the jumps after returns, made ends of the program
    // In the statement being lowered: the call results its program keeps (cLoopLeaves::keep),
    // and the registers live across a pass step (lower_arguments). The nodes it
    // could not take yet are the builder's (unsettled).
    uint32_t kept = 0;
    uint32_t crossed = 0;
    uint32_t depth = 0;
    uint32_t computed = 0;  // statements and conditions the program computes itself
    // The list being lowered, the statement at in it, and the body of the loop whose
    // passes are being lowered (the list a pass's scope ends after).
    const cList* list = nullptr;
    uint32_t at = 0;
    const cList* pass_body = nullptr;
    bool never = false;  // a statement no program runs: no later try can lower it
  };

  // The program made from what `to` lowered: returns end it where they jumped to its end.
  static std::shared_ptr<const cQuenNumberProgram> finish_lowering(cLoopLowering& to) {
    for (const uint32_t at : to.returns) to.builder.end_at(at);
    return to.builder.finish_statements();
  }

  [[gnu::noinline]] bool lower_loop_program(const cStatement& loop, cQuenLoopSite& site) {
    cLoopLowering to;
    if (!lower_passes(loop, to) || !(to.made.steps = finish_lowering(to))) {
      if (to.never) site.tries.give_up();
      return false;
    }
    to.made.unsettled = to.builder.take_unsettled();
    site.program = std::make_shared<const cQuenLoopProgram>(std::move(to.made));
    return true;
  }

  bool unit_at(cLoopLowering& to, eQuenPlace kind, uint32_t at, const void* where) {
    if (to.made.units.size() >= UINT16_MAX) return false;
    to.builder.unit(static_cast<uint16_t>(to.made.units.size()));
    to.made.units.push_back(to.path);
    to.made.units.back().push_back({kind, at, where});
    return true;
  }

  uint32_t program_statement(cLoopLowering& to, const cStatement& statement) {
    to.made.statements.push_back(&statement);
    return static_cast<uint32_t>(to.made.statements.size() - 1);
  }

  // The passes from the condition on (a jump to the end when false), the body in its
  // level, the step and a jump back; a break jumps to the end.
  bool lower_passes(const cStatement& loop, cLoopLowering& to) {
    cQuenProgramBuilder& builder = to.builder;
    const uint32_t start = builder.here();
    const bool outer_passes = builder.in_passes(true);
    if (!unit_at(to, eQuenPlace::loop_condition, 0, &loop)) return false;
    builder.plain(eQuenStep::deadline);
    uint32_t exit = UINT32_MAX;
    if (loop.node >= 0 && !(lower_condition(static_cast<uint32_t>(loop.node), to) && builder.jump_false(exit))) {
      return false;
    }
    ++to.computed;
    to.loops.push_back({{}, to.depth});
    const uint32_t open_at = builder.here();
    builder.plain(eQuenStep::open);
    ++to.depth;
    const size_t first_unit = to.made.units.size();
    to.path.push_back({eQuenPlace::loop_body, 0, &loop});
    const cList* outer_body = std::exchange(to.pass_body, loop.body.get());
    if (!lower_list(*loop.body, to)) return false;
    to.pass_body = outer_body;
    to.path.pop_back();
    close_body(to, open_at, first_unit);
    if (loop.step) {
      if (!unit_at(to, eQuenPlace::loop_step, 0, &loop)) return false;
      lower_simple(*loop.step, to);
    }
    builder.loop_back(start);
    const uint32_t end = builder.here();
    if (exit != UINT32_MAX) builder.patch(exit, end);
    for (const uint32_t at : to.loops.back().breaks) builder.patch(at, end);
    to.loops.pop_back();
    builder.in_passes(outer_passes);
    return true;
  }

  bool lower_list(const cList& list, cLoopLowering& to) {
    for (uint32_t i = 0; i < list.statements.size(); ++i) {
      const cStatement& statement = list.statements[i];
      if (statement.kind <= eStatement::assign_field) {
        if (!unit_at(to, eQuenPlace::list_at, i, &list)) return false;
        to.list = &list;
        to.at = i;
        lower_simple(statement, to);
        to.list = nullptr;
        continue;
      }
      if (statement.kind == eStatement::return_value) {
        if (!unit_at(to, eQuenPlace::list_at, i, &list)) return false;
        lower_return(statement, to);
        end_return(to);
        return true;  // nothing after it runs
      }
      if (statement.kind == eStatement::break_loop) {
        // A break of a for-each whose body is the program: the tree ends the for-each.
        if (to.loops.empty()) {
          to.never = true;
          return false;
        }
        for (uint32_t level = to.loops.back().depth; level < to.depth; ++level) to.builder.plain(eQuenStep::close);
        to.loops.back().breaks.push_back(to.builder.jump());
        return true;  // nothing after it runs
      }
      if (statement.kind != eStatement::if_chain && statement.kind != eStatement::loop) {
        to.never = true;
        return false;
      }
      to.path.push_back({eQuenPlace::list_at, i, &list});
      if (!(statement.kind == eStatement::loop ? lower_loop(statement, to) : lower_if(statement, to))) return false;
      to.path.pop_back();
    }
    return true;
  }

  // A loop inside: its level, its first statement, then its passes; the end closes the level.
  bool lower_loop(const cStatement& loop, cLoopLowering& to) {
    to.builder.plain(eQuenStep::open);
    ++to.depth;
    if (loop.init) {
      if (!unit_at(to, eQuenPlace::loop_init, 0, &loop)) return false;
      lower_simple(*loop.init, to);
    }
    if (!lower_passes(loop, to)) return false;
    to.builder.plain(eQuenStep::close);
    --to.depth;
    return true;
  }

  // The body level opened at the step `open_at`, whose units begin at `first_unit`
  // (its place next after the path's): closed by a step, or not opened at all where
  // nothing in it can tell (drop_open), which its units' places then say.
  static void close_body(cLoopLowering& to, uint32_t open_at, size_t first_unit) {
    --to.depth;
    std::vector<uint32_t> dropped;
    if (!to.builder.drop_open(open_at, dropped)) return to.builder.plain(eQuenStep::close);
    for (size_t u = first_unit; u < to.made.units.size(); ++u) to.made.units[u][to.path.size()].unopened = true;
    for (uint32_t& at : to.returns) at = cQuenProgramBuilder::moved(at, dropped);
    for (auto& loop : to.loops) {
      for (uint32_t& at : loop.breaks) at = cQuenProgramBuilder::moved(at, dropped);
    }
  }

  // The levels of a missed step's place that the program left unopened, opened as the tree has them.
  void open_unopened(const std::vector<cQuenPlace>& path) {
    for (const cQuenPlace& place : path) {
      if (place.unopened) _record.open_level();
    }
  }

  // Each branch's condition jumps to the next branch when false; each body, in its
  // level, jumps to the end.
  bool lower_if(const cStatement& statement, cLoopLowering& to) {
    cQuenProgramBuilder& builder = to.builder;
    std::vector<uint32_t> ends;
    for (uint32_t k = 0; k < statement.branches.size(); ++k) {
      const cBranch& branch = statement.branches[k];
      uint32_t next = UINT32_MAX;
      if (branch.condition >= 0) {
        if (!unit_at(to, eQuenPlace::if_condition, k, &statement) ||
            !lower_condition(static_cast<uint32_t>(branch.condition), to) || !builder.jump_false(next)) {
          return false;
        }
        ++to.computed;
      }
      const uint32_t open_at = builder.here();
      builder.plain(eQuenStep::open);
      ++to.depth;
      const size_t first_unit = to.made.units.size();
      to.path.push_back({eQuenPlace::if_body, k, &statement});
      if (!lower_list(*branch.body, to)) return false;
      to.path.pop_back();
      close_body(to, open_at, first_unit);
      if (k + 1 < statement.branches.size()) ends.push_back(builder.jump());  // the last ends where the chain does
      if (next == UINT32_MAX) break;  // the final else
      builder.patch(next, builder.here());
    }
    for (const uint32_t at : ends) builder.patch(at, builder.here());
    return true;
  }

  // The steps after a return: the levels the program opened closed, a jump to its end.
  static void end_return(cLoopLowering& to) {
    for (uint32_t level = 0; level < to.depth; ++level) to.builder.plain(eQuenStep::close);
    to.returns.push_back(to.builder.jump());
  }

  // A return of an operator's number or a call's computed by the program, of a
  // conditional by its branches, else run on the tree.
  void lower_return(const cStatement& statement, cLoopLowering& to) {
    const auto mark = to.builder.mark();
    to.kept = to.crossed = 0;
    if (statement.node >= 0 && lower_returned_value(static_cast<uint32_t>(statement.node), to)) {
      ++to.computed;
      return;
    }
    to.builder.rollback(mark);
    // A local returns straight off its node (give_node): most leave as their number.
    if (statement.node >= 0 && _body.nodes[static_cast<size_t>(statement.node)].kind == eNode::local) {
      to.builder.plain(eQuenStep::give_node, static_cast<uint32_t>(statement.node));
      return;
    }
    to.builder.plain(eQuenStep::give, program_statement(to, statement));
  }

  // The returned value's forms the program computes, each tried from the same mark.
  bool lower_returned_value(uint32_t node, cLoopLowering& to) {
    const cNode& value = _body.nodes[node];
    const auto mark = to.builder.mark();
    if (lower_given_parameter(value, to)) return true;
    to.builder.rollback(mark);
    if (value.kind == eNode::call && lower_give_call(node, to)) return true;
    to.builder.rollback(mark);
    if ((value.kind == eNode::binary || value.kind == eNode::unary || value.kind == eNode::literal) &&
        lower_condition(node, to) && to.builder.store(eQuenStep::give_number, 0, to.builder.top_type())) {
      return true;
    }
    to.builder.rollback(mark);
    return value.kind == eNode::conditional && lower_returned_choice(node, to);
  }

  // A parameter holding a number alone leaves as that number (run_return's eval gives it).
  bool lower_given_parameter(const cNode& value, cLoopLowering& to) {
    return value.kind == eNode::parameter && lower_scalar_parameter(value.first, to.builder) &&
           to.builder.store(eQuenStep::give_number, 0, to.builder.top_type());
  }

  // A conditional returned as `if (c) return a; else return b;`: the tree solves its
  // condition (which runs no call, so computing it again at a miss is the same) and
  // returns the branch taken as that branch returned alone. A branch the program
  // computes as a number gives it; any other is returned on the tree (give_node).
  bool lower_returned_choice(uint32_t index, cLoopLowering& to) {
    const uint32_t first = _body.nodes[index].first;
    cQuenProgramBuilder::cChoice choice;
    if (!lower(first, to.builder) || !to.builder.choose(choice)) return false;
    lower_returned_branch(first + 1, to);
    end_return(to);
    to.builder.patch(choice.when_false, to.builder.here());
    lower_returned_branch(first + 2, to);
    return true;
  }
  void lower_returned_branch(uint32_t index, cLoopLowering& to) {
    const cNode& branch = _body.nodes[index];
    const auto mark = to.builder.mark();
    if (branch.kind == eNode::conditional && lower_returned_choice(index, to)) return;
    to.builder.rollback(mark);
    if (lower_given_parameter(branch, to)) return;
    to.builder.rollback(mark);
    if ((branch.kind == eNode::binary || branch.kind == eNode::unary || branch.kind == eNode::literal) &&
        lower(index, to.builder) && to.builder.store(eQuenStep::give_number, 0, to.builder.top_type())) {
      return;
    }
    to.builder.rollback(mark);
    to.builder.plain(eQuenStep::give_node, index);
  }

  // A simple statement as store steps, or as a step that runs it on the tree.
  void lower_simple(const cStatement& statement, cLoopLowering& to) {
    const auto mark = to.builder.mark();
    to.kept = to.crossed = 0;
    if (lower_store(statement, to)) {
      ++to.computed;
      return;
    }
    to.builder.rollback(mark);
    if (lower_member_call(statement, to) || lower_kept_member(statement, to)) return;
    to.builder.rollback(mark);
    if (lower_passing_member(statement, to)) return;
    to.builder.rollback(mark);
    if (lower_dropped_call(statement, to)) return;
    to.builder.rollback(mark);
    if (lower_view(statement, to)) {
      ++to.computed;
      return;
    }
    to.builder.rollback(mark);
    to.builder.plain(eQuenStep::tree, program_statement(to, statement));
  }

  // A declaration of an object local (no for-each variable) from an element of an
  // Array the core "." reads, by an index the program computes: a view step. Of a
  // Dictionary's (as the site reads one now) by a String key read with nothing run
  // (a literal, a local, a parameter, a name): a view step of the key.
  bool lower_view(const cStatement& statement, cLoopLowering& to) {
    if (statement.kind != eStatement::declare_object || statement.node < 0) return false;
    const cLocal& local = _body.locals[statement.local];  // only a declaration has one
    if (!local.object || local.each || statement.binary->get_op() != DBO_ASSIGN) return false;
    const cNode& value = _body.nodes[static_cast<size_t>(statement.node)];
    if (value.kind != eNode::element || runs_code(_body.nodes[value.first + 1])) return false;
    if (views_by_key(value)) return to.builder.key_view(program_statement(to, statement), &value);
    return _body.reads_elements && lower(value.first + 1, to.builder) &&
           to.builder.view(program_statement(to, statement), &value);
  }
  // A local key by its declared type (a body's may not be made yet); the reads leave
  // no mark of a local not made (see lower_body_program): the step reads them anew.
  bool views_by_key(const cNode& value) {
    const cNode& key = _body.nodes[value.first + 1];
    const bool unmade = _unmade_object;
    const cQuenVar* text = key.kind == eNode::literal ? key.literal : key.kind == eNode::local ? nullptr : key_object(key);
    const bool texts = key.kind == eNode::local ? _body.locals[key.first].type == quen_type_string
                                                : text && text->get_type_id() == quen_type_string;
    const bool keyed = texts && plain_dictionary(value);
    _unmade_object = unmade;
    return keyed;
  }

  // A member call statement whose member the site found has a scalar body, each of
  // its arguments one the tree gives as a number alone (an operator, a number
  // literal, a parameter holding a number): those computed, then a member_call step.
  bool lower_member_call(const cStatement& statement, cLoopLowering& to) {
    if (statement.kind != eStatement::expression || statement.node < 0) return false;
    const auto index = static_cast<uint32_t>(statement.node);
    const cNode& node = _body.nodes[index];
    // A computed object would be computed again by the tree at a miss.
    if (node.kind != eNode::member || node.object_computed || !node.member_function ||
        !node.member_function->has_scalar_body()) {
      return false;
    }
    const uint32_t count = node.count - 1;
    if (count > max_arguments) return false;
    cQuenCallStep made;
    made.node = index;
    for (uint32_t k = 0; k < count; ++k) {
      const uint32_t at = node.first + 1 + k;
      const cNode& argument = _body.nodes[at];
      const bool parameter = argument.kind == eNode::parameter;
      const bool number = parameter || argument.kind == eNode::binary || argument.kind == eNode::unary ||
                          (argument.kind == eNode::literal && argument.literal_scalar.type != 0);
      if (!number || runs_code(argument) ||
          !(parameter ? lower_scalar_parameter(argument.first, to.builder) : lower(at, to.builder))) {
        return false;
      }
      made.computed |= 1u << k;
      made.types[k] = to.builder.top_type();
    }
    to.made.calls.push_back(made);
    return to.builder.pass(eQuenStep::member_call, static_cast<uint32_t>(to.made.calls.size() - 1), count);
  }

  // A member call statement of a loop body whose member has a kept body and whose
  // lone argument is a scalar local declared in that body, which nothing can reach
  // once the call is made: no later statement of the body names it or runs code
  // (which could look it up by name), and its pass's scope ends with the body. The
  // step checks, as it runs, that no variable of the local has been made (by a
  // reference, a closure, a call given it, a lookup): nothing holds one then.
  bool lower_kept_member(const cStatement& statement, cLoopLowering& to) {
    if (statement.kind != eStatement::expression || statement.node < 0 || !to.list || to.list != to.pass_body ||
        &to.list->statements[to.at] != &statement) {
      return false;
    }
    const auto index = static_cast<uint32_t>(statement.node);
    const cNode& node = _body.nodes[index];
    // A member the site has not found yet is looked for as the step runs.
    if (node.kind != eNode::member || node.object_computed ||
        (node.member_function && !node.member_function->has_kept_body()) || node.count != 2) {
      return false;
    }
    const cNode& argument = _body.nodes[node.first + 1];
    if (argument.kind != eNode::local || !declared_before(*to.list, to.at, argument.first)) return false;
    const cLocal& local = _body.locals[argument.first];
    if (local.object || local.each || !quen_scalar_type(local.type)) return false;
    for (uint32_t i = to.at + 1; i < to.list->statements.size(); ++i) {
      if (!leaves_local(to.list->statements[i], argument.first)) return false;
    }
    cQuenCallStep made;
    made.node = index;
    made.kept_local = argument.first + 1;
    to.made.calls.push_back(made);
    return to.builder.pass(eQuenStep::member_call, static_cast<uint32_t>(to.made.calls.size() - 1), 0);
  }
  // A member call statement whose lone argument is a call and whose member has a
  // kept body (keeps_result): the call's arguments lowered as a call step's, then a
  // member_call step that runs the call and the member as member() runs them. Not
  // where an argument of the call is itself passed on whole (a pass step).
  bool lower_passing_member(const cStatement& statement, cLoopLowering& to) {
    if (statement.kind != eStatement::expression || statement.node < 0) return false;
    const auto index = static_cast<uint32_t>(statement.node);
    const cNode& node = _body.nodes[index];
    if (node.kind != eNode::member || node.object_computed || !node.passes_call || !node.member_function ||
        !node.member_function->has_kept_body()) {
      return false;
    }
    const size_t calls = to.made.calls.size();
    cQuenCallStep call;
    uint32_t registers = 0;
    bool passed = false;
    if (!lower_arguments(node.first + 1, call, registers, passed, to, true) || passed) {
      to.made.calls.resize(calls);
      return false;
    }
    to.made.calls.push_back(call);
    cQuenCallStep made;
    made.node = index;
    made.passing = static_cast<uint32_t>(to.made.calls.size());
    to.made.calls.push_back(made);
    return to.builder.pass(eQuenStep::member_call, static_cast<uint32_t>(to.made.calls.size() - 1), registers);
  }
  static bool quen_scalar_type(uint32_t type) {
    return type == quen_type_boolean || type == quen_type_integer || type == quen_type_real;
  }
  // The local is declared by a statement of the list before `at`.
  static bool declared_before(const cList& list, uint32_t at, uint32_t local) {
    for (uint32_t i = 0; i < at; ++i) {
      const cStatement& statement = list.statements[i];
      if (statement.kind == eStatement::declare && statement.local == local) return true;
    }
    return false;
  }
  // A store into another local of a value of numbers alone, none of them the local's.
  bool leaves_local(const cStatement& statement, uint32_t local) const {
    return (statement.kind == eStatement::declare || statement.kind == eStatement::assign) &&
           statement.local != local && statement.node >= 0 &&
           numbers_without(static_cast<uint32_t>(statement.node), local);
  }
  bool numbers_without(uint32_t index, uint32_t local) const {
    const cNode& node = _body.nodes[index];
    if (node.has_call || node.may_run) return false;
    switch (node.kind) {
      case eNode::literal: return node.literal_scalar.type != 0;
      case eNode::local: return node.first != local && !_body.locals[node.first].object;
      case eNode::unary: return numbers_without(node.first, local);
      case eNode::binary: return numbers_without(node.first, local) && numbers_without(node.first + 1, local);
      default: return false;
    }
  }

  // As assign_program and name_program lower their stores, with the types met now.
  bool lower_store(const cStatement& statement, cLoopLowering& to) {
    cQuenProgramBuilder& builder = to.builder;
    const DOV_BINARY_OPERATION op = statement.binary ? statement.binary->get_op() : DBO_ASSIGN;
    uint32_t type = 0;
    eQuenStep store = eQuenStep::target_store;
    if (statement.kind == eStatement::assign_element) return lower_element_store(statement, to);
    if (statement.kind == eStatement::assign_field) return lower_field_store(statement, to);
    if (statement.node < 0) return false;  // a declaration without a value: on the tree
    // A value that runs a call step: the tree reads the target after the value.
    const bool calls = _body.nodes[static_cast<size_t>(statement.node)].has_call;
    uint32_t target_index = 0;
    if (statement.kind == eStatement::assign_name) {
      const cNode& value = _body.nodes[static_cast<size_t>(statement.node)];
      if (statement.host_property || (op == DBO_ASSIGN && value.kind != eNode::binary && value.kind != eNode::unary &&
                                      value.kind != eNode::call && value.kind != eNode::member)) {
        return false;
      }
      cQuenVar* target = store_target(statement);
      if (!target) return false;
      type = target->get_type_id();
      target_index = program_statement(to, statement);
      if (type == quen_type_integer && lower_add_target(statement, op, target_index, calls, to)) return true;
      if (!calls && !builder.target_load(target_index, type, op != DBO_ASSIGN, statement.symbol)) return false;
    } else if (statement.kind == eStatement::assign && lower_add_local(statement, op, calls, to)) {
      return true;
    } else if (statement.kind == eStatement::declare || statement.kind == eStatement::assign) {
      const cLocal& local = _body.locals[statement.local];
      type = local.type;
      store = statement.kind == eStatement::declare ? eQuenStep::declare : eQuenStep::store;
      if (statement.kind == eStatement::assign && !local.is_mutable) return false;
      if (op != DBO_ASSIGN &&
          (statement.kind != eStatement::assign || (!calls && !builder.local(statement.local, type)))) {
        return false;
      }
    } else {
      return false;
    }
    // "=" into a name takes a call's result as the number only where it is a plain scalar.
    const bool plain = statement.kind == eStatement::assign_name && op == DBO_ASSIGN &&
                       _body.nodes[static_cast<size_t>(statement.node)].kind == eNode::call;
    if (!(plain ? lower_call(static_cast<uint32_t>(statement.node), to, true)
                : lower_value(static_cast<uint32_t>(statement.node), to))) {
      return false;
    }
    if (calls && !lower_late_target(statement, target_index, type, builder)) return false;
    const uint32_t types[2] = {type, builder.top_type()};
    return assigns_inline(statement, types) && (op == DBO_ASSIGN || builder.assign(op)) && builder.coerce(type) &&
           builder.store(store, statement.local, type) && (!calls || end_call(builder));
  }

  // `+=` or `-=` of an Integer mutable local: the value, then one step that reads,
  // adds and stores the local. The value changes no local; one that runs a call
  // step has the local read after it, as lower_late_target reads it.
  bool lower_add_local(const cStatement& statement, DOV_BINARY_OPERATION op, bool calls, cLoopLowering& to) {
    const cLocal& local = _body.locals[statement.local];
    if (!local.is_mutable || local.type != quen_type_integer) return false;
    return lower_add(statement, op, calls, to, [&](bool add) {
      return to.builder.add_local(add ? eQuenStep::add_local_ii : eQuenStep::subtract_local_ii, statement.local);
    });
  }

  // The same into the Integer variable a name finds (the statement `index`): one step
  // finds it, as target_load does, after the value.
  bool lower_add_target(const cStatement& statement, DOV_BINARY_OPERATION op, uint32_t index, bool calls,
                        cLoopLowering& to) {
    return lower_add(statement, op, calls, to, [&](bool add) {
      return to.builder.add_target(add ? eQuenStep::add_target_ii : eQuenStep::subtract_target_ii, index,
                                   statement.symbol);
    });
  }
  // The value of an Integer `+=` or `-=`, then the step `add_step` makes (and the
  // call steps' statement ended after it); nothing lowered where either cannot be.
  template <typename tAddStep>
  [[gnu::noinline]] bool lower_add(const cStatement& statement, DOV_BINARY_OPERATION op, bool calls, cLoopLowering& to,
                 tAddStep add_step) {
    uint32_t value = static_cast<uint32_t>(statement.node);
    bool add = op == DBO_ADD_ASSIGN;
    if (op != DBO_ADD_ASSIGN && op != DBO_SUBTRACT_ASSIGN && !added_to_target(statement, value, add)) return false;
    const auto mark = to.builder.mark();
    const uint32_t types[2] = {quen_type_integer, quen_type_integer};
    if (lower_value(value, to) && assigns_inline(statement, types) && add_step(add) && (!calls || end_call(to.builder))) {
      return true;
    }
    to.builder.rollback(mark);
    to.kept = to.crossed = 0;  // as lower_simple began the statement
    return false;
  }

  // "=" of `x + v` or `x - v` into the `x` it reads (the local, or the name's variable
  // found as the target is): as `x += v` or `x -= v`, both reading `x` after `v`, with
  // the site's Integer kernel; so is `v + x` where `v` runs nothing (which of the two
  // is read first cannot tell then, and the sum is the same). `value`: then `v`.
  bool added_to_target(const cStatement& statement, uint32_t& value, bool& add) {
    const cNode& node = _body.nodes[value];
    if (statement.binary->get_op() != DBO_ASSIGN || node.kind != eNode::binary) return false;
    const auto& solver = static_cast<const cQuenExpressionSolverBinaryOperation&>(*node.solver);
    const DOV_BINARY_OPERATION op = solver.get_op();
    const uint32_t types[2] = {quen_type_integer, quen_type_integer};
    if ((op != DBO_ADD && op != DBO_SUBTRACT) || !has_kernel(node, solver, types)) return false;
    add = op == DBO_ADD;
    if (reads_target(statement, node.first)) {
      value = node.first + 1;
      return true;
    }
    const cNode& left = _body.nodes[node.first];
    if (!add || left.has_call || left.may_run || !reads_target(statement, node.first + 1)) return false;
    value = node.first;
    return true;
  }
  bool reads_target(const cStatement& statement, uint32_t index) const {
    const cNode& read = _body.nodes[index];
    return statement.kind == eStatement::assign_name
               ? read.kind == eNode::name && read.symbol == statement.symbol && statement.parameter < 0
               : read.kind == eNode::local && read.first == statement.local && !read.materialize;
  }

  const cNode& statement_value(const cStatement& statement) const {
    return _body.nodes[static_cast<size_t>(statement.node)];
  }
  // "=" of a variable's number, which a reference target could take the storage of:
  // a name's, a parameter's or an element's (`a[i] = a[j]`).
  bool assigns_variable(const cStatement& statement) const {
    const eNode kind = statement_value(statement).kind;
    return statement.binary->get_op() == DBO_ASSIGN &&
           (kind == eNode::name || kind == eNode::parameter || kind == eNode::element);
  }

  // A value without calls into an element read or a field, where "=" takes only a
  // value no reference could take the storage of (as assigns_computed).
  bool computes_element_store(const cStatement& statement, eNode target = eNode::element) const {
    const cNode& value = _body.nodes[static_cast<size_t>(statement.node)];
    if (value.has_call || _body.nodes[static_cast<size_t>(statement.target)].kind != target) return false;
    return statement.binary->get_op() != DBO_ASSIGN || value.kind == eNode::binary || value.kind == eNode::unary ||
           value.kind == eNode::literal || value.kind == eNode::local;
  }

  // As assigns_element_computed takes it, into an Array that keeps its elements boxed now;
  // "=" of a name's, a parameter's or an element's number too (element_assign leaves a
  // reference to the tree).
  bool lower_element_store(const cStatement& statement, cLoopLowering& to) {
    if (statement_value(statement).has_call) return lower_called_element_store(statement, to);
    if (!computes_element_store(statement) && !(assigns_variable(statement) && !statement_value(statement).has_call)) {
      return false;
    }
    const cNode& target = _body.nodes[static_cast<size_t>(statement.target)];
    const cQuenVar* array = plain_array(target);
    if (!array) return lower_key_store(statement, target, to);
    const auto* elements = static_cast<const cQuenVarArray&>(*array).get_value_or_null();
    if (!elements || elements->compact_type()) return false;
    return lower(target.first + 1, to.builder) && lower(static_cast<uint32_t>(statement.node), to.builder) &&
           to.builder.element_store(program_statement(to, statement), &target,
                                    statement.binary->get_op() == DBO_ASSIGN);
  }

  // A value with calls into an Array's boxed element: its call steps, then the
  // index (the tree reads the target after the value), then the store; a step that
  // cannot run hands over to the tree, which takes the calls kept. Object and index
  // run nothing, so the tree reads them again the same.
  bool lower_called_element_store(const cStatement& statement, cLoopLowering& to) {
    const cNode& target = _body.nodes[static_cast<size_t>(statement.target)];
    if (target.kind != eNode::element || runs_code(_body.nodes[target.first]) ||
        runs_code(_body.nodes[target.first + 1])) {
      return false;
    }
    const cQuenVar* array = plain_array(target);
    const auto* elements = array ? static_cast<const cQuenVarArray&>(*array).get_value_or_null() : nullptr;
    if (!elements || elements->compact_type()) return false;
    const auto value = static_cast<uint32_t>(statement.node);
    const size_t calls = to.made.calls.size();
    const bool assign = statement.binary->get_op() == DBO_ASSIGN;
    if ((assign && _body.nodes[value].kind == eNode::call ? lower_call(value, to, true) : lower_value(value, to)) &&
        lower(target.first + 1, to.builder) && to.builder.swap() &&
        to.builder.element_store(program_statement(to, statement), &target, assign) && end_call(to.builder)) {
      return true;
    }
    to.made.calls.resize(calls);
    return false;
  }

  // The same into a Dictionary's element by a key read with nothing run: the value
  // computed, then stored as assigns_key_computed stores it (the step finds the key).
  bool lower_key_store(const cStatement& statement, const cNode& target, cLoopLowering& to) {
    if (!computes_element_store(statement) || runs_code(_body.nodes[target.first + 1]) || !plain_dictionary(target)) {
      return false;
    }
    return lower(static_cast<uint32_t>(statement.node), to.builder) &&
           to.builder.key_store(program_statement(to, statement), to.builder.top_type(), &target);
  }

  // The value computed by the program, then stored into the field's element as the
  // tree stores a computed number (the step finds the element, after the value).
  // "=" of a variable's number (a field, a parameter, a name) too: the step leaves
  // a reference target, which could take that variable's storage, to the tree.
  bool lower_field_store(const cStatement& statement, cLoopLowering& to) {
    if (_body.nodes[static_cast<size_t>(statement.node)].has_call) return lower_called_field_store(statement, to);
    const bool plain = statement.binary->get_op() == DBO_ASSIGN &&
                       !_body.nodes[static_cast<size_t>(statement.node)].has_call &&
                       _body.nodes[static_cast<size_t>(statement.target)].kind == eNode::field;
    return (plain || computes_element_store(statement, eNode::field)) &&
           lower(static_cast<uint32_t>(statement.node), to.builder) &&
           to.builder.store(eQuenStep::field_store, program_statement(to, statement), to.builder.top_type()) &&
           field_entry(_body.nodes[static_cast<size_t>(statement.target)], to.builder);
  }
  // A value with calls: its call steps, then the store, as run_assign_field stores a
  // call's number (the element found after the value). A step that cannot run
  // hands over to the tree, which takes the calls kept and stores. "=" takes a lone
  // call's result only where it is a plain scalar (stores_field_value); the target's
  // object runs nothing, so the tree reads it again the same.
  bool lower_called_field_store(const cStatement& statement, cLoopLowering& to) {
    const auto value = static_cast<uint32_t>(statement.node);
    const cNode& target = _body.nodes[static_cast<size_t>(statement.target)];
    if (target.kind != eNode::field || runs_code(_body.nodes[target.first])) return false;
    const size_t calls = to.made.calls.size();
    const bool plain = statement.binary->get_op() == DBO_ASSIGN && _body.nodes[value].kind == eNode::call;
    if ((plain ? lower_call(value, to, true) : lower_value(value, to)) &&
        to.builder.store(eQuenStep::field_store, program_statement(to, statement), to.builder.top_type()) &&
        field_entry(target, to.builder) && end_call(to.builder)) {
      return true;
    }
    to.made.calls.resize(calls);
    return false;
  }
