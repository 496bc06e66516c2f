// The exception family: display names, composed messages and the call-stack text.
#include <functional>
#include <optional>

#include <set>

#include "dov_reader.h"
#include "dov_value.h"
#include "context/quen_execution.h"
#include "context/quen_function.h"
#include "quen_test_helpers.h"

namespace Ivra {
namespace {

using namespace test;

// Checks what an exception carries: its script-visible name, its composed message and the
// call-stack text of the place it was made. A table pairs a factory for a kind with the name and
// message expected from it. The other tests build exceptions under pushed call states, or let a
// script run fail, and then read the text back. Several of them read it from a copy of the base
// type, so the text must not depend on the derived class.
struct cKindCase {
  const char* name;
  std::function<exQuen(cQuenContextStated&)> make;
  const char* message;
};

TEST(QuenException, EveryKindHasItsNameAndMessage) {
  cQuenContextStated context;
  // Only the prototype of this function matters, as it appears in two of the messages. Its body is
  // not called, so returning null does no harm.
  const auto log = quen_make_native_function(
      context, "log", quen_type_real, {quen_type_real, quen_type_integer}, {{"X"}, {"Base"}},
      [](cQuenContextStated&, tQuenArgs) -> tQuenVarPtr { return nullptr; });
  // A kind with several constructors has a row for each message form. Token positions count from
  // 0: in a list of two tokens, position 0 names "a", while position 2 lies past the end and is
  // shown as EOL.
  const std::vector<cKindCase> cases = {
      {"ExceptionInvalidType", [](auto& c) { return exQuenInvalidType(c, "m"); }, "m"},
      {"ExceptionContextDuplicate", [](auto& c) { return exQuenContextDuplicate(c, 5u, "New", "Old"); },
       "Duplicate Variable TypeId 5 when trying to add type New on account of type Old"},
      {"ExceptionContextDuplicate", [](auto& c) { return exQuenContextDuplicate(c, "f()->Nil", "g()->Nil"); },
       "New Function Prototype f()->Nil conflicts with existing prototype g()->Nil"},
      {"ExceptionContextDuplicate", [](auto& c) { return exQuenContextDuplicate(c, "+", "a", "b"); },
       "New + Operator with function prototype a conflicts with existing + operator with function prototype b"},
      {"ExceptionContextDuplicate", [](auto& c) { return exQuenContextDuplicate(c, "x"); },
       "A variable with the name x already exists in the current scope"},
      {"ExceptionContextTypeNotFound", [](auto& c) { return exQuenContextTypeNotFound(c, 5); },
       "Could not resolve Variable type by typeId 5"},
      {"ExceptionOperatorWrongParamCount",
       [](auto& c) { return exQuenContextOperatorWrongParamCount(c, "+", "p", 2); },
       "New + Operator with function prototype p is supposed to have 2 parameters"},
      {"ExceptionBadInitialization", [](auto& c) { return exQuenBadInitialization(c, "m"); }, "m"},
      {"ExceptionTypeError", [](auto& c) { return exQuenTypeError(c, "m"); }, "m"},
      {"ExceptionPropertyNotFound", [](auto& c) { return exQuenPropertyNotFound(c, "m"); }, "m"},
      {"ExceptionBadFunctionDeclaration", [](auto& c) { return exQuenBadFunctionDeclaration(c, "m"); }, "m"},
      {"ExceptionModuleNotFound", [](auto& c) { return exQuenModuleNotFound(c, "m"); }, "m"},
      {"ExceptionOutOfBounds", [](auto& c) { return exQuenOutOfBounds(c, "m"); }, "m"},
      {"ExceptionConstraintViolation", [](auto& c) { return exQuenConstraintViolation(c, "m"); }, "m"},
      {"ExceptionImmutableWrite", [](auto& c) { return exQuenImmutableWrite(c, "m"); }, "m"},
      {"ExceptionNullReference", [](auto& c) { return exQuenNullReference(c, "m"); }, "m"},
      {"ExceptionInvalidFunctionParamType",
       [&](auto& c) { return exQuenFunctionInvalidParamType(c, *log, 1, "Integer", "mutable Real"); },
       "Recieved cQuenVar type mutable Real when type Integer was expected as parameter 1 in function call to "
       "log(Real, Integer)->Real"},
      {"ExceptionInvalidFunctionReturnType",
       [&](auto& c) { return exQuenFunctionInvalidReturnType(c, *log, "Real", "String"); },
       "Recieved cQuenVar type String when type Real was expected as return type for function call to "
       "log(Real, Integer)->Real"},
      {"ExceptionEvalParseError", [](auto& c) { return exQuenEvalParse(c, "bad", cDovValue("src")); },
       "bad from: \"src\""},
      {"ExceptionInvalidEvalReturnType",
       [](auto& c) { return exQuenEvalBadReturnType(c, "Integer", "Boolean", cDovValue(3)); },
       "Dov eval returned type Integer when Boolean was expected from: 3"},
      {"ExceptionSerializeParse", [](auto& c) { return exQuenSerializeParse(c, "m"); }, "m"},
      {"ExceptionDeserializeParse", [](auto& c) { return exQuenDeserializeParse(c, "m"); }, "m"},
      {"ExceptionExecuteParseError",
       [](auto& c) { return exQuenExecuteParse(c, "Expected", 0, std::vector<cDovValue>{"a", 1}); },
       "Expected at token 0 (a)( a 1 )"},
      {"ExceptionExecuteParseError",
       [](auto& c) { return exQuenExecuteParse(c, "Expected", 2, std::vector<cDovValue>{"a", 1}); },
       "Expected at token 2 (EOL)( a 1 )"},
      {"ExceptionSolverError", [](auto& c) { return exQuenSolverError(c, "m", cDovValue("s"), "Chain"); },
       "m SourceCode: `\"s\"` SolverChain: Chain"},
      {"ExceptionSolverError", [](auto& c) { return exQuenSolverError(c, "+", "Integer, Real", cDovValue(1), "C"); },
       "Could not resolve + Operator with parameter(s): (Integer, Real) SourceCode: `1` SolverChain: C"},
      {"ExceptionSolverError",
       [](auto& c) { return exQuenSolverError(c, "Function Call", "Integer", "Real", cDovValue(1), "LAMBDA"); },
       "Recieved cQuenVar type Real when type Integer was expected in Function Call SourceCode: `1` SolverChain: "
       "LAMBDA"},
  };
  std::set<std::string> kinds;
  for (const auto& entry : cases) {
    // The factory returns the base type by value, which cuts off the derived part. Name and
    // message must therefore still be right in the plain base object.
    const exQuen error = entry.make(context);
    EXPECT_EQ(error.get_name(), entry.name);
    // Wrapping the text in a string makes this compare characters and not addresses.
    EXPECT_EQ(std::string(error.what()), entry.message) << entry.name;
    EXPECT_EQ(error.get_message(), entry.message);
    kinds.insert(entry.name);
  }
  // The 27 rows cover 21 different names, since some kinds appear more than once. A new kind needs
  // its own row and a higher count here.
  EXPECT_EQ(kinds.size(), 21u);
}

TEST(QuenException, CarriesTheCallStackTextJoinedByArrows) {
  cQuenContextStated context;
  // With no call state entered the text is empty, not a placeholder.
  EXPECT_EQ(exQuenOutOfBounds(context, "m").get_call_stack(), "");
  cQuenContextCallStatePush outer(context);
  context.add_call_stack_entry("a");
  cQuenContextCallStatePush inner(context);
  // The entries b and c go to the inner state and a stays in the outer one. The text must join
  // both states, outermost first, and keep the order of adding inside a state.
  context.add_call_stack_entry("b");
  context.add_call_stack_entry("c");
  const exQuenOutOfBounds error(context, "m");
  EXPECT_EQ(error.get_call_stack(), "a -> b -> c");
  // The text is a copy: the exception keeps it after the call states are gone.
  const exQuen copy = error;
  EXPECT_EQ(copy.get_call_stack(), "a -> b -> c");
  EXPECT_EQ(copy.get_name(), "ExceptionOutOfBounds");
}

// A solver message is composed when first read; the call stack is still the one of the throw.
TEST(QuenException, ASolverMessageReadLaterIsTheOneOfTheThrow) {
  cQuenContextStated context;
  // The optional lets the exception be built inside the block below and still be read after that
  // block has ended.
  std::optional<exQuenSolverError> error;
  {
    cQuenContextCallStatePush state(context);
    context.add_call_stack_entry("f");
    // Nothing reads the message here. The call state ends with this block, so the stack text has
    // to be taken now, while "f" is still on it.
    error.emplace(context, "m", cDovValue("s"), "C");
  }
  // The copy is made before the message is first read, so the copy and the original must each be
  // able to compose it and agree on the result.
  const exQuen copy = *error;
  EXPECT_EQ(copy.get_call_stack(), "f");
  EXPECT_EQ(std::string(copy.what()), "m SourceCode: `\"s\"` SolverChain: C");
  EXPECT_EQ(error->get_message(), copy.get_message());
  EXPECT_EQ(copy.get_name(), "ExceptionSolverError");
}

// A miss a try hands on unthrown leaves the run as the same kind of C++ exception
// as a thrown one, with the same message.
TEST(QuenException, AMissNoClauseTakesLeavesAsASolverError) {
  // The call cannot be resolved, and the only clause catches another kind, so the error has to
  // leave the run.
  const char* code = "try { nosuch(1); } catch (ExceptionOutOfBounds e) { }";
  std::string messages[2];
  for (const bool caches : {true, false}) {
    const bool saved = quen_execution_settings().caches;
    quen_execution_settings().caches = caches;
    // A new context for each pass keeps the second run from using anything the first one left in
    // its context.
    cQuenContextStated context;
    try {
      context.execute_string(code, nullptr, quen_type_wildcard);
      ADD_FAILURE() << "no error left the run";
    } catch (const exQuenSolverError& error) {
      // The flag serves as the index: slot 1 is the run with caches and slot 0 the run without.
      messages[caches] = error.what();
    }
    quen_execution_settings().caches = saved;
  }
  // This also proves that a message was caught. Otherwise two empty strings would pass the
  // comparison below.
  EXPECT_NE(messages[1].find("nosuch(Integer)"), std::string::npos);
  EXPECT_EQ(messages[0], messages[1]);
}

TEST(QuenException, ExecuteParseListsATokenListValue) {
  cQuenContextStated context;
  // The parsed value under "x" is the token list itself, passed as one value and not as a vector
  // as in the table above. Position 1 in it is the plus sign.
  const cDovValue tokens = dov_parse_string("x (a + 1)").at(cDovValue("x"));
  EXPECT_EQ(std::string(exQuenExecuteParse(context, "M", 1, tokens).what()), "M at token 1 (+)( a + 1 )");
}

}  // namespace
}  // namespace Ivra
