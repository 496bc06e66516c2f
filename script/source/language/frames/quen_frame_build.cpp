// Frames: deciding whether a body or loop gets a frame, and building its form:
// slots for its parameters and locals, and a node per solver, a statement per statement.
#include <algorithm>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "language/frames/quen_frame.h"
#include "language/frames/quen_frame_containers.h"
#include "language/frames/quen_frame_tree.h"
#include "language/running/quen_leaf_loop.h"
#include "language/solvers/quen_solvers_fields.h"

namespace Ivra {

namespace {

class cBuilder {
 public:
  cBuilder(cQuenContextStated& context, cQuenFrameBody& body, std::span<const std::string> parameters)
      : _context(context), _body(body) {
    auto& own = _levels.emplace_back();
    for (size_t i = 0; i < parameters.size(); ++i) own.push_back({parameters[i], -1, static_cast<int32_t>(i)});
  }

  bool list(const cQuenStatementList& from, cList& to) {
    const cQuenStatementList* outer = _list;
    _list = &from;
    to.statements.reserve(from.statements.size());
    for (const auto& statement : from.statements) {
      to.statements.emplace_back();
      if (!this->statement(statement, to.statements.back())) return false;
      mark_checked(to.statements.back());
    }
    _list = outer;
    return true;
  }

  // A loop of general code, from its condition on: its own scope is the frame's,
  // where nothing is declared (a step that declares runs the general way).
  bool loop_rest(const cQuenStatement& from, cStatement& to) {
    _outer = true;
    ++_loops;
    const bool built = loop(from, to, false);
    --_loops;
    return built;
  }

  // A for-each of general code, from an element on: its own scope is the frame's,
  // and the executor has the container's elements.
  bool each_rest(const cQuenStatement& from, cStatement& to) {
    _outer = true;
    return for_each(from, to, true);
  }

  bool retry = false;

  // The body runs with a host of this type entry.
  void set_host(const cQuenContextStated::VariableTypeEntry& host) {
    _host = &host;
    _hosted = true;
  }

 private:
  // What a name declared at some level stands for: a local or a parameter.
  struct cName {
    std::string_view name;
    int32_t local = -1;
    int32_t parameter = -1;
  };

  // The statements whose runners check for an error raised as a value after their
  // value: those of a list, run by run_list, a program's tree step or its return
  // step (which throws it).
  void mark_checked(const cStatement& statement) {
    const bool checks = statement.kind == eStatement::expression || statement.kind == eStatement::declare ||
                        statement.kind == eStatement::assign || statement.kind == eStatement::assign_name ||
                        statement.kind == eStatement::return_value;
    if (checks && statement.node >= 0) _body.nodes[static_cast<size_t>(statement.node)].raises_checked = true;
  }

  // A nested list: a block scope of its own.
  bool scoped_list(const cQuenStatementList& from, cList& to) {
    if (_levels.size() >= max_levels) return false;
    _levels.emplace_back();
    const bool built = list(from, to);
    _levels.pop_back();
    return built;
  }

  bool statement(const cQuenStatement& from, cStatement& to) {
    switch (from.kind) {
      case eQuenStatement::expression:
        return simple(from.first, to);
      case eQuenStatement::break_loop:
        to.kind = eStatement::break_loop;
        return _loops > 0;  // elsewhere the general way refuses it
      case eQuenStatement::loop: {
        if (_levels.size() >= max_levels) return false;
        _levels.emplace_back();  // the loop's own scope, around its first statement
        ++_loops;
        const bool built = loop(from, to, true);
        --_loops;
        _levels.pop_back();
        return built;
      }
      case eQuenStatement::return_value: {
        to.kind = eStatement::return_value;
        if (from.first.empty()) return true;
        const cQuenExpressionSolver* solver = parsed(from.first);
        if (!solver) return (to.node = late(from.first, false)) >= 0;
        if ((to.node = expression(*solver)) < 0) return false;
        // A local returned is its variable; a call's result is passed on as it comes.
        if (_body.nodes[static_cast<size_t>(to.node)].kind != eNode::call) wants_variable(static_cast<uint32_t>(to.node));
        mark_returned(static_cast<uint32_t>(to.node));
        return true;
      }
      case eQuenStatement::for_each:
        return for_each(from, to);
      case eQuenStatement::try_block:
        return try_catch(from, to);
      case eQuenStatement::block:
        to.kind = eStatement::block;
        to.body = std::make_unique<cList>();
        return scoped_list(*from.body, *to.body);
      case eQuenStatement::if_chain:
        to.kind = eStatement::if_chain;
        for (const auto& branch : from.branches) {
          cBranch& made = to.branches.emplace_back();
          made.slot = &branch.condition;
          if (!branch.condition.empty()) {
            const cQuenExpressionSolver* solver = parsed(branch.condition);
            made.condition = solver ? expression(*solver) : late(branch.condition, false);
            if (made.condition < 0) return false;
          }
          made.body = std::make_unique<cList>();
          if (!scoped_list(*branch.body, *made.body)) return false;
        }
        return true;
      default: return false;
    }
  }

  // A try: its body in a level of its own, then each clause's body in a level
  // where the general way binds the error by the clause's name, which is read by
  // name (the frame is real when a clause runs). A clause's name that a local or
  // parameter of the frame has, or that its body declares again at its own level,
  // runs the general way, and so does a finally.
  bool try_catch(const cQuenStatement& from, cStatement& to) {
    if (from.finally_body && !from.finally_body->statements.empty()) return false;
    to.kind = eStatement::try_catch;
    to.tried = &from;
    to.body = std::make_unique<cList>();
    if (!scoped_list(*from.body, *to.body)) return false;
    for (const auto& clause : from.catches) {
      if (resolve(clause.variable_name) || _levels.size() >= max_levels) return false;
      cBranch& made = to.branches.emplace_back();
      made.body = std::make_unique<cList>();
      _levels.emplace_back();
      bool built = list(*clause.body, *made.body);
      for (const cName& bound : _levels.back()) built &= bound.name != clause.variable_name;
      _levels.pop_back();
      if (!built) return false;
    }
    return true;
  }

  // An expression run for its effect: an assignment or declaration of a local, or
  // any expression of the nodes.
  bool simple(const cQuenExpressionSlot& slot, cStatement& to) {
    const cQuenExpressionSolver* solver = parsed(slot);
    if (!solver) {
      to.kind = eStatement::expression;
      return (to.node = late(slot, true)) >= 0;
    }
    if (solver->get_kind() == QSK_BINARY_OPERATION) {
      const auto& binary = static_cast<const cQuenExpressionSolverBinaryOperation&>(*solver);
      if (quen_is_assigning(binary.get_op())) return assignment(binary, to);
    }
    if (solver->get_kind() == QSK_CREATE_VARIABLE) {
      return declaration(static_cast<const cQuenExpressionSolverCreateVariable&>(*solver), to, false);
    }
    to.kind = eStatement::expression;
    return (to.node = expression(*solver)) >= 0;
  }

  // A for-each: the container first, then the for-each's scope and, in a scope of
  // its own for each element, the variable and the body's statements. A plain
  // scalar variable is kept as its number; any other is its variable (see
  // cLocal::object). `rest`: the container is solved already, and the for-each's
  // scope is the frame's own.
  bool for_each(const cQuenStatement& from, cStatement& to, bool rest = false) {
    const cQuenExpressionSolver* container = rest ? nullptr : parsed(from.second);
    const cQuenExpressionSolver* declared = container || rest ? parsed(from.first) : nullptr;
    if (!declared || from.error || declared->get_kind() != QSK_CREATE_VARIABLE || _levels.size() + 2 > max_levels ||
        _body.locals.size() >= max_locals) {
      return false;
    }
    const auto& declaration = static_cast<const cQuenExpressionSolverCreateVariable&>(*declared);
    const uint32_t scalar = declaration.plain_scalar_type();
    const uint32_t type = scalar ? scalar : declaration.get_type().type_id;
    const std::string& name = declaration.get_type().name;
    if (name.empty() || declaration.has_arguments() || cQuenContextStated::is_reserved_word(name)) return false;
    const auto* entry = _context.find_type_entry(type);
    if (!entry || entry->destructor || (container && (to.node = expression(*container)) < 0)) return false;
    to.kind = eStatement::for_each;
    to.each = &from;
    to.list = _list;
    if (!rest) _levels.emplace_back();  // the for-each's scope
    _levels.emplace_back();  // each element's
    to.local = static_cast<uint32_t>(_body.locals.size());
    const bool is_mutable = declaration.get_type().is_mutable;
    _body.locals.push_back({&_context.get_symbol(name), &declaration, type, static_cast<uint32_t>(_levels.size() - 1),
                            is_mutable, true, !scalar, type == quen_type_string && !is_mutable});
    _levels.back().push_back({name, static_cast<int32_t>(to.local), -1});
    ++_loops;
    to.body = std::make_unique<cList>();
    const bool built = list(*from.body, *to.body);
    --_loops;
    _levels.pop_back();
    if (!rest) _levels.pop_back();
    return built;
  }

  // In the order the names are bound: the step sees the loop's scope, not the body's.
  bool loop(const cQuenStatement& from, cStatement& to, bool with_init) {
    to.kind = eStatement::loop;
    if (with_init && !from.first.empty() && !simple(from.first, *(to.init = std::make_unique<cStatement>()))) {
      return false;
    }
    if (!from.second.empty()) {
      const cQuenExpressionSolver* solver = parsed(from.second);
      if (!solver || (to.node = expression(*solver)) < 0) return false;
      to.condition = &from.second;
    }
    to.body = std::make_unique<cList>();
    if (!scoped_list(*from.body, *to.body)) return false;
    return from.third.empty() || simple(from.third, *(to.step = std::make_unique<cStatement>()));
  }

  // The slot's solver when it is parsed for the current epoch.
  const cQuenExpressionSolver* parsed(const cQuenExpressionSlot& slot) {
    if (!slot.solver || slot.epoch != _context.get_reset_epoch()) {
      retry = true;  // not reached yet: parsing it here could parse it otherwise
      return nullptr;
    }
    return slot.solver.get();
  }

  // A statement's expression not parsed yet: the frame runs it the general way when
  // it is reached (parsing it now could parse it otherwise).
  int32_t late(const cQuenExpressionSlot& slot, bool discard) {
    const auto index = static_cast<int32_t>(_body.nodes.size());
    cNode& made = _body.nodes.emplace_back();
    made.kind = eNode::late;
    made.has_call = true;  // it may run any code
    made.slot = &slot;
    made.discard = discard;
    return index;
  }

  int32_t expression(const cQuenExpressionSolver& solver) {
    const auto index = static_cast<int32_t>(_body.nodes.size());
    _body.nodes.emplace_back();
    return node(solver, static_cast<uint32_t>(index)) ? index : -1;
  }

  // A statement that assigns to a local, a parameter or a variable found by name,
  // or declares a local with a value; any other assignment runs the general way.
  bool assignment(const cQuenExpressionSolverBinaryOperation& binary, cStatement& to) {
    const cQuenExpressionSolver& left = binary.get_left();
    to.binary = &binary;
    if (binary.get_op() == DBO_ASSIGN && left.get_kind() == QSK_CREATE_VARIABLE) {
      return declaration(static_cast<const cQuenExpressionSolverCreateVariable&>(left), to, true);
    }
    if (left.get_kind() == QSK_PROPERTY_OPERATION) {
      const auto& target = static_cast<const cQuenExpressionSolverPropertyOperation&>(left);
      return is_field(target) ? field_assignment(binary, to) : element_assignment(binary, to);
    }
    if (left.get_kind() != QSK_IDENTIFIER) return false;
    const auto& name = static_cast<const cQuenExpressionSolverIdentifier&>(left);
    if (name.is_this()) return false;
    // The host's property of the name is the target the general way assigns.
    const bool host_target = reads_host(name);
    const cName* found = host_target ? nullptr : resolve(name.get_name());
    if (found && found->local >= 0) {
      to.kind = eStatement::assign;
      to.local = static_cast<uint32_t>(found->local);
    } else {
      to.kind = eStatement::assign_name;
      to.parameter = found ? found->parameter : -1;
      to.symbol = &name.symbol(_context);
      to.plain_target = _host && !host_target;
      if (host_target) to.host_property = host_property_of(name);
    }
    return (to.node = expression(binary.get_right())) >= 0;
  }

  // The value's nodes first, as it is solved first; then the field it stores into.
  bool field_assignment(const cQuenExpressionSolverBinaryOperation& binary, cStatement& to) {
    to.kind = eStatement::assign_field;
    if ((to.node = expression(binary.get_right())) < 0) return false;
    to.reads_only = std::all_of(_body.nodes.begin() + to.node, _body.nodes.end(), [](const cNode& node) {
      const eNode kind = node.kind;
      return kind == eNode::literal || kind == eNode::parameter || kind == eNode::local || kind == eNode::name ||
             kind == eNode::unary || kind == eNode::binary || kind == eNode::field;
    });
    return (to.target = expression(binary.get_left())) >= 0;
  }

  // A plain name read off a name, a field or an element read. A property solved
  // otherwise (an index, a text), or a name a variable is bound to now (an index,
  // as in `a[i]`, or a key given by a variable), is an element read.
  bool is_field(const cQuenExpressionSolverPropertyOperation& solver) {
    const cQuenExpressionSolver& property = solver.get_property();
    if (property.get_kind() != QSK_IDENTIFIER) return false;
    const auto& key = static_cast<const cQuenExpressionSolverIdentifier&>(property);
    if (key.is_this() || resolve(key.get_name()) || _context.find_variable(key.symbol(_context))) return false;
    const cQuenExpressionSolver& object = solver.get_object();
    // `this` where the host is read: a field of the host (a Dictionary's key).
    return object.get_kind() == QSK_PROPERTY_OPERATION ||
           (object.get_kind() == QSK_IDENTIFIER &&
            (_hosted || !static_cast<const cQuenExpressionSolverIdentifier&>(object).is_this()));
  }

  bool field(const cQuenExpressionSolverPropertyOperation& solver, uint32_t index) {
    const cQuenExpressionSolver* object[1] = {&solver.get_object()};
    if (!children_of(index, eNode::field, object)) return false;
    const cNode& child = _body.nodes[_body.nodes[index].first];
    _body.nodes[index].plain_object = child.kind == eNode::parameter || child.kind == eNode::local ||
                                      child.kind == eNode::name || (child.kind == eNode::field && child.plain_object) ||
                                      (child.kind == eNode::host_name && !child.property);
    // Read the general way, it may run code (an operator of another type).
    _body.nodes[index].may_run = true;
    _body.nodes[index].symbol = &static_cast<const cQuenExpressionSolverIdentifier&>(solver.get_property()).symbol(_context);
    return true;
  }

  // An assignment to an element: the value first, then the element, as the
  // operator solves its operands.
  bool element_assignment(const cQuenExpressionSolverBinaryOperation& binary, cStatement& to) {
    to.kind = eStatement::assign_element;
    return (to.node = expression(binary.get_right())) >= 0 && (to.target = expression(binary.get_left())) >= 0;
  }

  // The value is built first: the declared name is not bound while it is solved.
  // A name declared twice in one scope would take the first variable: that runs
  // the general way.
  // Without a value, or of a type other than the plain scalars, the frame makes
  // the variable as the declaration does (quen_frame_objects.h).
  bool declaration(const cQuenExpressionSolverCreateVariable& declaration, cStatement& to, bool with_value) {
    const uint32_t scalar = declaration.plain_scalar_type();
    const bool object = !scalar && quen_frame_declares(_context, declaration, with_value);
    const std::string& name = declaration.get_type().name;
    if ((!scalar && !object) || declaration.has_arguments() || cQuenContextStated::is_reserved_word(name) ||
        _body.locals.size() >= max_locals || (_outer && _levels.size() == 1)) {
      return false;
    }
    const uint32_t type = scalar ? scalar : declaration.get_type().type_id;
    const auto* entry = _context.find_type_entry(type);
    if (!entry || entry->destructor) return false;
    for (const cName& bound : _levels.back()) {
      if (bound.name == name) return false;
    }
    if (with_value && (to.node = expression(to.binary->get_right())) < 0) return false;
    to.kind = object || !with_value ? eStatement::declare_object : eStatement::declare;
    to.local = static_cast<uint32_t>(_body.locals.size());
    if (object && with_value) _body.valued_objects |= 1u << to.local;
    _body.locals.push_back({&_context.get_symbol(name), &declaration, type,
                            static_cast<uint32_t>(_levels.size() - 1), declaration.get_type().is_mutable, false,
                            object, object && with_value && !declaration.get_type().is_mutable &&
                                        entry->properties.empty()});
    _levels.back().push_back({name, static_cast<int32_t>(to.local), -1});
    return true;
  }

  // The innermost declaration of a name seen so far, or null.
  const cName* resolve(std::string_view name) const {
    for (auto level = _levels.rbegin(); level != _levels.rend(); ++level) {
      for (auto bound = level->rbegin(); bound != level->rend(); ++bound) {
        if (bound->name == name) return &*bound;
      }
    }
    return nullptr;
  }

  // Fills node `index` and, after the nodes there are, its children.
  bool node(const cQuenExpressionSolver& solver, uint32_t index) {
    _body.nodes[index].solver = &solver;
    switch (solver.get_kind()) {
      case QSK_VALUE: {
        cQuenVar* literal = static_cast<const cQuenExpressionSolverValue&>(solver).get_value().get();
        if (!literal) return false;
        _body.nodes[index].literal = literal;
        // An immutable plain value never changes: its number is read once.
        if (!literal->is_mutable() && !literal->is_reference()) {
          quen_read_scalar(*literal, _body.nodes[index].literal_scalar);
        }
        return true;
      }
      case QSK_IDENTIFIER: {
        const auto& name = static_cast<const cQuenExpressionSolverIdentifier&>(solver);
        if (reads_host(name)) {
          _body.nodes[index].kind = eNode::host_name;
          _body.nodes[index].property = host_property_of(name);
          return true;
        }
        if (name.is_this()) return false;
        cNode& made = _body.nodes[index];
        made.kind = eNode::name;
        made.symbol = &name.symbol(_context);
        if (const cName* found = resolve(name.get_name())) {
          made.kind = found->local >= 0 ? eNode::local : eNode::parameter;
          made.first = static_cast<uint32_t>(found->local >= 0 ? found->local : found->parameter);
        }
        return true;
      }
      case QSK_UNARY_OPERATION: {
        const cQuenExpressionSolver* operand[1] = {
            &static_cast<const cQuenExpressionSolverUnaryOperation&>(solver).get_operand()};
        // Its operand is solved in a clean call state: no host there.
        const bool hosted = std::exchange(_hosted, false);
        const bool object_call = std::exchange(_object_call, false);
        const bool built = children_of(index, eNode::unary, operand);
        _hosted = hosted;
        _object_call = object_call;
        return built;
      }
      case QSK_BINARY_OPERATION: {
        const auto& binary = static_cast<const cQuenExpressionSolverBinaryOperation&>(solver);
        if (quen_is_assigning(binary.get_op())) return false;
        const cQuenExpressionSolver* children[2] = {&binary.get_left(), &binary.get_right()};
        if (!children_of(index, eNode::binary, children)) return false;
        // The right operand is read first: a call on the left may change what it read.
        const uint32_t first = _body.nodes[index].first;
        if (_body.nodes[first].has_call) read_late(first + 1);
        return true;
      }
      case QSK_PROPERTY_OPERATION: {
        const auto& read = static_cast<const cQuenExpressionSolverPropertyOperation&>(solver);
        return is_field(read) ? field(read, index) : element(read, index);
      }
      case QSK_CONDITIONAL: return conditional(static_cast<const cQuenExpressionSolverConditional&>(solver), index);
      case QSK_FUNCTION: {
        const auto& call = static_cast<const cQuenExpressionSolverFunction&>(solver);
        const auto& callee = call.get_callee();
        if (callee.get_kind() == QSK_PROPERTY_OPERATION) return member(call, index);
        if (callee.get_kind() != QSK_IDENTIFIER ||
            static_cast<const cQuenExpressionSolverIdentifier&>(callee).is_this()) {
          return false;
        }
        const auto& elements = call.get_arguments().get_elements();
        if (elements.size() > max_arguments) return false;
        if (_hosted && host_has_method(static_cast<const cQuenExpressionSolverIdentifier&>(callee).get_name())) {
          return false;
        }
        std::vector<const cQuenExpressionSolver*> children;
        for (const auto& element : elements) children.push_back(element.get());
        if (!children_of(index, eNode::call, children)) return false;
        _body.nodes[index].has_call = true;
        _body.nodes[index].queries_only = false;
        _body.nodes[index].hosted = _hosted;
        _body.nodes[index].object_hosted = _object_call;
        _body.nodes[index].symbol = &static_cast<const cQuenExpressionSolverIdentifier&>(callee).symbol(_context);
        if (const cName* found = resolve(static_cast<const cQuenExpressionSolverIdentifier&>(callee).get_name())) {
          _body.nodes[index].callee_kind = found->local >= 0 ? eNode::local : eNode::parameter;
          _body.nodes[index].callee_index = static_cast<uint8_t>(found->local >= 0 ? found->local : found->parameter);
          _body.nodes[index].value_plain = !_hosted && !_object_call;
        }
        // An argument is passed as the variable it names, as the general call passes it.
        const uint32_t first = _body.nodes[index].first;
        for (uint32_t i = 0; i < elements.size(); ++i) {
          wants_variable(first + i);
          read_late(first + i);
        }
        return true;
      }
      default: return false;
    }
  }

  // An element read `object[index]`: its index means in the frame what it means
  // solved with the object as host, for a host type that has none of its names as
  // a property (checked as it runs).
  bool element(const cQuenExpressionSolverPropertyOperation& read, uint32_t index) {
    const auto first_name = static_cast<uint32_t>(_body.hosted_names.size());
    if (!quen_frame_hosted_names(read.get_property(), true, _body.hosted_names)) return false;
    set_names(index, first_name);
    const cQuenExpressionSolver* children[2] = {&read.get_object(), &read.get_property()};
    if (!children_of(index, eNode::element, children, 1)) return false;
    _body.nodes[index].may_run = true;
    // The object is what the general way reads: a pending clone is made first.
    wants_variable(_body.nodes[index].first);
    _body.element_read = quen_frame_element_read(_context);
    _body.reads_elements = _body.element_read != nullptr;
    _body.reads_keys = quen_frame_reads_keys(_context);
    return true;
  }

  // A member call `name.member(...)` of a name or parameter (a local is a scalar,
  // whose members run the general way); its arguments as an element's index.
  bool member(const cQuenExpressionSolverFunction& call, uint32_t index) {
    const cQuenExpressionSolverIdentifier* object = call.get_member_object();
    const cQuenExpressionSolver* computed = object ? nullptr : computed_object(call);
    if (!object && !computed) return false;
    const cName* found = object ? resolve(object->get_name()) : nullptr;
    const auto& elements = call.get_arguments().get_elements();
    // A local's members are called on its variable: only an object local has one from the start.
    const bool scalar_local = found && found->local >= 0 && !_body.locals[static_cast<size_t>(found->local)].object;
    if (scalar_local || elements.size() + 1 > max_arguments) return false;
    std::vector<const cQuenExpressionSolver*> children{object ? object : computed};
    const auto first_name = static_cast<uint32_t>(_body.hosted_names.size());
    const auto first_callee = static_cast<uint32_t>(_body.hosted_callees.size());
    for (const auto& element : elements) {
      if (!quen_frame_hosted_names(*element, false, _body.hosted_names, &_body.hosted_callees)) return false;
      children.push_back(element.get());
    }
    set_names(index, first_name);
    _body.nodes[index].callees_first = first_callee;
    _body.nodes[index].callees_count = static_cast<uint32_t>(_body.hosted_callees.size()) - first_callee;
    if (!children_of(index, eNode::member, children, 1)) return false;
    cNode& made = _body.nodes[index];
    made.queries_only = !made.has_call;
    made.passes_call = made.count == 2 && _body.nodes[made.first + 1].kind == eNode::call;
    made.object_computed = computed != nullptr;
    made.has_call = made.may_run = true;
    wants_variable(made.first);  // a pending clone is made first
    // An argument is passed as the variable it names, as the general call passes it.
    for (uint32_t i = 1; i < made.count; ++i) {
      wants_variable(made.first + i);
      read_late(made.first + i);
    }
    return true;
  }

  // The object of a member call `f(x).member(...)` or `a[i].member(...)` with a plain
  // member name: a call or a "." read, which the general way solves as the frame
  // computes it (in the caller's state, before the member's arguments); else null.
  static const cQuenExpressionSolver* computed_object(const cQuenExpressionSolverFunction& call) {
    if (!call.has_member_name()) return nullptr;
    const auto& object = static_cast<const cQuenExpressionSolverPropertyOperation&>(call.get_callee()).get_object();
    const int kind = object.get_kind();
    return kind == QSK_FUNCTION || kind == QSK_PROPERTY_OPERATION ? &object : nullptr;
  }

  // `c ? a : b`, solved in the state it is met in. A branch that reads a local or
  // parameter is read as its variable when run for a value (what the general way
  // gives, which later code may tell apart from a number): no read is redone after
  // the frame is made real, which would run the condition again.
  bool conditional(const cQuenExpressionSolverConditional& solver, uint32_t index) {
    const cQuenExpressionSolver* children[3] = {&solver.get_condition(), &solver.get_when_true(),
                                                &solver.get_when_false()};
    if (!children_of(index, eNode::conditional, children)) return false;
    const uint32_t first = _body.nodes[index].first;
    for (uint32_t i = 1; i < 3; ++i) {
      cNode& branch = _body.nodes[first + i];
      if (branch.kind == eNode::local || branch.kind == eNode::parameter) branch.materialize = true;
    }
    return true;
  }

  // The node's hosted names: those added since `first`.
  void set_names(uint32_t index, uint32_t first) {
    _body.nodes[index].names_first = first;
    _body.nodes[index].names_count = static_cast<uint32_t>(_body.hosted_names.size()) - first;
  }

  // A name the general way reads off the host where it is solved: `this`, or a
  // property of the host's type (fixed for the reset epoch, as the frame is).
  bool reads_host(const cQuenExpressionSolverIdentifier& name) const {
    return _hosted && (name.is_this() || _host->properties.contains(name.get_name()));
  }

  const cQuenVar::InternalPropertyDef* host_property_of(const cQuenExpressionSolverIdentifier& name) const {
    if (name.is_this()) return nullptr;
    const auto found = _host->properties.find(name.get_name());
    return found == _host->properties.end() ? nullptr : &found->second;
  }

  // A call by a name that may find a method of the host's type (any overload).
  bool host_has_method(std::string_view name) const {
    return std::any_of(_host->methods.begin(), _host->methods.end(),
                       [&](const auto& entry) { return entry.second && entry.second->get_name() == name; });
  }

  // A node wanted as its variable (passed, returned, read off): so is a conditional's
  // branch down nested conditionals, as the general way hands on the branch's value.
  void wants_variable(uint32_t index) {
    cNode& node = _body.nodes[index];
    node.materialize = true;
    if (node.kind != eNode::conditional) return;
    for (uint32_t i = 1; i < 3; ++i) {
      if (_body.nodes[node.first + i].kind == eNode::conditional) wants_variable(node.first + i);
    }
  }

  // A returned conditional and the conditionals among its branches.
  void mark_returned(uint32_t index) {
    cNode& node = _body.nodes[index];
    if (node.kind != eNode::conditional) return;
    node.returned = true;
    for (uint32_t i = 1; i < 3; ++i) mark_returned(node.first + i);
  }

  // A mutable local read where what the general way reads is the variable itself,
  // used after other code ran: it is read as its variable, which that code may change.
  // So is a conditional whose taken branch may hand on such a variable (down nested
  // ones): its branch is read at the operator, not as a number when it is chosen.
  void read_late(uint32_t index) {
    cNode& read = _body.nodes[index];
    if (read.kind == eNode::local && _body.locals[read.first].is_mutable) read.materialize = true;
    if (read.kind != eNode::conditional || !hands_variable(index)) return;
    read.materialize = true;
    for (uint32_t i = 1; i < 3; ++i) read_late(read.first + i);
  }
  // A value the general way gives as a variable other code may change: anything but
  // a literal, an operator's temporary and an immutable scalar local.
  bool hands_variable(uint32_t index) const {
    const cNode& node = _body.nodes[index];
    switch (node.kind) {
      case eNode::literal:
      case eNode::unary:
      case eNode::binary: return false;
      case eNode::local: return _body.locals[node.first].is_mutable || _body.locals[node.first].object;
      case eNode::conditional: return hands_variable(node.first + 1) || hands_variable(node.first + 2);
      default: return true;
    }
  }

  // Children from `unhosted` on are solved with another host than the frame's (an
  // element's index, a member's arguments: the object's, checked as they run).
  bool children_of(uint32_t index, eNode kind, std::span<const cQuenExpressionSolver* const> children,
                   size_t unhosted = SIZE_MAX) {
    const auto first = static_cast<uint32_t>(_body.nodes.size());
    _body.nodes.resize(first + children.size());
    bool has_call = false;
    bool may_run = false;
    bool queries = true;
    bool later_runs = false;
    const bool hosted = _hosted;
    const bool object_call = _object_call;
    for (size_t i = 0; i < children.size(); ++i) {
      _hosted = hosted && i < unhosted;
      _object_call = i < unhosted ? object_call : kind == eNode::member;
      const bool built = node(*children[i], first + static_cast<uint32_t>(i));
      _hosted = hosted;
      _object_call = object_call;
      if (!built) return false;
      has_call |= _body.nodes[first + i].has_call;
      may_run |= _body.nodes[first + i].may_run;
      queries &= !_body.nodes[first + i].has_call || _body.nodes[first + i].queries_only;
      later_runs |= i > 0 && (_body.nodes[first + i].has_call || _body.nodes[first + i].may_run);
    }
    cNode& made = _body.nodes[index];
    made.later_runs = later_runs;
    made.kind = kind;
    made.first = first;
    made.count = static_cast<uint32_t>(children.size());
    made.has_call = has_call;
    made.may_run = may_run;
    made.queries_only = has_call && queries;
    if (kind == eNode::binary || kind == eNode::unary || kind == eNode::element || kind == eNode::conditional) {
      uint32_t operators = 1;
      for (size_t i = 0; i < children.size(); ++i) operators += _body.nodes[first + i].operators;
      made.operators = static_cast<uint8_t>(std::min(operators, quen_program_least_operators));
    }
    for (size_t i = 0; i < children.size() && (kind == eNode::binary || kind == eNode::member); ++i) {
      const cNode& child = _body.nodes[first + i];
      made.reads_view |= child.kind == eNode::local && _body.locals[child.first].views;
    }
    return true;
  }

  cQuenContextStated& _context;
  cQuenFrameBody& _body;
  std::vector<std::vector<cName>> _levels;  // the names bound at each open level, in order
  uint32_t _loops = 0;                      // loops around the statement being built
  bool _outer = false;                      // the frame's own scope is pushed by general code
  const cQuenStatementList* _list = nullptr;  // the list being built
  const cQuenContextStated::VariableTypeEntry* _host = nullptr;  // the host's type, when it has one
  bool _hosted = false;  // the expression being built is solved with the host
  bool _object_call = false;  // ... with a member call's object as host: calls run with it
};

}  // namespace

namespace {

bool has_usable_names(std::span<const std::string> names) {
  if (names.size() > max_arguments) return false;
  std::unordered_set<std::string_view> seen;
  for (const auto& name : names) {
    if (cQuenContextStated::is_reserved_word(name) || !seen.insert(name).second) return false;
  }
  return true;
}

}  // namespace

namespace {

// The names the frame may defer, marked as such for good.
void mark_deferrable(const cQuenFrameCode& frame) {
  constexpr uint32_t deferrable = cQuenContextStated::Symbol::deferrable;
  for (const auto* symbol : frame.parameters) const_cast<cQuenContextStated::Symbol*>(symbol)->deferred |= deferrable;
  for (const auto& local : frame.body->locals) {
    if (local.symbol) const_cast<cQuenContextStated::Symbol*>(local.symbol)->deferred |= deferrable;
  }
}

// Nodes that never look at a call state: scalar literals, parameters, number
// locals and the built-in operators and choices over them.
bool blind_nodes(const cQuenFrameBody& body) {
  return std::all_of(body.nodes.begin(), body.nodes.end(), [&](const cNode& node) {
    switch (node.kind) {
      case eNode::literal: return node.literal_scalar.type != 0;
      case eNode::local: return !body.locals[node.first].object;
      case eNode::parameter: case eNode::unary: case eNode::binary: case eNode::conditional: return true;
      default: return false;
    }
  });
}
// A loop's first or step statement of such nodes.
bool blind_simple(const cStatement& statement) {
  return statement.kind == eStatement::expression || statement.kind == eStatement::declare ||
         statement.kind == eStatement::assign;
}
// Statements of such nodes that store only into number locals.
bool blind_list(const cList& list) {
  return std::all_of(list.statements.begin(), list.statements.end(), [](const cStatement& statement) {
    switch (statement.kind) {
      case eStatement::expression: case eStatement::declare: case eStatement::assign:
      case eStatement::return_value: case eStatement::break_loop: return true;
      case eStatement::block: return blind_list(*statement.body);
      case eStatement::loop:
        return (!statement.init || blind_simple(*statement.init)) && (!statement.step || blind_simple(*statement.step)) &&
               blind_list(*statement.body);
      case eStatement::if_chain:
        return std::all_of(statement.branches.begin(), statement.branches.end(),
                           [](const cBranch& branch) { return blind_list(*branch.body); });
      default: return false;
    }
  });
}

std::shared_ptr<const cQuenFrameCode> build_frame(cQuenContextStated& context,
                                                  std::shared_ptr<const cQuenCompiledCode> code,
                                                  std::span<const std::string> parameter_names,
                                                  const cQuenContextStated::VariableTypeEntry* host, bool& retry,
                                                  uint32_t host_type = 0) {
  retry = false;
  if (!code || !has_usable_names(parameter_names)) return nullptr;
  auto frame = std::make_shared<cQuenFrameCode>();
  frame->hosted = host != nullptr;
  frame->host_type = host_type;
  for (const auto& name : parameter_names) frame->parameters.push_back(&context.get_symbol(name));
  cBuilder builder(context, *frame->body, parameter_names);
  if (host) builder.set_host(*host);
  const bool built = builder.list(code->root, frame->body->root);
  retry = builder.retry;
  if (!built) return nullptr;
  frame->tokens = code->tokens.get();
  frame->code = std::move(code);
  frame->body->host_blind = host && blind_nodes(*frame->body) && blind_list(frame->body->root);
  mark_deferrable(*frame);
  return frame;
}

}  // namespace

std::shared_ptr<const cQuenFrameCode> quen_build_frame(cQuenContextStated& context,
                                                       std::shared_ptr<const cQuenCompiledCode> code,
                                                       std::span<const std::string> parameter_names, bool& retry) {
  return build_frame(context, std::move(code), parameter_names, nullptr, retry);
}

std::shared_ptr<const cQuenFrameCode> quen_build_host_frame(cQuenContextStated& context,
                                                            std::shared_ptr<const cQuenCompiledCode> code,
                                                            std::span<const std::string> parameter_names,
                                                            uint32_t host_type, bool& retry) {
  retry = false;
  // The general way refuses a wildcard host at its first name.
  const auto* host = host_type == quen_type_wildcard ? nullptr : context.find_type_entry(host_type);
  return host ? build_frame(context, std::move(code), parameter_names, host, retry, host_type) : nullptr;
}

namespace {

std::shared_ptr<const cQuenFrameCode> build_loop_frame(cQuenContextStated& context, const cQuenStatement& loop,
                                                       const tQuenTokens& tokens,
                                                       const cQuenContextStated::VariableTypeEntry* host,
                                                       uint32_t host_type, bool& retry) {
  auto frame = std::make_shared<cQuenFrameCode>();
  frame->outer_scope = true;
  frame->tokens = &tokens;
  frame->hosted = host != nullptr;
  frame->host_type = host_type;
  cBuilder builder(context, *frame->body, {});
  if (host) builder.set_host(*host);
  cStatement& made = frame->body->root.statements.emplace_back();
  const bool built = loop.kind == eQuenStatement::for_each ? builder.each_rest(loop, made) : builder.loop_rest(loop, made);
  retry = builder.retry;
  // The leaf way declined this loop (the executor asks it first), so a frame is the
  // fastest way left, unless a loop inside it runs the leaf way, which it would
  // give up: the frame then pays only where the loop calls script functions (which
  // it calls as frames), works on containers or fields, or runs with a host.
  if (!built) return nullptr;
  mark_deferrable(*frame);
  if (!quen_holds_leaf_loop(context, *loop.body)) return frame;
  const auto& nodes = frame->body->nodes;
  const bool pays = host || std::any_of(nodes.begin(), nodes.end(), [](const cNode& node) {
    return node.kind == eNode::call || node.kind == eNode::member || node.kind == eNode::element ||
           node.kind == eNode::field;
  });
  return pays ? frame : nullptr;
}

}  // namespace

std::shared_ptr<const cQuenFrameCode> quen_build_loop_frame(cQuenContextStated& context, const cQuenStatement& loop,
                                                            const tQuenTokens& tokens, bool& retry) {
  return build_loop_frame(context, loop, tokens, nullptr, 0, retry);
}

std::shared_ptr<const cQuenFrameCode> quen_build_host_loop_frame(cQuenContextStated& context,
                                                                 const cQuenStatement& loop, const tQuenTokens& tokens,
                                                                 uint32_t host_type, bool& retry) {
  retry = false;
  const auto* host = host_type == quen_type_wildcard ? nullptr : context.find_type_entry(host_type);
  return host ? build_loop_frame(context, loop, tokens, host, host_type, retry) : nullptr;
}
}  // namespace Ivra
