// The stated context: type registry, scopes, variables, roots, call states,
// destructors, temporary immutables, operators, functions and module references.
#include "dov_value.h"
#include "library/quen_core_library.h"
#include "context/quen_execution.h"
#include "context/quen_function.h"
#include "quen_test_helpers.h"
#include "values/quen_var_function.h"

namespace Ivra {
namespace {

using namespace test;

TEST(QuenContext, RegistryHoldsTheFixedTypeIds) {
  cQuenContextStated context;
  const std::vector<std::pair<uint32_t, std::string>> expected = {
      {0, "Nil"},
      {0x310001, "Boolean"},
      {0x310002, "Integer"},
      {0x310003, "Real"},
      {0x310004, "String"},
      {0x310010, "Array"},
      {0x310011, "Dictionary"},
      {0x310012, "Set"},
      {0x310013, "Function"},
      {0x310014, "FunctionGroup"},
      {0x77777777, "Wildcard"},
      {0x77777778, "Type"},
      {0x77777779, "Exception"},
  };
  std::vector<std::pair<uint32_t, std::string>> actual;
  // Vector equality also checks order, so the registry has to be walked by ascending id for this
  // to match.
  for (const auto& [id, entry] : context.get_types()) actual.emplace_back(id, entry->name);
  EXPECT_EQ(actual, expected);
  EXPECT_EQ(context.find_type_id("Wildcard"), quen_type_wildcard);
  // An unknown name answers with the nil id and does not throw, while an unknown id passed to
  // get_type_entry below does throw.
  EXPECT_EQ(context.find_type_id("NoSuchType"), quen_type_nil);
  EXPECT_EQ(context.get_type_entry(quen_type_array)->constraint_count, 1u);
  EXPECT_EQ(context.get_type_entry(quen_type_integer)->constraint_count, 0u);
  // Wildcard is registered and can be looked up, but its entry has no create function.
  EXPECT_FALSE(context.get_type_entry(quen_type_wildcard)->create);
  EXPECT_EQ(message_of<exQuenContextTypeNotFound>([&] { context.get_type_entry(5); }),
            "Could not resolve Variable type by typeId 5");
}

TEST(QuenContext, RegisteringRefusesKeywordsAndTakenIds) {
  cQuenContextStated context;
  // Only id and name matter to the refusals below, so everything else in the registration stays
  // zero or null.
  const auto registration = [](uint32_t id, const char* name) {
    return cQuenContextStated::TypeRegistration{id, name, 0, nullptr, nullptr, nullptr, nullptr};
  };
  EXPECT_EQ(message_of<exQuenContextDuplicate>([&] { context.register_type(registration(0x500001, "nil")); }),
            "New Function Prototype nil conflicts with existing prototype (Keyword: nil)");
  // The message prints the id in decimal: 0x310010 is 3211280. The new name is free, so the id
  // alone causes the refusal.
  EXPECT_EQ(message_of<exQuenContextDuplicate>([&] { context.register_type(registration(0x310010, "Array2")); }),
            "Duplicate Variable TypeId 3211280 when trying to add type Array2 on account of type Array");
  // A new context already holds the core types, so registering them again stops at the first one,
  // Nil with id 0.
  EXPECT_EQ(message_of<exQuenContextDuplicate>([&] { register_core_types(context); }),
            "Duplicate Variable TypeId 0 when trying to add type Nil on account of type Nil");
  // A taken name is accepted as long as the id is free; the lookup then has two candidates,
  // 0x310002 and 0x500002.
  context.register_type(registration(0x500002, "Integer"));
  EXPECT_EQ(context.find_type_id("Integer"), quen_type_integer);  // the lower id wins
}

TEST(QuenContext, LookupWalksScopesAndRoots) {
  cQuenContextStated context;
  // Variables are compared by pointer throughout, so each check asks for the very same object and
  // not merely an equal number.
  const tQuenVarPtr outer = integer(context, 1);
  context.add_variable("v", outer);
  {
    cQuenContextScopePush scope(context);
    // A new context already has its bottom scope, so the first push makes the depth 2.
    EXPECT_EQ(context.get_scope_depth(), 2u);
    const tQuenVarPtr inner = integer(context, 2);
    context.add_variable("v", inner);
    EXPECT_EQ(context.find_variable("v"), inner);
    EXPECT_EQ(context.get_all_variables().at("v"), inner);
  }
  EXPECT_EQ(context.find_variable("v"), outer);

  // No variable called unit exists yet, so this creates the dictionary that the check after
  // retreat_root finds.
  context.advance_root("unit");
  // A root's members come first; the bottom scope's names (the library's) are found past them.
  EXPECT_EQ(context.find_variable("v"), outer);
  const tQuenVarPtr member = integer(context, 3);
  context.add_variable("m", member);
  EXPECT_EQ(context.find_variable("m"), member);
  const tQuenVarPtr own_v = integer(context, 4);
  context.add_variable("v", own_v);  // into the root, beside the bottom scope's v
  EXPECT_EQ(context.find_variable("v"), own_v);
  context.retreat_root();
  EXPECT_EQ(context.find_variable("v"), outer);
  EXPECT_FALSE(context.find_variable("m"));
  // Leaving the root does not discard it: unit stays behind as an ordinary dictionary variable
  // that still holds m, though m can no longer be found by its bare name.
  const tQuenVarPtr unit = context.find_variable("unit");
  ASSERT_TRUE(unit);
  EXPECT_EQ(std::static_pointer_cast<cQuenVarDictionary>(unit)->get_value(context)->at(cDovValue("m")), member);

  for (const char* keyword : {"while", "ref"}) {
    EXPECT_EQ(message_of<exQuenContextDuplicate>([&] { context.add_variable(keyword, integer(context, 0)); }),
              std::string("A variable with the name (Keyword: ") + keyword + ") already exists in the current scope");
  }
  // Only a second v in the same scope is refused; the nested scope above could shadow it freely.
  EXPECT_EQ(message_of<exQuenContextDuplicate>([&] { context.add_variable("v", integer(context, 0)); }),
            "A variable with the name v already exists in the current scope");
}

// The symbols answer as the plain scope walk does (the caches-off lookup), through
// shadowing, scope ends, roots over the bottom scope and a reset.
TEST(QuenContext, SymbolsAgreeWithTheScopeWalk) {
  cQuenContextStated context;
  const bool saved = quen_execution_settings().caches;
  // Compares three lookups: by name with caches off, by name with caches on, and by symbol. It
  // leaves the caches on, so the scope and root changes between calls run with them enabled, which
  // is where a stale symbol would arise.
  auto expect_same = [&](const char* name, const tQuenVarPtr& expected) {
    quen_execution_settings().caches = false;
    const tQuenVarPtr walked = context.find_variable(name);
    quen_execution_settings().caches = true;
    EXPECT_EQ(walked, expected) << name;
    EXPECT_EQ(context.find_variable(name), expected) << name;
    EXPECT_EQ(context.find_variable(context.get_symbol(name)), expected) << name;
  };
  // The reference is kept across the first binding, so the symbol has to pick up a variable added
  // after it was handed out.
  const auto& held = context.get_symbol("v");  // made before any binding
  const tQuenVarPtr outer = integer(context, 1);
  context.add_variable("v", outer);
  EXPECT_EQ(context.find_variable(held), outer);
  context.push_scope();
  context.push_scope();
  const tQuenVarPtr inner = integer(context, 2);
  context.add_variable("v", inner);
  expect_same("v", inner);
  // Two scopes lie above the bottom one and the top one holds inner, so changing the root must not
  // alter the answer yet.
  context.advance_root("unit");  // stands in for the bottom scope
  expect_same("v", inner);
  context.pop_scope();
  expect_same("v", outer);  // past the root, which holds no v
  // Binds v in the remaining upper scope, so it hides the bottom v while the root is in place.
  // Popping that scope next leaves the root as the place where new names go.
  const tQuenVarPtr middle = integer(context, 3);
  context.add_variable("v", middle);
  expect_same("v", middle);
  context.pop_scope();
  const tQuenVarPtr member = integer(context, 4);
  context.add_variable("v", member);  // into the root
  expect_same("v", member);
  context.retreat_root();
  expect_same("v", outer);
  expect_same("nobody", nullptr);
  // Reset also drops the bottom scope's v, so the symbol has to forget its binding and then accept
  // a fresh one.
  context.reset();
  expect_same("v", nullptr);
  const tQuenVarPtr fresh = integer(context, 5);
  context.add_variable("v", fresh);
  expect_same("v", fresh);
  // The setting is reached without a context, so it has to be put back for the tests that run
  // later in this process.
  quen_execution_settings().caches = saved;
}

TEST(QuenContext, FetchCreatesDictionariesOnTheWay) {
  cQuenContextStated context;
  const tQuenVarPtr value = integer(context, 1);
  // The second argument is the default. As nothing is found, it is stored under c and returned
  // itself, with a and b created as dictionaries.
  EXPECT_EQ(context.fetch_variable("a.b.c", value), value);
  const tQuenVarPtr a = context.find_variable("a");
  ASSERT_EQ(a->get_type_id(), quen_type_dictionary);
  EXPECT_EQ(a->get_scope_depth(), -1);
  EXPECT_FALSE(a->is_mutable());
  // Once c exists, the stored variable comes back and the new default is dropped.
  EXPECT_EQ(context.fetch_variable("a.b.c", integer(context, 2)), value);
  // The default also sets the expected type: a Real default meets the stored Integer and is
  // refused, with the message naming only the last part of the path.
  EXPECT_EQ(message_of<exQuenTypeError>([&] { context.fetch_variable("a.b.c", real(context, 2)); }),
            "Attempt to fetch variable c which is not of the expected type Real");
  const tQuenVarPtr n = integer(context, 5);
  context.add_variable("n", n);
  // The walk stops at n because it is no dictionary, and returns n itself. The String default is
  // not held against it, so a caller can get a type it did not ask for.
  EXPECT_EQ(context.fetch_variable("n.x", text(context, "t")), n);
  context.push_scope();
  context.pop_scope();
  while (context.get_scope_depth() > 0) context.pop_scope();
  // With no scope left there is nowhere to store a new variable, so both fetching and another pop
  // throw.
  EXPECT_THROW(context.fetch_variable("z", value), std::runtime_error);
  EXPECT_THROW(context.pop_scope(), std::runtime_error);
}

TEST(QuenContext, RootsRefuseNonDictionaries) {
  cQuenContextStated context;
  context.add_variable("n", integer(context, 1));
  // The duplicate error puts its argument where a variable's name would go, so the whole
  // explanation appears inside the usual sentence.
  const char* refusal =
      "A variable with the name Attempting to advance context root dict with key \"n\" but encountered a "
      "non-dictionary type variable already exists in the current scope";
  EXPECT_EQ(message_of<exQuenContextDuplicate>([&] { context.advance_root("n"); }), refusal);
  context.add_variable("d", std::make_shared<cQuenVarDictionary>(context, -1, VF_NONE, tQuenConstraints{}));
  // Places an integer n inside d, so that the next refusal comes from a member of the current root
  // and no longer from a bottom-scope variable.
  context.fetch_variable("d.n", integer(context, 1));
  context.advance_root("d");
  EXPECT_EQ(message_of<exQuenContextDuplicate>([&] { context.advance_root("n"); }),
            "A variable with the name Attempting to advance context root dict with key \"n\" but encountered a "
            "non-dictionary type variable already exists in the current scope");
  context.retreat_root();
  // One retreat undid the one successful advance; the refused advances left nothing to undo, so a
  // second retreat throws.
  EXPECT_THROW(context.retreat_root(), std::runtime_error);
  EXPECT_THROW(context.advance_root("n.x"), exQuenContextDuplicate);
}

TEST(QuenContext, CallStatesCopyTheirCaller) {
  cQuenContextStated context;
  EXPECT_EQ(context.get_call_state_count(), 1u);
  const tQuenVarPtr host = integer(context, 1);
  context.get_call_state().set_host(host);
  {
    // The pushed state starts as a copy, so it sees the caller's host. Clearing the host and
    // adding a stack entry change only the copy, and both are gone after the pop.
    cQuenContextCallStatePush push(context);
    EXPECT_EQ(context.get_call_state().get_host(), host);
    context.get_call_state().set_host(nullptr);
    context.add_call_stack_entry("inner");
    EXPECT_EQ(context.get_call_stack_text(), "inner");
  }
  EXPECT_EQ(context.get_call_state().get_host(), host);
  EXPECT_EQ(context.get_call_stack_text(), "");
  {
    cQuenContextCallStatePushHost push(context, integer(context, 2));
    EXPECT_EQ(integer_of(context, context.get_call_state().get_host()), 2);
  }
  // Even the state a context starts with can be popped; only the pop after that finds nothing and
  // throws.
  context.pop_call_state();
  EXPECT_THROW(context.pop_call_state(), std::runtime_error);
}

TEST(QuenContext, MemberChecks) {
  cQuenContextStated context;
  cQuenContextCallStatePush push(context);
  auto& state = context.get_call_state();
  EXPECT_EQ(message_of<exQuenImmutableWrite>([&] { context.require_mutable_lvalue(); }),
            "this function can only be called with mutable lvalue");
  EXPECT_EQ(message_of<exQuenNullReference>([&] { context.require_this(); }),
            "Function expecting a valid this reference has no host variable");
  EXPECT_EQ(message_of<exQuenNullReference>([&] { context.require_mutable_this(); }),
            "Function expecting a mutable this reference has no host variable");
  // A reference made without a target: a host is present, so the missing-host check passes and the
  // null-reference check answers, naming the variable's type.
  state.set_host(std::make_shared<cQuenVarInteger>(context, -1, VF_REFERENCE, tQuenConstraints{}));
  EXPECT_EQ(message_of<exQuenNullReference>([&] { context.require_this(); }),
            "Null Reference in this variable of type Integer");
  state.set_host(integer(context, 1));
  EXPECT_EQ(message_of<exQuenImmutableWrite>([&] { context.require_mutable_this(); }),
            "Function requires mutable host variable");
  // The lvalue is kept apart from the host: the host set above is still immutable, yet this check
  // passes.
  state.set_lvalue(integer(context, 1, -1, VF_MUTABLE));
  EXPECT_NO_THROW(context.require_mutable_lvalue());
}

TEST(QuenContext, TemporaryImmutablesFreezeWhenTheirGuardEnds) {
  cQuenContextStated context;
  const tQuenVarPtr value = integer(context, 1, -1, VF_MUTABLE);
  {
    cQuenContextTemporaryImmutablesPush outer(context);
    EXPECT_EQ(outer.get_id(), 0u);
    {
      cQuenContextTemporaryImmutablesPush inner(context);
      EXPECT_EQ(inner.get_id(), 1u);
      // Registered under the outer guard while the inner one is open, so the inner guard's end
      // must leave the value mutable and only the outer's end freezes it.
      context.add_temporary_immutable(outer.get_id(), value);
    }
    EXPECT_TRUE(value->is_mutable());
  }
  EXPECT_FALSE(value->is_mutable());
}

// A type with a script destructor, for the scope-end tests.
struct cDtorLog {
  // The native destructor has no access to a test's locals, so it logs here. The list is static
  // and outlives a test, hence the clearing before each use.
  static inline std::vector<std::string> calls;
  // Names of variables whose destructor shall throw. They are matched as text before "._Dtor", so
  // "a" would also match a variable named "ba".
  static inline std::vector<std::string> failing;
};

// Takes its storage and constructors from the integer variable and changes only identity and
// members, so a scope end finds a _Dtor to run.
class cQuenVarProbe : public cQuenVarInteger {
 public:
  static constexpr uint32_t VarTypeId = 0x500100;
  static const inline std::string TypeName = "Probe";
  static constexpr uint32_t ConstraintCount = 0;
  using cQuenVarInteger::cQuenVarInteger;
  uint32_t get_type_id() const override { return VarTypeId; }
  const std::string& get_type_name() const override { return TypeName; }
  static cQuenFunctionTable register_members(cQuenContextStated& context) {
    cQuenFunctionTable members;
    members.add(quen_make_native_function(context, "_Dtor", quen_type_nil, {}, {},
                                          [](cQuenContextStated& c, tQuenArgs) -> tQuenVarPtr {
                                            // The call stack is the only place the variable's name
                                            // appears: for a it reads "a._Dtor -> _Dtor".
                                            const std::string stack = c.get_call_stack_text();
                                            // Logged before the throw, so failing destructors are
                                            // counted too.
                                            cDtorLog::calls.push_back(stack);
                                            for (const auto& name : cDtorLog::failing) {
                                              if (stack.find(name + "._Dtor") != std::string::npos) {
                                                throw exQuenOutOfBounds(c, "dtor of " + name);
                                              }
                                            }
                                            return get_shared_nil();
                                          }));
    return members;
  }
};

// An operator site that read a bottom-scope variable before a root dictionary
// stood in for that scope reads the root's variable afterwards.
TEST(QuenContext, OperatorSitesSeeARootReplaceTheBottomScope) {
  cQuenContextStated context;
  context.execute_string("mutable Integer a = 1;", nullptr, quen_type_wildcard);
  for (int pass = 0; pass < 2; ++pass) {  // the first pass finds the operator, the second keeps what it read
    EXPECT_EQ(integer_of(context, context.execute_string("return a + 0;", nullptr, quen_type_wildcard)), 1);
  }
  context.advance_root("unit");
  // Until the root holds an a of its own, the bottom scope's is read past it.
  EXPECT_EQ(integer_of(context, context.execute_string("return a + 0;", nullptr, quen_type_wildcard)), 1);
  // Declares a second a without a duplicate error, because new names now go into the root and not
  // into the bottom scope that holds the first.
  context.execute_string("mutable Integer a = 50;", nullptr, quen_type_wildcard);
  EXPECT_EQ(integer_of(context, context.execute_string("return a + 0;", nullptr, quen_type_wildcard)), 50);
  context.retreat_root();
  // The bottom scope's a was never written to, so the site has to drop what it read from the root
  // and give 1 again.
  EXPECT_EQ(integer_of(context, context.execute_string("return a + 0;", nullptr, quen_type_wildcard)), 1);
}

TEST(QuenContext, ScopeEndRunsDestructorsInNameOrder) {
  cQuenContextStated context;
  context.add_type<cQuenVarProbe>();
  cDtorLog::calls.clear();
  cDtorLog::failing.clear();
  const size_t call_states = context.get_call_state_count();
  {
    cQuenContextScopePush scope(context);
    // Added as b, then a, so the logged order a, b can only come from sorting by name.
    context.add_variable("b", std::make_shared<cQuenVarProbe>(context, 2, VF_NONE, tQuenConstraints{}));
    context.add_variable("a", std::make_shared<cQuenVarProbe>(context, 2, VF_NONE, tQuenConstraints{}));
  }
  EXPECT_EQ(cDtorLog::calls, (std::vector<std::string>{"a._Dtor -> _Dtor", "b._Dtor -> _Dtor"}));
  EXPECT_EQ(context.get_call_state_count(), call_states);

  // A failing destructor: the scope still goes, the others still run, the first
  // failure comes out.
  cDtorLog::calls.clear();
  // Both a and b throw, but only a's failure is reported; three logged calls show that c was still
  // reached.
  cDtorLog::failing = {"a", "b"};
  const uint32_t depth = context.get_scope_depth();
  // The failure comes out of the scope guard's own destructor as the lambda ends, so that
  // destructor must be allowed to throw; under the default noexcept the program would terminate.
  auto run = [&] {
    cQuenContextScopePush scope(context);
    for (const char* name : {"a", "b", "c"}) {
      context.add_variable(name, std::make_shared<cQuenVarProbe>(context, 2, VF_NONE, tQuenConstraints{}));
    }
  };
  EXPECT_EQ(message_of<exQuenOutOfBounds>(run), "dtor of a");
  EXPECT_EQ(cDtorLog::calls.size(), 3u);
  EXPECT_EQ(context.get_scope_depth(), depth);
  EXPECT_EQ(context.get_call_state_count(), call_states);

  // While another error unwinds, the destructor's failure is logged, not thrown.
  cDtorLog::calls.clear();
  // Here the guard ends during unwinding, where an exception leaving a destructor would terminate
  // the program. The error "first" must therefore arrive unchanged, while the single logged call
  // proves the destructor ran.
  auto unwinding = [&] {
    cQuenContextScopePush scope(context);
    context.add_variable("a", std::make_shared<cQuenVarProbe>(context, 2, VF_NONE, tQuenConstraints{}));
    throw exQuenTypeError(context, "first");
  };
  EXPECT_EQ(message_of<exQuenTypeError>(unwinding), "first");
  EXPECT_EQ(cDtorLog::calls.size(), 1u);
  EXPECT_EQ(context.get_scope_depth(), depth);

  // Reset drops the variables without their destructors.
  cDtorLog::calls.clear();
  cDtorLog::failing.clear();
  // Destructors run at a scope's end, not on reset, so this variable vanishes with an empty log,
  // and one scope and one call state remain.
  context.add_variable("x", std::make_shared<cQuenVarProbe>(context, 1, VF_NONE, tQuenConstraints{}));
  context.reset();
  EXPECT_TRUE(cDtorLog::calls.empty());
  EXPECT_EQ(context.get_scope_depth(), 1u);
  EXPECT_EQ(context.get_call_state_count(), 1u);
  EXPECT_FALSE(context.find_variable("x"));
}

// A try body's scope ends before its clause runs: a failing _Dtor there is logged
// while another error leaves, and is itself the error when the body ended normally.
TEST(QuenContext, TryBodyScopeEndsBeforeItsClause) {
  cQuenContextStated context;
  context.add_type<cQuenVarProbe>();
  // Throws a plain C++ exception, to show how a script try block treats errors that are not script
  // exceptions.
  const auto engine_error = quen_make_native_function(context, "engine_error", quen_type_nil, {}, {},
                                                      [](cQuenContextStated&, tQuenArgs) -> tQuenVarPtr {
                                                        throw std::runtime_error("engine says no");
                                                      });
  context.add_function(engine_error);
  cDtorLog::failing = {"a"};
  const auto run = [&](const std::string& code) {
    return context.execute_string(code, nullptr, quen_type_wildcard)->to_string();
  };
  // The unknown function raises the solver error first, so a's failing destructor must not replace
  // it.
  EXPECT_EQ(run("try { Probe a; nosuch(1); } catch (Exception e) { return e.code; }"), "ExceptionSolverError");
  // The body itself succeeds, so the destructor's failure is the only error, and the clause can
  // catch it by its own type.
  EXPECT_EQ(run("try { Probe a; } catch (ExceptionOutOfBounds e) { return e.reason; }"), "dtor of a");
  // A general clause catches the C++ exception, giving it the code Exception_ENGINE and its text
  // as the reason; a's failure is again left out.
  EXPECT_EQ(run("try { Probe a; engine_error(); } catch (Exception e) { return e.code + \" \" + e.reason; }"),
            "Exception_ENGINE engine says no");
  // A clause that names Exception_ENGINE does not take the error, which leaves the script as the
  // original C++ exception.
  EXPECT_THROW(run("try { engine_error(); } catch (Exception_ENGINE e) { }"), std::runtime_error);
  cDtorLog::failing.clear();
}

std::shared_ptr<cQuenFunction> operator_function(cQuenContextStated& context, const std::string& name,
                                                 std::vector<uint32_t> types) {
  // One descriptor per operand type, so the length of types alone sets the parameter count. The
  // body is never called here, since only the tables are tested.
  std::vector<cQuenFunctionParameterDescriptor> descriptors(types.size(), cQuenFunctionParameterDescriptor("A"));
  return quen_make_native_function(context, name, quen_type_integer, types, descriptors,
                                   [](cQuenContextStated&, tQuenArgs) -> tQuenVarPtr { return nullptr; });
}

TEST(QuenContext, OperatorTables) {
  cQuenContextStated context;
  // Operand types the core library leaves free.
  const uint32_t type = quen_type_type, integer_id = quen_type_integer, real_id = quen_type_real;
  const auto add = operator_function(context, "operator.add", {type, integer_id});
  context.add_binary_operator(DBO_ADD, add);
  EXPECT_EQ(context.find_binary_operator(DBO_ADD, type, integer_id), add);
  // Operator and operand types form the key, so a different function name does not avoid the
  // conflict.
  EXPECT_EQ(message_of<exQuenContextDuplicate>([&] {
              context.add_binary_operator(DBO_ADD, operator_function(context, "other", {type, integer_id}));
            }),
            "New + Operator with function prototype other(Type, Integer)->Integer conflicts with existing + "
            "operator with function prototype operator.add(Type, Integer)->Integer");
  context.add_binary_operator(DBO_ADD, operator_function(context, "mixed", {type, real_id}));
  // Operand order counts: the function added for Type and Real is not found for Real and Type.
  EXPECT_FALSE(context.find_binary_operator(DBO_ADD, real_id, type));
  EXPECT_EQ(message_of<exQuenContextOperatorWrongParamCount>([&] {
              context.add_binary_operator(DBO_MULTIPLY, operator_function(context, "one", {type}));
            }),
            "New * Operator with function prototype one(Type)->Integer is supposed to have 2 parameters");
  const auto negative = operator_function(context, "operator.negative", {type});
  context.add_unary_operator(DUO_NEGATIVE, negative);
  EXPECT_EQ(context.find_unary_operator(DUO_NEGATIVE, type), negative);
  // Each unary operator has its own entries, so the function added for negation does not answer
  // for not.
  EXPECT_FALSE(context.find_unary_operator(DUO_NOT, type));
}

TEST(QuenContext, AddFunctionDefinesAFunctionValue) {
  cQuenContextStated context;
  const auto function = operator_function(context, "lib.twice", {quen_type_integer});
  // The dotted name creates lib as a variable, and the function is not listed under the bare name
  // twice, as the lookup below finds only the one added next.
  context.add_function(function);
  EXPECT_TRUE(context.find_variable("lib"));
  const auto named = operator_function(context, "twice", {quen_type_integer});
  context.add_function(named);
  EXPECT_EQ(context.find_functions("twice"), std::vector<std::shared_ptr<cQuenFunction>>{named});
  EXPECT_TRUE(context.find_functions("nothing").empty());
  EXPECT_EQ(message_of<exQuenContextDuplicate>([&] { context.add_function(operator_function(context, "if", {})); }),
            "New Function Prototype if()->Integer conflicts with existing prototype (Keyword: if)");
  cQuenContextScopePush scope(context);
  // The function is already registered, yet the error is about the scope, so the scope is checked
  // before any duplicate.
  EXPECT_EQ(message_of<exQuenBadFunctionDeclaration>([&] { context.add_function(named); }),
            "add_function called on context while not at the root scope - this is currently disallowed");
}

struct cUiModule : iQuenContextModuleRef {
  static inline const std::string quen_ref_name = "UI";
};

TEST(QuenContext, ModuleReferences) {
  cQuenContextStated context;
  EXPECT_EQ(message_of<exQuenModuleNotFound>([&] { context.get_module_ref<cUiModule>(); }),
            "Cannot lookup resource variable targets when required module isn't registered with Quen");
  cUiModule module;
  // The context gets a plain pointer and gives the same one back; the module itself remains a
  // local of the test.
  context.add_module_ref(&module);
  EXPECT_EQ(context.get_module_ref<cUiModule>(), &module);
  // Reset forgets module references along with the variables, so modules have to be added again
  // afterwards.
  context.reset();
  EXPECT_THROW(context.get_module_ref<cUiModule>(), exQuenModuleNotFound);
}

}  // namespace
}  // namespace Ivra
