// The early refusal of text nested past the depth limit: the error that comes first
// is the one the full reading gives, for the tricky cases and for generated texts.
#include <glog/logging.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <mutex>
#include <random>
#include <string>
#include <typeinfo>
#include <vector>

#include "dov_reader.h"
#include "dov_value.h"
#include "context/quen_context.h"
#include "context/quen_execution.h"
#include "values/quen_exception.h"
#include "language/reading/quen_refusal.h"
#include "language/reading/quen_refusal_excise.h"

namespace Ivra::test {

namespace {

std::string repeat(const std::string& text, int count) {
  std::string all;
  for (int i = 0; i < count; ++i) all += text;
  return all;
}

// The full reading, as text was run before the early refusal: read into tokens, then run.
tQuenVarPtr read_then_run(cQuenContextStated& context, std::string code, eQuenRunAs run_as) {
  while (!code.empty() && (code.back() == ' ' || code.back() == '\t' || code.back() == '\r' || code.back() == '\n')) {
    code.pop_back();
  }
  const cDovValue document = dov_parse_string("x (" + code + "\n)", "anonymous-string");
  const cDovValue tokens = document.at(cDovValue("x"));
  if (document.size() != 1) {
    throw exQuenExecuteParse(context, "Unbalanced \")\" in script code", static_cast<int64_t>(tokens.size()), tokens);
  }
  if (run_as == eQuenRunAs::expression) return context.evaluate(tokens, nullptr, quen_type_wildcard);
  return context.execute(tokens, nullptr, quen_type_wildcard);
}

// What a run ends in: its value, or the error's kind, text and call stack.
template <class tRun>
std::string outcome(cQuenContextStated& context, tRun run) {
  context.reset();
  // A generated loop that never ends stops both ways alike.
  auto& settings = quen_execution_settings();
  const bool unbounded = !settings.has_deadline;
  if (unbounded) {
    settings.has_deadline = true;
    settings.deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  }
  const struct tEnd {
    bool unbounded;
    ~tEnd() {
      if (unbounded) quen_execution_settings().has_deadline = false;
    }
  } end{unbounded};
  try {
    const tQuenVarPtr result = run(context);
    return "value " + result->to_string();
  } catch (const exQuen& error) {
    return std::string(typeid(error).name()) + " " + error.what() + " | " + error.get_call_stack();
  } catch (const std::exception& error) {
    return std::string(typeid(error).name()) + " " + error.what();
  }
}

std::string as_read(cQuenContextStated& context, const std::string& code, eQuenRunAs run_as) {
  return outcome(context, [&](cQuenContextStated& used) { return read_then_run(used, code, run_as); });
}

std::string as_run(cQuenContextStated& context, const std::string& code, eQuenRunAs run_as) {
  return outcome(context, [&](cQuenContextStated& used) {
    return run_as == eQuenRunAs::expression ? used.evaluate_string(code, nullptr, quen_type_wildcard)
                                            : used.execute_string(code, nullptr, quen_type_wildcard);
  });
}

const std::string too_deep = std::string(typeid(exQuenOutOfBounds).name()) + " Maximum call depth exceeded | ";

// A random text around a deep nesting: leaders before each opener, a core, closers
// with a fault now and then, characters the early pass does not take, statements
// before and after.
std::string generated(std::mt19937& random, eQuenRunAs& run_as) {
  const auto pick = [&](const std::vector<std::string>& from) { return from[random() % from.size()]; };
  const auto chance = [&](int percent) { return static_cast<int>(random() % 100) < percent; };
  run_as = chance(80) ? eQuenRunAs::statements : eQuenRunAs::expression;
  const bool blocks = run_as == eQuenRunAs::statements && chance(30);
  const int depth = chance(85) ? 250 + static_cast<int>(random() % 30) : 1 + static_cast<int>(random() % 20);
  // Leaders: none, only names, numbers and operators, or now and then one that is not.
  const int leaders = static_cast<int>(random() % 3);
  std::vector<std::string> tokens;
  if (run_as == eQuenRunAs::expression) tokens.push_back(pick({"", "", "1 ,", "a , 2 ,", "x ==", "\"s\" ,", "# c\n"}));
  if (run_as == eQuenRunAs::statements) {
    tokens.push_back(blocks ? pick({"", "", "", "x ;", "{", "if ( true ) {", "# {\n", "\"s\" ;"})
                            : pick({"return", "return", "", "x ;", "{", "return -", "f", "x =", "total = clamp", "a . b +=",
                                    "\"s\" +", "# c\n return", "x = 1 ;", "return x <"}));
  }
  std::vector<char> closers;
  for (int level = 0; level < depth; ++level) {
    if (blocks) {
      if (leaders == 2 && chance(1)) tokens.push_back(pick({"x ;", "if ( true )", "1 ;", "}"}));
      tokens.emplace_back("{");
      closers.push_back('}');
      continue;
    }
    if (leaders == 1 && chance(30)) {
      tokens.push_back(pick({"a", "f", "1", "+", "- 2 *", "x +", "!", "b c", "9 %", "1 ,", "a , 2 ,", "x , y", "x =",
                             "a . b", "a.b", "a <", "b >=", "x +=", "y ==", "q !=", "z -=", "n %=", "x>", "b<=", "= x",
                             "== 1 +", "\"s\" +", "\")\" +", "\"a\\\"b\" *", "\"#\" <", "# c )\n", "f . g", "\"\" .",
                             "x . y ,", "\"s\" ,", "r &= 2 |"}));
    }
    if (leaders == 2 && chance(1)) {
      tokens.push_back(pick({"Integer", "if", "true", "nil", "mutable", "return", ",", "?", "a .", "'w", "TRUE", "+ ,",
                             "a b ,", ", ,", "k :", "?", "a ?", "b :", "1.5 +", "a.5", ".5 *", "1.", "1.2.3", "x.=", "\"open",
                             "\"\\\\\" +", "a ? b :", "( =", "[ ==", "a1.b", ". 5", "#"}));
    }
    const char opener = leaders < 2 || chance(99) ? (chance(70) ? '(' : '[') : '{';
    tokens.emplace_back(1, opener);
    closers.push_back(opener == '(' ? ')' : opener == '[' ? ']' : '}');
  }
  tokens.push_back(blocks ? pick({"x ;", "1 ;", "return 2 ;", "", "y", "x = \"}\" ;", "# }\n"})
                          : pick({"1", "x", "", "a b", "1 , 2", "f ( )", "\"s\"", "a . b", "x == 1", "0.5", "\"(\"",
                                  "c ? 1 : 2", "x = 1"}));
  if (chance(15)) closers[random() % closers.size()] = pick({")", "]", "}"})[0];
  if (chance(8)) closers.erase(closers.begin() + static_cast<long>(random() % closers.size()));
  // Between closers, now and then: strings and comments that hold brackets, members,
  // comparisons, numbers with points, and forms the reader refuses.
  const int fillers = chance(25) ? 1 + static_cast<int>(random() % 2) : 0;
  for (auto closer = closers.rbegin(); closer != closers.rend(); ++closer) {
    tokens.emplace_back(1, *closer);
    if (fillers == 1 && chance(2)) {
      tokens.push_back(pick({"# ) ]\n", "\")\"", "+ 1", ". x", "== 2", "? 1 : 2", "\"\\\"(\"", "1.5", ".5", "x.y", "<",
                             "= 2", ">= 3", "\"}\" ;", "# ;\n", "x=", ".. y", "\"a\\\\\"", "a1.b", ".5.5"}));
    }
    if (fillers == 2 && chance(1)) {
      tokens.push_back(pick({"#", "a.5", "1.2.3", "1.", "\"", "(=", ";=", "x.", "1.x", "\"\\"}));
    }
  }
  if (run_as == eQuenRunAs::statements && !blocks) tokens.push_back(pick({";", ";", ";", "", "; x ;", "; }", ") ;"}));
  if (run_as == eQuenRunAs::expression) tokens.push_back(pick({"", "", ", 2", "} , 2", "]", ", }"}));
  if (run_as == eQuenRunAs::statements && blocks) tokens.push_back(pick({"", "", "x ;", "}", ")", "; (", "]"}));
  if (chance(12)) {
    const std::string stray = pick({"@", ",", "?", ";", "=", ".", "'a", "# c\n", "\r", "\"q\"", "`", "x", "Integer",
                                    "if", ")", "(", "]", "}", "[", "{", "1.5", "12345678901234567890", "é", "\"(\"", "# )\n",
                                    "(=", "==", ".5", "1.", "1.2.3", "a.5", "\"\\\"", "\"a\\\\\"", ":", "<", ">=", "#",
                                    "\"open", "x.y", ";="});
    tokens.insert(tokens.begin() + static_cast<long>(random() % (tokens.size() + 1)), stray);
  }
  std::string text;
  for (const auto& token : tokens) {
    if (!text.empty()) text += chance(90) ? " " : chance(50) ? "\n" : chance(50) ? "\t" : "";
    text += token;
  }
  return text;
}

// A random script around a deep expression or deep blocks: statements before it that
// run (some failing, returning or breaking), an if chain, a loop, a block, a try or a
// function around it, leaders before each level (calls, lists, conditionals), a core,
// faults among the closers, and statements after it.
std::string generated_script(std::mt19937& random, eQuenRunAs& run_as) {
  const auto pick = [&](const std::vector<std::string>& from) { return from[random() % from.size()]; };
  const auto chance = [&](int percent) { return static_cast<int>(random() % 100) < percent; };
  run_as = chance(90) ? eQuenRunAs::statements : eQuenRunAs::expression;
  const int depth = chance(85) ? 245 + static_cast<int>(random() % 40) : 1 + static_cast<int>(random() % 30);
  std::string deep;
  if (run_as == eQuenRunAs::statements && chance(20)) {
    // Blocks, each declaring or doing something first now and then.
    const std::string step = pick({"", "Integer level = 1; ", "x ; ", "{ } ", "if ( true ) { } ", "base = 2 ; "});
    for (int level = 0; level < depth; ++level) deep += "{ " + (chance(50) ? step : std::string());
    deep += pick({"x ;", "1 ;", "", "return 2 ;", "y = ( ; ", "\"}\" ;"});
    for (int level = 0; level < depth; ++level) deep += chance(1) ? pick({" )", " ]", ""}) : " }";
  } else {
    struct tLevel {
      std::string open;
      std::string close;
    };
    const std::vector<tLevel> levels = {{"(", ")"},          {"[", "]"},           {"f (", ")"},
                                        {"g ( 1 , ", ")"},   {"( k , ", ")"},      {"a [", "]"},
                                        {"x + (", ")"},      {"c ? 1 : (", ")"},   {"c ? ( ", " ) : 2"},
                                        {"twice ( b ) + (", ")"}, {"- [", "]"},    {"h ( ) * (", ")"},
                                        {"( \"s\" , ", ")"}, {"n == (", ")"},      {"a . b (", ")"}};
    // Levels whose reading fails, or may, before the way goes on.
    const std::vector<tLevel> odd = {{"if (", ")"},       {"Integer (", ")"},  {"{", "}"},         {"( 1 2 , ", ")"},
                                     {"c ? : (", ")"},    {"a b ? 1 : (", ")"}, {"f ( ; ) + (", ")"}, {"[ ] + (", ")"},
                                     {"( a + , ", ")"},   {"1.5 + (", ")"},    {"c : (", ")"},      {"x = ( 1 ) ? (", ")"},
                                     {"c ? a b : (", ")"}, {"( 1 , a b , ", ")"}, {"f ( a b ) + (", ")"},
                                     {"f ( , ) + (", ")"}, {"a ? b ? 1 : (", ")"}, {"c ? 1 : 2 : (", ")"},
                                     {"x . 1 ? 2 : (", ")"}, {"f ( [ 1 ] ) + (", ")"}, {"( \"s\" , ", ")"},
                                     {"- ? 1 : (", ")"},  {"a = b ? 1 : (", ")"}, {"a [ ] (", ")"}};
    std::vector<std::string> closers;
    const int mixed = static_cast<int>(random() % 3);
    // Now and then one such level, at any depth.
    const int odd_at = chance(35) ? static_cast<int>(random() % static_cast<unsigned>(depth)) : -1;
    for (int level = 0; level < depth; ++level) {
      const tLevel& chosen = level == odd_at || chance(1) ? odd[random() % odd.size()]
                             : mixed == 0 ? levels[0]
                                          : levels[random() % (mixed == 1 ? 4 : levels.size())];
      deep += chosen.open + " ";
      closers.push_back(chosen.close);
    }
    deep += pick({"1", "speed", "\"s\"", "x ; y", "a : b", "{ }", "1.5", "# c\n", "", "[ ]", "c ? 1 : 2", "x = 1", "if"});
    if (chance(10)) closers[random() % closers.size()] = pick({")", "]", "}", ""});
    for (auto closer = closers.rbegin(); closer != closers.rend(); ++closer) deep += " " + *closer;
    if (run_as == eQuenRunAs::statements) {
      deep = pick({"return ", "return ", "x = ", "total += ", "", "Integer t = ", "print ( "}) + deep;
      deep += pick({" ;", " ;", " ;", "", " ) ;"});
    }
  }
  if (run_as == eQuenRunAs::expression) {
    return pick({"", "", "1 , ", "c ? ", "a ? b : ", "x == ", "# c\n"}) + deep + pick({"", "", " , 2", " ]", " : 3"});
  }
  std::string text;
  const int before = static_cast<int>(random() % 4);
  for (int k = 0; k < before; ++k) {
    text += pick({"Integer base = 4 ;\n", "mutable Real speed = 1.5 ;\n",
                  "Function<Integer> twice ( Integer a ) { return a * 2 ; } ;\n", "String name = \"unit (a)\" ;\n",
                  "mutable Integer n = 0 ; n += 1 ;\n", "{ Integer inner = 2 ; }\n", "# a comment (\n",
                  "Integer base = 4 ;\n", "mutable Real speed = 1.5 ;\n", "x = 1 ;\n", "return 5 ;\n", "break ;\n",
                  "}\n", "Integer t = f ( ;\n", "if ( true ) { Integer q = 1 ; }\n", "Integer b = 3 ;\n", "@\n"});
  }
  const std::string condition = pick({"true", "false", "base > 1", "missing", "1 == 1"});
  switch (random() % 9) {
    case 0:
      text += "if ( " + condition + " ) { " + deep + " }";
      break;
    case 1:
      text += "if ( false ) { return 0 ; } else if ( " + condition + " ) { Integer m = 2 ; " + deep +
              " } else { return 1 ; }";
      break;
    case 2:
      text += "for ( mutable Integer i = 0 ; i < 2 ; i += 1 ) { " + pick({"", "i ;", "break ;"}) + " " + deep + " }";
      break;
    case 3:
      text += "while ( " + condition + " ) { " + deep + " break ; }";
      break;
    case 4:
      text += "try { " + deep + " } catch ( Exception e ) { " + pick({"return 7 ;", "", "x ;"}) + " }";
      break;
    case 5:
      text += "Function<Integer> g ( ) { " + deep + " } ; return g ( ) ;";
      break;
    case 6:
      text += "{ Integer k = 1 ; " + deep + " }";
      break;
    default:
      text += deep;
  }
  if (chance(40)) text += pick({"\nreturn 3 ;", " y ;", " }", " )", " x = ( ;", " # end", " \"open", " break ;"});
  if (chance(10)) {
    const std::string stray = pick({"@", ",", "?", ";", "=", "(", ")", "{", "}", "[", "]", "\"q\"", "`", "1.", "a.5",
                                    ":", "# )\n", "if", "(=", "\\"});
    text.insert(random() % (text.size() + 1), " " + stray + " ");
  }
  return text;
}

}  // namespace

// Texts whose first error sits before, around or inside the nesting: the early pass
// refuses only where the full reading's first error is the depth error.
TEST(QuenParser, DeepTextsGiveTheFirstErrorTheFullReadingGives) {
  const std::string parens = repeat("( ", 300);
  const std::string closed = repeat(" )", 300);
  const std::string braces = repeat("{ ", 300);
  const std::string ends = repeat(" }", 300);
  struct tCase {
    std::string code;
    eQuenRunAs run_as;
    bool refused_early;
  };
  const eQuenRunAs statements = eQuenRunAs::statements;
  const tCase cases[] = {
      {"return " + parens + "1" + closed + ";", statements, true},
      {"return " + repeat("a [ ", 300) + "1" + repeat(" ]", 300) + ";", statements, true},
      {"return " + repeat("1 + f ( 2 * ", 300) + "1" + closed + ";", statements, true},
      {parens + "1" + closed + "; y z ; }", statements, true},
      {braces + "x ;" + ends, statements, true},
      {"return " + repeat("( 1 , x , ", 300) + "2" + closed + ";", statements, true},
      {parens + "1" + closed, eQuenRunAs::expression, true},
      // A character the reader refuses, or reads otherwise, after the nesting.
      {"return " + parens + "1" + closed + "; @", statements, false},
      {"return " + parens + "1" + closed + "; \"open", statements, false},
      {"return " + parens + "1" + closed + "; )", statements, false},
      {"return " + parens + "1" + closed + " ; x ; 12345678901234567890", statements, false},
      // The statement cut fails first: no ';', or a stray closer before the nesting.
      {"return " + parens + "1" + closed, statements, false},
      {"return x } " + parens + "1" + closed + ";", statements, false},
      // An outer group closed by the wrong kind, or not closed.
      {"return ( " + parens + "1" + closed + " ] ;", statements, false},
      {"return [ " + parens + "1" + closed + " ;", statements, false},
      {"return ( ] " + parens + "1" + closed + " ) ;", statements, false},
      {"return ( [ " + parens + "1" + closed + " ) ;", statements, false},
      // An opener of another kind left open inside an outer group, after the nesting.
      {"return ( " + parens + "1" + closed + " [ ) ;", statements, false},
      {"return ( " + parens + "1" + closed + " { ) ;", statements, false},
      {braces + "x ;" + repeat(" }", 299) + " ( } ", statements, false},
      // Something before the nesting that fails, or runs, first.
      {"return 1 , 2 ] , " + parens + "1" + closed + ";", statements, false},
      {"1 , " + parens + "1" + closed + " } , 2", eQuenRunAs::expression, false},
      {"return if " + parens + "1" + closed + ";", statements, false},
      {"return Integer " + parens + "1" + closed + ";", statements, false},
      {"x ; return " + parens + "1" + closed + ";", statements, false},
      {repeat("{ ", 10) + "x ; " + braces + "1 ;" + ends + repeat(" }", 10), statements, false},
      {"if ( true ) " + braces + "x ;" + ends, statements, false},
      // Lists: an element before the way on that a list cannot read alone, or one that
      // ends inside brackets.
      {"return 1 , " + parens + "1" + closed + ";", statements, true},
      {"return " + repeat("( + , ", 300) + "2" + closed + ";", statements, false},
      {"return " + repeat("( a b , ", 300) + "2" + closed + ";", statements, false},
      {"return ( 1 , a [ 2 , " + parens + "1" + closed + " ] ) ;", statements, false},
      {"return " + repeat("( 1 , ", 300) + "2" + closed + " , ] ;", statements, true},  // never reached
      // Blocks closed by a parenthesis, an empty block just past the limit, a deep group
      // inside a block, a block past the limit whatever it holds.
      {braces + "x ;" + ends.substr(2) + " )", statements, false},
      {repeat("{ ", 257) + repeat(" }", 257), statements, false},
      {repeat("{ ", 10) + "return " + parens + "1" + closed + ";" + repeat(" }", 10), statements, false},
      {braces + "return " + parens + "1" + closed + ";" + ends, statements, true},
      // Assignments, members, comparisons, strings and comments before the nesting.
      {"x = " + parens + "1" + closed + ";", statements, true},
      {"total += a . b ( " + parens + "1" + closed + " ) ;", statements, true},
      {"return a <= b != " + parens + "1" + closed + " == c ;", statements, true},
      {"# ( [ {\n x = \"(\\\" ]\" + " + parens + "1" + closed + "; # )", statements, true},
      {"x == " + parens + "\"#\" , 1.5 , .5" + closed, eQuenRunAs::expression, true},
      {"x = " + parens + "a # )\n" + closed + ";", statements, true},
      {"( # )\n" + parens + "1" + closed + ")", eQuenRunAs::expression, true},
      // '=' read as one token with a bracket or separator before it; a number the reader
      // refuses; a string left open or one that hides the closers; '?' or ':' splitting
      // the run first.
      {"x = (= " + parens + "1" + closed + ");", statements, false},
      {"x = " + parens + "1" + closed + ";= 2", statements, false},
      {"x = " + parens + "1" + closed + "; y = 1.2.3", statements, false},
      {"x = " + parens + "1." + closed + ";", statements, false},
      {"x = 1.5 + " + parens + "1" + closed + ";", statements, false},
      {"x = " + parens + "1" + closed + "; \"open", statements, false},
      {"x = \"" + parens + "1" + closed + ";", statements, false},
      {"x = \"\\\" " + parens + "1" + closed + ";", statements, false},
      {"x = a ? " + parens + "1" + closed + " : 2 ;", statements, false},
      {"k : " + parens + "1" + closed, eQuenRunAs::expression, false},
      {"x = " + parens + "1" + closed + "# ;", statements, false},
      {"x = " + parens + "1 ? 2 : 3" + closed + ";", statements, true},
      // Just below the limits, and at them.
      {"return " + repeat("( ", 255) + "1" + repeat(" )", 255) + ";", statements, false},
      {"return " + repeat("( ", 256) + "1" + repeat(" )", 256) + ";", statements, true},
      {repeat("{ ", 256) + "x ;" + repeat(" }", 256), statements, false},
      {repeat("{ ", 257) + "x ;" + repeat(" }", 257), statements, true},
  };
  // Scripts the cut text reads: the depth error after statements that run, in an if
  // chain or a loop, after a conditional or a closed call, in blocks in a branch; and
  // the same shapes where another error, a return or a false branch comes first.
  const std::string prefix = "Integer base = 4 ; Function<Integer> twice ( Integer a ) { return a * 2 ; } ; ";
  const std::string cut_cases[] = {
      prefix + "return twice ( base ) + " + parens + "1" + closed + ";",
      prefix + "if ( base > 5 ) { return 0 ; } else if ( base == 4 ) { return " + repeat("f ( 1 , ", 300) + "2" +
          closed + "; }",
      prefix + "for ( mutable Integer i = 0 ; i < 2 ; i += 1 ) { base ; x = " + repeat("( k , a [ ", 150) + "1" +
          repeat(" ] )", 150) + "; }",
      "return c > 2 ? 1 : " + parens + "1" + closed + ";",
      "return c ? " + parens + "1" + closed + " : 2 ;",
      prefix + "if ( true ) { " + braces + "x ;" + ends + " }",
      // Caught, it gives the catch clause's value both ways.
      "try { return " + parens + "1" + closed + "; } catch ( Exception e ) { return 3 ; }",
      // Something else first: a failing statement, a return, a false branch, a parse error
      // of the statement itself, a break outside a loop, a cut error after it.
      "x ; return " + parens + "1" + closed + ";",
      "return 5 ; return " + parens + "1" + closed + ";",
      "if ( false ) { return " + parens + "1" + closed + "; } return 6 ;",
      "return if " + parens + "1" + closed + ";",
      "return a b ? 1 : " + parens + "1" + closed + ";",
      "return ( 1 2 , " + parens + "1" + closed + " ) ;",
      "break ; return " + parens + "1" + closed + ";",
      "return " + parens + "1" + closed + "; } x ;",
      "return " + parens + "x ; y" + closed + ";",
      "return " + repeat("[ ", 300) + "x ; y" + repeat(" ]", 300) + ";",
      "if ( true ) { " + braces + "x ;" + ends,
      "return " + parens + "\"open" + closed + ";",
  };
  cQuenContextStated reading;
  cQuenContextStated running;
  for (const auto& code : cut_cases) {
    EXPECT_EQ(as_run(running, code, statements), as_read(reading, code, statements)) << code.substr(0, 120);
  }
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(as_read(reading, cut_cases[i], statements), too_deep) << cut_cases[i].substr(0, 120);
    EXPECT_TRUE(quen_excise_too_deep(running, cut_cases[i], statements)) << cut_cases[i].substr(0, 120);
  }
  for (const auto& [code, run_as, refused_early] : cases) {
    const std::string read = as_read(reading, code, run_as);
    EXPECT_EQ(as_run(running, code, run_as), read) << code.substr(0, 80);
    EXPECT_EQ(quen_text_too_deep(running, code, run_as), refused_early) << code.substr(0, 80);
    if (refused_early) {
      EXPECT_EQ(read, too_deep);
    }
  }
  // A run parsed under a wider limit keeps its solver in the cache when the limit
  // narrows: the text is read again, and the cached solver answers.
  const std::string deep = repeat("( ", 230) + "7" + repeat(" )", 230);
  auto& limit = quen_execution_settings().max_nesting;
  EXPECT_EQ(running.evaluate_string(deep, nullptr, quen_type_wildcard)->to_string(), "7");
  limit = 200;
  EXPECT_EQ(running.evaluate_string(deep, nullptr, quen_type_wildcard)->to_string(), "7");
  EXPECT_FALSE(quen_text_too_deep(running, deep, eQuenRunAs::expression));
  limit = 256;
  // Under a deadline the text is refused early until the deadline has passed.
  auto& settings = quen_execution_settings();
  const std::string nested = "return " + parens + "1" + closed + ";";
  settings.has_deadline = true;
  settings.deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  EXPECT_TRUE(quen_text_too_deep(running, nested, statements));
  EXPECT_EQ(as_run(running, nested, statements), too_deep);
  settings.deadline = std::chrono::steady_clock::now() - std::chrono::seconds(1);
  EXPECT_FALSE(quen_text_too_deep(running, nested, statements));
  settings.has_deadline = false;
}

// The bracket scan that finds the group to cut reads sixteen characters at a time: each
// text before a deep group gives the same answer wherever it lies in those blocks.
TEST(QuenParser, DeepTextsAreCutAlikeAtEveryPlaceOfTheTextBeforeThem) {
  const std::string deep = "return " + repeat("( ", 300) + "1" + repeat(" )", 300) + " ;";
  const struct {
    std::string before;
    bool cut;
  } cases[] = {
      {"x = 1 ; ", true},
      {"s = \"(( ]] {\" ; ", true},        // brackets in a string literal
      {"# ) ] }\n", true},                  // and in a comment
      {"f = [ 1 , 2 ] ; { y ; } ", true},
      {"f (= 1 ) ; ", false},                // a bracket read with its '='
      {"a ,= 1 ; ", false},                  // a separator read with its '='
      {"x = 1 ) ; ", false},                 // a closer without its opener
      {"x = ( 1 ] ; ", false},               // a closer of another kind
      {"q = $ ; ", false},                   // a character the reader refuses
      {"t = \"open ; ", false},             // a string literal that never ends
  };
  cQuenContextStated context;
  for (const auto& [before, cut] : cases) {
    for (int shift = 0; shift < 40; ++shift) {
      const std::string filler = repeat(" ", shift % 3) + repeat("a", shift) + " ; ";
      const auto found = quen_excise_too_deep(context, filler + before + deep, eQuenRunAs::statements);
      ASSERT_EQ(found.has_value(), cut) << shift << ": " << before;
      if (cut) {
        EXPECT_EQ(found->substr(0, filler.size() + before.size()), filler + before) << shift << ": " << before;
        EXPECT_NE(found->find(quen_excised_marker), std::string::npos) << shift << ": " << before;
      }
    }
  }
}

// Generated texts, each run both ways in new contexts. QUEN_DEEP_TEXTS sets how many
// (a long offline run takes 150000, split by QUEN_DEEP_SEED).
// The glog lines written while it lives.
class cLogLines : public google::LogSink {
 public:
  cLogLines() { google::AddLogSink(this); }
  ~cLogLines() override { google::RemoveLogSink(this); }
  using google::LogSink::send;
  void send(google::LogSeverity, const char*, const char*, int, const google::LogMessageTime&, const char* message,
            size_t length) override {
    const std::lock_guard<std::mutex> held(_lock);
    _lines.emplace_back(message, length);
  }
  std::vector<std::string> with(const std::string& text) const {
    const std::lock_guard<std::mutex> held(_lock);
    std::vector<std::string> found;
    for (const auto& line : _lines) {
      if (line.find(text) != std::string::npos) found.push_back(line);
    }
    return found;
  }

 private:
  mutable std::mutex _lock;
  std::vector<std::string> _lines;
};

// A deep text whose cut version does not read either: only the full text's reading
// logs its error, at the full text's position (the cut one is shorter).
TEST(QuenParser, DeepTextsLogTheReadingErrorOnce) {
  const std::string code = "x = 1 ;\nreturn " + repeat("( ", 300) + "1" + repeat(" )", 300) + " + \"open ;";
  cQuenContextStated reading;
  cQuenContextStated running;
  ASSERT_TRUE(quen_excise_too_deep(running, code, eQuenRunAs::statements));
  std::string read;
  std::vector<std::string> read_lines;
  {
    const cLogLines lines;
    read = as_read(reading, code, eQuenRunAs::statements);
    read_lines = lines.with("Unterminated dov data");
  }
  ASSERT_EQ(read_lines.size(), 1u);
  const cLogLines lines;
  EXPECT_EQ(as_run(running, code, eQuenRunAs::statements), read);
  EXPECT_EQ(lines.with("Unterminated dov data"), read_lines);
}

TEST(QuenParser, GeneratedDeepTextsGiveTheFirstErrorTheFullReadingGives) {
  const char* count_setting = std::getenv("QUEN_DEEP_TEXTS");
  const int count = count_setting ? std::atoi(count_setting) : 300;
  // QUEN_DEEP_SEED starts another series, so that a long run can be split.
  const char* seed_setting = std::getenv("QUEN_DEEP_SEED");
  std::mt19937 random(seed_setting ? static_cast<unsigned>(std::atoi(seed_setting)) : 40u);
  int early = 0;
  int refused = 0;
  int cut = 0;
  int cut_refused = 0;
  cQuenContextStated reading;
  cQuenContextStated running;
  auto& caches = quen_execution_settings().caches;
  for (int i = 0; i < count; ++i) {
    eQuenRunAs run_as = eQuenRunAs::statements;
    // Every other text is a script of statements around the nesting.
    const bool script = i % 2 == 1;
    const std::string code = script ? generated_script(random, run_as) : generated(random, run_as);
    caches = i % 7 != 3;
    const std::string read = as_read(reading, code, run_as);
    ASSERT_EQ(as_run(running, code, run_as), read) << i << ": " << code;
    caches = true;
    if (read == too_deep) ++refused;
    if (quen_text_too_deep(running, code, run_as)) ++early;
    if (quen_excise_too_deep(running, code, run_as)) {
      ++cut;
      if (read == too_deep) ++cut_refused;
    }
  }
  // The mix holds early refusals, refusals the full reading makes, and other errors,
  // and cut texts that end in the depth error and in others.
  EXPECT_GT(early, count / 40);
  EXPECT_GT(refused, early);
  EXPECT_LT(refused, count);
  EXPECT_GT(cut_refused, count / 20);
  EXPECT_LT(cut_refused, cut);
  std::printf("%d texts: %d depth refusals, %d of them early; %d cut, %d of them refused\n", count, refused, early,
              cut, cut_refused);
}

}  // namespace Ivra::test
