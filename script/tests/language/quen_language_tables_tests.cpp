// The fixed vocabulary of the language: operator spellings by code, the reserved
// words in expressions and as names, and the shared nil.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "context/quen_function.h"
#include "language/solvers/quen_operators.h"
#include "language/reading/quen_syntax.h"
#include "quen_script_fixtures.h"
#include "quen_test_helpers.h"

namespace Ivra::test {
namespace {

// Each code is checked in both directions, from code to text and from text back to code, so a new
// operator needs its spelling here at the position of its code.
TEST(QuenLanguageTables, OperatorSpellingsByCode) {
  // Their order is the precedence order of the language.
  const char* const binary[] = {".", "^", "/", "*", "+", "-", "%", "<", ">", "<=", ">=", "==",
                                "!=", "|", "&", "|=", "&=", "^=", "/=", "*=", "+=", "-=", "%=", "="};
  // This has to be fatal: the loop below indexes the array up to DBO_COUNT, and a shorter array
  // would be read past its end.
  ASSERT_EQ(std::size(binary), static_cast<size_t>(DBO_COUNT));
  for (int op = 0; op < DBO_COUNT; ++op) {
    SCOPED_TRACE(binary[op]);
    EXPECT_STREQ(get_binary_operator_text(static_cast<DOV_BINARY_OPERATION>(op)), binary[op]);
    EXPECT_EQ(quen_binary_operator_index(binary[op]), op);
    // Codes 15 to 23, from "|=" to "=", are the ones that assign; "&" at 14 is the last that does
    // not. An operator inserted before them moves this boundary.
    EXPECT_EQ(quen_is_assigning(static_cast<DOV_BINARY_OPERATION>(op)), op >= 15);
  }
  ASSERT_EQ(DUO_COUNT, 2);
  EXPECT_STREQ(get_unary_operator_text(DUO_NOT), "!");
  EXPECT_STREQ(get_unary_operator_text(DUO_NEGATIVE), "-");
  EXPECT_EQ(quen_unary_operator_index("!"), DUO_NOT);
  EXPECT_EQ(quen_unary_operator_index("-"), DUO_NEGATIVE);

  // The lookup matches whole spellings of binary operators only: "!" is refused here because it is
  // unary, while "-" is found in both tables.
  for (const char* other : {"", "!", "**", "=>", "->", "===", "&&", "<>", "dot"}) {
    EXPECT_EQ(quen_binary_operator_index(other), -1) << other;
  }
  for (const char* other : {"", "+", "!=", "-=", "~"}) EXPECT_EQ(quen_unary_operator_index(other), -1) << other;
  // One past the last code and one before the first both give the placeholder text.
  EXPECT_STREQ(get_binary_operator_text(DBO_COUNT), "?");
  EXPECT_STREQ(get_unary_operator_text(static_cast<DOV_UNARY_OPERATION>(-1)), "?");
}

// The statement keywords other than the three literals are no operands wherever
// they stand in an expression.
TEST(QuenLanguageTables, KeywordsAreNoOperands) {
  // Each word follows "1 +", so it is met where an operand is due and not at the start of a
  // statement.
  for (const char* word : {"try", "catch", "if", "else", "do", "while", "for", "break", "return"}) {
    cScriptCase script;
    script.name = word;
    script.code = std::string("return 1 + ") + word + ";";
    script.error = "ExceptionEvalParseError";
    script.message = std::string("Unexpected keyword token \"") + word + "\" in DovEval";
    EXPECT_EQ(run_script_case(script), "") << word;
  }
  // These reserved words do stand as operands; the expected text is the type and then the value,
  // so true gives "Boolean 1".
  const std::pair<const char*, const char*> literals[] = {
      {"true", "Boolean 1"}, {"false", "Boolean 0"}, {"nil", "Nil Nil"}};
  for (const auto& [word, result] : literals) {
    cScriptCase script;
    script.name = word;
    script.code = std::string("return ") + word + ";";
    script.has_result = true;
    script.result = result;
    EXPECT_EQ(run_script_case(script), "") << word;
  }
}

TEST(QuenLanguageTables, ReservedWordsAreNoNames) {
  cQuenContextStated context;
  for (const std::string word : {"ref", "mutable", "for", "nil", "try", "return", "true"}) {
    SCOPED_TRACE(word);
    const std::string keyword = "(Keyword: " + word + ")";
    EXPECT_EQ(message_of<exQuenContextDuplicate>([&] { context.add_variable(word, integer(context, 0)); }),
              "A variable with the name " + keyword + " already exists in the current scope");
    // Making the function under a reserved name succeeds; the refusal comes only from
    // add_function, so the body that returns nullptr is never run.
    const auto function = quen_make_native_function(context, word, quen_type_integer, {}, {},
                                                    [](cQuenContextStated&, tQuenArgs) -> tQuenVarPtr { return nullptr; });
    EXPECT_EQ(message_of<exQuenContextDuplicate>([&] { context.add_function(function); }),
              "New Function Prototype " + word + "()->Integer conflicts with existing prototype " + keyword);
    // The same type id serves every word, since each registration is refused; the lookup after the
    // loop confirms that none left an entry behind.
    const cQuenContextStated::TypeRegistration type{0x500001, word, 0, nullptr, nullptr, nullptr, nullptr};
    EXPECT_EQ(message_of<exQuenContextDuplicate>([&] { context.register_type(type); }),
              "New Function Prototype " + word + " conflicts with existing prototype " + keyword);
  }
  EXPECT_FALSE(context.find_type_entry(0x500001));
  // Words near the reserved ones are free.
  for (const char* free : {"Ref", "mutables", "fore", "Nil_", "iff"}) context.add_variable(free, integer(context, 1));
}

TEST(QuenLanguageTables, TheSharedNil) {
  const tQuenVarPtr& nil = get_shared_nil();
  ASSERT_TRUE(nil);
  EXPECT_EQ(nil->get_type_id(), quen_type_nil);
  EXPECT_EQ(nil->get_flags(), static_cast<uint32_t>(VF_NONE));
  EXPECT_EQ(nil->get_scope_depth(), -1);
  // Compares the addresses of the pointers themselves: each call hands out a reference to one and
  // the same object.
  EXPECT_EQ(&get_shared_nil(), &nil);

  cQuenContextStated context;
  // These compare pointers, not values: a returned nil, a script that returns nothing and a clone
  // all give the shared instance, so no second Nil is made.
  EXPECT_EQ(context.execute_string("return nil;", nullptr, quen_type_wildcard), nil);
  EXPECT_EQ(context.execute_string("Integer x = 1;", nullptr, quen_type_wildcard), nil);
  EXPECT_EQ(nil->clone(context, true, true), nil);
  try {
    // The constructor itself must throw on VF_MUTABLE; the failure after it is reached only if it
    // does not.
    cQuenVarNil(context, 0, VF_MUTABLE, {});
    ADD_FAILURE() << "a mutable Nil was made";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(),
                 "Attempt to instantiate new variable of type Nil with flags other than VF_NONE... this makes no sense");
  }
}

}  // namespace
}  // namespace Ivra::test
