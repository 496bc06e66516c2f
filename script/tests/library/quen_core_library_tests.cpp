// The core library: what a reset registers, the operator and function bodies
// called through the context, and the console functions.
#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <limits>
#include <set>
#include <sstream>
#include <thread>

#include "quen_binding_test_support.h"
#include "values/quen_core_math.h"
#include "values/quen_exception.h"
#include "values/quen_var_array.h"
#include "values/quen_var_dictionary.h"
#include "values/quen_var_set.h"
#include "values/quen_var_type.h"

namespace Ivra {
namespace {

using namespace testing_support;

// Builds operand values in a context, sends them through operator or function lookup as a script
// call would go, and compares the result's text, and in places its type, flags or identity, with
// what is written in the tables. Every fixture test starts from its own freshly constructed
// context, so values made in one test must not be kept for another. The registration tests read
// the context's variables directly, the math test calls the plain helper functions with no context
// at all, and the last test goes the whole way from script source to result. Errors are checked by
// type and, where given, by exact message.
class CoreLibraryTest : public ::testing::Test {
 protected:
  cQuenContextStated context;
};

// Sums the overloads over all function groups, looking at the top-level variables and one level
// down into dictionaries; a dictionary inside a dictionary is not descended into. With per_group
// given, each group's overload count is also stored under its path, with members of a dictionary
// joined by a dot, as in "operator.add".
size_t count_functions(cQuenContextStated& c, std::map<std::string, size_t>* per_group = nullptr) {
  size_t total = 0;
  for (const auto& [name, value] : c.get_all_variables()) {
    auto add = [&](const std::string& path, const tQuenVarPtr& v) {
      // Values that are not function groups add nothing to the total and get no entry in
      // per_group.
      if (v->get_type_id() != quen_type_function_group) return;
      const size_t n = static_cast<cQuenVarFunctionGroup&>(*v).get_value(c)->size();
      total += n;
      if (per_group) (*per_group)[path] = n;
    };
    if (value->get_type_id() == quen_type_dictionary) {
      for (const auto& [key, element] : *static_cast<cQuenVarDictionary&>(*value).get_value(c)) {
        add(name + "." + key.to_string(), element);
      }
    } else {
      add(name, value);
    }
  }
  return total;
}

TEST_F(CoreLibraryTest, ResetRegistersTheGroupsOnce) {
  std::set<std::string> names;
  for (const auto& [name, value] : context.get_all_variables()) names.insert(name);
  // Compared as a whole set, so a newly registered top-level name fails the test just as a lost
  // one does. The operators share the single name "operator", which is a dictionary of groups.
  const std::set<std::string> expected{"console_print", "console_input", "type_of", "is_nil", "is_ref",
                                       "is_mutable", "to_boolean", "to_integer", "floor", "ceil",
                                       "round", "trunc", "power", "to_real", "log",
                                       "to_string", "character_wrap", "operator"};
  EXPECT_EQ(names, expected);
  auto operators = find_path(context, "operator");
  ASSERT_EQ(operators->get_type_id(), quen_type_dictionary);
  EXPECT_EQ(static_cast<cQuenVarDictionary&>(*operators).get_value(context)->size(), 27u);

  std::map<std::string, size_t> groups;
  // The total counts overloads, not names: "to_string" alone brings 7 and "operator.add" 11.
  // Adding or removing one overload anywhere changes this number and the matching one after the
  // reset.
  EXPECT_EQ(count_functions(context, &groups), 127u);
  EXPECT_EQ(groups["to_string"], 7u);
  EXPECT_EQ(groups["operator.add"], 11u);
  EXPECT_EQ(groups["operator.assign"], 10u);
  EXPECT_EQ(groups["power"], 4u);
  // count() looks without inserting. Indexing with a missing path would add a zero entry to
  // groups, and the map is compared whole with the one taken after the reset.
  EXPECT_EQ(groups.count("operator.power"), 0u);
  EXPECT_EQ(find_path(context, "console_input")->get_description(), "Displays text to the debug console");
  EXPECT_EQ(find_path(context, "console_print")->get_description(), "");

  // The constructor has already registered everything, so this is a second registration into the
  // same context. If it appended to the old groups instead of replacing them, the total would grow
  // past 127.
  context.reset();
  std::map<std::string, size_t> again;
  EXPECT_EQ(count_functions(context, &again), 127u);
  EXPECT_EQ(again, groups);
}

// Looks up operators by the operand types without calling them. A combination that is not
// registered yields an empty result, and the absences are part of the contract: a new overload for
// one of these pairs has to change this test too.
TEST_F(CoreLibraryTest, OperatorTableHoldsOnlyTheListedCombinations) {
  EXPECT_TRUE(context.find_binary_operator(DBO_OR, quen_type_boolean, quen_type_boolean));
  // Or on containers is served by a group of its own, so the function found is named after merging
  // and not after the operator.
  EXPECT_EQ(context.find_binary_operator(DBO_OR, quen_type_array, quen_type_array)->get_name(), "operator.merge");
  EXPECT_EQ(context.find_binary_operator(DBO_OR_ASSIGN, quen_type_set, quen_type_set)->get_name(),
            "operator.merge_assign");
  // Power resolves to the top-level "power" group that scripts can also call by name, which is why
  // the operator dictionary has no "power" entry.
  EXPECT_EQ(context.find_binary_operator(DBO_POWER, quen_type_real, quen_type_integer)->get_name(), "power");
  EXPECT_FALSE(context.find_binary_operator(DBO_EQUAL, quen_type_real, quen_type_real));
  EXPECT_FALSE(context.find_binary_operator(DBO_ADD, quen_type_boolean, quen_type_boolean));
  EXPECT_FALSE(context.find_binary_operator(DBO_MODULUS, quen_type_real, quen_type_real));
  // Assignment converts in one direction only: an Integer may be stored in a Real, but a Real is
  // not accepted by an Integer target.
  EXPECT_FALSE(context.find_binary_operator(DBO_ASSIGN, quen_type_integer, quen_type_real));
  EXPECT_TRUE(context.find_binary_operator(DBO_ASSIGN, quen_type_real, quen_type_integer));
  EXPECT_FALSE(context.find_unary_operator(DUO_NOT, quen_type_integer));
  auto assign = context.find_binary_operator(DBO_ASSIGN, quen_type_integer, quen_type_integer);
  EXPECT_EQ(assign->get_prototype_text(context), "operator.assign(mutable Integer, Integer)->Integer");
}

// One row of the operator table. The operands are held as factories, not values, because a value
// needs a context to be made in; they are called just before the operator runs.
struct cOperatorCase {
  const char* label;
  DOV_BINARY_OPERATION op;
  std::function<tQuenVarPtr(cQuenContextStated&)> a, b;
  uint32_t type;
  std::string text;
};

TEST_F(CoreLibraryTest, OperatorBodies) {
  const long long max = std::numeric_limits<long long>::max();
  const long long min = std::numeric_limits<long long>::min();
  // These helpers capture v by value, so the factory they return stays valid after the helper call
  // has ended and can be stored in the table.
  auto i = [](long long v) { return [v](cQuenContextStated& c) { return integer(c, v); }; };
  auto r = [](double v) { return [v](cQuenContextStated& c) { return real(c, v); }; };
  auto s = [](std::string v) { return [v](cQuenContextStated& c) { return text(c, v); }; };
  auto t = [](bool v) { return [v](cQuenContextStated& c) { return boolean(c, v); }; };
  const double nan = std::nan("");
  // Division truncates toward zero: -7 / 2 is -3 and leaves -1, since -3 * 2 - 1 = -7. Add,
  // subtract and multiply wrap in 64 bits, so max * 2 = 2^64 - 2 reads as -2, while power
  // saturates at max. An Integer compared with a Real is converted first: 2^53+1 rounds to 2^53,
  // so it is neither less nor greater. With NaN all four orderings are false, so <= cannot be
  // written as "not >". Reals join strings with six significant digits, hence 1e+06.
  const std::vector<cOperatorCase> cases = {
      {"7 / 2", DBO_DIVIDE, i(7), i(2), quen_type_integer, "3"},
      {"-7 / 2", DBO_DIVIDE, i(-7), i(2), quen_type_integer, "-3"},
      {"-7 % 2", DBO_MODULUS, i(-7), i(2), quen_type_integer, "-1"},
      {"7 % -2", DBO_MODULUS, i(7), i(-2), quen_type_integer, "1"},
      {"min % -1", DBO_MODULUS, i(min), i(-1), quen_type_integer, "0"},
      {"max + 1", DBO_ADD, i(max), i(1), quen_type_integer, std::to_string(min)},
      {"min - 1", DBO_SUBTRACT, i(min), i(1), quen_type_integer, std::to_string(max)},
      {"max * 2", DBO_MULTIPLY, i(max), i(2), quen_type_integer, "-2"},
      {"2 ^ 10", DBO_POWER, i(2), i(10), quen_type_integer, "1024"},
      {"2 ^ -1", DBO_POWER, i(2), i(-1), quen_type_integer, "0"},
      {"2 ^ 64 saturates", DBO_POWER, i(2), i(64), quen_type_integer, std::to_string(max)},
      {"1.0 / 0.0", DBO_DIVIDE, r(1.0), r(0.0), quen_type_real, "inf"},
      {"3 + 0.5", DBO_ADD, i(3), r(0.5), quen_type_real, "3.5"},
      {"0.5 - 3", DBO_SUBTRACT, r(0.5), i(3), quen_type_real, "-2.5"},
      {"3 < 3.5", DBO_LESS_THAN, i(3), r(3.5), quen_type_boolean, "1"},
      {"3 > 2.5", DBO_GREATER_THAN, i(3), r(2.5), quen_type_boolean, "1"},
      {"2^53+1 < 2^53 as Real", DBO_LESS_THAN, i(9007199254740993), r(9007199254740992.0), quen_type_boolean, "0"},
      {"2^53+1 > 2^53 as Real", DBO_GREATER_THAN, i(9007199254740993), r(9007199254740992.0), quen_type_boolean, "0"},
      {"NaN < 1", DBO_LESS_THAN, r(nan), r(1), quen_type_boolean, "0"},
      {"NaN > 1", DBO_GREATER_THAN, r(nan), r(1), quen_type_boolean, "0"},
      {"NaN <= 1", DBO_LESS_OR_EQUAL, r(nan), r(1), quen_type_boolean, "0"},
      {"NaN >= 1", DBO_GREATER_OR_EQUAL, r(nan), r(1), quen_type_boolean, "0"},
      {"1 >= NaN", DBO_GREATER_OR_EQUAL, i(1), r(nan), quen_type_boolean, "0"},
      {"12 + x", DBO_ADD, i(12), s("x"), quen_type_string, "12x"},
      {"2.5 + x", DBO_ADD, r(2.5), s("x"), quen_type_string, "2.5x"},
      {"true + x", DBO_ADD, t(true), s("x"), quen_type_string, "1x"},
      {"x + 1000000.0", DBO_ADD, s("x"), r(1000000.0), quen_type_string, "x1e+06"},
      {"x + false", DBO_ADD, s("x"), t(false), quen_type_string, "x0"},
      {"x + y", DBO_ADD, s("x"), s("y"), quen_type_string, "xy"},
      {"x == x", DBO_EQUAL, s("x"), s("x"), quen_type_boolean, "1"},
      {"true | false", DBO_OR, t(true), t(false), quen_type_boolean, "1"},
      {"true & false", DBO_AND, t(true), t(false), quen_type_boolean, "0"},
      {"3 != 4", DBO_NOT_EQUAL, i(3), i(4), quen_type_boolean, "1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    auto result = call_binary(context, c.op, c.a(context), c.b(context));
    EXPECT_EQ(result->get_type_id(), c.type);
    EXPECT_EQ(result->to_string(), c.text);
    // A result carries no flags, so it is not mutable and cannot serve as the left side of an
    // assignment.
    EXPECT_EQ(result->get_flags(), VF_NONE);
  }
  // Negating the smallest integer would give 2^63, one more than the largest, so it wraps back to
  // itself.
  EXPECT_EQ(call_unary(context, DUO_NEGATIVE, integer(context, min))->to_string(), std::to_string(min));
  auto negative_zero = call_unary(context, DUO_NEGATIVE, real(context, 0.0));
  // The sign bit is read because -0.0 == 0.0 holds. Negation written as 0.0 - x would give a
  // positive zero and fail here.
  EXPECT_TRUE(std::signbit(*static_cast<cQuenVarReal&>(*negative_zero).get_value(context)));
  EXPECT_EQ(call_unary(context, DUO_NOT, boolean(context, false))->to_string(), "1");
}

TEST_F(CoreLibraryTest, IntegerDivisionNeverTraps) {
  const long long min = std::numeric_limits<long long>::min();
  // Both ways an integer division can fail at machine level are turned into exceptions: a zero
  // divisor, and min / -1, whose result 2^63 does not fit. The remainder of min by -1 is not among
  // them, as it is well defined and yields 0 in the operator table.
  const std::vector<std::tuple<DOV_BINARY_OPERATION, long long, long long, std::string>> cases = {
      {DBO_DIVIDE, 7, 0, "Integer division of 7 by zero"},
      {DBO_MODULUS, 7, 0, "Integer remainder of 7 by zero"},
      {DBO_DIVIDE, min, -1, "Integer division of -9223372036854775808 by -1 overflows"},
  };
  for (const auto& [op, a, b, message] : cases) {
    try {
      call_binary(context, op, integer(context, a), integer(context, b));
      ADD_FAILURE() << message;
    } catch (const exQuenOutOfBounds& e) {
      EXPECT_EQ(e.get_message(), message);
      EXPECT_EQ(e.get_name(), "ExceptionOutOfBounds");
    }
  }
  auto target = integer(context, 7, -1, VF_MUTABLE);
  EXPECT_THROW(call_binary(context, DBO_DIVIDE_ASSIGN, target, integer(context, 0)), exQuenOutOfBounds);
  EXPECT_THROW(call_binary(context, DBO_MODULUS_ASSIGN, target, integer(context, 0)), exQuenOutOfBounds);
  // The failing compound assignments must throw before they write, so the target still holds 7
  // after both.
  EXPECT_EQ(target->to_string(), "7");
}

TEST_F(CoreLibraryTest, AssignmentsWriteTheLvalue) {
  auto x = integer(context, 5, -1, VF_MUTABLE);
  // The comparison is between pointers: a compound assignment hands back the left operand itself,
  // not a new value with the same content.
  EXPECT_EQ(call_binary(context, DBO_ADD_ASSIGN, x, integer(context, 3)), x);
  EXPECT_EQ(x->to_string(), "8");
  // The steps build on each other: 5 + 3 = 8, then 8 squared is 64.
  call_binary(context, DBO_POWER_ASSIGN, x, integer(context, 2));
  EXPECT_EQ(x->to_string(), "64");
  call_binary(context, DBO_ASSIGN, x, integer(context, -1));
  EXPECT_EQ(x->to_string(), "-1");

  auto y = cQuenVarReal::init_from_value(context, 1.5, -1, VF_MUTABLE);
  // The Integer 2 is converted on the way in and y stays a Real. Its text is then "2" with no
  // fraction, and the multiplication by 1.25 gives 2.5.
  call_binary(context, DBO_ASSIGN, y, integer(context, 2));
  EXPECT_EQ(y->to_string(), "2");
  call_binary(context, DBO_MULTIPLY_ASSIGN, y, real(context, 1.25));
  EXPECT_EQ(y->to_string(), "2.5");

  auto s = cQuenVarString::init_from_value(context, "ab", -1, VF_MUTABLE);
  call_binary(context, DBO_ADD_ASSIGN, s, text(context, "cd"));
  EXPECT_EQ(s->to_string(), "abcd");
  auto b = cQuenVarBoolean::init_from_value(context, false, -1, VF_MUTABLE);
  call_binary(context, DBO_OR_ASSIGN, b, boolean(context, true));
  EXPECT_EQ(b->to_string(), "1");

  // An immutable left operand is refused by the call layer.
  EXPECT_THROW(call_binary(context, DBO_ASSIGN, integer(context, 1), integer(context, 2)),
               exQuenFunctionInvalidParamType);
  // A Type takes the right operand's type id.
  auto type = cQuenVarType::init_from_value(context, quen_type_integer, -1, VF_MUTABLE);
  call_binary(context, DBO_ASSIGN, type, cQuenVarType::init_from_value(context, quen_type_string));
  EXPECT_EQ(call_named(context, "to_string", {type})->to_string(), "String");
}

TEST_F(CoreLibraryTest, NamedFunctions) {
  // Unlike the operator rows, the arguments here are finished values, made from the fixture's
  // context while the table is being filled.
  struct cCase {
    const char* name;
    std::vector<tQuenVarPtr> args;
    std::string text;
  };
  // A string is true when it is not empty, so even "false" converts to true; NaN is true and -0.0
  // is false. Conversion to Integer truncates, saturates at the limits and turns NaN into 0.
  // Rounding takes halves away from zero, so -0.5 gives -1, while 0.49999999999999994 gives 0;
  // adding 0.5 and taking the floor would wrongly reach 1, because that sum rounds up to 1.0.
  // Wrapping puts breaks only between pieces, so eight characters at width 4 end without one.
  const std::vector<cCase> cases = {
      {"to_boolean", {text(context, "false")}, "1"},
      {"to_boolean", {text(context, "")}, "0"},
      {"to_boolean", {real(context, std::nan(""))}, "1"},
      {"to_boolean", {real(context, -0.0)}, "0"},
      {"to_integer", {real(context, -0.5)}, "0"},
      {"to_integer", {real(context, 2.7)}, "2"},
      {"to_integer", {real(context, std::nan(""))}, "0"},
      {"to_integer", {real(context, 1e300)}, std::to_string(std::numeric_limits<long long>::max())},
      {"to_integer", {boolean(context, true)}, "1"},
      {"round", {real(context, -0.5)}, "-1"},
      {"round", {real(context, 2.5)}, "3"},
      {"round", {real(context, 0.49999999999999994)}, "0"},
      {"floor", {real(context, -0.5)}, "-1"},
      {"ceil", {real(context, -0.5)}, "0"},
      {"trunc", {real(context, -2.7)}, "-2"},
      {"to_real", {integer(context, 3)}, "3"},
      {"to_real", {boolean(context, true)}, "1"},
      {"log", {integer(context, 8), real(context, 2)}, "3"},
      {"log", {integer(context, 1000), real(context, 10)}, "3"},
      {"to_string", {integer(context, -12)}, "-12"},
      {"to_string", {real(context, 1500000.0)}, "1.5e+06"},
      {"to_string", {real(context, 0.00001)}, "1e-05"},
      {"to_string", {cQuenVarType::init_from_value(context, quen_type_real)}, "Real"},
      {"to_string", {cQuenVarArray::init_from_value(context, {integer(context, 1), integer(context, 2)})}, "1, 2"},
      {"to_string", {cQuenVarArray::init_from_value(context, {})}, ""},
      {"type_of", {text(context, "x")}, cQuenVarType::init_from_value(context, quen_type_string)->to_string()},
      {"is_nil", {get_shared_nil()}, "1"},
      {"is_nil", {integer(context, 0)}, "0"},
      {"is_mutable", {integer(context, 0, -1, VF_MUTABLE)}, "0"},
      {"is_ref", {integer(context, 0)}, "0"},
      // A mutable value living in a scope reaches the body as a reference clone.
      {"is_ref", {integer(context, 0, 1, VF_MUTABLE)}, "1"},
      {"is_mutable", {integer(context, 0, 1, VF_MUTABLE)}, "0"},
      {"to_string", {cQuenVarDictionary::init_from_value(context, {{cDovValue("k"), integer(context, 1)}})}, "k : 1"},
      {"to_string", {cQuenVarSet::create(context, {text(context, "x")})}, "x"},
      {"character_wrap", {text(context, "abcdefghij"), integer(context, 4)}, "abcd\nefgh\nij"},
      {"character_wrap", {text(context, "abcdefgh"), integer(context, 4)}, "abcd\nefgh"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(call_named(context, c.name, c.args)->to_string(), c.text);
  }
  // A negative base with a fractional exponent has no real result, so NaN comes back as a value
  // and no exception is raised.
  auto nan = call_named(context, "power", {real(context, -8.0), real(context, 1.0 / 3.0)});
  EXPECT_TRUE(std::isnan(*static_cast<cQuenVarReal&>(*nan).get_value(context)));
  // floor of log(1000, 10) is 2: the quotient is just under 3.
  auto log = call_named(context, "log", {integer(context, 1000), real(context, 10)});
  EXPECT_EQ(call_named(context, "floor", {log})->to_string(), "2");
  // A width below 2 gives the argument back.
  auto word = text(context, "abc");
  // Identity is what separates the two cases: width 1 returns the argument object, while width 3
  // makes a new value even though "abc" already fits on one line.
  EXPECT_EQ(call_named(context, "character_wrap", {word, integer(context, 1)}), word);
  EXPECT_NE(call_named(context, "character_wrap", {word, integer(context, 3)}), word);
}

TEST_F(CoreLibraryTest, ConsoleFunctions) {
  ::testing::internal::CaptureStdout();
  call_named(context, "console_print", {text(context, "a\\nb")});
  // The characters passed are two backslashes, an n and a backslash. The first backslash is
  // printed as it is, the second forms a line break with the n, and the lone last one is kept; a
  // doubled backslash is therefore not an escape for a single one.
  auto result = call_named(context, "console_print", {text(context, "\\\\n\\")});
  // Text still held in the stream's buffer would be absent from the captured output.
  std::cout.flush();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "a\nb\\\n\\");
  EXPECT_EQ(result, get_shared_nil());

  // The first line is longer than the 511 characters a read returns. The other 89 are dropped, not
  // left for the next read, so the second call gets "next"; the third finds the input at its end
  // and returns an empty string.
  std::istringstream input(std::string(600, 'q') + "\nnext\n");
  auto* previous = std::cin.rdbuf(input.rdbuf());
  auto first = call_named(context, "console_input", {});
  auto second = call_named(context, "console_input", {});
  auto third = call_named(context, "console_input", {});
  // The stream must get its own buffer back before input goes out of scope, or later reads would
  // go through a destroyed buffer.
  std::cin.rdbuf(previous);
  std::cin.clear();
  EXPECT_EQ(first->to_string(), std::string(511, 'q'));
  EXPECT_EQ(second->to_string(), "next");
  EXPECT_EQ(third->to_string(), "");
}

TEST_F(CoreLibraryTest, ElementReading) {
  auto array = cQuenVarArray::init_from_value(context, {integer(context, 4)});
  EXPECT_EQ(call_binary(context, DBO_READ_PROPERTY, array, integer(context, 0))->to_string(), "4");
  // The two indexes just outside an array of one element. A negative index is an error and does
  // not count back from the end.
  for (long long index : {-1LL, 1LL}) {
    try {
      call_binary(context, DBO_READ_PROPERTY, array, integer(context, index));
      ADD_FAILURE();
    } catch (const exQuenOutOfBounds& e) {
      EXPECT_EQ(e.get_message(), build_string("Bad index ", index, " specified on Array ", array->to_string()));
    }
  }
  // String and Integer keys live side by side in one map.
  tQuenDictionaryMap map;
  map.emplace(cDovValue("k"), integer(context, 1));
  map.emplace(cDovValue(2LL), integer(context, 2));
  auto dictionary = cQuenVarDictionary::init_from_value(context, map);
  EXPECT_EQ(call_binary(context, DBO_READ_PROPERTY, dictionary, text(context, "k"))->to_string(), "1");
  EXPECT_EQ(call_binary(context, DBO_READ_PROPERTY, dictionary, integer(context, 2))->to_string(), "2");
  const std::vector<std::pair<tQuenVarPtr, std::string>> missing = {
      {text(context, "x"), "\"x\""}, {integer(context, 5), "5"}, {real(context, 7.5), "7.5"}};
  // A Real key meets the Integer key of its truncated value: one key for both.
  EXPECT_EQ(call_binary(context, DBO_READ_PROPERTY, dictionary, real(context, 2.5))->to_string(), "2");
  // The message shows the key as it was passed: strings in quotes, and 7.5 with its fraction
  // although the lookup uses the truncated value.
  for (const auto& [key, key_text] : missing) {
    try {
      call_binary(context, DBO_READ_PROPERTY, dictionary, key);
      ADD_FAILURE() << key_text;
    } catch (const exQuenOutOfBounds& e) {
      EXPECT_EQ(e.get_message(), "Bad key " + key_text + " specified on Dictionary: " + dictionary->to_string());
    }
  }
}

// The texts are those of the raise, read after the container changed, from a copy, and
// from another thread at the same time.
TEST_F(CoreLibraryTest, ElementReadingErrorsKeepTheRaiseTexts) {
  auto array = cQuenVarArray::init_from_value(context, {integer(context, 4), integer(context, 6)});
  tQuenDictionaryMap map;
  map.emplace(cDovValue("k"), integer(context, 1));
  auto dictionary = cQuenVarDictionary::init_from_value(context, map);
  const std::vector<std::pair<tQuenVarPtr, tQuenVarPtr>> reads = {{array, integer(context, 2)},
                                                                  {dictionary, text(context, "x")}};
  // The container's text at the time of the raise. For a dictionary it lists the keys without
  // their values.
  const std::vector<std::string> expected = {"Bad index 2 specified on Array (4, 6)",
                                             "Bad key \"x\" specified on Dictionary: (\"k\")"};
  for (size_t i = 0; i < reads.size(); ++i) {
    try {
      call_binary(context, DBO_READ_PROPERTY, reads[i].first, reads[i].second);
      ADD_FAILURE();
    } catch (const exQuenOutOfBounds& e) {
      // Copying into the base type cuts off the derived part, so the message and the name both
      // have to be carried by exQuen itself.
      const exQuen copy = e;
      // The container is changed before any text has been read. A message built on first use from
      // the live array would show (4, 6, 8) and not the (4, 6) of the raise.
      if (i == 0) array->get_value(context)->push_back(integer(context, 8));
      if (i == 1) dictionary->get_value(context)->emplace(cDovValue("a"), integer(context, 2));
      std::string from_thread;
      // One thread reads through the copy while this one reads through the original, so whatever
      // the two share must allow simultaneous reads. The join has to come before from_thread is
      // looked at.
      std::thread reader([&] { from_thread = copy.what(); });
      const std::string here = e.get_message();
      reader.join();
      EXPECT_EQ(here, expected[i]);
      EXPECT_EQ(from_thread, expected[i]);
      EXPECT_EQ(copy.get_name(), "ExceptionOutOfBounds");
    }
  }
}

TEST_F(CoreLibraryTest, Merging) {
  auto a = cQuenVarArray::init_from_value(context, {integer(context, 1), integer(context, 2)}, -1, VF_MUTABLE);
  auto b = cQuenVarArray::init_from_value(context, {integer(context, 2), integer(context, 3)});
  auto merged = call_binary(context, DBO_OR, a, b);
  EXPECT_NE(merged, a);
  // Merging arrays appends and keeps duplicates, so the 2 found in both appears twice. The plain
  // form leaves its left operand alone; the assigning form writes into it and returns it.
  EXPECT_EQ(call_named(context, "to_string", {merged})->to_string(), "1, 2, 2, 3");
  EXPECT_EQ(call_named(context, "to_string", {a})->to_string(), "1, 2");
  EXPECT_EQ(call_binary(context, DBO_OR_ASSIGN, a, b), a);
  EXPECT_EQ(call_named(context, "to_string", {a})->to_string(), "1, 2, 2, 3");
  // An immutable left operand's copy is immutable too: the merge refuses.
  EXPECT_THROW(call_binary(context, DBO_OR, b, a), exQuenImmutableWrite);
  // The refused merge threw in the middle of a call. A call state not popped on the way out would
  // make this count more than one.
  EXPECT_EQ(context.get_call_state_count(), 1u);
}

TEST(CoreMath, TextsAndConversions) {
  EXPECT_EQ(quen_console_text(""), "");
  EXPECT_EQ(quen_console_text("\\"), "\\");
  EXPECT_EQ(quen_console_text("\\n\\n"), "\n\n");
  EXPECT_EQ(quen_character_wrap("abcdefghij", 4), "abcd\nefgh\nij");
  EXPECT_EQ(quen_character_wrap("abc", 5), "abc");
  EXPECT_EQ(quen_saturate_to_integer(-1e300), std::numeric_limits<long long>::min());
  // This literal has no exact double and becomes 2^63, one above the largest integer, so the upper
  // limit check must include equality. -2^63 is exact and in range.
  EXPECT_EQ(quen_saturate_to_integer(9223372036854775807.0), std::numeric_limits<long long>::max());
  EXPECT_EQ(quen_saturate_to_integer(-9223372036854775808.0), std::numeric_limits<long long>::min());
  EXPECT_EQ(quen_saturate_to_integer(-std::numeric_limits<double>::infinity()), std::numeric_limits<long long>::min());
  // The line fills the limit exactly. Its line break must still be consumed, or the next read
  // would return an empty string instead of "b".
  std::istringstream exact(std::string(511, 'a') + "\nb");
  EXPECT_EQ(quen_read_console_line(exact).size(), 511u);
  EXPECT_EQ(quen_read_console_line(exact), "b");
  EXPECT_EQ(quen_read_console_line(exact), "");
}

}  // namespace
}  // namespace Ivra

namespace Ivra {
namespace {

TEST_F(CoreLibraryTest, ScriptsReachTheBodies) {
  struct cCase {
    const char* code;
    std::string text;
  };
  // Repeats a few of the earlier results from source text, which adds parsing, operator choice and
  // variable handling to the path. The division error can be caught inside the script, where
  // e.code gives the same name that get_name() gives in C++.
  const std::vector<cCase> cases = {
      {"return 7 / 2;", "3"},
      {"return 12 + \"x\";", "12x"},
      {"return \"x\" + 1000000.0;", "x1e+06"},
      {"mutable Integer i = 0; while (i < 10) { i += 1; } return i;", "10"},
      {"mutable Real r = 1.5; r = 2; return r;", "2"},
      {"try { return 1 / 0; } catch (Exception e) { return e.code; }", "ExceptionOutOfBounds"},
      {"return to_string(type_of(1.5));", "Real"},
      {"return character_wrap(\"abcdefghij\", 4);", "abcd\nefgh\nij"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    // All scripts run one after another in the same context, so a script that left it in a bad
    // state would show up in the rows that follow.
    EXPECT_EQ(context.execute_string(c.code, nullptr, quen_type_wildcard)->to_string(), c.text);
  }
}

}  // namespace
}  // namespace Ivra
