// Frames: loop programs, the runner's part (included in the frame runner's class
// body). A loop's passes, when its statements are of the kinds a number program
// runs (declarations and assignments of locals and of variables names find, ifs
// over conditions it computes, breaks, loops of the same make), are lowered into
// one program with jumps; any other simple statement is a step that runs it on the
// tree. A step that cannot run (a type miss, a division fault, a name that finds
// another variable) ends the program before its statement has done anything, and
// the tree runs that statement again and goes on from there, with the levels the
// program opened still open: the program opens and closes them as the tree does.
// A tree step after which the frame is real hands over after its statement, as
// does one in which a call the program was lowered without gave its first result.

  // How the program of a loop ended the pass it began with.
  enum class eLoopRun : uint8_t { ended, pass_done, tree_pass };

  struct cLoopLeaves : cProgramLeaves {
    cLoopLeaves(cRunner& runner, const cQuenLoopProgram& program)
        : cProgramLeaves(runner, runner._record), loop(program), slots(runner._record.slots),
          arguments(runner._record.room()), passed(runner._record.call.numbers) {}
    const cQuenLoopProgram& loop;
    // The record's slots, which stay for its life (null for a body without locals).
    cQuenFrameSlots* const slots;
    // The record's arguments, which stay for its life: a parameter step reads one
    // load nearer. Null for numbers alone not made operands when the run began,
    // read where the call passed them (made since or not, they hold the same).
    cQuenFrameOperand* const arguments;
    // The call's numbers alone, read where `arguments` is null: two loads nearer
    // than through the record and its call.
    const cQuenFrameNumbers* const passed;
    [[gnu::always_inline]] bool parameter(uint32_t index, uint32_t type, uQuenNumber& to) {
      if (!arguments) [[unlikely]] return take_passed(index, type, to);
      return parameter_of(arguments[index], type, to);
    }
    [[gnu::always_inline]] bool take_passed(uint32_t index, uint32_t type, uQuenNumber& to) const {
      to.integer = passed->numbers[index].integer;
      return passed->types[index] == type;
    }
    // Every word set on every run, side by side ahead of the tables: a run without
    // loops touches these lines of the leaves alone (kept_bits, name_bits and
    // local_bits belong to `named` below, field_bits to field_types).
    uint32_t open_levels = 0;  // opened by the program and not closed yet
    uint32_t kept_bits = 0;
    uint32_t name_bits = 0;  // the entries of names' variables found this run (see found_again)
    uint32_t field_bits = 0;  // the entries of fields' elements kept (see keep_field)
    uint64_t passes = 0;  // begun, of its inner loops too
    cQuenVar* target;  // of the last target_load, which sets it before a target store reads it
    cQuenFrameOperand* result = nullptr;  // what a give step's return sets
    bool returned = false;
    // A loop's program hands over after a tree step in which a call it was lowered
    // without gave its first result: the next pass lowers it again.
    bool settling = false;
    // Only a call's start holds its arguments' numbers: once forgotten in a run, they stay so.
    bool numbers_forgotten = false;
    // The entries kept of a local's variable (a query's object), which a view step changes.
    uint32_t local_bits = 0;
    cKeptCalls kept;  // call results, until their statement ends or a call takes them
    // The variables names found, kept while only the program's own steps run: a
    // variable is bound, unbound, made a reference or frozen only by general code,
    // which runs in tree, call and return steps alone, and each of those forgets
    // them. The frames' deferred names change in those steps too (publish), or by
    // a local of the frame's, which no name it reads is in scope of.
    cQuenVar* named[quen_program_named];  // set where kept_bits has their bit (1 on)
    // A name's or target's variable forgotten so is found again by its binding count
    // alone (found_again), as its site's cQuenNameSeen finds it: the number's
    // storage, its mutability and the name's deferral are read anew.
    // Where no general code ran since it was kept (the context's count of general
    // runs is as it was then), it is kept again as it stands: what only general code
    // changes has not changed (a call that ran programs alone, recursively).
    struct cFound {
      const cQuenContextStated::Symbol* symbol;
      uint64_t version;
      uint64_t general;  // the general runs when last kept
      bool at_bottom;
    };
    cFound found[quen_program_named];
    void forget_named() { kept_bits = 0; }
    // General code runs here: what was kept goes, and a caller's call step sees it ran (run_call).
    void forget_general() {
      runner._context.note_general();
      forget_named();
    }
    [[gnu::noinline]] void keep_found(uint8_t entry, cQuenVar* variable, uint32_t type, const cQuenContextStated::Symbol& symbol,
                    const cQuenNameSeen& seen) {
      keep_number(entry, variable, type);
      found[entry - 1] = {&symbol, seen.version, runner._context.general_runs(), seen.at_bottom};
      name_bits |= 1u << entry;
    }
    [[gnu::always_inline]] bool still_found(uint8_t entry, uint32_t type, bool target) {
      if (!((name_bits >> entry) & 1u)) return false;
      if (found[entry - 1].general == runner._context.general_runs()) {
        kept_bits |= 1u << entry;
        return true;
      }
      return found_again(entry, type, target);
    }
    [[gnu::always_inline]] bool found_again(uint8_t entry, uint32_t type, bool target) {
      cFound& at = found[entry - 1];
      cQuenVar& variable = *named[entry - 1];
      if (record.scope_real || runner.deferred(*at.symbol) || at.symbol->version != at.version ||
          (at.at_bottom && runner._context.has_roots()) || (target && !variable.is_mutable())) {
        return false;
      }
      storage[entry - 1] = number_storage(variable, type);
      at.general = runner._context.general_runs();
      kept_bits |= 1u << entry;
      return true;
    }
    [[gnu::always_inline]] bool named_kept(uint8_t entry) const { return (kept_bits >> entry) & 1u; }
    void keep_named(uint8_t entry, cQuenVar* variable) {
      named[entry - 1] = variable;
      kept_bits |= 1u << entry;
    }
    // A kept name's or target's number read and written in its storage, kept with it
    // (the entry's type is the variable's): storage moves only in general code too (a
    // reference's "=" takes another's).
    void* storage[quen_program_named];
    void keep_number(uint8_t entry, cQuenVar* variable, uint32_t type) {
      keep_named(entry, variable);
      storage[entry - 1] = number_storage(*variable, type);
    }
    static void* number_storage(cQuenVar& variable, uint32_t type) {
      switch (type) {
        case quen_type_integer: return static_cast<cQuenVarInteger&>(variable).get_value_or_null();
        case quen_type_real: return static_cast<cQuenVarReal&>(variable).get_value_or_null();
        case quen_type_boolean: return static_cast<cQuenVarBoolean&>(variable).get_value_or_null();
        default: return nullptr;
      }
    }
    [[gnu::always_inline]] static bool read_stored(const void* held, uint32_t type, uQuenNumber& to) {
      if (!held) return false;
      if (type == quen_type_boolean) {
        to.integer = *static_cast<const bool*>(held);
      } else {
        std::memcpy(&to.integer, held, sizeof to.integer);  // an Integer's or a Real's bits
      }
      return true;
    }
    // `target`: the entry is a target step's too, which takes it kept as it is: kept
    // here only as program_target would find it, and found again as a target is.
    [[gnu::always_inline]] bool name(uint32_t index, uint32_t type, uQuenNumber& to, uint8_t entry, bool target) {
      if (named_kept(entry) || still_found(entry, type, target)) return read_stored(storage[entry - 1], type, to);
      const cNode& node = runner._body.nodes[index];
      cQuenVar* variable = runner.named_variable(node, type);
      if (variable && entry && (!target || targets(*variable))) {
        keep_found(entry, variable, type, *node.symbol, node.name_seen);
      }
      return named_number(variable, type, to);
    }
    // What program_target checks beyond the name's variable (a host's target may be
    // no name's: a host stays for the run).
    bool targets(const cQuenVar& variable) const {
      return variable.is_mutable() && !record.scope_real && !runner.state_host();
    }
    static cQuenScalar scalar(uint32_t type, const uQuenNumber& value) {
      cQuenScalar made;
      made.type = type;
      made.integer = value.integer;
      return made;
    }
    // As cProgramLeaves reads a local, off the slots kept.
    [[gnu::always_inline]] bool local(uint32_t index, uint32_t type, uQuenNumber& to) {
      const cQuenFrameSlot& slot = (*slots)[index];
      if (!slot.variable) return take(slot.value, type, to);
      cQuenScalar read;
      return quen_frame_read_number(*slot.variable, slot.value.type, read) && take(read, type, to);
    }
    void store(uint32_t index, uint32_t type, const uQuenNumber& value) {
      store_local((*slots)[index], scalar(type, value));
    }
    [[gnu::always_inline]] bool add_target(uint32_t index, long long by, bool subtract, uint8_t entry) {
      uQuenNumber number;
      if (!target_load(index, quen_type_integer, number, true, entry)) return false;
      target_store(quen_type_integer, added(number, by, subtract));
      return true;
    }
    [[gnu::always_inline]] bool add_local(uint32_t index, long long by, bool subtract) {
      uQuenNumber number;
      if (!local(index, quen_type_integer, number)) return false;
      store(index, quen_type_integer, added(number, by, subtract));
      return true;
    }
    [[gnu::always_inline]] static uQuenNumber added(uQuenNumber number, long long by, bool subtract) {
      number.integer = subtract ? quen_wrapping_subtract(number.integer, by) : quen_wrapping_add(number.integer, by);
      return number;
    }
    void declare(uint32_t index, uint32_t type, const uQuenNumber& value) {
      record.declare(index, scalar(type, value));
    }
    // The variable an assignment's name finds, as name_program checks it; its number
    // unless the operator is "=". Kept as a name's variable is (the host, which
    // program_target asks for, stays for the run).
    [[gnu::always_inline]] bool target_load(uint32_t index, uint32_t type, uQuenNumber& to, bool number,
                                            uint8_t entry) {
      if (named_kept(entry) || still_found(entry, type, true)) {
        target = named[entry - 1];
        target_storage = storage[entry - 1];
      } else {
        const cStatement& statement = *static_cast<const cStatement*>(loop.statements[index]);
        target = runner.program_target(statement, type);
        if (!target) return false;
        target_storage = number_storage(*target, type);
        // A parameter's argument is not found by name (general code may make its clone).
        if (entry && statement.parameter < 0) keep_found(entry, target, type, *statement.symbol, statement.target_seen);
        if (entry && statement.parameter >= 0) keep_number(entry, target, type);
      }
      return !number || read_stored(target_storage, type, to);
    }
    // Of the last target_load's variable: set by the target_load before each target
    // store, so a run leaves its line of the frame untouched until then.
    void* target_storage;
    // Either store may change a caller's variable passed by value: its number held
    // at the call no longer stands for it (as run_assign_name and run_assign_element).
    void target_store(uint32_t type, const uQuenNumber& value) {
      forget_numbers();
      if (!target_storage) return quen_frame_write_number(*target, scalar(type, value));
      write_stored(target_storage, type, value);
    }
    [[gnu::always_inline]] static void write_stored(void* held, uint32_t type, const uQuenNumber& value) {
      if (type == quen_type_boolean) {
        *static_cast<bool*>(held) = value.boolean;
      } else {
        std::memcpy(held, &value.integer, sizeof value.integer);  // an Integer's or a Real's bits
      }
    }
    // The Array an element node reads (plain_array's), kept in the entry as a name's
    // variable is: which Array a node reads changes only with a binding, a frame
    // made real or a local declared, all in general code (its elements are read anew).
    [[gnu::always_inline]] const cQuenVar* kept_array(const cNode& node, uint8_t entry) {
      if (named_kept(entry)) return named[entry - 1];
      const cQuenVar* array = runner.plain_array(node);
      if (array && entry) keep_named(entry, const_cast<cQuenVar*>(array));
      return array;
    }
    // The same for a view step's Array or Dictionary (plain_dictionary's), which a
    // name read is found again, once forgotten, as a name's variable is (found_again):
    // by the general run count alone where none ran (a plain callee's, say), else by
    // the name's binding; its type, and so what plain_array checked, stays with it.
    [[gnu::always_inline]] const cQuenVar* viewed_container(const cNode& node, uint8_t entry, bool dictionary) {
      if (named_kept(entry) || container_found(entry)) return named[entry - 1];
      const cQuenContextStated::Symbol* name = nullptr;
      const cQuenVar* container = dictionary ? runner.plain_dictionary(node, &name) : runner.plain_array(node, &name);
      if (!container || !entry) return container;
      keep_named(entry, const_cast<cQuenVar*>(container));
      if (name) {
        found[entry - 1] = {name, name->version, runner._context.general_runs(), name->bindings.back().scope == 0};
        name_bits |= 1u << entry;
      }
      return container;
    }
    [[gnu::always_inline]] bool container_found(uint8_t entry) {
      if (!((name_bits >> entry) & 1u)) return false;
      cFound& at = found[entry - 1];
      if (at.general != runner._context.general_runs()) {
        if (record.scope_real || runner.deferred(*at.symbol) || at.symbol->version != at.version ||
            (at.at_bottom && runner._context.has_roots())) {
          return false;
        }
        at.general = runner._context.general_runs();
      }
      kept_bits |= 1u << entry;
      return true;
    }
    // A member query without arguments, its object and query kept in the entry as an
    // element step's Array is (the query the site finds for a type stays for the epoch).
    // One with an argument also keeps the argument's type: the argument is read each
    // run as member_number reads it, and one of another type goes member_number's way.
    const cQuenFunction* queries[quen_program_named];
    uint32_t query_types[quen_program_named];
    [[gnu::always_inline]] bool query(uint32_t index, uint32_t type, uQuenNumber& to, uint8_t entry) {
      cQuenScalar read;
      if (named_kept(entry) && !query_types[entry - 1]) {
        return queries[entry - 1]->call_scalar(*named[entry - 1], {}, read) && read.type && take(read, type, to);
      }
      const cNode& node = runner._body.nodes[index];
      if (named_kept(entry)) return kept_query(node, entry, read) && take(read, type, to);
      if (!entry && runner.query_kept(node, read)) return take(read, type, to);
      const cQuenVar* object = nullptr;
      if (const cQuenFunction* function = entry ? runner.plain_query(node, object, query_types[entry - 1]) : nullptr) {
        keep_named(entry, const_cast<cQuenVar*>(object));
        if (runner._body.nodes[node.first].kind == eNode::local) local_bits |= 1u << entry;
        queries[entry - 1] = function;
        // Without an argument the query just found is the one member_number would run.
        if (!query_types[entry - 1]) {
          return function->call_scalar(*const_cast<cQuenVar*>(object), {}, read) && read.type && take(read, type, to);
        }
      }
      return runner.member_number(node, read) && take(read, type, to);
    }
    bool kept_query(const cNode& node, uint8_t entry, cQuenScalar& read) {
      cQuenScalar argument;
      if (!runner.query_argument(node.first + 1, argument) || argument.type != query_types[entry - 1]) {
        return runner.member_number(node, read);
      }
      return queries[entry - 1]->call_scalar(*named[entry - 1], std::span(&argument, 1), read) && read.type;
    }
    // A kept Array's element of the type lowered is read in its storage (or its number
    // while the list keeps numbers alone); any other read as element_number_in reads it.
    [[gnu::always_inline]] bool element(uint32_t index, uint32_t type, uQuenNumber& to, uint8_t entry) {
      const cNode& node = runner._body.nodes[index];
      if (named_kept(entry) && kept_element_number(node, *named[entry - 1], type, to)) return true;
      cQuenScalar read;
      return runner.element_number_in(node, kept_array(node, entry), to.integer, read) && take(read, type, to);
    }
    // A field off an element read, the element's Array kept in the entry as an
    // element step keeps it.
    bool field_off(uint32_t index, uint32_t type, uQuenNumber& to, uint8_t entry) {
      const cNode& node = runner._body.nodes[index];
      return runner.field_off_number(node, kept_array(runner.field_base(node), entry), type, to);
    }
    [[gnu::always_inline]] static bool kept_element_number(const cNode& node, const cQuenVar& array, uint32_t type,
                                                           uQuenNumber& to) {
      const auto* elements = static_cast<const cQuenVarArray&>(array).get_value_or_null();
      if (!elements || static_cast<unsigned long long>(to.integer) >= elements->size()) return false;
      const auto at = static_cast<size_t>(to.integer);
      if (const uint32_t compact = elements->number_type()) {
        if (compact != type) return false;
        to.integer = type == quen_type_boolean ? elements->word(at) != 0 : elements->word(at);
        return true;
      }
      const cQuenVar* element = elements->boxed()[at].get();
      return element && node.element_seen.of(*element) == type &&
             read_stored(number_storage(*const_cast<cQuenVar*>(element), type), type, to);
    }
    [[gnu::always_inline]] void forget_numbers() {
      if (numbers_forgotten) return;
      numbers_forgotten = true;
      record.forget_numbers();
    }
    // As assigns_element_computed stores: into a boxed element of the Array the
    // element node reads, by the site's built-in operator.
    bool element_store(uint32_t index, uint32_t type, const uQuenNumber& value, const uQuenNumber& at,
                       uint8_t entry) {
      const cStatement& statement = *static_cast<const cStatement*>(loop.statements[index]);
      cQuenVar* element = store_element(statement, at, entry);
      if (!element) return stores_kept(statement, type, value, at, entry);
      if (compounds_in_place(statement, *element, type, value)) return true;
      return assign_element(statement, *element, type, value);
    }
    // A compound operator the site has met for the element's own type, into a mutable
    // Integer or Real element that is no reference, computed in place as a field
    // store's (cRunner::stores_in_place); false, with nothing stored, for any other.
    [[gnu::always_inline]] bool compounds_in_place(const cStatement& statement, cQuenVar& element, uint32_t type,
                                                   const uQuenNumber& value) {
      if ((type != quen_type_integer && type != quen_type_real) || statement.kernel_types[0] != type ||
          statement.kernel_types[1] != type || (element.get_flags() & (VF_MUTABLE | VF_REFERENCE)) != VF_MUTABLE ||
          statement.element_seen.of(element) != type) {
        return false;
      }
      void* held = number_storage(element, type);
      if (!held) return false;
      forget_numbers();
      return cRunner::assigned_in_place(statement.binary->get_op(), type, held, value);
    }
    // "=" into an Array that keeps mutable variables' numbers (quen_frame_store_kept).
    bool stores_kept(const cStatement& statement, uint32_t type, const uQuenNumber& value, const uQuenNumber& at,
                     uint8_t entry) {
      const uint32_t types[2] = {type, type};
      if (statement.binary->get_op() != DBO_ASSIGN) return false;
      const cQuenVar* array = kept_array(runner._body.nodes[static_cast<size_t>(statement.target)], entry);
      if (!array || !runner.assigns_inline(statement, types) ||
          !quen_frame_store_kept(*array, at.integer, scalar(type, value))) {
        return false;
      }
      forget_numbers();
      return true;
    }
    [[gnu::always_inline]] cQuenVar* store_element(const cStatement& statement, const uQuenNumber& at, uint8_t entry) {
      const cQuenVar* array = kept_array(runner._body.nodes[static_cast<size_t>(statement.target)], entry);
      return array ? quen_frame_boxed_element(*array, at.integer) : nullptr;
    }
    [[gnu::noinline]] bool assign_element(const cStatement& statement, cQuenVar& element, uint32_t type,
                                          const uQuenNumber& value) {
      forget_numbers();
      const uint32_t types[2] = {statement.element_seen.of(element), type};
      return runner.assigns_inline(statement, types) &&
             quen_frame_assign(statement.binary->get_op(), types[0], element, scalar(type, value), nullptr);
    }
    // "=" into a mutable element of the value's own type, whose kernel the site has met
    // for that pair, stores the number in place, as the kernel does; else as element_store.
    [[gnu::always_inline]] bool element_assign(uint32_t index, uint32_t type, const uQuenNumber& value,
                                               const uQuenNumber& at, uint8_t entry) {
      const cStatement& statement = *static_cast<const cStatement*>(loop.statements[index]);
      const cQuenVar* array = kept_array(runner._body.nodes[static_cast<size_t>(statement.target)], entry);
      if (!array) return false;
      const auto* elements = static_cast<const cQuenVarArray&>(*array).get_value_or_null();
      if (elements && elements->number_type()) return store_word(statement, *elements, type, value, at, entry);
      cQuenVar* element = quen_frame_boxed_element(*array, at.integer);
      if (!element) return false;
      if (element->is_reference() && !element->is_external() && runner.assigns_variable(statement)) [[unlikely]] {
        return false;
      }
      void* held = nullptr;
      if (statement.element_seen.of(*element) != type || !element->is_mutable() || statement.kernel_types[0] != type ||
          statement.kernel_types[1] != type || !(held = number_storage(*element, type))) [[unlikely]] {
        return assign_element(statement, *element, type, value);
      }
      forget_numbers();
      write_stored(held, type, value);
      return true;
    }
    // The same into a list of kept mutable variables' numbers, where the site's "=" is
    // the built-in one for the elements' type: the number stored in place, as
    // stores_kept stores it; else stores_kept.
    [[gnu::always_inline]] bool store_word(const cStatement& statement, const cQuenArrayElements& elements,
                                           uint32_t type, const uQuenNumber& value, const uQuenNumber& at,
                                           uint8_t entry) {
      if (elements.number_type() != type || !(elements.number_flags() & VF_MUTABLE) ||
          static_cast<unsigned long long>(at.integer) >= elements.size() || statement.kernel_types[0] != type ||
          statement.kernel_types[1] != type || statement.binary->get_op() != DBO_ASSIGN) [[unlikely]] {
        return stores_kept(statement, type, value, at, entry);
      }
      forget_numbers();
      // The list is the script's to change: only the read of it is const.
      const_cast<cQuenArrayElements&>(elements).set_word(static_cast<size_t>(at.integer),
                                                         type == quen_type_boolean ? value.boolean : value.integer);
      return true;
    }
    // As assigns_key_computed stores: into the element the key finds now, in the
    // Dictionary kept in the entry as an element step's Array is.
    bool key_store(uint32_t index, uint32_t type, const uQuenNumber& value, uint8_t entry) {
      forget_numbers();
      forget_fields();
      const cStatement& statement = *static_cast<const cStatement*>(loop.statements[index]);
      const cQuenVar* dictionary = named_kept(entry) ? named[entry - 1] : nullptr;
      if (!dictionary) {
        dictionary = runner.plain_dictionary(runner._body.nodes[static_cast<size_t>(statement.target)]);
        if (dictionary && entry) keep_named(entry, const_cast<cQuenVar*>(dictionary));
      }
      return dictionary && runner.stores_key_number(statement, *dictionary, scalar(type, value));
    }
    // As stores_field_computed stores: into the element the field finds now, or the
    // one its entry kept.
    bool field_store(uint32_t index, uint32_t type, const uQuenNumber& value, uint8_t entry) {
      forget_numbers();
      const cStatement& statement = *static_cast<const cStatement*>(loop.statements[index]);
      if (!entry) return runner.stores_field_number(statement, scalar(type, value));
      if (!named_kept(entry)) return field_store_keeping(statement, scalar(type, value), entry);
      if (assigns_kept(statement, type, entry) &&
          cRunner::assigned_in_place(statement.binary->get_op(), type, storage[entry - 1], value)) {
        return true;
      }
      return runner.stores_field_kept(statement, *named[entry - 1], scalar(type, value));
    }
    // A number of the kept element's own type by the site's built-in operator met for
    // that pair, into a mutable element that is no reference: stores_in_place's store,
    // in the storage kept with the element.
    [[gnu::always_inline]] bool assigns_kept(const cStatement& statement, uint32_t type, uint8_t entry) const {
      return field_types[entry - 1] == type && statement.kernel_types[0] == type &&
             statement.kernel_types[1] == type &&
             (named[entry - 1]->get_flags() & (VF_MUTABLE | VF_REFERENCE)) == VF_MUTABLE;
    }
    // The store as stores_field_number stores, keeping the element its site found in place.
    [[gnu::noinline]] bool field_store_keeping(const cStatement& statement, const cQuenScalar& right, uint8_t entry) {
      const cNode& field = runner._body.nodes[static_cast<size_t>(statement.target)];
      cQuenVar* element = runner.element_at_hint(field);
      if (!element) [[unlikely]] return runner.stores_field_number(statement, right);
      if (!cRunner::stores_in_place(statement, field, *element, right) &&
          !runner.stores_into(statement, field, *element, right)) {
        return false;
      }
      if (&typeid(*element) == field.element_seen.kind) keep_field(entry, *element, field.element_seen.type);
      return true;
    }
    // A field's element found in place, kept in the entry its steps share (field_entry)
    // as a name's variable is: an element is put in or taken out of its Dictionary
    // only by general code and member calls, and each of those forgets it (stores
    // change its number alone). Of an Integer or a Real, its storage kept with it.
    uint32_t field_types[quen_program_named];
    void keep_field(uint8_t entry, cQuenVar& element, uint32_t type) {
      if (type != quen_type_integer && type != quen_type_real) return;
      keep_number(entry, &element, type);
      field_types[entry - 1] = type;
      field_bits |= 1u << entry;
    }
    void forget_fields() { kept_bits &= ~field_bits; }
    [[gnu::always_inline]] bool field(uint32_t index, uint32_t type, uQuenNumber& to, uint8_t entry) {
      if (!entry) return runner.field_number(runner._body.nodes[index], type, to);
      if (named_kept(entry) && field_types[entry - 1] == type) return read_stored(storage[entry - 1], type, to);
      return field_keeping(index, type, to, entry);
    }
    [[gnu::noinline]] bool field_keeping(uint32_t index, uint32_t type, uQuenNumber& to, uint8_t entry) {
      const cNode& node = runner._body.nodes[index];
      if (cQuenVar* element = runner.field_number_at_hint(node, type, to)) [[likely]] {
        keep_field(entry, *element, type);
        return true;
      }
      return runner.field_number_found(node, type, to);
    }
    void open() {
      ++open_levels;
      record.open_level();
    }
    // A deferred level no call has published names of is forgotten here, without the call.
    [[gnu::always_inline]] void close() {
      --open_levels;
      if (!record.scope_real && !record.published) {
        record.live_count = record.marks[--record.levels];
        return;
      }
      record.close_level(false);
    }
    void deadline() {
      quen_check_deadline();
      ++passes;
    }
    // Inline as it was before its first line (measured: for_each_100000's loop runs it per pass).
    [[gnu::always_inline]] bool tree(uint32_t index) {
      if (loop.each_local) [[unlikely]] runner.own_each(loop.each_local - 1);
      forget_general();
      runner.run_simple(*static_cast<const cStatement*>(loop.statements[index]));
      if (record.scope_real) return false;
      return !(settling && runner.gave_result(loop));
    }
    // A return, run as the tree runs it; the steps after it close the levels the
    // program opened (real or not, as the tree's levels close) and end the program.
    // A program has no end for an error its return raised as a value: it is thrown
    // from here, as it would have been.
    void give(uint32_t index) {
      forget_named();
      runner.run_return(*static_cast<const cStatement*>(loop.statements[index]), *result);
      if (runner._raised) [[unlikely]] runner._raised.rethrow();
      returned = true;
    }
    [[gnu::always_inline]] bool give_node(uint32_t index, uint32_t) {
      forget_named();
      runner.return_node(index, *result);
      if (runner._raised) [[unlikely]] runner._raised.rethrow();
      returned = true;
      return true;
    }
    // A call node run as the tree runs it; its result kept until the statement ends.
    bool call(uint32_t entry, uint32_t type, uQuenNumber& to, bool plain) {
      const cQuenCallStep& step = loop.calls[entry];
      const cNode& node = runner._body.nodes[step.node];
      cQuenFrameOperand& made = keep(step, node, &to);
      cQuenScalar read;
      if (record.scope_real || (plain && (made.object || made.is_unmade())) || !cRunner::read(made, read) ||
          read.type != type) {
        return false;
      }
      to.integer = read.integer;
      return true;
    }
    // A member call run as the tree runs it, its result kept as call() keeps one;
    // false unless it is a plain scalar of the type lowered.
    bool member_value(uint32_t entry, uint32_t type, uQuenNumber& to) {
      const cNode& node = runner._body.nodes[loop.calls[entry].node];
      cQuenFrameOperand& made = kept.push(&node);
      forget_named();
      runner.member(node, made);
      if (record.scope_real || made.object || made.is_unmade() || made.scalar.type != type) return false;
      to.integer = made.scalar.integer;
      return true;
    }
    // A call whose result an argument of a later call step is: kept whole (held, as
    // the tree holds an argument while a later one runs a call), until that call.
    void pass(uint32_t entry, uQuenNumber& to) {
      const cQuenCallStep& step = loop.calls[entry];
      keep(step, runner._body.nodes[step.node], &to).hold();
    }
    // The call run into a result kept for the statement.
    [[gnu::always_inline]] cQuenFrameOperand& keep(const cQuenCallStep& step, const cNode& node,
                                                   const uQuenNumber* computed) {
      cQuenFrameOperand& made = kept.push(&node);
      run_call(step, node, computed, made);
      return made;
    }
    // General code may run: the names found are found again after it (call, pass,
    // give_call), by their general run count alone where none ran (still_found).
    [[gnu::always_inline]] void run_call(const cQuenCallStep& step, const cNode& node, const uQuenNumber* computed,
                                         cQuenFrameOperand& out) {
      forget_named();
      if (!step.given) return runner.call(node, out);
      if (step.number_elements) return runner.call_elements(node, step, computed, &kept, out);
      if (step.computed == (1u << node.count) - 1) return runner.call_numbers(node, step, computed, out);
      runner.call_computed(node, step, computed, &kept, out);
    }
    void drop_call() { kept.clear(); }
    // A call statement: the call run, nothing kept of its result, then what its
    // arguments' calls kept dropped; false where the call made the frame real.
    bool dropped_call(uint32_t entry, uQuenNumber& to) {
      const cQuenCallStep& step = loop.calls[entry];
      {
        cQuenFrameOperand dropped;
        run_call(step, runner._body.nodes[step.node], &to, dropped);
      }
      kept.clear();
      return !record.scope_real;
    }
    // A member call statement: the member's scalar body over the numbers computed,
    // as member() calls it; else the statement on the tree, after which the program
    // goes on unless the frame is real.
    bool member_call(uint32_t entry, const uQuenNumber* computed) {
      forget_fields();  // a member may put in or take out a Dictionary's elements
      const cQuenCallStep& step = loop.calls[entry];
      if (step.passing) return member_passing(step, computed);
      if (step.kept_local ? runner.member_kept(runner._body.nodes[step.node], step.kept_local - 1)
                          : runner.member_scalar(runner._body.nodes[step.node], step, computed)) {
        return true;
      }
      forget_general();
      runner.run_dropped(step.node);
      return !record.scope_real;
    }
    // The same whose lone argument is a call (lower_passing_member): the call runs
    // general code, after which the names found are found again, and the calls its
    // arguments' steps kept are dropped, as dropped_call drops them.
    [[gnu::noinline]] bool member_passing(const cQuenCallStep& step, const uQuenNumber* computed) {
      forget_general();
      if (!runner.member_passing(runner._body.nodes[step.node], loop.calls[step.passing - 1], computed)) {
        runner.run_dropped(step.node);
      }
      kept.clear();
      return !record.scope_real;
    }
    // A declaration of an object local from an element: the local views or copies it
    // where run_declare_object would, else the declaration runs on the tree in place
    // (its index, a number the program computed, is computed again there). The
    // local's variable changes either way: what was kept of a local (a query's object) goes.
    [[gnu::always_inline]] bool view(uint32_t index, uint32_t type, const uQuenNumber& at, uint8_t entry) {
      const cStatement& statement = *static_cast<const cStatement*>(loop.statements[index]);
      const cNode& node = runner._body.nodes[static_cast<size_t>(statement.node)];
      if (type == quen_type_dictionary) return key_view(index, statement, node, entry);
      if (!record.scope_real && runner.views_element(statement, viewed_container(node, entry, false), at.integer)) {
        kept_bits &= ~(local_bits | field_bits);
        return true;
      }
      return tree(index);
    }
    // The same of a Dictionary's element by its key, read as element() reads it, the
    // Dictionary kept in the entry as key_store keeps it.
    [[gnu::noinline]] bool key_view(uint32_t index, const cStatement& statement, const cNode& node, uint8_t entry) {
      const cQuenVar* dictionary = record.scope_real ? nullptr : viewed_container(node, entry, true);
      if (dictionary && runner.views_found(statement, runner.key_in(node, *dictionary))) {
        kept_bits &= ~(local_bits | field_bits);
        return true;
      }
      return tree(index);
    }
    // A parameter as eval reads it for a call's argument, while that is its number.
    bool scalar_parameter(uint32_t index, uint32_t type, uQuenNumber& to) {
      if (record.scope_real) return false;
      // The operands the run began with, else the numbers (made operands since or not).
      if (!arguments) [[unlikely]] return take_passed(index, type, to);
      cQuenScalar number;
      return cRunner::number_alone(arguments[index], number) && take(number, type, to);
    }
    // A call returned: run into the result as the tree runs it, which then leaves.
    bool give_call(uint32_t entry, uQuenNumber& to) {
      const cQuenCallStep& step = loop.calls[entry];
      const cNode& node = runner._body.nodes[step.node];
      run_call(step, node, &to, *result);
      runner.returned_value(*result);
      returned = true;
      return true;
    }
    // A parameter returned as a number alone, read as scalar_parameter reads it.
    [[gnu::always_inline]] bool give_parameter(uint32_t index, uint32_t type) {
      uQuenNumber number;
      if (!scalar_parameter(index, type, number)) return false;
      give_number(type, number);
      return true;
    }
    // An operator's result returned: as run_return has it, a scalar operand.
    // The result is still as the frame's run began (nothing returned yet), as eval's
    // writes into it on the tree take it to be: the number alone is set.
    void give_number(uint32_t type, const uQuenNumber& value) {
      result->scalar = scalar(type, value);
      result->object = nullptr;
      returned = true;
    }
  };

  cQuenVar* program_target(const cStatement& statement, uint32_t type) {
    cQuenVar* target = store_target(statement);
    return target && target->is_mutable() && target_type(statement, *target) == type ? target : nullptr;
  }
  // A parameter's argument met by its kind; a name's variable by what named_target kept.
  static uint32_t target_type(const cStatement& statement, const cQuenVar& target) {
    return statement.parameter >= 0 ? statement.element_seen.of(target) : statement.target_seen.type;
  }
  // What assigns_computed stores into: a parameter's argument itself (a mutable
  // parameter's is the caller's variable), or the variable the name finds.
  cQuenVar* store_target(const cStatement& statement) {
    if (_record.scope_real) return nullptr;
    if (statement.parameter >= 0) {
      const cQuenFrameOperand& argument = _record.argument(static_cast<size_t>(statement.parameter));
      return argument.clone_pending ? nullptr : argument.object;
    }
    if (deferred(*statement.symbol) || (!statement.plain_target && state_host())) return nullptr;
    return named_target(statement);
  }

  // True when the loop's passes may run in its program (it has one or one is due).
  [[gnu::always_inline]] bool wants_program(const cStatement& loop) const {
    if (_record.scope_real) return false;
    if (!loop.loop_site) return true;
    const cQuenLoopSite& site = _body.loop_sites[loop.loop_site - 1];
    return site.program || !site.tries.given_up();
  }

  // Runs the loop's passes from its condition on in its program, lowered first when
  // due; the tree goes on where a step could not run.
  [[gnu::noinline]] eLoopRun run_loop_program(const cStatement& loop, cQuenFrameOperand& result, eFlow& flow) {
    if (!loop.loop_site) {
      _body.loop_sites.emplace_back();
      loop.loop_site = static_cast<uint32_t>(_body.loop_sites.size());
    }
    cQuenLoopSite& site = _body.loop_sites[loop.loop_site - 1];
    if (!site.program && !(site.tries.due() && lower_loop_program(loop, site))) return eLoopRun::tree_pass;
    const std::shared_ptr<const cQuenLoopProgram> held = site.program;
    cLoopLeaves leaves(*this, *held);
    leaves.result = &result;
    leaves.settling = !held->unsettled.empty() && site.settles();
    const cQuenStep* failed = nullptr;
    try {
      failed = quen_run_steps(*held->steps, leaves).failed;
      count_passes(leaves.passes);
    } catch (...) {
      count_passes(leaves.passes);
      for (; leaves.open_levels > 0; --leaves.open_levels) _record.close_level(true);
      throw;
    }
    flow = leaves.returned ? eFlow::returned : eFlow::normal;
    if (!failed) return eLoopRun::ended;
    if (_raised) [[unlikely]] {  // a tree step's, which fails it
      flow = left_raised(leaves);
      return eLoopRun::ended;
    }
    const bool after = failed->op == eQuenStep::tree || failed->op == eQuenStep::member_call ||
                       failed->op == eQuenStep::view || failed->op == eQuenStep::dropped_call;
    if (!after) site.missed();
    if (leaves.settling && failed->op == eQuenStep::tree && site.program == held && gave_result(*held)) site.settle();
    const auto& path = held->units[held->steps->units[static_cast<size_t>(failed - held->steps->steps.data())]];
    const cTaking taking(_taking, leaves.kept);
    open_unopened(path);
    return hand_over(loop, path, after, result, flow);
  }

  // True when a node the program was lowered without could be lowered now: a call
  // has given a scalar since (or its callee runs alone), an operator's kernel is known.
  bool gave_result(const cQuenLoopProgram& program) const {
    const auto& nodes = program.unsettled;
    return std::any_of(nodes.begin(), nodes.end(), [&](uint32_t index) {
      const cNode& node = _body.nodes[index];
      if (node.kind == eNode::member) return node.result_type != 0 || node.member_function;
      return node.kind == eNode::call ? node.result_type != 0 || alone_result(node) != 0 : node.kernel != nullptr;
    });
  }

  // A tree step raised an error as a value (which ends the frame's program, the
  // frame real): the levels the program opened close as a throw closes them.
  [[gnu::noinline]] eFlow left_raised(cLoopLeaves& leaves) {
    for (; leaves.open_levels > 0; --leaves.open_levels) _record.close_level(true);
    return eFlow::raised;
  }

  // The tree going on in the loop's pass at the unit's place: the unit's statement
  // again, or after it when `after`.
  eLoopRun hand_over(const cStatement& loop, const std::vector<cQuenPlace>& path, bool after,
                     cQuenFrameOperand& result, eFlow& flow) {
    switch (path[0].kind) {
      case eQuenPlace::loop_condition: return eLoopRun::tree_pass;
      case eQuenPlace::loop_step:
        if (!after) run_simple(*loop.step);
        return eLoopRun::pass_done;
      default:
        flow = resume_level(path, 1, after, result);
        if (flow != eFlow::normal) return eLoopRun::ended;
        if (loop.step) run_simple(*loop.step);
        return eLoopRun::pass_done;
    }
  }

  // The rest of an open level from the place `path[at]`, then the level closed.
  eFlow resume_level(const std::vector<cQuenPlace>& path, size_t at, bool after, cQuenFrameOperand& result) {
    eFlow flow;
    try {
      flow = resume(path, at, after, result);
    } catch (...) {
      _record.close_level(true);
      throw;
    }
    close_after(flow);
    return flow;
  }

  eFlow resume(const std::vector<cQuenPlace>& path, size_t at, bool after, cQuenFrameOperand& result) {
    const cQuenPlace& place = path[at];
    switch (place.kind) {
      case eQuenPlace::list_at: {
        const cList& list = *static_cast<const cList*>(place.where);
        if (at + 1 == path.size()) return run_list(list, result, place.at + (after ? 1 : 0));
        const eFlow flow = resume(path, at + 1, after, result);
        return flow != eFlow::normal ? flow : run_list(list, result, place.at + 1);
      }
      case eQuenPlace::if_condition: return run_if(*static_cast<const cStatement*>(place.where), result, place.at);
      case eQuenPlace::if_body: return resume_level(path, at + 1, after, result);
      default: {  // in a loop of the list, whose level is open
        const cStatement& loop = *static_cast<const cStatement*>(place.where);
        eFlow flow;
        try {
          flow = resume_loop(loop, path, at, after, result);
        } catch (...) {
          _record.close_level(true);
          throw;
        }
        close_after(flow);
        return flow == eFlow::broke ? eFlow::normal : flow;
      }
    }
  }

  eFlow resume_loop(const cStatement& loop, const std::vector<cQuenPlace>& path, size_t at, bool after,
                    cQuenFrameOperand& result) {
    switch (path[at].kind) {
      case eQuenPlace::loop_init:
        if (!after) run_simple(*loop.init);
        break;
      case eQuenPlace::loop_step:
        if (!after) run_simple(*loop.step);
        break;
      case eQuenPlace::loop_body: {
        const eFlow flow = resume_level(path, at + 1, after, result);
        if (flow != eFlow::normal) return flow;
        if (loop.step) run_simple(*loop.step);
        break;
      }
      default: break;  // the condition, which the passes begin with
    }
    return loop_passes(loop, result);
  }
