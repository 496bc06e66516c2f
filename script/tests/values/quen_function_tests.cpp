// Script functions: prototype ids, the call rules, text and HTML forms, the
// function table with colliding ids, and script-written bodies.
#include "dov_reader.h"
#include "dov_value.h"
#include "context/quen_function.h"
#include "quen_test_helpers.h"
#include "values/quen_var_function.h"
#include "util/strings.h"

namespace Ivra {
namespace {

using namespace test;

// Default body for functions built with native: it ignores its arguments and returns the shared
// nil. A call to a function declared to return Real therefore gets past the argument checks and
// fails on its result, which CallRefusals relies on.
tQuenVarPtr nothing(cQuenContextStated&, tQuenArgs) { return get_shared_nil(); }

// Builds a native function from parallel lists: parameter i has types[i], modes[i] and the name
// "P" plus i. The loop runs over types and indexes modes without a check, so modes needs at least
// as many entries as types.
std::shared_ptr<cQuenFunction> native(cQuenContextStated& context, const std::string& name, uint32_t result,
                                      std::vector<uint32_t> types, std::vector<int32_t> modes,
                                      _cQuenFunctionInternalFunctorNative::tBody body = &nothing) {
  std::vector<cQuenFunctionParameterDescriptor> descriptors;
  for (size_t i = 0; i < types.size(); ++i) descriptors.emplace_back("P" + std::to_string(i), modes[i]);
  return quen_make_native_function(context, name, result, types, descriptors, body);
}

TEST(QuenFunction, PrototypeIdsHashNameIndicesAndTypeNames) {
  cQuenContextStated context;
  const uint32_t real_integer[] = {quen_type_real, quen_type_integer};
  // The hashed text is the name, then each parameter's index and type name with nothing between
  // them: log with Real and Integer gives "log0Real1Integer".
  EXPECT_EQ(cQuenFunction::make_prototype_id(context, "log", real_integer), 443323116861ull);
  EXPECT_EQ(hash64("log0Real1Integer"), 443323116861ull);
  // Without parameters nothing is appended, so the id is the hash of the bare name.
  EXPECT_EQ(cQuenFunction::make_prototype_id(context, "console_input", {}), hash64("console_input"));
  // Modes and result types do not enter the id.
  EXPECT_EQ(native(context, "f", quen_type_nil, {quen_type_integer}, {0})->get_prototype_id(),
            native(context, "f", quen_type_real, {quen_type_integer}, {1})->get_prototype_id());
  // No type is registered under id 5. The id is built from type names, so the lookup of the name
  // throws before there is anything to hash.
  const uint32_t unknown[] = {5};
  EXPECT_THROW(cQuenFunction::make_prototype_id(context, "f", unknown), exQuenContextTypeNotFound);
  // One parameter type but an empty descriptor list: the two must pair up by index, so the factory
  // refuses the mismatch.
  EXPECT_THROW(quen_make_native_function(context, "f", quen_type_nil, {quen_type_integer}, {}, &nothing),
               std::runtime_error);
}

// The id is hashed in parts: each split of a text, about the 64 characters past which
// the length's start is shifted out, and with bytes above 0x7F, gives the joined hash.
TEST(QuenFunction, PrototypeIdsHashedInPartsAsJoined) {
  // Lengths 62 to 65 step across the 64-character mark one at a time, 0 and 1 are the degenerate
  // texts, and 130 passes the mark twice over.
  for (const size_t length : {0, 1, 15, 62, 63, 64, 65, 130}) {
    std::string text;
    // Each third character starts at 0xE9 and falls with i, staying at or above 0x80 up to i =
    // 105; the rest are lower-case letters. Such bytes are negative where char is signed, so the
    // two ways of hashing must widen them alike to agree.
    for (size_t i = 0; i < length; ++i) text += static_cast<char>(i % 3 == 0 ? 0xE9 - i : 'a' + i % 26);
    // The step gives up to four cuts for each length: 65 has step 17 and is cut at 0, 17, 34 and
    // 51. Cut 0 makes the first part empty.
    for (size_t cut = 0; cut <= length; cut += length / 4 + 1) {
      cHash64Parts parts;
      parts.add(std::string_view(text).substr(0, cut));
      // An empty part between the two halves must leave the hash state as it was.
      parts.add({});
      parts.add(std::string_view(text).substr(cut));
      EXPECT_EQ(parts.finish(), hash64(text)) << length << " cut at " << cut;
    }
  }
  cQuenContextStated context;
  const std::vector<uint32_t> twelve(12, quen_type_integer);
  // The 61-character name puts the 64-character mark inside the first "0Integer". Twelve
  // parameters also bring in the two-digit indices 10 and 11, so the whole text has 61 + 10 * 8 +
  // 2 * 9 = 159 characters.
  std::string joined = std::string(61, 'n');
  for (size_t i = 0; i < twelve.size(); ++i) joined += std::to_string(i) + "Integer";
  EXPECT_EQ(cQuenFunction::make_prototype_id(context, std::string(61, 'n'), twelve), hash64(joined));
}

TEST(QuenFunction, PrototypeTextAndHtmlSignature) {
  cQuenContextStated context;
  // One parameter for each mode, since the mode decides the prefix: "mutable", none, or
  // "[mutable]" for a parameter that takes either kind.
  const auto set = native(context, "set", quen_type_nil, {quen_type_integer, quen_type_real, quen_type_string},
                          {QUEN_MODE_MUTABLE, QUEN_MODE_VALUE, QUEN_MODE_MAYBE_MUTABLE});
  EXPECT_EQ(set->get_prototype_text(context), "set(mutable Integer, Real, [mutable] String)->Nil");
  // The fourth descriptor field is the description. Both it and the name hold characters that HTML
  // reserves, so the expected text shows that each is escaped.
  const auto described = quen_make_native_function(context, "f", quen_type_integer, {quen_type_integer},
                                                   {{"<x>", 0, 0, "a & b"}}, &nothing);
  // The HTML form leads with the result type and leaves out the function's name, unlike the
  // prototype text. A described parameter adds a grey line after the signature; the parameters of
  // set have no description, so its form ends at the closing parenthesis.
  EXPECT_EQ(described->get_html_signature(context),
            "&lt; <i>Integer</i> &gt; ( <i>Integer</i> &lt;x&gt; )<br>&nbsp;&nbsp;&nbsp;<font "
            "color=\"#AFAFAF\">&lt;x&gt;: a &amp; b</font>");
  EXPECT_EQ(set->get_html_signature(context),
            "&lt; <i>Nil</i> &gt; ( <font color=\"#AFAFAF\">mutable</font> <i>Integer</i> P0, <i>Real</i> P1, "
            "<font color=\"#AFAFAF\">[mutable]</font> <i>String</i> P2 )");
}

// Records what the callee received.
struct cReceived {
  // Static, because a native body here is a plain function with no captures. Each call of record
  // overwrites it, and it keeps the received value alive until the next call or a reset.
  static inline tQuenVarPtr argument;
};

// Reads arguments[0] unchecked, so it may only serve as the body of functions with at least one
// parameter. It returns nil, so the function must also be declared with a result type that accepts
// Nil.
tQuenVarPtr record(cQuenContextStated&, tQuenArgs arguments) {
  cReceived::argument = arguments[0];
  return get_shared_nil();
}

TEST(QuenFunction, MutableArgumentsArriveImmutableAtByValueParameters) {
  cQuenContextStated context;
  const auto by_value = native(context, "take", quen_type_nil, {quen_type_integer}, {0}, &record);
  const auto assign = native(context, "assign", quen_type_nil, {quen_type_integer}, {QUEN_MODE_MUTABLE});

  // The arguments after the number are the scope depth and the flags. A value at depth 1 belongs
  // to a scope, so the callee can be given an immutable reference to its storage instead of a
  // copy.
  const tQuenVarPtr scoped = integer(context, 5, 1, VF_MUTABLE);
  by_value->call(context, tQuenVarList{scoped});
  EXPECT_FALSE(cReceived::argument->is_mutable());
  EXPECT_EQ(cReceived::argument->get_pvalue(), scoped->get_pvalue());  // a reference, no copy
  // The callee cannot write through it: an assignment refuses the immutable value.
  EXPECT_EQ(message_of<exQuenFunctionInvalidParamType>([&] { assign->call(context, tQuenVarList{cReceived::argument}); }),
            "Recieved cQuenVar type Integer when type mutable Integer was expected as parameter 0 in function call "
            "to assign(mutable Integer)->Nil");
  EXPECT_EQ(integer_of(context, scoped), 5);

  // Depth -1 marks a temporary that no scope owns. The by-value parameter gets its own immutable
  // copy here, where the scoped value above was shared.
  const tQuenVarPtr temporary = integer(context, 6, -1, VF_MUTABLE);
  by_value->call(context, tQuenVarList{temporary});
  EXPECT_FALSE(cReceived::argument->is_mutable());
  EXPECT_NE(cReceived::argument->get_pvalue(), temporary->get_pvalue());  // a copy
  EXPECT_EQ(integer_of(context, cReceived::argument), 6);

  // Immutable arguments and mutable parameters get the caller's value itself.
  const tQuenVarPtr fixed = integer(context, 7);
  by_value->call(context, tQuenVarList{fixed});
  // Compares the holders, not their storage: a new immutable reference to the same storage would
  // pass a get_pvalue check but fail this one.
  EXPECT_EQ(cReceived::argument, fixed);
  native(context, "maybe", quen_type_nil, {quen_type_integer}, {QUEN_MODE_MAYBE_MUTABLE}, &record)
      ->call(context, tQuenVarList{fixed});
  EXPECT_EQ(cReceived::argument, fixed);
  // The static outlives this test's context, so the value made with that context is released
  // before the context is destroyed.
  cReceived::argument.reset();
}

// Walks through the checks in the order a call meets them: argument count, each argument's type,
// an error raised by the body, and the result type. Each message ends with or contains the
// prototype text, so changes to that text show up here too.
TEST(QuenFunction, CallRefusals) {
  cQuenContextStated context;
  const auto log = native(context, "log", quen_type_real, {quen_type_real, quen_type_integer}, {0, 0});
  // The single Real would fit parameter 0, yet the count is refused as a whole, with another
  // exception type than a bad argument gets.
  EXPECT_EQ(message_of<exQuenInvalidType>([&] { log->call(context, tQuenVarList{real(context, 1)}); }),
            "Attempt to call log(Real, Integer)->Real with 1 arguments where it takes 2");
  // Argument 0 fits, so the message must name parameter 1. The received type is printed with its
  // own "mutable", which describes the argument and not the cause of the refusal.
  EXPECT_EQ(message_of<exQuenFunctionInvalidParamType>([&] {
              log->call(context, tQuenVarList{real(context, 1), text(context, "x", -1, VF_MUTABLE)});
            }),
            "Recieved cQuenVar type mutable String when type Integer was expected as parameter 1 in function call "
            "to log(Real, Integer)->Real");
  // A reference that was never bound to storage. Its type is Integer, as parameter 1 wants, but
  // there is no value behind it, so the call refuses it before the body could read it.
  const tQuenVarPtr unbound =
      std::make_shared<cQuenVarInteger>(context, 1, VF_REFERENCE | VF_MUTABLE, tQuenConstraints{});
  EXPECT_EQ(message_of<exQuenFunctionInvalidParamType>([&] { log->call(context, tQuenVarList{real(context, 1), unbound}); }),
            "Recieved cQuenVar type null reference mutable Integer when type Integer was expected as parameter 1 in "
            "function call to log(Real, Integer)->Real");
  // Both arguments fit, so the body runs; its nil is then checked against the declared Real. A
  // result check can only come after the body has had its effects.
  EXPECT_EQ(message_of<exQuenFunctionInvalidReturnType>([&] {
              log->call(context, tQuenVarList{real(context, 1), integer(context, 2)});
            }),
            "Recieved cQuenVar type Nil when type Real was expected as return type for function call to "
            "log(Real, Integer)->Real");
  // Wildcard for parameter and result lets the argument checks pass, so the error comes from the
  // body. The body knows only the index and the two type names; call turns its exception into one
  // that also names the function's prototype.
  const auto converter = native(context, "conv", quen_type_wildcard, {quen_type_wildcard}, {0},
                                [](cQuenContextStated&, tQuenArgs) -> tQuenVarPtr {
                                  throw exDovScriptFunctionInvalidParamTypeInternal(0, "Real_compatible", "String");
                                });
  EXPECT_EQ(message_of<exQuenFunctionInvalidParamType>([&] { converter->call(context, tQuenVarList{text(context, "")}); }),
            "Recieved cQuenVar type String when type Real_compatible was expected as parameter 0 in function call to "
            "conv(Wildcard)->Wildcard");
}

TEST(QuenFunction, CallPushesACallStateNamedAfterTheFunction) {
  cQuenContextStated context;
  context.add_call_stack_entry("outer");
  // The body reports the call stack as it stands while the call is running, which cannot be seen
  // from outside once call has returned.
  const auto probe = native(context, "probe", quen_type_string, {}, {}, [](cQuenContextStated& c, tQuenArgs) {
    return text(c, c.get_call_stack_text());
  });
  EXPECT_EQ(probe->call(context, {})->to_string(), "outer -> probe");
  // The state pushed for probe is gone again and "outer" is untouched. A state left behind would
  // make the count 2 and put stale names into later stack texts.
  EXPECT_EQ(context.get_call_stack_text(), "outer");
  EXPECT_EQ(context.get_call_state_count(), 1u);
}

TEST(QuenFunction, CollidingPrototypeIdsStayApart) {
  cQuenContextStated context;
  // The ids are hashed from type names, so both types must be registered in the context before a
  // function with such parameters can get its id.
  for (auto [id, name] : {std::pair<uint32_t, const char*>{0x310201, "Color"}, {0x310103, "Vector3D"}}) {
    context.register_type({id, name, 0, nullptr, nullptr, nullptr, nullptr});
  }
  const uint32_t c = 0x310201, s = quen_type_string, v = 0x310103, r = quen_type_real;
  const std::vector<uint32_t> tail = {v, v, r, r, r, r, r, r};
  // The lists differ only in their first two entries, Color then String against String then Color.
  // The same eight types follow, which makes ten parameters and matches the ten modes passed
  // below.
  std::vector<uint32_t> first = {c, s}, second = {s, c};
  first.insert(first.end(), tail.begin(), tail.end());
  second.insert(second.end(), tail.begin(), tail.end());
  const auto one = native(context, "_Ctor", c, first, std::vector<int32_t>(10, 0));
  const auto two = native(context, "_Ctor", c, second, std::vector<int32_t>(10, 0));
  // Stops the test if the ids differ, since the table checks below would then pass without a
  // collision ever being handled.
  ASSERT_EQ(one->get_prototype_id(), two->get_prototype_id());
  EXPECT_EQ(one->get_prototype_id(), hash64("_Ctor0Color1String2Vector3D3Vector3D4Real5Real6Real7Real8Real9Real"));

  cQuenFunctionTable table;
  EXPECT_TRUE(table.add(one));
  EXPECT_TRUE(table.add(two));
  // Result type and modes differ from those of two, but name and parameter types are the same. The
  // table counts that as the same prototype and refuses it.
  EXPECT_FALSE(table.add(native(context, "_Ctor", s, second, std::vector<int32_t>(10, 1))));  // same prototype
  EXPECT_EQ(table.size(), 2u);
  // With equal ids, an id lookup alone would return the same function for both lists. Each list
  // must yield its own function, so find has to compare the parameter types as well.
  EXPECT_EQ(table.find(context, "_Ctor", first), one);
  EXPECT_EQ(table.find(context, "_Ctor", second), two);
  EXPECT_FALSE(table.find(context, "_Ctor", tail));

  // A group keeps both, and its stream form writes both.
  auto group = cQuenVarFunctionGroup::init_from_value(context, cQuenFunctionTable());
  EXPECT_TRUE(group->add_function(context, one));
  EXPECT_TRUE(group->add_function(context, two));
  // Adding a function the group already holds is reported as false and leaves the size at 2.
  EXPECT_FALSE(group->add_function(context, one));
  EXPECT_EQ(group->get_value(context)->size(), 2u);
}

TEST(QuenFunction, FunctionValuesFitAndDescribe) {
  cQuenContextStated context;
  const auto wild = native(context, "w", quen_type_wildcard, {quen_type_wildcard, quen_type_real}, {0, 0});
  const auto value = cQuenVarFunction::init_from_value(context, wild);
  const uint32_t fits[] = {quen_type_string, quen_type_real};
  const uint32_t wrong[] = {quen_type_string, quen_type_integer};
  const uint32_t short_list[] = {quen_type_string};
  // A function value answers find_function with itself when the types fit and with null when they
  // do not.
  EXPECT_EQ(value->find_function(context, fits), value);
  // Integer is not taken for a Real parameter: fitting means the same type or a Wildcard, with no
  // numeric conversion.
  EXPECT_FALSE(value->find_function(context, wrong));
  // A list that is too short does not fit, although its only entry would match the Wildcard.
  EXPECT_FALSE(value->find_function(context, short_list));

  const auto by_integer = native(context, "f", quen_type_boolean, {quen_type_integer}, {0});
  // The text holds decimal type ids, not names: 3211266 is quen_type_integer. It leaves out the
  // result type, which the group's text below shows in angle brackets before the parameters.
  EXPECT_EQ(cQuenVarFunction::init_from_value(context, by_integer)->to_string(), "[Function(<i>3211266</i>)]");
  EXPECT_EQ(cQuenVarFunction::init_from_value(
                context, native(context, "f", quen_type_boolean, {quen_type_integer, quen_type_real}, {0, 1}))
                ->to_string(),
            "[Function(<i>3211266</i>, mutable<i>3211267</i>)]");
  auto group = cQuenVarFunctionGroup::init_from_value(context, cQuenFunctionTable());
  group->add_function(context, by_integer);
  EXPECT_EQ(group->to_string(), "[FunctionGroup(<3211265>(3211266))]");
  EXPECT_EQ(group->describe_summary(context), "<font color=\"#afafaf\"> = (1 Functions)</font>");
  // A native body has no script text to show, so it gets a fixed phrase and cannot be expanded.
  // ScriptWrittenBodies shows the other case.
  EXPECT_EQ(cQuenVarFunction::init_from_value(context, by_integer)->describe_summary(context),
            "<font color=\"#AFAFAF\"> -> Internal C++ Call </font>");
  EXPECT_FALSE(cQuenVarFunction::init_from_value(context, by_integer)->is_expandable());

  // The first fitting overload in id order; Wildcard parameters fit anything.
  group->add_function(context, native(context, "f", quen_type_boolean, {quen_type_wildcard}, {0}));
  const uint32_t one_integer[] = {quen_type_integer};
  const auto picked = std::static_pointer_cast<cQuenVarFunction>(group->find_function(context, one_integer));
  // Both f(Integer) and f(Wildcard) fit an Integer, and the one with the lower prototype id wins,
  // even if the other is more specific. Comparing with the first table entry keeps the test free
  // of the actual hash values.
  EXPECT_EQ(picked->get_pointer()->get_prototype_id(), group->get_value(context)->begin()->first);
  EXPECT_EQ(picked->get_scope_depth(), -1);
  // The last argument of clone says whether a reference may be handed out. A Function value has no
  // copying clone, so false is refused.
  EXPECT_EQ(message_of<exQuenInvalidType>([&] { value->clone(context, false, false); }),
            "Attempt to apply an non-AllowRef clone to a reference variable type Function");
}

TEST(QuenFunction, ScriptWrittenBodies) {
  cQuenContextStated context;
  // The parser turns the parenthesised list into nine separate tokens, at indices 0 to 8; 'tok is
  // a token literal at index 4 and "s" a string at index 5.
  const cDovValue tokens = dov_parse_string("x (a + b; 'tok \"s\" 2.5 true nil)").at(cDovValue("x"));
  // Parameters are described twice: next to their types, and in a list that the script body keeps.
  // Only the second list holds "second", which is looked for again after the round trip.
  const auto function = create_script_function(context, quen_type_integer, "sum",
                                               {{quen_type_integer, {"a"}}, {quen_type_integer, {"b"}}},
                                               {{"a"}, {"b", 0, 0, "second"}}, tokens.values());
  // The text joins the tokens with single spaces and drops the quotes of both literals, and true
  // becomes 1. It cannot tell the string "s" from a name s, which is why the tokens are inspected
  // one by one further down.
  EXPECT_EQ(function->get_body_text(), " { a + b ; tok s 2.5 1 nil }");
  const auto value = cQuenVarFunction::init_from_value(context, function, -1, VF_MUTABLE);
  EXPECT_TRUE(value->is_expandable());
  EXPECT_EQ(value->describe_summary(context), " { a + b ; tok s 2.5 1 nil }");

  const tQuenVarPtr back = read_back(context, stream_of(context, value));
  ASSERT_EQ(back->get_type_id(), quen_type_function);
  const auto restored = std::static_pointer_cast<cQuenVarFunction>(back)->get_pointer();
  EXPECT_EQ(restored->get_prototype_id(), function->get_prototype_id());
  EXPECT_EQ(restored->get_prototype_text(context), "sum(Integer, Integer)->Integer");
  EXPECT_EQ(restored->get_body_text(), function->get_body_text());
  // get_functor hands out the base type; the cast must succeed before the token list can be read,
  // so the assertion after it guards the lines that follow.
  const auto* body = dynamic_cast<_cQuenFunctionInternalFunctorScript*>(restored->get_functor());
  ASSERT_TRUE(body);
  EXPECT_EQ(body->get_body()[4].get_type(), cDovValue::TOKEN);
  // The string literal reads back as one, not as the name s.
  EXPECT_TRUE(body->get_body()[5].is_quoted());
  EXPECT_FALSE(body->get_body()[2].is_quoted());
  EXPECT_EQ(body->get_descriptors()[1].description, "second");
  EXPECT_TRUE(back->is_mutable());
}

TEST(QuenFunction, BoundFunctionsHaveNoStreamForm) {
  cQuenContextStated context;
  const auto bound = native(context, "f", quen_type_nil, {}, {});
  std::ostringstream stream;
  // Native code cannot be written as data. The refusal must come before the first byte, or the
  // caller would be left with half an entry in the stream.
  EXPECT_EQ(message_of<exQuenInvalidType>([&] { bound->get_functor()->serialize(context, stream); }),
            "Attempt to call serialize targeting a Function type variable with a bound functor");
  EXPECT_TRUE(stream.str().empty());
  std::istringstream input("abc");
  EXPECT_EQ(message_of<exQuenInvalidType>([&] { bound->get_functor()->deserialize(context, input); }),
            "Attempt to call deserialize targeting a Function type variable with a bound functor");
  // The read is refused without consuming input, so the position is still at the start.
  EXPECT_EQ(input.tellg(), 0);
  EXPECT_EQ(bound->get_body_text(), "");
}

}  // namespace
}  // namespace Ivra
