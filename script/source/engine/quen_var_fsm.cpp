// The state machine script type: its members, its current-name properties and
// its literal of script-written states.
#include "engine/quen_var_fsm.h"

#include "dov_value.h"
#include "binding/quen_binding.h"
#include "values/quen_exception.h"
#include "engine/quen_fsm_state.h"
#include "language/reading/quen_syntax.h"
#include "language/solvers/quen_literal_elements.h"
#include "values/quen_var_dictionary.h"

namespace Ivra {

// Lets scripts build and drive a state machine whose states are dictionaries of script values. A
// literal is read in two levels by the same routine: parse_literal splits it into state names and
// token spans, then make_scriptable_state splits a span into keys and expressions and evaluates
// them. The spans point into the caller's tokens, so those must outlive the parse. The add member
// reaches the same kind of state from a ready dictionary. Members that act on the machine take a
// mutable host and return it for chaining.
const std::string cQuenVarFSM::TypeName = "FSM";

namespace {

using tContext = cQuenContextStated;
using tTokenSpan = std::span<const cDovValue>;
using tFsmHost = cQuenMutableThis<cQuenVarFSM>;
using tEntries = std::map<std::string, tTokenSpan>;  // views into the literal's tokens

// The address leaves here untyped, so the type id passed to quen_property_at must remain the
// string type that matches this std::string.
void* current_of(cFSM& machine) { return const_cast<std::string*>(&machine.get_current()); }

}  // namespace

// Key ":" value entries up to the closing "}", which the position is left on; a
// later equal key replaces an earlier one. Tokens that end before the "}" end
// the entries (the parser balances braces before it gets here).
void parse_keyed_entries(tContext& context, tEntries& entries, int& position, tTokenSpan tokens) {
  // An empty literal gives no entries, and a trailing comma is accepted: after "a: 1," the
  // position is on "}" and this test ends the loop.
  while (quen_literal_inside(tokens, position) && !quen_text_is(tokens[position], "}")) {
    std::string key = quen_text_of(tokens[position]);
    ++position;
    // The bounds test must precede the token read, so that a key standing last in the span is
    // refused and not read past.
    if (!quen_literal_inside(tokens, position) || !quen_text_is(tokens[position], ":")) {
      quen_literal_refuse(context, "FSM arbitrary initializer expects \":\" after each key for internal state dictionaries");
    }
    ++position;
    // A value ends at "," or "}" only.
    const tTokenSpan value = quen_literal_element_tokens(context, position, tokens, false);
    entries[std::move(key)] = value;
    // Stops without stepping over "}", as the caller expects the position there; otherwise the
    // step below passes the comma.
    if (!quen_literal_inside(tokens, position) || quen_text_is(tokens[position], "}")) break;
    ++position;
  }
}

std::shared_ptr<cScriptableFSMState> make_scriptable_state(tContext& context, const tQuenVarPtr& machine,
                                                           tTokenSpan value) {
  // The emptiness test guards front(), since "Name: ," yields an empty span.
  if (value.empty() || !quen_text_is(value.front(), "{")) {
    quen_literal_refuse(context, "FSM arbitrary initializer exepected a dictionary");
  }
  tEntries entries;
  // Starts at 1 because token 0 is the "{" checked above, and parse_keyed_entries expects to begin
  // after it.
  int position = 1;
  parse_keyed_entries(context, entries, position, value);
  cScriptableFSMState::tProperties properties;
  // The map is sorted, so expressions are evaluated in key order and not as written: { b: f(), a:
  // g() } runs g() before f().
  for (const auto& [key, expression] : entries) {
    // The expression is evaluated once, while the literal is being built; the state receives the
    // result and not the tokens.
    properties[key] = context.evaluate(quen_make_list(expression), nullptr, quen_type_wildcard);
  }
  auto state = std::make_shared<cScriptableFSMState>();
  state->initialize(machine, context, std::move(properties));
  return state;
}

tQuenVarPtr cQuenVarFSM::parse_literal(tContext& context, int& position, tTokenSpan tokens, bool is_mutable,
                                       bool is_ref, const tQuenConstraints&, bool) {
  if (is_ref) quen_literal_refuse(context, "FSM arbitrary initializer { StateName, (StateDict) } does not support ref modifier");
  // The machine has to exist before its states, because initialize hands it to them.
  auto machine = std::make_shared<cQuenVarFSM>(context, -1, is_mutable ? VF_MUTABLE : VF_NONE, tQuenConstraints());
  tEntries entries;
  parse_keyed_entries(context, entries, position, tokens);
  // States are also added in name order, whatever their order in the literal.
  for (const auto& [name, value] : entries) {
    machine->get_value(context)->add_state(name, make_scriptable_state(context, machine, value), false);
  }
  return machine;
}

cDovValue cQuenVarFSM::to_dov() const { return cDovValue("[FSM]"); }

void cQuenVarFSM::serialize(tContext& context, std::ostream&) {
  throw exQuenSerializeParse(context, "Cannot serialize FSMs");
}

void cQuenVarFSM::deserialize(tContext& context, std::istream&) {
  throw exQuenDeserializeParse(context, "Cannot deserialize FSMs");
}

tQuenProperties cQuenVarFSM::register_properties(tContext&) {
  const auto current = quen_property_at<cFSM, &current_of>(quen_type_string);
  return {{"current", current}, {"states", current}};
}

std::map<std::string, cQuenContextStated::tInitializer, std::less<>> cQuenVarFSM::register_arbitrary_initializers(
    tContext&) {
  return {{"{", &cQuenVarFSM::parse_literal}};
}

cQuenFunctionTable cQuenVarFSM::register_members(tContext& c) {
  cQuenFunctionTable t;
  quen_bind_member(c, t, "change", [](tContext& c, tFsmHost self, const std::string& name) {
    quen_host_value(c, self).change_state(name);
    return self.get_shared();
  }, {{"StateID"}});
  quen_bind_member(c, t, "action", [](tContext& c, tFsmHost self, const std::string& action) {
    quen_host_value(c, self).action(action);
    return self.get_shared();
  }, {{"ActionID"}});
  quen_bind_member(c, t, "clear", [](tContext& c, tFsmHost self) {
    quen_host_value(c, self).clear();
    return self.get_shared();
  }, {});
  // Takes the plain this type, unlike the members that change the machine, so counting states asks
  // for no mutable host.
  quen_bind_member(c, t, "size", [](tContext& c, cQuenThis<cQuenVarFSM> self) {
    return static_cast<long long>(quen_host_value(c, self).get_states().size());
  }, {});
  quen_bind_member(c, t, "remove", [](tContext& c, tFsmHost self, const std::string& name) {
    quen_host_value(c, self).remove_state(name);
    return self.get_shared();
  }, {{"StateID"}});
  quen_bind_member(c, t, "force_update", [](tContext& c, tFsmHost self) {
    quen_host_value(c, self).update(0, 0, 0.0f);
    return self.get_shared();
  }, {});
  quen_bind_member(c, t, "force_update", [](tContext& c, tFsmHost self, long long delta) {
    // Going through double first makes an integer round just as the same Real would: 16777217
    // arrives as 16777216.
    quen_host_value(c, self).update(0, 0, static_cast<float>(static_cast<double>(delta)));
    return self.get_shared();
  }, {{"DeltaTime"}});
  quen_bind_member(c, t, "force_update", [](tContext& c, tFsmHost self, double delta) {
    quen_host_value(c, self).update(0, 0, static_cast<float>(delta));
    return self.get_shared();
  }, {{"DeltaTime"}});
  quen_bind_member(c, t, "add", [](tContext& c, tFsmHost self, const std::string& name, const cQuenVarDictionary& elements) {
    cScriptableFSMState::tProperties properties;
    // Keys are reduced to their text, so two keys with equal text share one property and the later
    // one in the dictionary's order stays.
    for (const auto& [key, value] : *elements.get_value(c)) properties[quen_text_of(key)] = value;
    auto state = std::make_shared<cScriptableFSMState>();
    // The state is tied to this machine before add_state takes ownership; the properties and then
    // the state are moved from and must not be used afterwards.
    state->initialize(self.get_var(), c, std::move(properties));
    quen_host_value(c, self).add_state(name, std::move(state), false);
    return self.get_shared();
  }, {{"Name"}, {"Elements"}});
  return t;
}

}  // namespace Ivra
