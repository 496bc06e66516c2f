// Frames: fields read in place, the runner's part (included in the frame runner's class
// body): a field's number off a record, an element or another field, by the hint its
// site keeps of where the key sat.
  // The number a field's element holds, read in place (an element that holds none
  // is read again as an operand: reading runs nothing).
  // A field off an element read (`es[i].x`), or off a field of one (`es[i].p.x`), is
  // read so when the element is read in place as element_number reads one.
  // A plain field off a record read in place goes without an operand for the object.
  // A field of a parameter or a local at its place in the record read with no call
  // (no registers to keep), else as field_scalar_found reads it.
  [[gnu::noinline]] bool field_scalar(const cNode& node, cQuenScalar& out) {
    const cQuenVar* element = element_at_hint(node);
    if (element && &typeid(*element) == node.element_seen.kind) [[likely]] {
      return quen_frame_read_number(*element, node.element_seen.type, out);
    }
    return field_scalar_found(node, out);
  }
  // A program step's field read: an Integer or Real element its site finds in place
  // read into the register, any other as field_scalar reads it past element_at_hint.
  [[gnu::noinline]] bool field_number(const cNode& node, uint32_t type, uQuenNumber& to) {
    if (field_number_at_hint(node, type, to)) [[likely]] return true;
    return field_number_found(node, type, to);
  }
  // The Integer or Real element read so, or null with nothing read (a loop program
  // keeps the element it gives: cLoopLeaves::field).
  [[gnu::always_inline]] cQuenVar* field_number_at_hint(const cNode& node, uint32_t type, uQuenNumber& to) {
    cQuenVar* element = element_at_hint(node);
    if (!element || &typeid(*element) != node.element_seen.kind || node.element_seen.type != type) return nullptr;
    if (type == quen_type_real) {
      const double* held = static_cast<const cQuenVarReal&>(*element).get_value_or_null();
      if (!held) return nullptr;
      to.real = *held;
      return element;
    }
    if (type != quen_type_integer) return nullptr;
    const long long* held = static_cast<const cQuenVarInteger&>(*element).get_value_or_null();
    if (!held) return nullptr;
    to.integer = *held;
    return element;
  }
  // What a loop program keeps a plain field's element by for a run (cLoopLeaves::field):
  // its object, a parameter or an object local read in place, with its key; none for
  // another object.
  bool field_entry(const cNode& field, cQuenProgramBuilder& to) const {
    if (!field.plain_object) return true;
    const cNode& object = _body.nodes[field.first];
    if (object.kind == eNode::parameter && !object.materialize) to.field_entry(1 + uint64_t{object.first}, field.symbol);
    if (object.kind == eNode::local) to.field_entry((uint64_t{1} << 32) + object.first, field.symbol);
    return true;
  }
  // field_scalar_found's read, into the register.
  [[gnu::noinline]] bool field_number_found(const cNode& node, uint32_t type, uQuenNumber& to) {
    bool applies = false;
    const tQuenVarPtr* element = field_in_place(node, applies);
    cQuenScalar read;
    if (!applies) [[unlikely]] {
      if (!field_scalar_apart(node, read)) return false;
    } else if (!element || !*element || !quen_frame_read_number(**element, node.element_seen.of(**element), read)) {
      return false;
    }
    to.integer = read.integer;
    return read.type == type;
  }
  // The element of a plain field of a parameter or a local where its site's hint
  // places the key (find_field_at_hint), left as plain_field leaves it; null, with
  // nothing read, where that does not apply or the element is null.
  // A field of such a field (`b.pos.x`) too.
  [[gnu::always_inline]] cQuenVar* element_at_hint(const cNode& node) {
    if (!node.plain_object || deferred(*node.symbol) || _record.scope_real) return nullptr;
    const cNode& object = _body.nodes[node.first];
    if (object.kind == eNode::parameter) [[likely]] {
      const cQuenVar* record = object.materialize ? nullptr : _record.argument(object.first).object;
      return record ? element_in_record(node, *record) : nullptr;
    }
    const cQuenVar* record =
        object.kind == eNode::field ? element_at_hint_of(object, record_at_hand(_body.nodes[object.first]))
                                    : record_at_hand(object);
    return element_at_hint_of(node, record);
  }
  // record_in_place for a parameter, a local or `this` (host_at_hand), with no call;
  // null for another object.
  [[gnu::always_inline]] const cQuenVar* record_at_hand(const cNode& object) {
    switch (object.kind) {
      case eNode::parameter: return object.materialize ? nullptr : _record.argument(object.first).object;
      case eNode::local: {
        const cQuenFrameSlot& slot = _record.slot(object.first);
        return _body.locals[object.first].object && !slot.viewed ? slot.variable.get() : nullptr;
      }
      case eNode::host_name: return object.property ? nullptr : host_at_hand();
      default: return nullptr;
    }
  }
  [[gnu::always_inline]] cQuenVar* element_at_hint_of(const cNode& node, const cQuenVar* record) {
    if (!record || !node.plain_object || deferred(*node.symbol)) return nullptr;
    return element_in_record(node, *record);
  }
  // The same past the checks of the node: the site's key where its place holds it
  // (plain_field, which the callers go on to, takes them again on a miss). No call
  // on the way: the callers keep no registers for it.
  [[gnu::always_inline]] cQuenVar* element_in_record(const cNode& node, const cQuenVar& record) {
    const tQuenVarPtr* element = element_at_site(node, record);
    if (!element || !*element) return nullptr;
    _read_object = &record;
    _read_key = node.symbol;
    _read_element = element;
    return element->get();
  }
  // find_field_at_hint's checks, the key and its place kept beside the node: one
  // epoch's key of the name is one text, and no variable may name it.
  [[gnu::always_inline]] const tQuenVarPtr* element_at_site(const cNode& node, const cQuenVar& record) const {
    const cQuenFieldSite& site = node.field_site;
    if (!site.taken_for(_context.get_reset_epoch()) || !quen_caches_enabled() ||
        &typeid(record) != &typeid(cQuenVarDictionary) || !node.symbol->bindings.empty() || _context.has_roots()) {
      return nullptr;
    }
    const auto* entries = static_cast<const cQuenVarDictionary&>(record).get_value_or_null();
    return entries ? site.at(*entries) : nullptr;
  }
  // The site takes the key and place the solver has now (past its find_field),
  // where it has not taken them yet.
  [[gnu::always_inline]] void take_site(const cNode& node, const cQuenExpressionSolverPropertyOperation& solver) const {
    const cQuenContextStated::Symbol* symbol = nullptr;
    uint32_t hint = 0;
    const cQuenTextKey* key = solver.epoch_key(_context, symbol, hint);
    const cQuenFieldSite& site = node.field_site;
    if (key && (site.hint != hint || !site.taken_for(_context.get_reset_epoch()))) [[unlikely]] {
      if (symbol == node.symbol) site.take(_context.get_reset_epoch(), *key, hint);
    }
  }
  [[gnu::noinline]] bool field_scalar_found(const cNode& node, cQuenScalar& out) {
    bool applies = false;
    const tQuenVarPtr* element = field_in_place(node, applies);
    if (!applies) [[unlikely]] return field_scalar_apart(node, out);
    return element && *element && quen_frame_read_number(**element, node.element_seen.of(**element), out);
  }
  // A plain field whose object is read as an operand (a field of it, a call).
  [[gnu::noinline]] bool field_scalar_apart(const cNode& node, cQuenScalar& out) {
    cQuenFrameOperand object;
    const tQuenVarPtr* element = field_element(node, object, false);
    return element && *element && quen_frame_read_number(**element, node.element_seen.of(**element), out);
  }
  // The element (nil for a null one) of a plain field whose record record_in_place
  // gives, found with no code run; `applies` is false, with nothing read, for a
  // field of another object, and null then or for a missing key.
  [[gnu::always_inline]] const tQuenVarPtr* plain_field(const cNode& node, bool& applies) {
    const cQuenVar* record =
        node.plain_object && !deferred(*node.symbol) ? field_record(_body.nodes[node.first]) : nullptr;
    applies = record != nullptr;
    if (!record) return nullptr;
    const tQuenVarPtr* element = key_off(node, *record);
    if (!element) return nullptr;
    if (!*element) element = &get_shared_nil();
    _read_object = record;  // as field_element leaves it for the tree's next read
    _read_key = node.symbol;
    _read_element = element;
    return element;
  }
  // The record a plain field reads off: what record_in_place gives, or the element of
  // a plain field of it (`b.pos.x`) found so; null where that does not apply.
  [[gnu::always_inline]] const cQuenVar* field_record(const cNode& object) {
    return object.kind == eNode::field ? nested_record(object) : record_in_place(object);
  }
  [[gnu::noinline]] const cQuenVar* nested_record(const cNode& field) {
    if (const cQuenVar* element = element_at_hint(field)) [[likely]] return element;
    bool applies = false;
    const tQuenVarPtr* element = plain_field(field, applies);
    return element ? element->get() : nullptr;
  }
  // A field's element found in place (null where none is); `applies` false where a
  // plain field's record is not at hand and the caller goes its own slower way.
  [[gnu::always_inline]] const tQuenVarPtr* field_in_place(const cNode& node, bool& applies) {
    if (node.plain_object) return plain_field(node, applies);
    applies = true;
    return field_off_record(node);
  }
  // The element of a field that is not plain, off an element read or a field of one,
  // found with no code run; null where that does not apply or the key is missing.
  [[gnu::always_inline]] const tQuenVarPtr* field_off_record(const cNode& node) {
    if (_body.nodes[node.first].kind == eNode::element && !deferred(*node.symbol)) {
      cQuenElementRead read;
      const tQuenVarPtr* record = element_in_place(_body.nodes[node.first], read);
      if (!record || !*record) return nullptr;
      return key_off(node, **record);
    }
    return field_off_element(node);
  }
  // The field's key in `record` where its site places it, else as the solver finds
  // it (the site then takes the place): whatever the record was read off.
  [[gnu::always_inline]] const tQuenVarPtr* key_off(const cNode& node, const cQuenVar& record) {
    if (const tQuenVarPtr* element = element_at_site(node, record)) [[likely]] return element;
    const auto& solver = static_cast<const cQuenExpressionSolverPropertyOperation&>(*node.solver);
    const tQuenVarPtr* element = solver.find_field(_context, record);
    take_site(node, solver);
    return element;
  }
  // The element of a field whose object is an element read in place or such a field
  // read (no code runs in either); null where that does not apply.
  [[gnu::noinline]] const tQuenVarPtr* field_off_element(const cNode& node) {
    if (deferred(*node.symbol)) return nullptr;
    const cNode& object = _body.nodes[node.first];
    const tQuenVarPtr* record = nullptr;
    if (object.kind == eNode::element) {
      cQuenElementRead read;
      record = element_in_place(object, read);
    } else if (object.kind == eNode::field && !object.plain_object) {
      record = field_off_element(object);
    }
    if (!record || !*record) return nullptr;
    return key_off(node, **record);
  }
