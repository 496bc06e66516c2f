// Callbacks called from native code with their arguments as numbers: each call gives what
// the same call with new immutable temporaries gives, with the same effects and the same
// errors, whether the body runs as its hosted frame or the general way.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "context/quen_context.h"
#include "context/quen_context_guards.h"
#include "context/quen_function.h"
#include "context/quen_function_arguments.h"
#include "engine/quen_engine_types.h"
#include "quen_script_fixtures.h"
#include "values/quen_exception.h"
#include "values/quen_var_function.h"

namespace Ivra::test {
namespace {

struct cNumbersCase {
  std::string setup;  // declares the host `h` and what the body reads
  std::string body;   // a Function value
  std::vector<cQuenScalar> numbers;
  std::string after;  // an expression over the setup's variables, read after the calls
  bool hosted = true;  // called with `h` as host
  // Variables passed (as they are) in the first half of the calls, so that a refusal
  // meets a body that has run as its frame.
  std::vector<std::string> warm = {};
};

// What a run of calls shows: each result (or the error that ended the run) and `after`.
struct cSeen {
  std::vector<std::string> results;
  std::string error;
  std::string after;
  int numbers = 0;  // results given as numbers
  bool operator==(const cSeen& other) const {
    return results == other.results && error == other.error && after == other.after;
  }
  friend void PrintTo(const cSeen& seen, std::ostream* out) {
    for (const auto& result : seen.results) *out << result << " ";
    *out << "| " << seen.error << " | " << seen.after;
  }
};

class FunctionNumbers : public cCacheSwitch {
 protected:
  static constexpr int calls = 24;  // past the calls that build the frames

  cSeen run(const cNumbersCase& c, bool by_numbers) {
    cQuenContextStated context;
    register_engine_value_types(context);
    context.execute_string(c.setup, nullptr, quen_type_wildcard);
    const auto function = std::static_pointer_cast<cQuenVarFunction>(
                              context.evaluate_string(c.body, nullptr, quen_type_function))
                              ->get_pointer();
    cSeen seen;
    try {
      for (int i = 0; i < calls; ++i) {
        const cQuenContextCallStatePushHost state(context, c.hosted ? context.find_variable("h") : tQuenVarPtr());
        if (i < calls / 2 && !c.warm.empty()) {
          std::vector<tQuenVarPtr> values;
          for (const auto& name : c.warm) values.push_back(context.find_variable(name));
          seen.results.push_back(function->call(context, values)->to_string());
        } else if (by_numbers) {
          const cQuenNumberResult result = function->call_with_numbers(context, c.numbers);
          seen.numbers += result.is_number();
          seen.results.push_back(result.to_value(context)->to_string());
        } else {
          std::vector<tQuenVarPtr> values;
          for (const auto& number : c.numbers) values.push_back(quen_make_scalar_value(context, number));
          seen.results.push_back(function->call(context, values)->to_string());
        }
      }
    } catch (const exQuen& error) {
      seen.error = error.get_name() + ": " + error.what() + " / " + error.get_call_stack();
    }
    if (!c.after.empty()) seen.after = context.evaluate_string(c.after, nullptr, quen_type_wildcard)->to_string();
    return seen;
  }

  // Both ways agree; gives the numbers' run.
  cSeen agree(const cNumbersCase& c) {
    const cSeen by_values = run(c, false);
    const cSeen by_numbers = run(c, true);
    EXPECT_EQ(by_numbers, by_values) << c.body;
    return by_numbers;
  }
};

const std::string vector_host = "mutable Vector2D h(1.5, 4.0); mutable Real spent = 0.0; mutable Array seen;";

TEST_P(FunctionNumbers, ResultsAndEffectsAreThoseOfTheCallWithTemporaries) {
  const std::vector<cNumbersCase> cases = {
      // A returned mutable local, a host field written, a caller's variable.
      {vector_host,
       "Function<Real>(Real dt) { Real half = dt * 0.5; mutable Real v = half + 1.0; if (v > 2.0) { v = 2.0; }"
       " x = x + dt; spent = spent + dt; v = v * 2.0 + x; return v; }",
       {quen_real_number(0.25)}, "spent + h.x"},
      // Two numbers of two types, an Integer host.
      {"mutable IntegerVector2D h(0, 3); mutable Integer wraps = 0;",
       "Function<Integer>(Integer step, Boolean twice) { x += twice ? step * 2 : step;"
       " if (x >= 20) { x = 0; wraps += 1; } return x + y; }",
       {quen_integer_number(3), quen_boolean_number(true)}, "wraps * 100 + h.x"},
      // The parameter kept past the call, so the frame makes its temporary.
      {vector_host, "Function<Real>(Real dt) { seen.add(dt); return dt + y; }", {quen_real_number(0.5)},
       "seen.size() + seen[3]"},
      // Results that are no numbers: a text, Nil, the host itself.
      {vector_host, "Function<String>(Real dt) { return to_string(dt + x); }", {quen_real_number(1.0)}, ""},
      {vector_host, "Function(Real dt) { spent = spent + dt; }", {quen_real_number(2.0)}, "spent"},
      {vector_host, "Function<Vector2D>(Real dt) { x = x + dt; return this; }", {quen_real_number(1.0)}, "h.x"},
      // No host: the general way, with the caller's state.
      {"Integer h = 0; mutable Integer n = 0;", "Function<Integer>(Integer k) { n += k; return n; }",
       {quen_integer_number(2)}, "n", false},
  };
  for (const auto& c : cases) agree(c);
}

TEST_P(FunctionNumbers, AScalarResultOfAHostedFrameIsGivenAsANumber) {
  const cSeen seen = agree({vector_host, "Function<Real>(Real dt) { mutable Real v = dt + x; return v; }",
                            {quen_real_number(0.5)}, ""});
  // Caches off, every call goes the general way, which gives values.
  EXPECT_EQ(seen.numbers > calls / 2, GetParam());
}

TEST_P(FunctionNumbers, RefusalsAndErrorsAreTheGeneralWays) {
  const std::vector<cNumbersCase> cases = {
      // A temporary cannot be passed to a mutable parameter.
      {vector_host, "Function<Real>(mutable Real dt) { return dt + x; }", {quen_real_number(1.0)}, "", true,
       {"spent"}},
      // An Integer number for a Real parameter, too few numbers.
      {vector_host, "Function<Real>(Real dt) { return dt + x; }", {quen_integer_number(1)}, "", true, {"spent"}},
      {vector_host, "Function<Real>(Real dt, Real k) { return dt * k + x; }", {quen_real_number(1.0)}, "", true,
       {"spent", "spent"}},
      // An error inside the body, after calls that ran it fast.
      {"mutable IntegerVector2D h(6, 0);",
       "Function<Integer>(Integer k) { x = x - k; Integer q = 12 / x; return q; }", {quen_integer_number(1)}, "h.x"},
      // A result of another type than the declared one.
      {vector_host, "Function<Integer>(Real dt) { if (x > 3.0) { return dt; } x = x + dt; return 1; }",
       {quen_real_number(0.25)}, "h.x"},
  };
  for (const auto& c : cases) EXPECT_NE(agree(c).error, "") << c.body;
}

INSTANTIATE_TEST_SUITE_P(Caches, FunctionNumbers, testing::Values(true, false), cache_switch_name);

}  // namespace
}  // namespace Ivra::test
