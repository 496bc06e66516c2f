// Frames: running statements, the runner's part (included in the frame runner's class
// body): simple statements, ifs, loops and for-each loops over the tree, scopes and tries.
  // A loop of general code counts its passes among its runs: a run that meets
  // general code after many passes has paid for itself, and is no reason to decline.
  void count_passes(uint64_t passes) const {
    const cQuenFrameCode& frame = *_record.call.frame;
    if (frame.outer_scope) frame.calls += passes;
  }

  void run_simple(const cStatement& statement) {
    if (statement.kind == eStatement::declare) return run_declare(statement);
    if (statement.kind == eStatement::declare_object) return run_declare_object(statement);
    if (statement.kind == eStatement::assign) return run_assign(statement);
    if (statement.kind == eStatement::assign_name) return run_assign_name(statement);
    if (statement.kind == eStatement::assign_element) return run_assign_element(statement);
    if (statement.kind == eStatement::assign_field) return run_assign_field(statement);
    run_dropped(static_cast<uint32_t>(statement.node));
  }
  // An expression statement, whose value nothing reads.
  void run_dropped(uint32_t index) {
    cQuenFrameOperand dropped;
    if (_body.nodes[index].kind == eNode::member) return member(_body.nodes[index], dropped, true);
    eval(index, dropped);
  }

  [[gnu::always_inline]] eFlow run_if(const cStatement& statement, cQuenFrameOperand& result, size_t from = 0) {
    for (auto at = statement.branches.begin() + static_cast<ptrdiff_t>(from); at != statement.branches.end(); ++at) {
      const cBranch& branch = *at;
      if (branch.condition >= 0 && !condition(branch.condition, *branch.slot)) continue;
      return run_scoped(*branch.body, result);
    }
    return eFlow::normal;
  }

  // As the executor runs a loop: its scope around the first statement, the deadline
  // checked before each condition, each pass of the body in a scope of its own.
  eFlow run_loop(const cStatement& statement, cQuenFrameOperand& result) {
    _record.open_level();
    eFlow flow = eFlow::normal;
    try {
      if (statement.init) run_simple(*statement.init);
      flow = loop_passes(statement, result);
    } catch (...) {
      _record.close_level(true);
      throw;
    }
    close_after(flow);
    return flow == eFlow::broke ? eFlow::normal : flow;
  }

  // The passes from the condition on, in the loop's level: in its program (see
  // quen_frame_run_loops.h) while it has one.
  eFlow loop_passes(const cStatement& statement, cQuenFrameOperand& result) {
    for (;;) {
      if (wants_program(statement)) {
        eFlow flow = eFlow::normal;
        const eLoopRun run = run_loop_program(statement, result, flow);
        if (run == eLoopRun::ended) return flow;
        if (run == eLoopRun::pass_done) continue;
      }
      quen_check_deadline();
      if (statement.node >= 0 && !condition(statement.node, *statement.condition)) return eFlow::normal;
      const eFlow flow = run_scoped(*statement.body, result);
      if (flow != eFlow::normal) return flow;
      if (statement.step) run_simple(*statement.step);
    }
  }

  // As the executor runs a for-each: the container, then in the for-each's scope
  // each element's scope with its variable, the temporaries kept for the whole
  // for-each and those nothing holds dropped after each element.
  eFlow run_for_each(const cStatement& statement, cQuenFrameOperand& result) {
    cQuenFrameOperand container;
    eval(static_cast<uint32_t>(statement.node), container);
    if (!container.object || !container.object->is_container()) refuse_container(statement, container);
    container.hold();
    _record.open_level();
    eFlow flow = eFlow::normal;
    try {
      cQuenContextTemporaryImmutablesPush guard(_context);
      if (const cQuenArrayElements* numbers = compact_elements(*container.object)) {
        flow = each_number(statement, result, guard.get_id(), *numbers);
      } else {
        const tQuenVarList children = container.object->get_elements(_context);
        flow = _body.locals[statement.local].views ? each_child<true>(statement, result, guard.get_id(), children)
                                                   : each_child<false>(statement, result, guard.get_id(), children);
      }
    } catch (...) {
      _record.close_level(true);
      throw;
    }
    close_after(flow);
    return flow == eFlow::broke ? eFlow::normal : flow;
  }

  // The elements of any other container; `tViews`: the variable may view them (a
  // loop of its own, so that the others' binding stays as it was). Apart from
  // run_for_each, whose number loop stays as small as it was (measured).
  template <bool tViews>
  [[gnu::noinline]] eFlow each_child(const cStatement& statement, cQuenFrameOperand& result, uint64_t immutables,
                   const tQuenVarList& children) {
    const cStatement* each = each_program(statement);
    eFlow flow = eFlow::normal;
    for (const auto& child : children) {
      quen_check_deadline();
      flow = run_scoped_with(*statement.body, result, [&] {
        if (tViews && !_record.scope_real && child && views_each(statement, immutables, child)) return;
        bind_each(statement, immutables, child);
      }, each);
      if (flow == eFlow::raised) break;  // left as a throw leaves them
      _context.drop_unshared_temporaries(immutables);
      if (flow != eFlow::normal) break;
    }
    return flow;
  }

  static const cQuenArrayElements* compact_elements(const cQuenVar& container) {
    if (container.get_type_id() != quen_type_array) return nullptr;
    const auto* elements = static_cast<const cQuenVarArray&>(container).get_value_or_null();
    return elements && elements->compact_type() ? elements : nullptr;
  }

  // The elements of a list that keeps numbers, as get_elements gives them at the
  // start (the body may change the list): each a new temporary of its number,
  // which is made only when the declaration needs more than the number.
  eFlow each_number(const cStatement& statement, cQuenFrameOperand& result, uint64_t immutables,
                    const cQuenArrayElements& list) {
    const uint32_t type = list.compact_type();
    std::vector<int64_t> words(list.size());
    for (size_t i = 0; i < words.size(); ++i) words[i] = list.word(i);
    eFlow flow = eFlow::normal;
    const cStatement* each = each_program(statement);
    for (const int64_t word : words) {
      quen_check_deadline();
      const cQuenScalar value = quen_word_scalar(type, word);
      flow = run_scoped_with(*statement.body, result, [&] {
        if (_record.scope_real || value.type != _body.locals[statement.local].type) {
          return bind_each(statement, immutables, quen_make_scalar_value(_context, value));
        }
        declare_each(statement, immutables, value);
      }, each);
      if (flow == eFlow::raised) break;
      _context.drop_unshared_temporaries(immutables);
      if (flow != eFlow::normal) break;
    }
    return flow;
  }

  void declare_each(const cStatement& statement, uint64_t immutables, const cQuenScalar& value) {
    _record.declare(statement.local, value);
    _record.slot(statement.local).immutables = immutables;
  }

  // The element's variable: its number, when it is of the declared type, while the
  // scope is deferred; else the declaration makes it as the general way does.
  void bind_each(const cStatement& statement, uint64_t immutables, const tQuenVarPtr& child) {
    const cLocal& local = _body.locals[statement.local];
    cQuenScalar value;
    if (local.object) {
      if (!_record.scope_real && child && bind_object(statement, immutables, child)) return;
    } else if (!_record.scope_real && child && child->get_type_id() == local.type && quen_read_scalar(*child, value)) {
      return declare_each(statement, immutables, value);
    }
    realize();
    // With the host of the frame's state, as the executor declares it.
    cQuenContextStatedCallStatePush state(_context, _context.get_call_state().get_host(), nullptr, nullptr, false);
    local.declaration->solve_from_value(_context, immutables, child);
  }

  // Element `i`'s variable; a number of the declared type is declared as it is,
  // while the scope is deferred.
  void bind_element(const cStatement& statement, uint64_t immutables, const cQuenEachElements& children, size_t i,
                    tQuenVarPtr& room) {
    cQuenScalar value;
    const cLocal& local = _body.locals[statement.local];
    if (children.number(i, value) && !_record.scope_real && !local.object && value.type == local.type) {
      return declare_each(statement, immutables, value);
    }
    bind_each(statement, immutables, children.value(_context, i, room));
  }

  // The variable of an object local, made as the declaration makes it where that
  // runs no script, bound once the scope is made real; frozen with the
  // temporaries at once, as the declaration freezes it.
  bool bind_object(const cStatement& statement, uint64_t immutables, const tQuenVarPtr& child) {
    const cLocal& local = _body.locals[statement.local];
    if (borrows(statement, *child)) return borrow(statement, immutables, child);
    const int32_t depth = _record.depth_of(local);
    tQuenVarPtr made = remade_object(statement, immutables, child, depth);
    if (!made) made = local.declaration->make_unbound(_context, child, depth);
    if (!made) return false;
    statement.each_made = child->get_type_id();
    _record.declare(statement.local, cQuenScalar());
    _record.slot(statement.local).borrowed = false;
    if (!local.is_mutable) _context.add_temporary_immutable(immutables, made);
    _record.slots->keep(statement.local, std::move(made));
    return true;
  }

  // The element itself in the variable's slot, while the body runs in a program of
  // its own steps (the copy is made only once the tree or a lookup sees the local:
  // variable_of), where the declaration made the copy of such an element before.
  bool borrows(const cStatement& statement, const cQuenVar& child) const {
    const cQuenBodySite* site = statement.each_site;
    return site && site->program && site->program->own_steps && statement.each_made == child.get_type_id() &&
           quen_is_dictionary(child);
  }
  // The tree is to see a borrowed for-each variable: its own is made now.
  [[gnu::noinline]] void own_each(uint32_t local) {
    if (_record.slot(local).borrowed) _record.variable_of(local);
  }
  // A frozen element of the variable's type, which never changes: the variable
  // views it (cQuenFrameSlot::viewed) until something needs its copy.
  // Else the last element's view is let go: the copy is made anew (remade_object
  // takes only a copy; only each_child views).
  bool views_each(const cStatement& statement, uint64_t immutables, const tQuenVarPtr& child) {
    const cLocal& local = _body.locals[statement.local];
    cQuenFrameSlot& slot = _record.slot(statement.local);
    if (child->get_type_id() != local.type || !may_view(local, *child) || child->is_container() || child->is_null()) {
      if (slot.viewed) {
        slot.viewed = false;
        slot.variable.reset();
      }
      return false;
    }
    ++local.viewed;
    _record.declare(statement.local, cQuenScalar());
    _record.slots->keep(statement.local, child);
    slot.viewed = true;
    slot.immutables = immutables;
    return true;
  }
  bool borrow(const cStatement& statement, uint64_t immutables, const tQuenVarPtr& child) {
    _record.declare(statement.local, cQuenScalar());
    cQuenFrameSlot& slot = _record.slot(statement.local);
    _record.slots->keep(statement.local, child);
    slot.borrowed = true;
    slot.immutables = immutables;
    return true;
  }

  // The last element's variable, given the next element in place of a new copy,
  // when nothing but the slot (and, for an immutable one, the guard that would
  // freeze it) holds it: nothing can tell it from a new one then.
  tQuenVarPtr remade_object(const cStatement& statement, uint64_t immutables, const tQuenVarPtr& child,
                            int32_t depth) {
    const cLocal& local = _body.locals[statement.local];
    tQuenVarPtr& last = _record.slot(statement.local).variable;
    if (!last || _record.slot(statement.local).borrowed || child->is_null() ||
        last.use_count() != (local.is_mutable ? 1 : 2) ||
        !local.declaration->can_remake(_context, *last, child, depth) ||
        (!local.is_mutable && !_context.take_back_temporary(immutables, last.get()))) {
      return nullptr;
    }
    _read_object = nullptr;
    local.declaration->remake(_context, last, child);
    return std::move(last);
  }

  [[noreturn, gnu::cold]] void refuse_container(const cStatement& statement, const cQuenFrameOperand& container) {
    realize();
    const tQuenVarPtr value = container.to_value(_context);
    const tQuenTokens& all = *_record.call.frame->tokens;
    const tQuenTokens tokens(all.begin() + statement.list->begin, all.begin() + statement.list->end);
    throw exQuenExecuteParse(_context,
                             "for( : ) form must act on a container type with iterable children, recieved " +
                                 value->get_type_name(),
                             statement.each->index, tokens);
  }

  // A block's scope, deferred with the frame's, its first binding made by `bind`
  // (a for-each's variable).
  // A for-each's body (`each`) runs in its program while it has one.
  template <class tBind>
  eFlow run_scoped_with(const cList& list, cQuenFrameOperand& result, tBind&& bind, const cStatement* each = nullptr) {
    _record.open_level();
    eFlow flow;
    try {
      bind();
      flow = each ? run_each_body(*each, result) : run_list(list, result);
    } catch (...) {
      _record.close_level(true);
      throw;
    }
    close_after(flow);
    return flow;
  }

  // Closes a level after its list ran; after an error raised as a value, as
  // unwinding closes it. (Apart, so that the common close stays inline.)
  [[gnu::always_inline]] void close_after(eFlow flow) {
    if (flow == eFlow::raised) [[unlikely]] return close_raised();
    _record.close_level(false);
  }
  [[gnu::noinline]] void close_raised() { _record.close_level(true); }

  // A block's scope, deferred with the frame's.
  eFlow run_scoped(const cList& list, cQuenFrameOperand& result) { return run_scoped_with(list, result, [] {}); }

  // As the executor runs a try: the body in a level of its own, popped before a
  // clause is chosen; script errors answer to "Exception" and their own kind,
  // data-format and engine errors only to "Exception"; what no clause takes goes
  // on. A clause runs with the frame real, its error bound by name in its level.
  // An error a statement of the body raises as a value is taken after the body's
  // level ends as a thrown one is, outside the handlers (so that its clause is
  // not run inside them).
  eFlow run_try(const cStatement& statement, cQuenFrameOperand& result) {
    bool scoped = true;  // the body's level is open
    try {
      _record.open_level();
      eFlow flow;
      {
        const cTrying trying(_trying);
        flow = run_list(*statement.body, result);
      }
      if (flow != eFlow::raised) {
        scoped = false;
        _record.close_level(false);
        return flow;
      }
    } catch (const exQuen& exception) {
      _raised.clear();  // (each handler) a _Dtor's error that took its place on the way
      const cBranch* clause = catching(statement, scoped, &exception.get_name());
      if (!clause) throw;
      return run_clause(statement, *clause, exQuen(exception), result);
    } catch (const cDovException& exception) {
      _raised.clear();
      const cBranch* clause = catching(statement, scoped, nullptr);
      if (!clause) throw;
      return run_clause(statement, *clause, exQuen("Exception_DOV", _context, exception.what()), result);
    } catch (const std::runtime_error& exception) {
      _raised.clear();
      const cBranch* clause = catching(statement, scoped, nullptr);
      if (!clause) throw;
      return run_clause(statement, *clause, exQuen("Exception_ENGINE", _context, exception.what()), result);
    } catch (...) {
      _raised.clear();
      if (scoped) _record.close_level(true);
      throw;
    }
    return take_raised(statement, result);
  }

  // The tries of the frame whose bodies are running, counted while each runs.
  class cTrying {
   public:
    explicit cTrying(uint16_t& count) : _count(count) { ++_count; }
    ~cTrying() { --_count; }
    cTrying(const cTrying&) = delete;
    cTrying& operator=(const cTrying&) = delete;

   private:
    uint16_t& _count;
  };

  // The error the body raised as a value, as the exQuen handler above takes a
  // thrown one; with no clause for it, it goes on to the try of the frame around
  // (as a value) or beyond the frame (thrown).
  eFlow take_raised(const cStatement& statement, cQuenFrameOperand& result) {
    const cBranch* clause = catching(statement, true, &_raised.error().get_name());
    if (clause) return run_clause(statement, *clause, _raised.take(), result);
    if (_trying > 0) return eFlow::raised;
    _raised.rethrow();
  }

  // Ends the body's level and makes the frame real; the clause for the error, or null.
  const cBranch* catching(const cStatement& statement, bool scoped, const std::string* own_kind) {
    if (scoped) _record.close_level(true);
    realize();
    const size_t index = quen_catch_clause(*statement.tried, own_kind);
    return index < statement.branches.size() ? &statement.branches[index] : nullptr;
  }

  eFlow run_clause(const cStatement& statement, const cBranch& clause, exQuen&& exception, cQuenFrameOperand& result) {
    const auto& name = statement.tried->catches[static_cast<size_t>(&clause - statement.branches.data())].variable_name;
    return run_scoped_with(*clause.body, result, [&] {
      _context.define_variable(name, cQuenVarException::init_from_value(_context, std::move(exception)));
    });
  }
