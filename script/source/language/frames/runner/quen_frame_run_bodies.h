// Frames: body programs, the runner's part (included in the frame runner's class
// body, after the loop programs it builds on). A function body's statements, when a
// program computes some of them, are lowered as a loop's passes are into one
// program run from the body's first statement: a return is a step that runs it on
// the tree, then closes the levels the program opened and ends it. A step that
// cannot run hands over to the tree at its statement, as in a loop program. A
// for-each's body, run once per element in the level the for-each opens for it,
// is lowered and run the same way.
 public:
  // The body's statements, in its program while it has one (or one is due), run
  // here, the leaves on lines of the caller's frame.
  [[gnu::always_inline]] eFlow run_body(cQuenFrameOperand& result) {
    cQuenBodySite& site = _body.body_site;
    if (!_record.scope_real && (site.program || !site.tries.given_up())) {
      return run_list_program<true>(site, _body.root, result, 1);
    }
    return run_list(_body.root, result);
  }

 private:
  // The for-each, when its body may run in a program (it has one, or one may be
  // lowered), for the elements of one run; else null, and the tree runs the body.
  const cStatement* each_program(const cStatement& each) {
    if (!each.each_site) [[unlikely]] each.each_site = &_body.each_sites.emplace_back();
    return each.each_site->tries.given_up() && !each.each_site->program ? nullptr : &each;
  }
  // A for-each's body for one element, in its level, in a program of its own run
  // as a function body's is.
  eFlow run_each_body(const cStatement& each, cQuenFrameOperand& result) {
    cQuenBodySite& site = *each.each_site;
    if (!_record.scope_real && (site.program || !site.tries.given_up())) return run_each_program(each, result);
    return run_list(*each.body, result);
  }

  // A for-each's body is run per element by the tree's own loop: a program of it
  // pays only where it computes two statements or conditions or more (measured).
  [[gnu::noinline]] eFlow run_each_program(const cStatement& each, cQuenFrameOperand& result) {
    return run_list_program(*each.each_site, *each.body, result, 2, &each);
  }

  // `each`: the for-each whose body the list is, whose variable may be borrowed (bind_object).
  template <bool tLined = false>
  [[gnu::always_inline]] eFlow run_list_program(cQuenBodySite& site, const cList& list, cQuenFrameOperand& result,
                                                uint32_t least, const cStatement* each = nullptr) {
    if (!site.program && !(site.tries.due() && lower_body_program(site, list, least, each))) {
      return run_list(list, result);
    }
    // Not held: a miss in a run inside this one keeps the program in `retired`.
    const cQuenLoopProgram& program = *site.program;
    cLinedRoom<cLoopLeaves, tLined> leaves_room(*this, program);
    cLoopLeaves& leaves = leaves_room.held;
    leaves.result = &result;
    const cQuenStep* failed = nullptr;
    try {
      failed = quen_run_steps(*program.steps, leaves).failed;
    } catch (...) {
      for (; leaves.open_levels > 0; --leaves.open_levels) _record.close_level(true);
      throw;
    }
    if (!program.unsettled.empty() && &program == site.program.get()) [[unlikely]] settle(site, program);
    if (!failed) return leaves.returned ? eFlow::returned : eFlow::normal;
    _context.note_general();  // the tree goes on from the step
    if (_raised) [[unlikely]] return left_raised(leaves);  // a tree step's, which fails it
    const bool after = failed->op == eQuenStep::tree || failed->op == eQuenStep::member_call ||
                       failed->op == eQuenStep::view || failed->op == eQuenStep::dropped_call;
    if (!after && &program == site.program.get()) site.missed();
    const auto& path = program.units[program.steps->units[static_cast<size_t>(failed - program.steps->steps.data())]];
    const cTaking taking(_taking, leaves.kept);
    if (each && _record.slot(each->local).borrowed) _record.variable_of(each->local);  // the tree sees it from here
    open_unopened(path);
    return resume(path, 0, after, result);
  }

  // Lowered again once a call that had given no result when the program was lowered has given one.
  [[gnu::noinline]] void settle(cQuenBodySite& site, const cQuenLoopProgram& program) {
    if (gave_result(program)) site.settle();
  }

  // The list from its first statement, with the types met now; none where the
  // program would compute fewer than `least` statements and conditions itself, nor
  // where it reads a container local the body declares: not made yet here, its
  // statements would run on the tree at every call, while the tree lowers each of
  // its loops once the local is made.
  [[gnu::noinline]] bool lower_body_program(cQuenBodySite& site, const cList& list, uint32_t least,
                                            const cStatement* each) {
    cLoopLowering to;
    _unmade_object = false;
    const bool lowered = lower_list(list, to);
    if (_unmade_object) to.never = true;
    if (!lowered || _unmade_object) {
      if (to.never) site.tries.give_up();
      return false;
    }
    if (to.computed < least) {
      site.tries.give_up();
      return false;
    }
    if (!(to.made.steps = finish_lowering(to))) return false;
    to.made.unsettled = to.builder.take_unsettled();
    to.made.own_steps = quen_program_own_steps(*to.made.steps);
    if (each && to.made.own_steps) to.made.each_local = each->local + 1;
    site.program = std::make_shared<const cQuenLoopProgram>(std::move(to.made));
    if (&site == &_body.body_site) lower_alone(site);
    return true;
  }
  // A function body's program that a call of numbers alone may run with no frame
  // (quen_frame_returns.h): number steps alone, over as many locals as it keeps,
  // its calls only of such bodies (this one or another) over numbers.
  void lower_alone(cQuenBodySite& site) {
    const cQuenLoopProgram& program = *site.program;
    if (_body.locals.size() > quen_return_locals || !program.unsettled.empty() ||
        !std::all_of(program.calls.begin(), program.calls.end(),
                     [this](const cQuenCallStep& step) { return calls_alone(step); })) {
      return;
    }
    bool returns_numbers = true;
    bool late = false;
    auto alone = std::make_unique<cQuenNumberProgram>(alone_steps(program, returns_numbers, late));
    if (!returns_numbers || !quen_computes_alone(*alone, _record.call.return_type)) return;
    site.alone = std::move(alone);
    site.alone_locals = static_cast<uint32_t>(_body.locals.size());
    site.alone_type = _record.call.return_type;
    site.alone_calls = program.calls;
    _record.call.frame->alone_calling = !program.calls.empty();
    site.alone_misses = 0;
    _record.call.frame->returns_alone = true;
    _record.call.frame->alone_given = !late;
  }
  // The program's steps, a return of a parameter the tree runs (its argument was no
  // number alone when lowered) as a give_parameter step, and one of a number local
  // as a give_node step of it: the calls that run these steps give
  // their parameters as numbers and keep the locals' (else the step does not run).
  // A return of a node not compiled yet (a branch not taken before) stays a give
  // step, which gives nothing in such a run: the frame runs the call then (`late`).
  // Any other return the tree runs: `numbers` false.
  cQuenNumberProgram alone_steps(const cQuenLoopProgram& program, bool& numbers, bool& late) const {
    cQuenNumberProgram steps = *program.steps;
    steps.threaded = nullptr;
    const uint32_t type = _record.call.return_type;
    for (cQuenStep& step : steps.steps) {
      if (step.op == eQuenStep::give_node && _body.nodes[step.index].kind == eNode::local) {
        const uint32_t local = _body.nodes[step.index].first;
        // A mutable one leaves as its variable unmade, as return_unmade gives it.
        const cLocal& kept = _body.locals[local];
        if (!number_given(_body.nodes[step.index]) || !quen_number_type(kept.type)) continue;
        step.index = kept.is_mutable ? local | cQuenReturnLeaves::mutable_local : local;
        step.type = kept.type;
        continue;
      }
      if (step.op != eQuenStep::give) continue;
      const auto& statement = *static_cast<const cStatement*>(program.statements[step.index]);
      const eNode returned = statement.node < 0 ? eNode::literal : _body.nodes[static_cast<size_t>(statement.node)].kind;
      numbers = numbers && (returned == eNode::parameter || returned == eNode::late);
      late = late || returned == eNode::late;
      if (returned != eNode::parameter) continue;
      if (!quen_number_type(type)) {
        numbers = false;  // a body of another type returns the parameter on the tree
        continue;
      }
      step.op = eQuenStep::give_parameter;
      step.index = _body.nodes[static_cast<size_t>(statement.node)].first;
      step.type = type;
    }
    return steps;
  }
  static bool quen_number_type(uint32_t type) {
    return type == quen_type_integer || type == quen_type_real || type == quen_type_boolean;
  }
  // Its arguments computed, parameters or number locals, and the callee the site
  // found last runs so already, or is this body itself (recursion: it will). Its
  // result goes into a register or the return as a number, whatever the node makes
  // of it for the tree.
  bool calls_alone(const cQuenCallStep& step) const {
    const cNode& node = _body.nodes[step.node];
    if (!step.given || step.passed || step.elements || !node.callee_plain || node.kind != eNode::call) return false;
    for (uint32_t i = 0; i < node.count; ++i) {
      if (!(step.computed & (1u << i)) && !number_given(_body.nodes[node.first + i])) return false;
    }
    const cQuenFrameCode* frame = callee_numbers_frame(node);
    return frame && (frame == _record.call.frame || frame->returns_alone);
  }
  bool number_given(const cNode& argument) const {
    if (argument.kind == eNode::parameter) return true;
    if (argument.kind != eNode::local) return false;
    const cLocal& local = _body.locals[argument.first];
    return !local.object && !local.each;
  }
