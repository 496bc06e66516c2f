// Frames: body programs, the runner's part (included in the frame runner's class
// body, after the loop programs it builds on). A function body's statements, when a
// program computes some of them, are lowered as a loop's passes are into one
// program run from the body's first statement: a return is a step that runs it on
// the tree, then closes the levels the program opened and ends it. A step that
// cannot run hands over to the tree at its statement, as in a loop program.
 public:
  // The body's statements, in its program while it has one (or one is due).
  [[gnu::always_inline]] eFlow run_body(cQuenFrameOperand& result) {
    const cQuenBodySite& site = _body.body_site;
    if (!_record.scope_real && (site.program || !site.tries.given_up())) return run_body_program(result);
    return run_list(_body.root, result);
  }

 private:
  [[gnu::noinline]] eFlow run_body_program(cQuenFrameOperand& result) {
    cQuenBodySite& site = _body.body_site;
    if (!site.program && !(site.tries.due() && lower_body_program(site))) return run_list(_body.root, result);
    // Not held: a miss in a run inside this one keeps the program in `retired`.
    const cQuenLoopProgram& program = *site.program;
    cLoopLeaves leaves(*this, program);
    leaves.result = &result;
    uQuenNumber first;
    const cQuenStep* failed = nullptr;
    try {
      failed = quen_run_steps(*program.steps, leaves, first);
    } catch (...) {
      _called_node = nullptr;
      for (; leaves.open_levels > 0; --leaves.open_levels) _record.close_level(true);
      throw;
    }
    if (!failed) return leaves.returned ? eFlow::returned : eFlow::normal;
    const bool after = failed->op == eQuenStep::tree;
    if (!after && &program == site.program.get()) site.missed();
    const auto& path = program.units[program.steps->units[static_cast<size_t>(failed - program.steps->steps.data())]];
    return resume(path, 0, after, result);
  }

  // The body's list from its first statement, with the types met now; none where
  // the program would compute nothing itself (every statement a tree step).
  [[gnu::noinline]] bool lower_body_program(cQuenBodySite& site) {
    cLoopLowering to;
    if (!lower_list(_body.root, to)) {
      if (to.never) site.tries.give_up();
      return false;
    }
    if (to.computed == 0) {
      site.tries.give_up();
      return false;
    }
    if (!(to.made.steps = finish_lowering(to))) return false;
    site.program = std::make_shared<const cQuenLoopProgram>(std::move(to.made));
    return true;
  }
