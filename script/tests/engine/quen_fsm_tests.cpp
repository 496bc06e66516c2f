// The FSM and FSMState script types: the literal of script-written states, the
// callbacks in order and their result rules, the members and the refusals.
#include <sstream>

#include "quen_engine_test_support.h"
#include "engine/quen_engine_value_operators.h"
#include "engine/quen_fsm_state.h"
#include "engine/quen_var_fsm.h"

namespace Ivra::test {
namespace {

// Idle and Run log their callbacks into `trail`; Idle's action "go" names Run.
const char* const machine_code =
    "mutable Array trail;"
    "mutable FSM m = FSM {"
    "  Idle: {"
    "    on_begin: Function() { trail.add(\"Idle.on_begin\"); },"
    "    on_finish: Function() { trail.add(\"Idle.on_finish\"); },"
    "    on_action: Function(String a) { if (a == \"go\") { return \"Run\"; } },"
    "    on_update: Function(Real t) { trail.add(to_string(t)); },"
    "    Speed: 4,"
    "  },"
    "  Run: { on_begin: Function() { trail.add(\"Run.on_begin\"); } }"
    "};";

class FsmType : public cEngineTypes {
 protected:
  // Needed by tests that use the fixture's context directly; run() starts from a reset context and
  // binds the operators again itself.
  FsmType() { quen_bind_value_operators<cQuenVarFSM>(context); }
  // Each run in a fresh context.
  tQuenVarPtr run(const std::string& code) {
    // The reset has to come before the registration, since registering the engine types into a
    // context that already has them is refused. It also ends the previous script's variables, so
    // snippets cannot influence each other.
    context.reset();
    register_engine_value_types(context);
    register_fsm_state_operators(context);
    quen_bind_value_operators<cQuenVarFSM>(context);
    // The snippet is appended to the machine's source, so each one can use trail and m. The
    // wildcard result type lets snippets return arrays, numbers, strings or machines.
    return context.execute_string(std::string(machine_code) + code, nullptr, quen_type_wildcard);
  }
  // Returning text lets a test compare two runs, although each run resets the context the other
  // one used.
  std::string run_text(const std::string& code) { return run(code)->to_string(); }
  std::string error_of(const std::string& code) {
    try {
      run(code);
    } catch (const std::exception& error) {
      return error.what();
    }
    // When nothing is thrown, this text contains none of the expected fragments, so the calling
    // test fails instead of passing by accident.
    return "(no error)";
  }
};

TEST_F(FsmType, CallbacksRunInOrder) {
  // Building the machine enters no state and calls nothing. The expected text comes from a script
  // too, so the tests do not depend on how arrays are printed.
  EXPECT_EQ(run_text("return trail;"), run_text("return Array {};"));
  EXPECT_EQ(run_text("return m.size();"), "2");
  // The first change has no state to leave, so only on_begin runs. The second runs on_finish of
  // the old state before on_begin of the new one.
  EXPECT_EQ(run_text("m.change(\"Idle\"); m.change(\"Run\"); return trail;"),
            run_text("return Array { \"Idle.on_begin\", \"Idle.on_finish\", \"Run.on_begin\" };"));
  // For "stay" the callback returns nothing and the state remains; for "go" it returns "Run",
  // which is taken as the name of the next state.
  EXPECT_EQ(run_text("m.change(\"Idle\"); m.action(\"stay\"); m.action(\"go\"); return m.current;"), "Run");
  // The argument reaches on_update as the time, and leaving it out passes 0.
  EXPECT_EQ(run_text("m.change(\"Idle\"); m.force_update(2); m.force_update(); return trail;"),
            run_text("return Array { \"Idle.on_begin\", \"2\", \"0\" };"));
}

TEST_F(FsmType, MachineFailuresKeepTheState) {
  EXPECT_NE(error_of("m.change(\"Idle\"); m.change(\"Nowhere\");")
                .find("Could not deduce new state from desired state hash"),
            std::string::npos);
  // The failed change is caught inside the script so that the machine can be examined afterwards:
  // it still reports the old state.
  EXPECT_EQ(run_text("m.change(\"Idle\"); try { m.change(\"Nowhere\"); } catch (Exception e) { } return m.current;"),
            "Idle");
  // An empty machine fails differently by call: an update complains that there are no states, an
  // action that there is no current one.
  EXPECT_NE(error_of("mutable FSM e; e.force_update();").find("No states in a state machine that is being updated"),
            std::string::npos);
  EXPECT_NE(error_of("mutable FSM e; e.action(\"x\");").find("Could not deduce current state of state machine"),
            std::string::npos);
  EXPECT_NE(error_of("FSM fixed; fixed.clear();").find("Function requires mutable host variable"), std::string::npos);
  // Removing the active state does not reset the machine; current goes on naming it.
  EXPECT_EQ(run_text("m.change(\"Idle\"); m.remove(\"Idle\"); return m.current;"), "Idle");
  // Assigning current is not the same as calling change: no callback runs, so the trail stays
  // empty.
  EXPECT_EQ(run_text("m.current = \"Run\"; return trail.size();"), "0");
  EXPECT_EQ(run_text("m.clear(); return m.size();"), "0");
}

TEST_F(FsmType, CallbackResultsAreChecked) {
  // on_begin must return nothing, so even a 0 is refused. on_action may also return a String, the
  // name of the next state, but not a number such as 5.
  EXPECT_NE(error_of("mutable FSM b = FSM { A: { on_begin: Function() { return 0; } } }; b.change(\"A\");")
                .find("FSM State on_begin call must evaluate to Nil"),
            std::string::npos);
  EXPECT_NE(error_of("mutable FSM b = FSM { A: { on_action: Function(String a) { return 5; } } };"
                     "b.change(\"A\"); b.action(\"x\");")
                .find("FSM State on_action call must evaluate either to string or Nil"),
            std::string::npos);
  // A callback entry that is not a function is refused with a type error that names the entry.
  // ADD_FAILURE catches the case in which nothing is thrown.
  try {
    run("FSM b = FSM { A: { on_begin: 5 } };");
    ADD_FAILURE();
  } catch (const exQuenTypeError& error) {
    EXPECT_NE(error.get_message().find("on_begin"), std::string::npos);
  }
}

TEST_F(FsmType, StatesReadTheirDictionaryThroughThis) {
  // Inside a callback, this is the state: its entries read as properties, the callbacks count as
  // keys too, and keys are case-sensitive, so "On_Begin" is not found.
  EXPECT_EQ(run_text("mutable Array seen; mutable FSM b = FSM { A: { Speed: 4, on_begin: Function() {"
                     " Integer speed = this.Speed; Boolean yes = this.contains_key(\"on_begin\");"
                     " Boolean no = this.contains_key(\"On_Begin\"); seen.add(speed); seen.add(yes); seen.add(no);"
                     " } } };"
                     "b.change(\"A\"); return seen;"),
            run_text("return Array { 4, true, false };"));
  // Reading an absent entry is an error and does not yield Nil, hence contains_key for asking
  // first.
  EXPECT_NE(error_of("mutable FSM b = FSM { A: { on_begin: Function() { return this.Missing; } } }; b.change(\"A\");")
                .find("Could not find a property named Missing on this FSMState"),
            std::string::npos);
  // An FSMState declared without a value refers to no state, so a member call on it fails.
  EXPECT_NE(error_of("FSMState s; s.contains_key(\"a\");").find("Null Reference"), std::string::npos);
}

TEST_F(FsmType, LiteralErrors) {
  const std::pair<const char*, const char*> cases[] = {
      {"FSM b = FSM { A { } };", "expects \":\" after each key"},
      {"FSM b = FSM { A: 5 };", "FSM arbitrary initializer exepected a dictionary"},
      {"FSM b = FSM { A: { x: , y: 1 } };", "could not detect a value"},
      {"ref FSM b { };", "does not support ref modifier"},
  };
  for (const auto& [code, message] : cases) EXPECT_NE(error_of(code).find(message), std::string::npos) << code;
  // A repeated key leaves a single state instead of raising an error, and the trailing comma is
  // accepted. Which of the two definitions remains is not tested.
  EXPECT_EQ(run_text("FSM b = FSM { A: { x: 1 }, A: { x: 2 }, }; return b.size();"), "1");
}

TEST_F(FsmType, AddCopyAndRefusals) {
  // A state added later is an ordinary Dictionary with the same callback names, and change can
  // enter it like those from the literal.
  EXPECT_EQ(run_text("m.add(\"Stop\", Dictionary { \"on_begin\": Function() { trail.add(\"Stop\"); } });"
                     "m.change(\"Stop\"); return trail;"),
            run_text("return Array { \"Stop\" };"));
  const auto machine = run("return m;");
  // A machine is not even equal to itself, so equals cannot serve to check whether two variables
  // hold the same one.
  EXPECT_FALSE(machine->equals(machine));
  EXPECT_EQ(machine->to_string(), "[FSM]");
  std::ostringstream out;
  try {
    context.serialize_variable(out, machine);
    ADD_FAILURE();
  } catch (const exQuenSerializeParse& error) {
    EXPECT_EQ(error.get_message(), "Cannot serialize FSMs");
  }
  // Assignment clones the source's states into the target and keeps the target's own.
  EXPECT_EQ(run_text("mutable FSM t; t.add(\"C\", Dictionary {}); t = m; return t.size();"), "3");
}

// FSMState values share their state, clone only as references and have no
// stream form.
TEST_F(FsmType, StateValuesReferToOneState) {
  // The state is built here without a script or a machine, so the value type can be tested by
  // itself.
  auto state = std::make_shared<cScriptableFSMState>();
  state->initialize(nullptr, context, {{"x", i(1)}});
  const auto a = state->make_state_variable();
  auto b = std::make_shared<cQuenVarFSMState>(context, 1, VF_MUTABLE, tQuenConstraints());
  // A new value refers to nothing and is unequal to a; after set_from_variable both refer to the
  // same state, and that is what equality means for this type.
  EXPECT_TRUE(b->is_null());
  EXPECT_FALSE(b->equals(a));
  b->set_from_variable(context, a);
  EXPECT_TRUE(b->equals(a));
  // The last argument permits a clone that is a reference. With it the clone refers to the same
  // state; without it the call is refused, because a state cannot be duplicated through its value.
  EXPECT_TRUE(a->clone(context, false, true)->equals(a));
  try {
    a->clone(context, false, false);
    ADD_FAILURE();
  } catch (const exQuenInvalidType& error) {
    EXPECT_EQ(error.get_message(), "Attempt to apply an non-AllowRef clone to a reference variable type FSMState");
  }
  EXPECT_THROW(b->set_from_variable(context, i(1)), exQuenInvalidType);
  std::ostringstream out;
  EXPECT_THROW(a->serialize(context, out), exQuenSerializeParse);
  EXPECT_EQ(a->to_string(), "[FSMState]");
  // Both calls must return the same variable, since pointers are compared here: a property read
  // gives access to the stored entry, not to a new copy.
  EXPECT_EQ(state->get_property(context, "x"), state->get_property(context, "x"));
  EXPECT_THROW(state->get_property(context, "y"), exQuenPropertyNotFound);
}

// States hold only the scope depth and flags of their machine: a dropped machine
// and its states are freed (the sanitizer run reports a leak otherwise).
TEST_F(FsmType, MachineAndStatesDoNotKeepEachOtherAlive) {
  // The weak pointer observes the machine without owning it, and the inner block drops the only
  // owner held by the test.
  std::weak_ptr<cQuenVar> weak;
  {
    const auto machine = run("return m;");
    weak = machine;
  }
  // The script's own variable m still owns the machine, so the context has to be reset before the
  // check. If a state owned its machine in turn, the two would keep each other alive and the
  // pointer would not expire.
  context.reset();
  EXPECT_TRUE(weak.expired());
}

}  // namespace
}  // namespace Ivra::test
