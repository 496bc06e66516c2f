// Scalar, Nil, Type and Exception values: text, data and summary forms, the holder
// rules of assignment, references and clones, and properties.
#include <cstdio>
#include <limits>

#include "dov_reader.h"
#include "dov_value.h"
#include "quen_test_helpers.h"
#include "values/quen_var_exception.h"
#include "values/quen_var_function.h"
#include "values/quen_var_type.h"

namespace Ivra {
namespace {

using namespace test;

TEST(QuenValues, TextAndSummaryForms) {
  cQuenContextStated context;
  // Each row pairs a value with its plain text and its summary. The text is raw, while the summary
  // is HTML with a leading " = ", so strings are quoted and escaped there and types are shown by
  // name instead of id.
  struct cCase {
    tQuenVarPtr value;
    const char* text;
    const char* summary;
  };
  // The reals show six significant digits: 1000000.0 becomes 1e+06 and 3.14159265 loses its tail.
  // The Type built without an id stands for Wildcard, and Nil has an empty summary.
  const std::vector<cCase> cases = {
      {cQuenVarBoolean::init_from_value(context, true), "1", " = True"},
      {cQuenVarBoolean::init_from_value(context, false), "0", " = False"},
      {integer(context, std::numeric_limits<long long>::min()), "-9223372036854775808", " = -9223372036854775808"},
      {real(context, 1000000.0), "1e+06", " = 1e+06"},
      {real(context, 0.1), "0.1", " = 0.1"},
      {real(context, 2.0), "2", " = 2"},
      {real(context, 3.14159265), "3.14159", " = 3.14159"},
      {real(context, -0.00000025), "-2.5e-07", " = -2.5e-07"},
      {text(context, "a\"b"), "a\"b", " = \"a&quot;b\""},
      {text(context, "<b>&"), "<b>&", " = \"&lt;b&gt;&amp;\""},
      {cQuenVarType::init_from_value(context, quen_type_integer), "(Type 3211266)", " = <i>Integer</i>"},
      {std::make_shared<cQuenVarType>(context, -1, VF_NONE, tQuenConstraints{}), "(Type 2004318071)",
       " = <i>Wildcard</i>"},
      {get_shared_nil(), "Nil", ""},
  };
  for (const auto& entry : cases) {
    EXPECT_EQ(entry.value->to_string(), entry.text);
    EXPECT_EQ(entry.value->describe_summary(context), entry.summary) << entry.text;
  }
  // A Type has no data form of its own and is given as its text.
  EXPECT_EQ(cQuenVarType::init_from_value(context, quen_type_integer)->to_dov().as_string(), "(Type 3211266)");
  EXPECT_FALSE(cQuenVarBoolean::init_from_value(context, true)->is_container());
  EXPECT_FALSE(cQuenVarBoolean::init_from_value(context, true)->is_expandable());
}

// A Real's text is the %g form, at the rounding edges, the exponent switch, signed
// zero, the limits and the values that are no numbers.
TEST(QuenValues, RealTextIsTheShortPrintfForm) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // 999999.5, 9999995.0 and 123456.5 lie exactly halfway between two six-digit results. 1e-4 is
  // the smallest power of ten still written without an exponent, while 9.99999e-5 already needs
  // one. 5e-324 is the smallest positive double.
  const double cases[] = {0.0,      -0.0,    0.5,     999999.5, 9999995.0, 123456.5, 1e-4,
                          9.99999e-5, 1e-5,  1e15,    -1e300,   5e-324,    2.5e-7,   0.30000000000000004,
                          std::numeric_limits<double>::max(), std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity(), nan, -nan};
  for (const double value : cases) {
    char expected[64];
    // The expected text comes from the platform's own printf, so its rounding of ties and its
    // spelling of infinity and signed NaN are matched without being spelled out here.
    std::snprintf(expected, sizeof expected, "%g", value);
    EXPECT_EQ(quen_real_text(value), expected);
  }
}

TEST(QuenValues, NilIsOneSharedNullValue) {
  cQuenContextStated context;
  const tQuenVarPtr& nil = get_shared_nil();
  EXPECT_TRUE(nil->is_null());
  // Nil does not even equal itself, so a test for nil has to use is_null or compare with the
  // shared pointer.
  EXPECT_FALSE(nil->equals(nil));
  // A clone asked to be mutable still returns the shared value itself; nobody gets a private nil
  // that could be changed.
  EXPECT_EQ(nil->clone(context, true, true), nil);
  EXPECT_EQ(nil->get_scope_depth(), -1);
  // The requested depth 3 is ignored, because the one shared value cannot belong to a scope.
  EXPECT_EQ(cQuenVar::create_from_dov(context, cDovValue(), 3), nil);
  // A mutable Nil cannot be built at all, as an assignment would then have something to change.
  // Without that flag construction is allowed.
  EXPECT_THROW(cQuenVarNil(context, -1, VF_MUTABLE, {}), std::runtime_error);
  EXPECT_NO_THROW(cQuenVarNil(context, -1, VF_NONE, {}));
  EXPECT_EQ(message_of<exQuenInvalidType>([&] { nil->set_from_variable(context, integer(context, 1)); }),
            "Attempt to call set_from_variable (assignment operator) targeting a Nil type variable");
  // There is no storage behind Nil, so asking for its address throws instead of giving null.
  EXPECT_THROW(nil->get_pvalue(), std::runtime_error);
}

TEST(QuenValues, CreateFromDataValues) {
  cQuenContextStated context;
  const cDovValue document = dov_parse_string("a { list < 1 2.5 \"x\" nil > flag true }");
  // The last argument is the scope depth given to the new value. No flags are passed, and the
  // result is immutable.
  const tQuenVarPtr value = cQuenVar::create_from_dov(context, document.at(cDovValue("a")), 2);
  ASSERT_EQ(value->get_type_id(), quen_type_dictionary);
  EXPECT_EQ(value->get_scope_depth(), 2);
  EXPECT_FALSE(value->is_mutable());
  const auto& members = *std::static_pointer_cast<cQuenVarDictionary>(value)->get_value(context);
  const auto list = std::static_pointer_cast<cQuenVarArray>(members.at(cDovValue("list")));
  ASSERT_EQ(list->get_value(context)->size(), 4u);
  EXPECT_EQ(list->to_string(), "(1, 2.5, x, Nil)");
  EXPECT_EQ(list->get_value(context)->at(3), get_shared_nil());
  EXPECT_EQ(members.at(cDovValue("flag"))->get_type_id(), quen_type_boolean);

  // The typed factories convert where they can: 2.9 is cut to 2, not rounded, and the Real below
  // is parsed from a string.
  EXPECT_EQ(integer_of(context, cQuenVarInteger::create_from_dov(context, cDovValue(2.9), -1, false)), 2);
  EXPECT_EQ(cQuenVarReal::create_from_dov(context, cDovValue("2.5"), -1, false)->to_string(), "2.5");
  // Boolean is strict: the integer 1 is not taken for true.
  EXPECT_THROW(cQuenVarBoolean::create_from_dov(context, cDovValue(1), -1, false), std::invalid_argument);
  // A list in parentheses holds tokens, for which there is no script value type, so the general
  // factory refuses it.
  const cDovValue tokens = dov_parse_string("x (a b)").at(cDovValue("x"));
  EXPECT_EQ(message_of<exQuenInvalidType>([&] { cQuenVar::create_from_dov(context, tokens, -1); }),
            "attempt to create new dovVar from dov of unsupported VType 7");
}

TEST(QuenValues, ReferenceAssignmentFollowsScopeDepths) {
  cQuenContextStated context;
  // Makes a reference that is not yet bound to any storage. The first assignment of a scoped value
  // binds it; the depth passed here decides which values it may bind to.
  auto reference = [&](int32_t depth) {
    return std::make_shared<cQuenVarInteger>(context, depth, VF_REFERENCE | VF_MUTABLE, tQuenConstraints{});
  };
  const tQuenVarPtr deep = integer(context, 5, 5);
  const tQuenVarPtr shallow = integer(context, 1, 1);

  const auto at_three = reference(3);
  // A value at depth 5 goes away before a reference at depth 3 does, so binding is refused
  // whenever the right side lies deeper than the left.
  EXPECT_EQ(message_of<exQuenInvalidType>([&] { at_three->set_from_variable(context, deep); }),
            "Attempt to assign by reference in set_from_variable with rValue existing on a deeper scope than lValue");
  // Depth 1 is not deeper than 3, so the reference binds and both holders now use the same
  // storage.
  at_three->set_from_variable(context, shallow);
  EXPECT_EQ(at_three->get_pvalue(), shallow->get_pvalue());
  *at_three->get_value(context) = 7;
  // The write went through the reference, and the original shows it because nothing was copied.
  EXPECT_EQ(integer_of(context, shallow), 7);

  // A reference without a scope, at depth -1, is exempt from the depth rule and binds even to the
  // value at depth 5.
  const auto unscoped = reference(-1);
  unscoped->set_from_variable(context, deep);
  EXPECT_EQ(unscoped->get_pvalue(), deep->get_pvalue());

  // A temporary is copied into the referenced storage, not bound.
  at_three->set_from_variable(context, integer(context, 9));
  EXPECT_EQ(integer_of(context, shallow), 9);

  const auto unbound = reference(3);
  EXPECT_EQ(message_of<exQuenInvalidType>([&] { unbound->get_value(context); }),
            "Attempt to get value of nullref variable of type Integer");
  // A temporary is assigned by copying into existing storage. This reference has none yet, so
  // there is nowhere to copy to.
  EXPECT_EQ(message_of<exQuenInvalidType>([&] { unbound->set_from_variable(context, integer(context, 1)); }),
            "Attempt to assign by value in set_from_variable for a nullref lValue of type Integer from Integer");
  // Assignment needs the same type on both sides; a Real of 1 is not converted to Integer.
  EXPECT_EQ(message_of<exQuenInvalidType>([&] { shallow->set_from_variable(context, real(context, 1)); }),
            "Attempt to call set_from_variable for lValue type Integer and rValue type Real");
}

TEST(QuenValues, ReferencesKeepTheirStorageAlive) {
  cQuenContextStated context;
  // Depth -1 lets this reference bind to the value at depth 2 below. When the block ends, the
  // owner's last pointer goes, and the text can only be read if the reference shares ownership of
  // the storage.
  auto reference = std::make_shared<cQuenVarString>(context, -1, VF_REFERENCE, tQuenConstraints{});
  {
    const tQuenVarPtr owner = text(context, "kept", 2);
    reference->set_from_variable(context, owner);
  }
  EXPECT_EQ(reference->to_string(), "kept");
  // A clone of a scoped value shares it; a clone of a temporary copies.
  const tQuenVarPtr scoped = integer(context, 4, 1, VF_MUTABLE);
  // The arguments after the context ask for mutability and permit a reference. The clone is
  // immutable although the original is mutable, and it still shares the storage.
  const tQuenVarPtr shared = scoped->clone(context, false, true);
  EXPECT_TRUE(shared->is_reference());
  EXPECT_FALSE(shared->is_mutable());
  EXPECT_EQ(shared->get_pvalue(), scoped->get_pvalue());
  const tQuenVarPtr temporary = integer(context, 4, -1, VF_MUTABLE);
  const tQuenVarPtr copied = temporary->clone(context, false, true);
  EXPECT_NE(copied->get_pvalue(), temporary->get_pvalue());
  EXPECT_EQ(integer_of(context, copied), 4);
  // With references not permitted, even a scoped value is copied into new storage.
  EXPECT_NE(scoped->clone(context, true, false)->get_pvalue(), scoped->get_pvalue());
}

TEST(QuenValues, InitFromValueRefusesReferenceAndExternalFlags) {
  cQuenContextStated context;
  // Bit 2 marks a reference and bit 4 external storage; 6 sets both. Its message is the one for
  // references, so that check comes first.
  for (uint32_t flags : {2u, 6u}) {
    EXPECT_EQ(message_of<exQuenInvalidType>([&] { cQuenVarInteger::init_from_value(context, 1, -1, flags); }),
              "Attempt to init from value on a reference basic variable type Integer");
  }
  EXPECT_EQ(message_of<exQuenInvalidType>([&] { cQuenVarString::init_from_value(context, "", -1, 4); }),
            "Attempt to init from value on an external basic variable type String");
}

TEST(QuenValues, TypeValues) {
  cQuenContextStated context;
  const auto integer_type = cQuenVarType::init_from_value(context, quen_type_integer);
  EXPECT_TRUE(integer_type->equals(cQuenVarType::init_from_value(context, quen_type_integer)));
  // The Integer holds the same number as the Type does, but values of different types are never
  // equal here.
  EXPECT_FALSE(integer_type->equals(integer(context, quen_type_integer)));
  // Calling the type finds its _Ctor for exactly these argument types.
  const uint32_t one_integer[] = {quen_type_integer};
  const uint32_t one_real[] = {quen_type_real};
  const uint32_t two_integers[] = {quen_type_integer, quen_type_integer};
  const tQuenVarPtr ctor = integer_type->find_function(context, one_integer);
  ASSERT_TRUE(ctor);
  // The argument is scoped and mutable, the case in which a by-value parameter receives a
  // reference. The constructed value must nevertheless have storage of its own, as the comparison
  // of addresses below checks.
  const tQuenVarList argument = {integer(context, 8, 1, VF_MUTABLE)};
  const tQuenVarPtr made = std::static_pointer_cast<cQuenVarFunction>(ctor)->get_pointer()->call(context, argument);
  EXPECT_EQ(integer_of(context, made), 8);
  EXPECT_NE(made->get_pvalue(), argument[0]->get_pvalue());
  EXPECT_FALSE(integer_type->find_function(context, one_real));
  EXPECT_FALSE(integer_type->find_function(context, two_integers));
  // Creating a Type value from the unregistered id 5 succeeds; only the description, which needs
  // the type's name, looks it up and throws.
  EXPECT_THROW(cQuenVarType::init_from_value(context, 5)->describe_summary(context), exQuenContextTypeNotFound);
  EXPECT_THROW(integer_type->get_pvalue(), std::runtime_error);
  // The source is mutable on purpose, to show that the copy made by _Ctor does not take over that
  // flag but still equals the source.
  const auto source = cQuenVarType::init_from_value(context, quen_type_real, -1, VF_MUTABLE);
  const tQuenVarPtr copy = call_member(context, source, "_Ctor", {source});
  EXPECT_FALSE(copy->is_mutable());
  EXPECT_TRUE(copy->equals(source));
}

TEST(QuenValues, ExceptionValues) {
  cQuenContextStated context;
  // Gives the test a call state of its own to hold the entry "f", which must be there before the
  // exception is made for the stack property to show it.
  cQuenContextCallStatePush state(context);
  context.add_call_stack_entry("f");
  const exQuenOutOfBounds caught(context, "out");
  const auto value = cQuenVarException::init_from_value(context, caught);
  EXPECT_EQ(value->to_string(), "(Exception out)");
  // Like Nil, an Exception value is not equal even to itself.
  EXPECT_FALSE(value->equals(value));
  const auto& properties = context.get_type_entry(quen_type_exception)->properties;
  // Declared outside the block so that they outlive host. Each property value then has to keep the
  // data it refers to alive on its own.
  tQuenVarPtr code, reason, stack;
  {
    const tQuenVarPtr host = cQuenVarException::init_from_value(context, caught);
    code = quen_make_property_value(context, host, properties.at("code"));
    reason = quen_make_property_value(context, host, properties.at("reason"));
    stack = quen_make_property_value(context, host, properties.at("callStack"));
  }
  // The property values keep the Exception value alive and are read-only.
  EXPECT_EQ(code->to_string(), "ExceptionOutOfBounds");
  EXPECT_EQ(reason->to_string(), "out");
  EXPECT_EQ(stack->to_string(), "f");
  EXPECT_FALSE(reason->is_mutable());
  EXPECT_TRUE(reason->is_reference());
  EXPECT_EQ(message_of<exQuenInvalidType>([&] { value->clone(context, false, false); }),
            "Attempt to apply an non-AllowRef clone to a reference variable type Exception");
  // An Exception has no stream form, so writing one is refused outright.
  EXPECT_EQ(message_of<exQuenInvalidType>([&] { stream_of(context, value); }),
            "Attempt to call serialize targeting an Exception type variable");
  EXPECT_EQ(message_of<exQuenInvalidType>([&] { cQuenVarException::init_from_value(context, caught, -1, 2); }),
            "Attempt to init from value on a reference basic variable type Exception");
  // Calling _Ctor does produce a copy with the same text, although a clone without references was
  // refused above.
  const tQuenVarPtr copy = call_member(context, value, "_Ctor", {value});
  EXPECT_EQ(copy->to_string(), "(Exception out)");
}

}  // namespace
}  // namespace Ivra
