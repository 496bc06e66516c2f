// The expression parser on token lists that script text cannot produce, its cache,
// the solver chain texts and the statement executor's entry.
#include <gtest/gtest.h>

#include <chrono>

#include <span>
#include <string>
#include <vector>

#include "dov_aggregate.h"
#include "dov_reader.h"
#include "dov_value.h"
#include "context/quen_context.h"
#include "values/quen_exception.h"
#include "context/quen_execution.h"
#include "language/running/quen_executor.h"
#include "language/solvers/quen_expression_solver.h"
#include "language/reading/quen_parser.h"
#include "quen_test_helpers.h"
#include "values/quen_var_scalar.h"
#include "util/strings.h"

namespace Ivra::test {

namespace {

// Tokens from words split at blanks: digits become integers, the rest strings.
cDovValue words(const std::string& text) {
  cDovAggregate list(cDovValue::LIST);
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(start, end - start);
    if (!word.empty()) {
      const bool digits = word.find_first_not_of("0123456789") == std::string::npos;
      list.append(digits ? cDovValue(std::stoll(word)) : cDovValue(word));
    }
    start = end + 1;
  }
  return list.to_value();
}

// The token list script text gives.
cDovValue code(const std::string& text) {
  return dov_parse_string("x (" + text + "\n)", "anonymous-string").at(cDovValue("x"));
}

std::string parse_error(cQuenContextStated& context, const std::string& text) {
  try {
    parse_expression(context, words(text), nullptr);
  } catch (const exQuenEvalParse& error) {
    const std::string message = error.get_message();
    return message.substr(0, message.find(" from: "));
  }
  return "no error";
}

// Each text, parsed alone in a new context, fails with exactly its whole message.
void expect_whole_errors(std::span<const std::pair<const char*, const char*>> cases) {
  for (const auto& [text, message] : cases) {
    cQuenContextStated context;
    try {
      parse_expression(context, words(text), nullptr);
      ADD_FAILURE() << text;
    } catch (const exQuenEvalParse& error) {
      EXPECT_STREQ(error.what(), message) << text;
    }
  }
}

TEST(QuenParser, UnbalancedRunsGiveTheirMessages) {
  cQuenContextStated context;
  const std::pair<const char*, const char*> cases[] = {
      {"( 1 + 2", "no matching) found in token list"},
      {"[ 1", "no matching] found in token list"},
      {"{ 1", "no matching } found in token list"},
      {"( 1 } )", "Brace depth dropped below 0 when parsing"},
      {"( 1 ] )", "Bracket depth dropped below 0 when parsing"},
      {"1 ? ) : 2", "Paren depth dropped below 0 when parsing ternary"},
      {"1 ? } : 2", "Brace depth dropped below 0 when parsing ternary"},
      {"1 ? 2 : 3 : 4", "Ternary colon found at depth of less than 1"},
      {"1 , )", "Paren depth dropped below 0 when parsing array"},
      {"1 , }", "Brace depth dropped below 0 when parsing array"},
      {"k : )", "Paren depth dropped below 0 when parsing dictionary"},
      {"k :", "Inline dictionary key \"k\"'s value is not defined [end of eval hit]"},
      {"k : 1 , m : , n : 2", "Inline dictionary key \"m\"'s value is not defined"},
      {"k : 1 , : 2", "Inline dictionary key: \":\" must be immediately followed by a colon"},
      {"k : 1 , m 2", "Inline dictionary key: \"m\" must be immediately followed by a colon"},
      {") x", ") found without matching open paren in token list"},
      {"", "Syntax Error"},
  };
  for (const auto& [text, message] : cases) {
    EXPECT_EQ(parse_error(context, text), message) << text;
  }
}

// The closer a bracket scan stops at, and the error of one that stops short: groups
// inside backquotes, scans that start inside them, runs that end before the closer,
// and closers of the other kinds.
TEST(QuenParser, BracketScansStopWhereTheyAlwaysDid) {
  const std::pair<const char*, const char*> parsed[] = {
      {"( a [ 1 ) ]", "Paren depth dropped below 0 when parsing from: < \"(\" \"a\" \"[\" 1 \")\" \"]\" >"},
      {"a [ ( 1 ] )", "Bracket depth dropped below 0 when parsing from: < \"a\" \"[\" \"(\" 1 \"]\" \")\" >"},
      {"( { 1 ) }", "Paren depth dropped below 0 when parsing from: < \"(\" \"{\" 1 \")\" \"}\" >"},
      {"f ( 1 , a [ 2 ) ]",
       "Paren depth dropped below 0 when parsing from: < \"f\" \"(\" 1 \",\" \"a\" \"[\" 2 \")\" \"]\" >"},
      {"( ` ] ` ] )", "Bracket depth dropped below 0 when parsing from: < \"(\" \"`\" \"]\" \"`\" \"]\" \")\" >"},
      {"1 ? ` : ( 2 ] )", "Bracket depth dropped below 0 when parsing from: < \"(\" 2 \"]\" \")\" >"},
      {"1 , a [ 2 , 3 ]", "no matching] found in token list from: < \"a\" \"[\" 2 >"},
      {"( a ) , ( b", "no matching) found in token list from: < \"(\" \"b\" >"},
      {"( ( ( 1 ) )", "no matching) found in token list from: < \"(\" \"(\" \"(\" 1 \")\" \")\" >"},
      {"x { ` } ` 1", "no matching } found in token list from: < \"x\" \"{\" \"`\" \"}\" \"`\" 1 >"},
      {"x { ( } )", ") found without matching open paren in token list from: < \"x\" \"{\" \"(\" \"}\" \")\" >"},
      {"( ( a ) ? 1 : 2 ] )", "Bracket depth dropped below 0 when parsing from: < \"(\" \"(\" \"a\" \")\" \"?\" 1 \":\" 2 "
                              "\"]\" \")\" >"},
      {"k : ( 1 ] )", "Bracket depth dropped below 0 when parsing from: < \"(\" 1 \"]\" \")\" >"},
  };
  expect_whole_errors(parsed);
  const std::pair<const char*, const char*> cut[] = {
      {"{ ( } ) }", "} found without matching { at token 2 (})( { ( } ) } )"},
      {"if ( 1 } ) { }", "} found without matching { at token 3 (})( if ( 1 } ) { } )"},
      {"do { x ; ) }", ") found without matching ( at token 4 ())( do { x ; ) } )"},
      {"if ( ( 1 ) ) { x ; ) }", ") found without matching ( at token 9 ())( if ( ( 1 ) ) { x ; ) } )"},
      {"if ( a ) { b ; } else { ) }", ") found without matching ( at token 10 ())( if ( a ) { b ; } else { ) } )"},
      {"try { x ; } catch ( Exception e ) { ( } }",
       "} found without matching { at token 12 (})( try { x ; } catch ( Exception e ) { ( } } )"},
      {"for ( a ; b ; c } ) { }", "} found without matching { at token 7 (})( for ( a ; b ; c } ) { } )"},
      {"{ ( ` ) ` } ) } x ;", "} found without matching { at token 5 (})( { ( ` ) ` } ) } x ; )"},
      {"while ( ( 1 ) { }",
       "Unexpected end of script found while evaluating expression < \"while\" \"(\" \"(\" 1 \")\" \"{\" \"}\" > "
       "at token 7 (EOL)( while ( ( 1 ) { } )"},
      {"{ ` } ` } x ;",
       "Unexpected end of script found while evaluating expression < \"`\" \"}\" \"`\" > at token 3 (EOL)( ` } ` )"},
  };
  for (const auto& [text, message] : cut) {
    cQuenContextStated context;
    try {
      context.execute(words(text), nullptr, quen_type_wildcard);
      ADD_FAILURE() << text;
    } catch (const exQuenExecuteParse& error) {
      EXPECT_STREQ(error.what(), message) << text;
    }
  }
}

// A list or a condition parses the tokens before its separator again, one level
// deeper: a group among them is parsed once, and still refused where the deeper
// parse would reach the limit.
TEST(QuenParser, GroupsBeforeASeparatorAreParsedOnceAtTheirDepth) {
  const auto nested = [](int levels, const std::string& after) {
    std::string text;
    for (int i = 0; i < levels; ++i) text += "( ";
    text += "1";
    for (int i = 0; i < levels; ++i) text += " )";
    return text + after;
  };
  const std::pair<const char*, int> deepest[] = {{"", 255}, {" , 1", 254}, {" ? 1 : 2", 254}};
  for (const auto& [after, levels] : deepest) {
    cQuenContextStated context;
    EXPECT_NO_THROW(parse_expression(context, words(nested(levels, after)), nullptr)) << after;
    EXPECT_THROW(parse_expression(context, words(nested(levels + 1, after)), nullptr), exQuenOutOfBounds) << after;
  }
  // A separator deep inside: the tokens before it are read one level below its run.
  const std::pair<const char*, int> inner[] = {{"1 , 2", 254}, {"true ? 1 : 2", 254}, {"( 1 ) , 2", 253}};
  for (const auto& [text, levels] : inner) {
    cQuenContextStated context;
    const auto around = [&](int count) { return nested(count, "").replace(count * 2, 1, text); };
    EXPECT_NO_THROW(parse_expression(context, words(around(levels)), nullptr)) << text;
    EXPECT_THROW(parse_expression(context, words(around(levels + 1)), nullptr), exQuenOutOfBounds) << text;
  }
  // Each level parsed its inner ones twice: 2^60 parses.
  std::string list = "1";
  std::string condition = "true";
  for (int i = 0; i < 60; ++i) list = "( " + list + " , " + std::to_string(i) + " )";
  for (int i = 0; i < 61; ++i) condition = "( " + condition + " ? false : true )";
  cQuenContextStated context;
  EXPECT_EQ(context.evaluate(words(list + " [ 1 ]"), nullptr, quen_type_integer)->to_string(), "59");
  EXPECT_EQ(context.evaluate(words(condition), nullptr, quen_type_boolean)->to_string(), "0");
}

// A typed literal before a separator is read with the rest of its run, once: its
// elements run as often as those of the same literal alone.
TEST(QuenParser, LiteralsBeforeASeparatorRunOnce) {
  const auto calls = [](const std::string& statement) {
    cQuenContextStated context;
    return context
        .execute_string("mutable Integer calls = 0; Function<Integer> f() { calls += 1; return 1; }; " + statement +
                            " return calls;",
                        nullptr, quen_type_integer)
        ->to_string();
  };
  const std::string alone = calls("mutable Array l = ( Array<Integer> a { f ( ) } );");
  EXPECT_EQ(calls("mutable Array l = ( Array<Integer> a { f ( ) } , 2 );"), alone);
  EXPECT_EQ(calls("mutable Array l = ( ( Array<Integer> a { f ( ) } , 2 ) , 3 );"), alone);
  EXPECT_EQ(calls("mutable Integer n = ( Array<Integer> a { f ( ) } . size ( ) > 0 ? 1 : 2 );"), alone);
}

// A string literal is a value, not a name: one of 100 KB is read whole, as a statement and
// inside nesting deep enough for the early refusal to read it first.
TEST(QuenParser, LongStringLiteralsAreRead) {
  cQuenContextStated context;
  const std::string text(100000, 'q');
  EXPECT_EQ(context.execute_string("String s = \"" + text + "\"; return s;", nullptr, quen_type_string)->to_string(),
            text);
  std::string nested = "\"" + text + "\"";
  for (int i = 0; i < 300; ++i) nested = "(" + nested + ")";
  EXPECT_THROW(context.execute_string("String t = " + nested + ";", nullptr, quen_type_wildcard), exQuen);
  EXPECT_EQ(context.execute_string("return ((\"" + text + "\"));", nullptr, quen_type_string)->to_string(), text);
}

// A parse names its own run, whether the error comes before or after its nested groups.
TEST(QuenParser, ErrorsQuoteTheRunTheyCameFrom) {
  const std::pair<const char*, const char*> cases[] = {
      {"a + ( b * )", "Binary Opcode * declared at the end of an eval with no rValue supplied from: < \"b\" \"*\" >"},
      {"( a ) *", "Binary Opcode * declared at the end of an eval with no rValue supplied from: < \"(\" \"a\" \")\" \"*\" >"},
      {"( ( a * ) )", "Binary Opcode * declared at the end of an eval with no rValue supplied from: < \"a\" \"*\" >"},
  };
  expect_whole_errors(cases);
}

TEST(QuenParser, CacheKeyIsTheHashOfTypesAndTexts) {
  cQuenContextStated context;
  EXPECT_EQ(parse_expression_key(context, words("x = 5")), hash64("1x1=35"));
  // A string literal has a kind of its own: it is never the name or the punctuation.
  const cDovValue quoted = dov_parse_string("x (\"x\" = 5)").at(cDovValue("x"));
  EXPECT_EQ(parse_expression_key(context, quoted), hash64("\"x1=35"));
}

TEST(QuenParser, TheSameTokensGiveTheSameSolverUntilReset) {
  cQuenContextStated context;
  const auto first = parse_expression(context, words("1 + 2"), nullptr);
  EXPECT_EQ(parse_expression(context, words("1 + 2"), nullptr), first);
  EXPECT_NE(parse_expression(context, words("1 + 3"), nullptr), first);
  context.reset();
  EXPECT_TRUE(context.get_solver_cache().empty());
  EXPECT_EQ(context.get_scope_depth(), 1u);
  EXPECT_EQ(context.get_call_state_count(), 1u);
  EXPECT_NE(parse_expression(context, words("1 + 2"), nullptr), first);
}

TEST(QuenParser, CollidingKeyTextsEachRunTheirOwnExpression) {
  const std::string assign_a = "a = b + c + d + e + f + g + h + i + j + k + l + m + n + o";
  const std::string assign_b = "b = a + c + d + e + f + g + h + i + j + k + l + m + n + o";
  cQuenContextStated context;
  ASSERT_EQ(parse_expression_key(context, code(assign_a)), parse_expression_key(context, code(assign_b)));
  std::string declarations;
  for (char name = 'a'; name <= 'o'; ++name) declarations += std::string("mutable Integer ") + name + " = 1; ";
  const auto result = context.execute_string(declarations + assign_a + "; " + assign_b + "; return a * 100 + b;",
                                             nullptr, quen_type_wildcard);
  EXPECT_EQ(*std::static_pointer_cast<cQuenVarInteger>(result)->get_value(context), 14 * 100 + 27);
  EXPECT_NE(parse_expression(context, code(assign_a), nullptr), parse_expression(context, code(assign_b), nullptr));
  EXPECT_EQ(parse_expression(context, code(assign_b), nullptr), parse_expression(context, code(assign_b), nullptr));
}

TEST(QuenParser, SolverChainTexts) {
  cQuenContextStated context;
  const std::pair<const char*, const char*> cases[] = {
      {"a . b ( 1 , x ) ? - c : d", "(Function(Identifier(a).Identifier(b))(Explicit(Integer): 1, Identifier(x)) ? "
                                    "-Identifier(c) : Identifier(d))"},
      {"mutable ref Integer v", "CreateVariable(v:MR-Integer)"},
      {"Integer w ( 3 )", "CreateVariable(w:Integer)"},
      {"a - b + c", "Identifier(a)-Identifier(b)+Identifier(c)"},
      {"x [ 2 ]", "Identifier(x).Explicit(Integer): 2"},
      {"k : 1 , j : 2", "Dictionary(\"k\"Explicit(Integer): 1, \"j\"Explicit(Integer): 2)"},
  };
  for (const auto& [text, chain] : cases) {
    EXPECT_EQ(parse_expression(context, words(text), nullptr)->describe(), chain) << text;
  }
  EXPECT_EQ(parse_expression(context, code("Array<Integer> a { 1 }"), nullptr)->describe(),
            "Initializer(Array<Integer>:a) {a { 1 } ...}");
}

TEST(QuenParser, NestingIsBounded) {
  cQuenContextStated context;
  std::string deep;
  for (int i = 0; i < 400; ++i) deep += "( ";
  deep += "1";
  for (int i = 0; i < 400; ++i) deep += " )";
  try {
    parse_expression(context, words(deep), nullptr);
    FAIL();
  } catch (const exQuenOutOfBounds& error) {
    EXPECT_STREQ(error.what(), "Maximum call depth exceeded");
  }
  std::string chain = "1";
  for (int i = 0; i < 5000; ++i) chain += " + 1";
  EXPECT_THROW(parse_expression(context, words(chain), nullptr), exQuenOutOfBounds);
}

TEST(QuenExecutor, DeadlineStopsALoopOfPlainOperators) {
  cQuenContextStated context;
  auto& settings = quen_execution_settings();
  const cQuenExecutionSettings saved = settings;
  settings.has_deadline = true;
  settings.deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(50);
  EXPECT_THROW(context.execute_string("mutable Integer i = 1; while (i > 0) { i *= 1; }", nullptr, quen_type_wildcard),
               exQuenTimeLimit);
  settings = saved;
}

// The call limit and the stack fence are those in force as each run starts, and a run
// stopped at either leaves nothing behind for the next.
TEST(QuenExecutor, CallLimitsFollowTheSettingsFromRunToRun) {
  for (const bool caches : {true, false}) {
    cQuenContextStated context;
    auto& settings = quen_execution_settings();
    const cQuenExecutionSettings saved = settings;
    settings.caches = caches;
    context.execute_string("Function<Integer> down(Integer n) { if (n == 0) { return 0; } return down(n - 1); };",
                           nullptr, quen_type_wildcard);
    const auto runs = [&](int n) {
      try {
        context.execute_string("down(" + std::to_string(n) + ");", nullptr, quen_type_wildcard);
        return true;
      } catch (const exQuenOutOfBounds& error) {
        EXPECT_STREQ(error.what(), "Maximum call depth exceeded");
        return false;
      }
    };
    // The deepest call that runs under a limit of 40 nested runs.
    settings.max_call_depth = 40;
    int deepest = 0;
    while (runs(deepest + 1)) ++deepest;
    EXPECT_GT(deepest, 30);
    EXPECT_LT(deepest, 40);
    settings.max_call_depth = 60;
    EXPECT_TRUE(runs(deepest + 20));
    EXPECT_FALSE(runs(deepest + 21));
    settings.max_call_depth = 40;
    EXPECT_TRUE(runs(deepest));
    EXPECT_FALSE(runs(deepest + 1));
    settings.max_call_depth = 0;
    EXPECT_FALSE(runs(0));
    settings.max_call_depth = 40;
    EXPECT_TRUE(runs(deepest));
    settings.max_stack_bytes = 64;
    EXPECT_FALSE(runs(deepest));
    settings.max_stack_bytes = saved.max_stack_bytes;
    EXPECT_TRUE(runs(deepest));
    settings = saved;
  }
}

// Recursions run as frames, with and without locals, stop at the depth the general
// way stops at, and run as deep as it does after the stop. The limit is set low so
// that the stack fence (which frames of debug builds meet first) stays out of it.
TEST(QuenExecutor, FastRecursionsStopAtTheGeneralDepth) {
  auto& settings = quen_execution_settings();
  const cQuenExecutionSettings saved = settings;
  std::vector<std::string> stops;
  for (const bool caches : {false, true}) {
    settings.caches = caches;
    cQuenContextStated context;
    context.execute_string(
        "mutable Integer reached = 0;"
        "Function<Integer> climb(Integer n, Integer stop) { if (n == stop) { return n; } reached = n;"
        " return climb(n + 1, stop); };"
        "Function<Integer> deep(Integer n, Integer stop) { if (n == stop) { return n; } Integer next = n + 1;"
        " reached = n; return deep(next, stop) + 0; };"
        "climb(0, 30); climb(0, 30); deep(0, 30); deep(0, 30);",
        nullptr, quen_type_wildcard);
    settings.max_call_depth = 60;
    stops.push_back(context
                        .execute_string(
                            "mutable String text = \"\";"
                            "try { climb(1, -1); } catch (ExceptionOutOfBounds e) { text = e.reason + \" \" + to_string(reached); }"
                            "try { deep(1, -1); } catch (ExceptionOutOfBounds e) { text += \" \" + to_string(reached); }"
                            "return text + \" \" + to_string(climb(0, 50) + deep(0, 50));",
                            nullptr, quen_type_wildcard)
                        ->to_string());
    settings = saved;
  }
  EXPECT_EQ(stops[0], "Maximum call depth exceeded 59 59 100");
  EXPECT_EQ(stops[1], stops[0]);
}

// Calls that run fast defer their scopes and call states: a stop deep inside them
// still leaves the context as it was.
TEST(QuenExecutor, DeadlineStopsDeepFastCallsAndLeavesTheContextWhole) {
  cQuenContextStated context;
  context.execute_string("Function<Integer> fib(Integer n) { if (n < 2) { return n; } return fib(n - 1) + fib(n - 2); };"
                         "fib(5);",
                         nullptr, quen_type_wildcard);
  auto& settings = quen_execution_settings();
  const cQuenExecutionSettings saved = settings;
  settings.has_deadline = true;
  settings.deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(20);
  EXPECT_THROW(context.execute_string("fib(40);", nullptr, quen_type_wildcard), exQuenTimeLimit);
  settings = saved;
  EXPECT_EQ(context.get_scope_depth(), 1u);
  EXPECT_EQ(context.get_call_state_count(), 1u);
  EXPECT_EQ(context.get_frame_chain(), nullptr);
  EXPECT_EQ(context.execute_string("return fib(10);", nullptr, quen_type_integer)->to_string(), "55");
}

// Locals a fast call keeps as numbers come back as the variables the general way
// makes: at the scope depth of their block, mutable only when declared so.
TEST(QuenExecutor, LocalsReturnedFromFastCallsAreTheGeneralVariables) {
  struct cSeen {
    int32_t depth;
    uint32_t flags;
    std::string text;
  };
  auto& settings = quen_execution_settings();
  const cQuenExecutionSettings saved = settings;
  auto run = [&](bool caches) {
    settings.caches = caches;
    cQuenContextStated context;
    context.execute_string(
        "Function<Integer> top(Integer n) { mutable Integer r = n + 1; return r; };"
        "Function<Integer> inner(Integer n) { if (n > 0) { { Integer k = n * 2; return k; } } return 0; };"
        "Function<Real> looped(Integer n) { for (mutable Integer i = 0; i < n; i += 1) {"
        " mutable Real j = i; if (i + 1 == n) { return j; } } return 0.0; };",
        nullptr, quen_type_wildcard);
    std::vector<cSeen> seen;
    for (const char* call : {"return top(4);", "return inner(3);", "return looped(5);"}) {
      for (int i = 0; i < 3; ++i) {
        const tQuenVarPtr value = context.execute_string(call, nullptr, quen_type_wildcard);
        if (i == 2) seen.push_back({value->get_scope_depth(), value->get_flags(), value->to_string()});
      }
    }
    return seen;
  };
  const std::vector<cSeen> general = run(false);
  const std::vector<cSeen> fast = run(true);
  settings = saved;
  ASSERT_EQ(general.size(), fast.size());
  for (size_t i = 0; i < general.size(); ++i) {
    EXPECT_EQ(fast[i].depth, general[i].depth) << i;
    EXPECT_EQ(fast[i].flags, general[i].flags) << i;
    EXPECT_EQ(fast[i].text, general[i].text) << i;
  }
  EXPECT_EQ(general[1].text, "6");
}

// A stop inside a loop of a fast call leaves no name of its locals deferred.
TEST(QuenExecutor, DeadlineInAFastLoopLeavesNoLocalDeferred) {
  cQuenContextStated context;
  context.execute_string("Function<Integer> spin(Integer n) { mutable Integer k = 0; while (k < n) { k += 1; } return k; };"
                         "spin(1); spin(2);",
                         nullptr, quen_type_wildcard);
  auto& settings = quen_execution_settings();
  const cQuenExecutionSettings saved = settings;
  settings.has_deadline = true;
  settings.deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(20);
  EXPECT_THROW(context.execute_string("spin(100000000000);", nullptr, quen_type_wildcard), exQuenTimeLimit);
  settings = saved;
  EXPECT_EQ(context.get_symbol("k").deferred & ~cQuenContextStated::Symbol::deferrable, 0u);
  EXPECT_EQ(context.get_scope_depth(), 1u);
  EXPECT_EQ(context.get_frame_chain(), nullptr);
  EXPECT_EQ(context.execute_string("return spin(7);", nullptr, quen_type_integer)->to_string(), "7");
}

TEST(QuenExecutor, EntryChecksItsInput) {
  cQuenContextStated context;
  EXPECT_THROW(execute_script(context, cDovValue(5), nullptr, quen_type_wildcard), exQuenExecuteParse);
  EXPECT_THROW(parse_expression(context, cDovValue("x"), nullptr), exQuenExecuteParse);
  try {
    execute_script(context, code("return 5;"), nullptr, quen_type_string);
    FAIL();
  } catch (const exQuenEvalBadReturnType& error) {
    EXPECT_EQ(std::string(error.what()).rfind("Dov eval returned type Integer when String was expected from: ", 0), 0u);
  }
  try {
    execute_script(context, words("{ ) }"), nullptr, quen_type_wildcard);
    FAIL();
  } catch (const exQuenExecuteParse& error) {
    EXPECT_STREQ(error.what(), ") found without matching ( at token 1 ())( { ) } )");
  }
}

}  // namespace

}  // namespace Ivra::test

namespace Ivra::test {

namespace {

// What a script gives, or the whole text of what it throws.
std::string outcome(const std::string& code) {
  cQuenContextStated context;
  try {
    return context.execute_string(code, nullptr, quen_type_wildcard)->to_string();
  } catch (const std::exception& error) {
    return std::string("threw ") + error.what();
  }
}

// Generated typed literals in a function called four times: each run after the
// first takes its elements as the first learned them (with the caches on), and
// must give what reading them anew gives (caches off), error texts included.
TEST(QuenParser, LiteralsReadAgainGiveWhatAFirstReadingGives) {
  const char* const values[] = {"k", "k + 1", "( k > 2 ? 1 : 2.5 )", "( 6 / ( k - 3 ) )", "\"t\" + to_string ( k )",
                                "Array<Integer> y { k , 2 }", "( k )", "2.5", "nope", "k [ 0 ]", "f ( k )", "( k , 1 )"};
  const char* const keys[] = {"\"a\"", "k", "2.5", "( k > 2 ? \"b\" : 1 )", "Array x { 1 }", "f ( k )", "nil"};
  const char* const kinds[] = {"Array<Integer>", "Array", "Set<Integer>", "Set", "Dictionary<Integer>", "Dictionary"};
  uint32_t seed = 12345;
  const auto pick = [&seed](size_t count) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % count;
  };
  const bool saved = quen_execution_settings().caches;
  int refused = 0;
  for (int n = 0; n < 250; ++n) {
    const std::string kind = kinds[pick(std::size(kinds))];
    const bool dictionary = kind.rfind("Dictionary", 0) == 0;
    std::string literal = kind + " d {";
    const size_t count = 1 + pick(3);
    for (size_t e = 0; e < count; ++e) {
      if (e > 0) literal += pick(12) == 0 ? " ;" : " ,";
      if (dictionary) literal += std::string(" ") + keys[pick(std::size(keys))] + (pick(10) == 0 ? "" : " :");
      literal += std::string(" ") + values[pick(std::size(values))];
    }
    literal += " }";
    const std::string code =
        "mutable String seen = \"\"; Function<Integer> f ( Integer v ) { return v * 2 ; } ; "
        "Function<Integer> g ( Integer k ) { " + literal + " ; return d . size ( ) ; } ; "
        "for ( mutable Integer i = 1 ; i < 5 ; i += 1 ) { try { seen += to_string ( g ( i ) ) + \" \" ; } "
        "catch ( Exception e ) { seen += e . code + \": \" + e . reason + \" | \" ; } } return seen ;";
    quen_execution_settings().caches = true;
    const std::string learned = outcome(code);
    quen_execution_settings().caches = false;
    const std::string fresh = outcome(code);
    EXPECT_EQ(learned, fresh) << literal;
    if (learned.find(": ") != std::string::npos) ++refused;
  }
  quen_execution_settings().caches = saved;
  EXPECT_GT(refused, 60);  // the texts reach the literals' refusals, not only their values
}

// A text loaded runs as the same text executed, errors included, with caches on and off;
// its top-level expressions leave no solver in the parse cache, and what it defines runs on.
TEST(QuenParser, LoadedTextRunsAsExecutedAndKeepsNoTopLevelSolver) {
  const std::string defines =
      "mutable Integer total = 2 * 3; Function<Integer> twice(Integer v) { return v * 2; };\n"
      "total = total + twice(total); total = total + twice(total);\n"
      "if (total > 10) { total = total + 1; }\n"
      "for (mutable Integer i = 0; i < 3; i = i + 1) { total = total + i; }\n";
  const bool saved = quen_execution_settings().caches;
  for (const bool caches : {true, false}) {
    quen_execution_settings().caches = caches;
    cQuenContextStated executed, loaded;
    EXPECT_EQ(integer_of(executed, executed.execute_string(defines + "return total;", nullptr, quen_type_integer)),
              58);
    EXPECT_EQ(integer_of(loaded, loaded.load_string(defines + "return total;", nullptr, quen_type_integer)), 58);
    if (caches) {
      EXPECT_LT(loaded.get_solver_cache().size(), executed.get_solver_cache().size());
    }
    EXPECT_EQ(integer_of(loaded, loaded.execute_string("return twice(total);", nullptr, quen_type_integer)), 116);
    const std::string failing = "mutable Integer a = 1;\na = a + missing;\n";
    cQuenContextStated executed_bad, loaded_bad;
    const std::string expected =
        message_of<exQuen>([&] { executed_bad.execute_string(failing, nullptr, quen_type_wildcard); });
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(message_of<exQuen>([&] { loaded_bad.load_string(failing, nullptr, quen_type_wildcard); }), expected);
  }
  quen_execution_settings().caches = saved;
}

// What a text gives run one way, or the text of what it throws, then what `seen` holds.
std::string run_outcome(const std::string& code, bool load) {
  cQuenContextStated context;
  std::string result;
  try {
    result = (load ? context.load_string(code, nullptr, quen_type_wildcard)
                   : context.execute_string(code, nullptr, quen_type_wildcard))->to_string();
  } catch (const std::exception& error) {
    result = std::string("threw ") + error.what();
  }
  try {
    return result + " | seen " + context.execute_string("return seen;", nullptr, quen_type_wildcard)->to_string();
  } catch (const std::exception& error) {
    return result + " | no seen: " + error.what();
  }
}

// A loaded text is cut a statement at a time as it runs: where its flow ends (a return, a
// break, a statement that does not cut, one whose nesting is too deep) and what ran before
// are those of the text executed whole (the cut is the same with caches off).
TEST(QuenParser, LoadedTextEndsWhereExecutedTextEnds) {
  const std::string deep = std::string(20, '{') + "seen = 0;" + std::string(20, '}');
  const std::vector<std::string> texts = {
      "mutable Integer seen = 1; return seen + 1; seen = 5;",
      "mutable Integer seen = 1; ; ; {} seen = seen + 1; return seen;",
      "mutable Integer seen = 1; seen = 2; break; seen = 3;",
      "mutable Integer seen = 1; seen = 2; } seen = 3;",
      "mutable Integer seen = 1; seen = 2; if (seen > 1) { seen = 4; ",
      "mutable Integer seen = 1; while (seen < 9) { seen = seen * 2; } for (;;) seen = 0;",
      "mutable Integer seen = 1; seen = 2; for (Integer w : missing) { } seen = 3;",
      "mutable Integer seen = 1; seen = 2; for (Integer w : missing) { seen = 3;",
      "mutable Integer seen = 1; try { seen = 2; throw_it(); } catch (Exception e) { seen = 3; } "
      "finally { seen = seen + 1; } catch (Exception f) { }",
      "mutable Integer seen = 1; seen = 7; " + deep + " seen = 8;",
      "mutable Integer seen = 1; seen = seen + missing; seen = 9;",
      "mutable Integer seen = 1; seen = 2",
  };
  const uint32_t nesting = quen_execution_settings().max_nesting;
  quen_execution_settings().max_nesting = 16;
  for (const auto& text : texts) EXPECT_EQ(run_outcome(text, true), run_outcome(text, false)) << text;
  quen_execution_settings().max_nesting = nesting;
}

}  // namespace

}  // namespace Ivra::test
