// The binding template: creation, prototype ids, parameter forms, registration
// by path and as operators, members with checked hosts, and the refusals.
#include <gtest/gtest.h>

#include <sstream>

#include "binding/quen_binding.h"
#include "quen_binding_test_support.h"
#include "values/quen_exception.h"
#include "values/quen_var_array.h"
#include "values/quen_var_function.h"
#include "values/quen_var_set.h"

namespace Ivra {
namespace {

using namespace testing_support;

// googletest builds this fixture anew for each test, so names, operators and call states left in
// one context never reach another test. The context comes with built-ins that several tests lean
// on without binding them, such as to_string and the Integer form of operator.add.
class BindingTest : public ::testing::Test {
 protected:
  cQuenContextStated context;
};

// Returns the message so that a test can compare the exact wording. When nothing is thrown the
// marker text makes the comparison fail readably. Only exceptions derived from std::exception are
// caught; others go on to googletest.
template <class F>
std::string thrown_text(F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "(no exception)";
}

TEST_F(BindingTest, PrototypeIdsComeFromNameAndParameterTypes) {
  auto log = _create_function(context, "log", [](cQuenContextStated*, double x, long long b) { return x + b; },
                              {{"X"}, {"Base"}});
  auto to_string = _create_function(context, "to_string", [](long long v) { return std::to_string(v); },
                                    {{"Source"}});
  auto input = _create_function(context, "console_input", []() { return std::string(); }, {});
  // The hashed text is the name followed by each parameter's position and type name: "log",
  // "0Real", "1Integer". The context pointer is not a script parameter, so it takes no position,
  // and neither the return type nor the parameter names take part.
  EXPECT_EQ(log->get_prototype_id(), hash64("log0Real1Integer"));
  // The literal pins the id itself. The line above would still pass if hash64 changed, as both
  // sides would change together.
  EXPECT_EQ(log->get_prototype_id(), 443323116861ull);
  EXPECT_EQ(to_string->get_prototype_id(), 960411275413ull);
  EXPECT_EQ(input->get_prototype_id(), 56326233476ull);
  EXPECT_EQ(log->get_return_type(), quen_type_real);
  EXPECT_EQ(to_string->get_return_type(), quen_type_string);
  ASSERT_EQ(log->get_parameter_count(), 2u);
  EXPECT_EQ(log->get_parameter(1).type_id, quen_type_integer);
  EXPECT_EQ(log->get_parameter(1).descriptor.name, "Base");
  EXPECT_EQ(input->get_parameter_count(), 0u);
  // Any value: Wildcard; nothing returned: Nil.
  auto any = _create_function(context, "type_of", [](const tQuenVarPtr&) {}, {{"Variable"}});
  EXPECT_EQ(any->get_prototype_id(), hash64("type_of0Wildcard"));
  EXPECT_EQ(any->get_return_type(), quen_type_nil);
}

TEST_F(BindingTest, DescriptionCountMustMatchTheParameters) {
  const char* text = "Attempt to create function with different param and paramDesc count";
  // Too few descriptions here, one for two parameters, and too many in the next check, one for
  // none.
  EXPECT_EQ(thrown_text([&] { _create_function(context, "f", [](long long a, long long b) { return a + b; }, {{"A"}}); }),
            text);
  EXPECT_EQ(thrown_text([&] { _create_function(context, "g", []() { return 1.0; }, {{"A"}}); }), text);
  // Through a path the group is fetched first and stays, empty.
  EXPECT_THROW(bind_function(context, "lib.h", [](long long a) { return a; }, {}), std::runtime_error);
  EXPECT_TRUE(group_at(context, "lib.h").empty());
}

TEST_F(BindingTest, ParameterFormsReachTheCallableAsDeclared) {
  bool called = false;
  // Six ways of declaring a parameter in one callable. The context is supplied by the binding; the
  // other five each take one script argument, in order, so five descriptions are given.
  auto function = _create_function(
      context, "forms",
      [&called](cQuenContextStated& c, const cQuenVarString& s, std::shared_ptr<cQuenVarInteger>& i,
                std::shared_ptr<cQuenVarReal> r, const tQuenVarPtr& any, cQuenVarRef<cQuenVarBoolean> b) {
        called = true;
        return build_string(*s.get_value(c), *i->get_value(c), *r->get_value(c), any->get_type_name(),
                            *b->get_value(c));
      },
      {{"S"}, {"I"}, {"R"}, {"Any"}, {"B"}});
  std::vector<tQuenVarPtr> args{text(context, "s"), integer(context, 7), real(context, 2.5), integer(context, 1),
                                boolean(context, true)};
  auto result = function->call(context, args);
  EXPECT_TRUE(called);
  EXPECT_EQ(result->get_type_id(), quen_type_string);
  // The pieces are "s", "7", "2.5", "Integer" and "1". The fourth argument is an Integer holding
  // 1, but the callable prints its type name; the final 1 is the Boolean.
  EXPECT_EQ(result->to_string(), "s72.5Integer1");
  // A wrapped result is a fresh value, so it carries depth -1 and no flags, whatever the arguments
  // had.
  EXPECT_EQ(result->get_scope_depth(), -1);
  EXPECT_EQ(result->get_flags(), VF_NONE);
}

TEST_F(BindingTest, ResultsAreWrappedAndEmptyOnesRefused) {
  auto nothing = _create_function(context, "nothing", []() {}, {});
  // Compared by pointer: a callable returning void gives the one shared Nil, not a new object.
  EXPECT_EQ(nothing->call(context, {}), get_shared_nil());
  auto empty = _create_function(context, "empty", []() { return std::shared_ptr<cQuenVarInteger>(); }, {});
  // An empty pointer is not turned into Nil. A callable that declares a value type has to deliver
  // one.
  EXPECT_THROW(empty->call(context, {}), exQuenFunctionInvalidReturnType);
  auto same = _create_function(context, "same", [](const tQuenVarPtr& v) { return v; }, {{"V"}});
  std::vector<tQuenVarPtr> args{text(context, "x")};
  // A result that is already a variable is passed through as the same object, without a wrapper or
  // copy.
  EXPECT_EQ(same->call(context, args), args[0]);
}

TEST_F(BindingTest, NativeExceptionsAndReaderRefusalsPassThrough) {
  // The return type is written out because a lambda body that only throws would otherwise be
  // deduced as void, and the function would be bound as returning Nil.
  auto failing = _create_function(context, "failing", [](long long) -> long long {
    throw exDovScriptFunctionInvalidParamTypeInternal(0, "Real_compatible", "Integer");
  }, {{"X"}});
  std::vector<tQuenVarPtr> args{integer(context, 1)};
  const long before = args[0].use_count();
  EXPECT_THROW(failing->call(context, args), exQuenFunctionInvalidParamType);
  // An unchanged use count shows that the failed call left no reference to the argument behind.
  EXPECT_EQ(args[0].use_count(), before);
}

// A body that takes neither the context nor a host reads natives by value: a
// mutable argument reaches it without the clone, and runs without a call state of
// its own, yet a refusal still names the function in the call stack.
TEST_F(BindingTest, IsolatedNativesSkipCloneAndStateButKeepTheCallStack) {
  auto plus = _create_function(context, "plus", [](long long a) { return a + 1; }, {{"A"}});
  auto keep = _create_function(context, "keep", [](std::shared_ptr<cQuenVarInteger> a) { return a; }, {{"A"}});
  auto probe = _create_function(context, "probe", [](cQuenContextStated& c, long long) { return c.get_call_stack_text(); },
                                {{"A"}});
  EXPECT_TRUE(plus->is_isolated());
  EXPECT_TRUE(keep->is_isolated());
  // Taking the context is what sets this one apart; the two above read only their arguments.
  EXPECT_FALSE(probe->is_isolated());
  std::vector<tQuenVarPtr> args{integer(context, 4, 1, VF_MUTABLE)};
  const long before = args[0].use_count();
  EXPECT_EQ(plus->call(context, args)->to_string(), "5");
  EXPECT_EQ(args[0].use_count(), before);
  const tQuenVarPtr kept = keep->call(context, args);  // a value class still gets the immutable clone
  // keep returns the very object it was given, so a different pointer here proves that a clone was
  // passed in. The original must stay mutable, as checked below.
  EXPECT_NE(kept, args[0]);
  EXPECT_FALSE(kept->is_mutable());
  EXPECT_TRUE(args[0]->is_mutable());

  context.add_call_stack_entry("outer");
  // Runs with "outer" already on the stack, so the body sees both the earlier entry and its own
  // name.
  EXPECT_EQ(probe->call(context, args)->to_string(), "outer -> probe");
  // A reference that was never bound to a value, so reading its native long long must fail before
  // the body of plus runs.
  std::vector<tQuenVarPtr> unbound{std::make_shared<cQuenVarInteger>(context, 1, VF_REFERENCE, tQuenConstraints{})};
  std::string stack = "(no exception)";
  try {
    plus->call(context, unbound);
  } catch (const exQuen& error) {
    stack = error.get_call_stack();
  }
  // plus had no call state of its own, yet its name still has to appear behind "outer" in the
  // error.
  EXPECT_EQ(stack, "outer -> plus");
  // One state is the context's own; more would mean that a call, or the throw, had left one
  // behind.
  EXPECT_EQ(context.get_call_state_count(), 1u);
}

TEST_F(BindingTest, DynamicFunctionsTakeTheArgumentsAsTheyCome) {
  // The number 1 gives the parameter count, since a callable taking the argument span says nothing
  // about it. With no types to deduce either, parameter and result are both Wildcard.
  auto add = _create_dynamic_function(context, "add", 1, [](cQuenContextStated*, tQuenArgs a) { return a[0]; },
                                      {{"Element"}});
  EXPECT_EQ(add->get_parameter(0).type_id, quen_type_wildcard);
  EXPECT_EQ(add->get_return_type(), quen_type_wildcard);
  std::vector<tQuenVarPtr> args{text(context, "e")};
  // The argument comes back as the same object, so it was neither cloned nor converted on the way.
  EXPECT_EQ(add->call(context, args), args[0]);
  EXPECT_EQ(add->get_body_text(), "");
  // Two parameters declared but one described: refused at creation, like the mismatch for typed
  // callables.
  EXPECT_THROW(_create_dynamic_function(context, "insert", 2, [](cQuenContextStated*, tQuenArgs a) { return a[0]; },
                                        {{"Element"}}),
               std::runtime_error);
}

TEST_F(BindingTest, BindFunctionCreatesDictionariesAndGroupsOnTheWay) {
  // Neither lib nor lib.inner exists yet; binding makes both, then the group at the end of the
  // path.
  bind_function(context, "lib.inner.twice", [](long long a) { return a * 2; }, {{"A"}});
  bind_function(context, "lib.inner.twice", [](double a) { return a * 2; }, {{"A"}});
  const auto& group = group_at(context, "lib.inner.twice");
  EXPECT_EQ(group.size(), 2u);
  // Functions carry the last path element as their name, not the whole path.
  for (const auto& [id, function] : group) EXPECT_EQ(function->get_name(), "twice");
  EXPECT_EQ(call_named(context, "lib.inner.twice", {integer(context, 21)})->to_string(), "42");
  // Same name and parameter type as the first overload. The description "B" instead of "A" makes
  // no difference, because parameter names are not part of a prototype.
  EXPECT_EQ(thrown_text([&] { bind_function(context, "lib.inner.twice", [](long long a) { return a; }, {{"B"}}); }),
            "Attempt to add function to variable lib.inner.twice which could not recieve it");
  // The refused overload must leave the group at its two entries.
  EXPECT_EQ(group.size(), 2u);
}

TEST_F(BindingTest, PathsThroughValuesThatAreNotDictionariesAreRefused) {
  // x holds an Integer, which cannot contain a member f, so walking the path stops there.
  context.add_variable("x", integer(context, 5));
  EXPECT_EQ(thrown_text([&] { bind_function(context, "x.f", [](long long a) { return a; }, {{"A"}}); }),
            "Attempt to add function to variable x.f which could not recieve it");
  // operator.add already names functions, so nothing can be placed beneath it, and the refusal has
  // its own exception type.
  EXPECT_THROW(bind_function(context, "operator.add.f", [](long long a) { return a; }, {{"A"}}),
               exQuenBadFunctionDeclaration);
  // The last element taken by another type: the fetch's type error.
  EXPECT_EQ(thrown_text([&] { bind_function(context, "x", [](long long a) { return a; }, {{"A"}}); }),
            "Attempt to fetch variable x which is not of the expected type FunctionGroup");
}

TEST_F(BindingTest, OperatorsGoToTheirGroupAndTheOperatorTable) {
  // Returns bool for two Strings, which shows that an operator's result type need not match its
  // operands.
  bind_binary_operator(context, DBO_SUBTRACT, "lib.minus", {{"A"}, {"B"}},
                       [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
  auto table_function = context.find_binary_operator(DBO_SUBTRACT, quen_type_string, quen_type_string);
  ASSERT_TRUE(table_function);
  // The operator table and the group hold the function under different names: the full path in the
  // table, the last element in the group.
  EXPECT_EQ(table_function->get_name(), "lib.minus");
  EXPECT_EQ(group_at(context, "lib.minus").begin()->second->get_name(), "minus");
  // The same code and types under a second name: named both prototypes.
  EXPECT_EQ(thrown_text([&] {
              // Integer + Integer already belongs to operator.add. The message has to name both
              // prototypes so that the clash can be traced.
              bind_binary_operator(context, DBO_ADD, "lib.plus", {{"A"}, {"B"}},
                                   [](long long a, long long b) { return a + b; });
            }),
            "New + Operator with function prototype lib.plus(Integer, Integer)->Integer conflicts with existing + "
            "operator with function prototype operator.add(Integer, Integer)->Integer");
  // The function bound by name stays callable.
  EXPECT_EQ(call_named(context, "lib.plus", {integer(context, 2), integer(context, 3)})->to_string(), "5");
  // NOT on a Boolean is already taken as well; the unary table refuses duplicates with this
  // exception type.
  EXPECT_THROW(bind_unary_operator(context, DUO_NOT, "lib.not", {{"X"}}, [](bool x) { return x; }),
               exQuenContextDuplicate);
}

TEST_F(BindingTest, BoundBodiesRefuseTheValueStreamAndHaveNoText) {
  // A built-in bound function, fetched by the types of its arguments.
  const auto& group = group_at(context, "to_string");
  const std::vector<uint32_t> integer_type{quen_type_integer};
  auto function = group.find_fitting(integer_type);
  ASSERT_TRUE(function);
  auto* functor = function->get_functor();
  std::ostringstream body;
  EXPECT_EQ(thrown_text([&] { functor->serialize(context, body); }),
            "Attempt to call serialize targeting a Function type variable with a bound functor");
  EXPECT_TRUE(body.str().empty());
  // The text is there so that any read would move the position; tellg staying at 0 shows that the
  // refusal comes before reading.
  std::istringstream in("abc");
  EXPECT_EQ(thrown_text([&] { functor->deserialize(context, in); }),
            "Attempt to call deserialize targeting a Function type variable with a bound functor");
  EXPECT_EQ(static_cast<long>(in.tellg()), 0);
  EXPECT_EQ(functor->get_body_text(), "");

  // The Function value writes its record and then stops at the body.
  auto value = cQuenVarFunction::init_from_value(context, function);
  std::ostringstream out;
  // Written out as try and catch because both the message and the exception's script name are
  // checked. ADD_FAILURE reports the case where nothing is thrown.
  try {
    value->serialize(context, out);
    ADD_FAILURE() << "a bound function was serialised";
  } catch (const exQuenInvalidType& e) {
    EXPECT_EQ(e.get_message(), "Attempt to call serialize targeting a Function type variable with a bound functor");
    EXPECT_EQ(e.get_name(), "ExceptionInvalidType");
  }
  std::ostringstream record;
  EXPECT_THROW(function->serialize(context, record), exQuenInvalidType);
  // name, id, return type, count, then per parameter its type, name, mode, word, text
  const size_t record_size = (4 + 9) + 8 + 4 + 4 + (4 + (4 + 6) + 4 + 4 + 4);
  EXPECT_EQ(record.str().size(), record_size);
  // Still callable afterwards.
  std::vector<tQuenVarPtr> args{integer(context, 12)};
  EXPECT_EQ(function->call(context, args)->to_string(), "12");
}

TEST_F(BindingTest, MembersCheckTheirHost) {
  // A loose table, not attached to a type, so the host checks under test come from the bound
  // members alone.
  cQuenFunctionTable table;
  quen_bind_member(context, table, "twice", [](cQuenContextStated* c, cQuenThis<cQuenVarString> self) {
    return *self->get_value(*c) + *self->get_value(*c);
  }, {});
  quen_bind_member(context, table, "clear", [](cQuenContextStated* c, cQuenMutableThis<cQuenVarString> self) {
    self->get_value(*c)->clear();
  }, {});
  // The host is not a parameter, so this has the same prototype as the "clear" above and is
  // refused, even though the lambda differs.
  EXPECT_THROW(quen_bind_member(context, table, "clear", [](cQuenMutableThis<cQuenVarString>) {}, {}),
               exQuenBadFunctionDeclaration);
  auto twice = table.find(context, "twice", {});
  auto clear = table.find(context, "clear", {});
  ASSERT_TRUE(twice && clear);

  // Stands in for a member-call site: the host travels in a call state pushed for the call, not in
  // the arguments. The state is popped on both paths, since most calls below are meant to throw
  // and would otherwise leave theirs on the stack.
  auto call_on = [&](const std::shared_ptr<cQuenFunction>& f, const tQuenVarPtr& host) {
    context.push_call_state();
    context.get_call_state().set_host(host);
    try {
      auto result = f->call(context, {});
      context.pop_call_state();
      return result;
    } catch (...) {
      context.pop_call_state();
      throw;
    }
  };
  EXPECT_EQ(call_on(twice, text(context, "ab"))->to_string(), "abab");
  // The table is asked directly, so nothing before the call has matched the host's type; the
  // member itself must notice that an Integer is not a String.
  EXPECT_EQ(thrown_text([&] { call_on(twice, integer(context, 3)); }),
            "Method of type String called on a value of type Integer");
  EXPECT_THROW(call_on(twice, integer(context, 3)), exQuenPropertyNotFound);
  // The helper's text value is not mutable, which is enough for a cQuenMutableThis member to
  // refuse it.
  EXPECT_THROW(call_on(clear, text(context, "ab")), exQuenImmutableWrite);
  auto host = cQuenVarString::init_from_value(context, "ab", -1, VF_MUTABLE);
  EXPECT_EQ(call_on(clear, host), get_shared_nil());
  // The body has to work on the host itself: had it received a clone, this text would still be
  // "ab".
  EXPECT_EQ(*host->get_value(context), "");
}

TEST_F(BindingTest, MembersAreCalledByNameWithTheArgumentTypes) {
  auto left = cQuenVarArray::init_from_value(context, {integer(context, 1)}, -1, VF_MUTABLE);
  auto right = cQuenVarArray::init_from_value(context, {integer(context, 2)});
  tQuenVarPtr args[] = {right};
  // merge returns its host, so the result is compared by pointer with left.
  EXPECT_EQ(call_method_by_name<cQuenVarArray>(context, left, "merge", args), left);
  // Compared as text, because a freshly built array is a different object; the order 1, 2 shows
  // that merged elements go to the end.
  EXPECT_EQ(left->to_string(), cQuenVarArray::init_from_value(context, {integer(context, 1), integer(context, 2)})
                                   ->to_string());
  tQuenVarPtr wrong[] = {integer(context, 2)};
  // The template argument, not the host, chooses the member table and the type named in the
  // message. Set has a merge, but it takes a Set, so an Integer argument finds nothing.
  EXPECT_EQ(thrown_text([&] { call_method_by_name<cQuenVarSet>(context, left, "merge", wrong); }),
            "Could not find method merge on type Set");
  // A lookup that fails must not leave a call state behind.
  EXPECT_EQ(context.get_call_state_count(), 1u);
}

// Types named like keywords, and type ids taken twice, are refused.
class cQuenVarKeywordNamed : public cQuenVarNil {
 public:
  using cQuenVarNil::cQuenVarNil;
  // An id of its own, so that the refusal below is about the name and not about a duplicate id.
  static constexpr uint32_t VarTypeId = 0x7000001;
  // Lower case matters: the keyword is nil, while the built-in type is called Nil.
  static inline const std::string TypeName = "nil";
};

TEST_F(BindingTest, TypeRegistrationRefusesKeywordsAndTakenIds) {
  EXPECT_EQ(thrown_text([&] { context.add_type<cQuenVarKeywordNamed>(); }),
            "New Function Prototype nil conflicts with existing prototype (Keyword: nil)");
  // The context has Array registered from the start, so adding it once more is already a
  // duplicate, and both sides of the message name the same type.
  EXPECT_EQ(thrown_text([&] { context.add_type<cQuenVarArray>(); }),
            "Duplicate Variable TypeId 3211280 when trying to add type Array on account of type Array");
  EXPECT_THROW(context.add_type<cQuenVarArray>(), exQuenContextDuplicate);
}

}  // namespace
}  // namespace Ivra
