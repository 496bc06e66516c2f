// Script functions run with a host, as widget callbacks and member functions run, call after
// call with the execution caches on and off: the host's properties, methods and this keep their
// meaning while the body runs the fast way, whatever type of host each call brings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "context/quen_context.h"
#include "context/quen_context_guards.h"
#include "context/quen_function.h"
#include "engine/quen_engine_types.h"
#include "engine/quen_var_vector.h"
#include "quen_script_fixtures.h"
#include "values/quen_exception.h"
#include "values/quen_var_function.h"
#include "values/quen_var_scalar.h"

namespace Ivra::test {
namespace {

class HostFrames : public cCacheSwitch {
 protected:
  void SetUp() override {
    cCacheSwitch::SetUp();
    register_engine_value_types(context);
  }
  void run(const std::string& code) { context.execute_string(code, nullptr, quen_type_wildcard); }
  std::shared_ptr<cQuenFunction> function(const std::string& code) {
    return std::static_pointer_cast<cQuenVarFunction>(context.evaluate_string(code, nullptr, quen_type_function))
        ->get_pointer();
  }
  // A Vector2D: a variable of the context (a host read by reference), or a temporary one.
  tQuenVarPtr vector(double x, double y, bool temporary = false) {
    if (temporary) return cQuenVarVector2D::init_from_value(context, cVector2D<double>(x, y), -1, VF_NONE);
    const std::string name = "v" + std::to_string(++_vectors);
    run("mutable Vector2D " + name + "(" + std::to_string(x) + ", " + std::to_string(y) + ");");
    return context.find_variable(name);
  }
  tQuenVarPtr number(long long value) { return cQuenVarInteger::init_from_value(context, value); }
  tQuenVarPtr real(double value) { return cQuenVarReal::init_from_value(context, value); }
  // The call a widget callback makes: the host pushed, the function called with the argument.
  double call(const std::shared_ptr<cQuenFunction>& f, const tQuenVarPtr& host, const tQuenVarPtr& argument) {
    cQuenContextCallStatePushHost state(context, host);
    const tQuenVarPtr result = f->call(context, tQuenArgs(&argument, 1));
    return *std::static_pointer_cast<cQuenVarReal>(result)->get_value(context);
  }
  // Runs f `count` times with each host in turn and gives what each run returned.
  std::vector<double> runs(const std::shared_ptr<cQuenFunction>& f, const std::vector<tQuenVarPtr>& hosts,
                           const tQuenVarPtr& argument, int count) {
    std::vector<double> results;
    for (const auto& host : hosts) {
      for (int i = 0; i < count; ++i) results.push_back(call(f, host, argument));
    }
    return results;
  }
  double real_of(const std::string& name) {
    return *std::static_pointer_cast<cQuenVarReal>(context.find_variable(name))->get_value(context);
  }

  cQuenContextStated context;

 private:
  int _vectors = 0;
};

std::vector<double> repeated(const std::vector<double>& values, int count) {
  std::vector<double> all;
  for (double value : values) all.insert(all.end(), static_cast<size_t>(count), value);
  return all;
}

TEST_P(HostFrames, APropertyOfTheHostWinsOverParametersLocalsAndGlobalsOnlyOnHostsThatHaveIt) {
  run("Real y = 1000.0;");
  const auto f = function(
      "Function<Real>(Real x) { Real y = x * 2.0; mutable Real t = 0.0;"
      " for (mutable Integer i = 0; i < 3; i += 1) { t = t + x + y; } return t; }");
  // An Integer host has no property x or y: the parameter and the local; a Vector2D has both.
  // The Vector2D comes after the body ran fast with the other host, then a temporary one.
  const std::vector<tQuenVarPtr> hosts{number(7), vector(1, 10), number(7), vector(2, 20, true)};
  EXPECT_EQ(runs(f, hosts, real(5), 20), repeated({45, 33, 45, 66}, 20));
  // The same in a body that runs the general way (a member call): its loop runs fast, and
  // so do its operators over names.
  run("mutable Array seen;");
  const auto general = function(
      "Function<Real>(Real x) { seen.add(x); Real y = x * 2.0; mutable Real t = 0.0;"
      " for (mutable Integer i = 0; i < 3; i += 1) { t = t + x + y; } t = t - y; return t + x; }");
  EXPECT_EQ(runs(general, hosts, real(5), 20), repeated({40, 24, 40, 48}, 20));
}

TEST_P(HostFrames, AnAssignmentToANameWritesTheHostsPropertyOrElseTheVariable) {
  run("mutable Real x = 0.0;");
  const auto f = function("Function<Real>(Real k) { Real step = k * 1.0; x = x + step; return x; }");
  const tQuenVarPtr host = vector(1, 10);
  const auto on_host = runs(f, {host}, real(2), 30);
  EXPECT_EQ(on_host.back(), 61);
  EXPECT_EQ(real_of("x"), 0);
  EXPECT_EQ(runs(f, {number(1)}, real(2), 30).back(), 60);
  EXPECT_EQ(real_of("x"), 60);
  EXPECT_EQ(std::static_pointer_cast<cQuenVarVector2D>(host)->get_value(context)->x, 61);
}

TEST_P(HostFrames, ACallByAMethodsNameCallsTheHostsMethodAndEveryCalleeRunsWithTheHost) {
  run("Real x = 100.0; Function<Real> peek() { return x; };");
  // Without the host's member the call would find the local, which is no function.
  const auto method = function("Function<Real>(Real k) { Real magnitude = k; return magnitude + magnitude(); }");
  EXPECT_EQ(runs(method, {vector(3, 4), vector(6, 8)}, real(1), 20), repeated({6, 11}, 20));
  const auto callee = function("Function<Real>(Real k) { Real more = k + 1.0; return more + peek(); }");
  EXPECT_EQ(runs(callee, {number(1), vector(3, 4), number(1)}, real(1), 20), repeated({102, 5, 102}, 20));
}

TEST_P(HostFrames, ThisIsTheHostAndAUnaryOperandIsSolvedWithoutIt) {
  run("Function<Real> first(Vector2D v) { return v.x; }; Function<Real> peek() { return x; }; Real x = 0.25;");
  const auto f = function("Function<Real>(Real k) { Real twice = k * 2.0; return twice + first(this) - -peek(); }");
  EXPECT_EQ(runs(f, {vector(3, 4), vector(5, 4)}, real(1), 20), repeated({5.25, 7.25}, 20));
}

TEST_P(HostFrames, AnErrorInACalleeThatRanFastOnTheHostNamesEveryCallAsTheGeneralWayDoes) {
  // The callees read the host's x (a property) and this, and one divides by zero at last
  // (before the frames that are made real at each call are given up).
  run("Function<Integer> none(Vector2D v) { return 0; };"
      " Function<Real> scaled(Integer k) { Real m = k * 1.0; return m * x; };"
      " Function<Integer> part(Integer k) { Integer m = k + 0; return 10 / m + none(this); };");
  const auto f = function("Function<Real>(Integer k) { Integer j = k - 1; return scaled(j) + part(j); }");
  const tQuenVarPtr host = vector(2, 0);
  auto failure = [&] {
    for (int i = 0; i < 20; ++i) EXPECT_EQ(call(f, host, number(6)), 12);
    try {
      call(f, host, number(1));
    } catch (const exQuen& error) {
      return error.get_name() + ": " + error.what() + " / " + error.get_call_stack();
    }
    return std::string("no error");
  };
  const std::string text = failure();
  quen_execution_settings().caches = false;
  EXPECT_EQ(text, failure());
  EXPECT_EQ(text, "ExceptionOutOfBounds: Integer division of 10 by zero / LAMBDA -> LAMBDA -> operator.divide");
}

TEST_P(HostFrames, ScalarPropertiesAreReadOffTheCallsOwnHostAsItIsNow) {
  // Read by the body and by a callee that runs with the host; one host changes after
  // every call, the other does not, and calls alternate between them.
  run("Function<Real> across(Real k) { Real m = k * 1.0; return m * x + y; };"
      " mutable Vector2D a(1.0, 2.0); Vector2D b(50.0, 20.0); mutable IntegerVector2D c(3, 4);");
  const auto f = function(
      "Function<Real>(Real k) { mutable Real t = x * 2.0 + y; if (t > 100.0) { t = t - x; } return t + across(k); }");
  const auto g = function(
      "Function<Integer>(Integer k) { mutable Integer t = x * 3 + y; if (t > 20) { t = t - x; } return t + k; }");
  const tQuenVarPtr a = context.find_variable("a"), b = context.find_variable("b"), c = context.find_variable("c");
  std::vector<double> reals, expected_reals;
  std::vector<long long> integers, expected_integers;
  for (int i = 0; i < 40; ++i) {
    const double x = i % 2 ? 50.0 : 1.0 + i, y = i % 2 ? 20.0 : 2.0;
    const double t = 2 * x + y > 100 ? x + y : 2 * x + y;
    expected_reals.push_back(t + 2 * x + y);
    reals.push_back(call(f, i % 2 ? b : a, real(2)));
    if (i % 2 == 0) run("a.x = a.x + 2.0;");
    const long long n = 3 + i, m = 3 * n + 4 > 20 ? 2 * n + 4 : 3 * n + 4;
    expected_integers.push_back(m + 1);
    const cQuenContextCallStatePushHost state(context, c);
    const tQuenVarPtr argument = number(1);
    integers.push_back(*std::static_pointer_cast<cQuenVarInteger>(g->call(context, tQuenArgs(&argument, 1)))
                            ->get_value(context));
    run("c.x = c.x + 1;");
  }
  EXPECT_EQ(reals, expected_reals);
  EXPECT_EQ(integers, expected_integers);
}

TEST_P(HostFrames, AHostsScalarPropertyIsWrittenWhereTheHostHoldsItAndRefusedOnAFrozenHost) {
  run("mutable Vector2D a(1.0, 2.0); mutable IntegerVector2D c(3, 4); Vector2D frozen(1.0, 1.0);");
  const auto f = function(
      "Function<Real>(Real dt) { x = x + dt; y -= x; if (x > 3.0) { x = x - 3.0; } return x + y; }");
  const auto g = function("Function<Integer>(Integer k) { x += k; y = y * 2 - x; return x; }");
  const tQuenVarPtr a = context.find_variable("a"), c = context.find_variable("c");
  double ax = 1, ay = 2;
  long long cx = 3, cy = 4;
  for (int i = 0; i < 40; ++i) {
    ax += 0.5;
    ay -= ax;
    if (ax > 3) ax -= 3;
    EXPECT_EQ(call(f, a, real(0.5)), ax + ay);
    // A temporary host's property is read as a copy: writing it changes nothing seen.
    const tQuenVarPtr temporary =
        cQuenVarVector2D::init_from_value(context, cVector2D<double>(1, 2), -1, VF_MUTABLE);
    EXPECT_EQ(call(f, temporary, real(0.5)), 3.0);
    const cQuenContextCallStatePushHost state(context, c);
    const tQuenVarPtr argument = number(i);
    g->call(context, tQuenArgs(&argument, 1));
    cx += i;
    cy = cy * 2 - cx;
  }
  const auto& held = *std::static_pointer_cast<cQuenVarVector2D>(a)->get_value(context);
  EXPECT_EQ(std::vector<double>({held.x, held.y}), std::vector<double>({ax, ay}));
  const auto& integers = *std::static_pointer_cast<cQuenVarIntegerVector2D>(c)->get_value(context);
  EXPECT_EQ(std::vector<long long>({integers.x, integers.y}), std::vector<long long>({cx, cy}));
  // A host that is not mutable refuses the store with the general way's error.
  const tQuenVarPtr frozen = context.find_variable("frozen");
  std::string refusal;
  try {
    call(f, frozen, real(0.5));
  } catch (const exQuen& error) {
    refusal = error.what();
  }
  EXPECT_EQ(refusal, "Recieved cQuenVar type Real when type mutable Real was expected as parameter 0 in function call"
                     " to operator.assign(mutable Real, Real)->Real");
  EXPECT_EQ(std::static_pointer_cast<cQuenVarVector2D>(frozen)->get_value(context)->x, 1.0);
}

TEST_P(HostFrames, ALiteralAssignedToAHostsPropertyIsStoredAsTheGeneralWayStoresIt) {
  // Taken on some calls only (the rest run the frame); an Integer literal into a Real
  // property, a temporary host (a copy, nothing seen) and a frozen one (the error).
  run("mutable Vector2D a(0.0, 0.0); Vector2D frozen(9.0, 1.0);");
  const auto f = function(
      "Function<Real>(Real dt) { x = x + dt; if (x > 2.0) { x = 0.25; y = 3; } else { y = y + 1.0; } return x * 10.0 + y; }");
  const tQuenVarPtr a = context.find_variable("a");
  double ax = 0, ay = 0;
  for (int i = 0; i < 40; ++i) {
    ax += 0.75;
    if (ax > 2) {
      ax = 0.25;
      ay = 3;
    } else {
      ay += 1;
    }
    EXPECT_EQ(call(f, a, real(0.75)), ax * 10 + ay);
    const tQuenVarPtr temporary =
        cQuenVarVector2D::init_from_value(context, cVector2D<double>(2.5, 1), -1, VF_MUTABLE);
    EXPECT_EQ(call(f, temporary, real(0.75)), 26.0);
  }
  const auto& held = *std::static_pointer_cast<cQuenVarVector2D>(a)->get_value(context);
  EXPECT_EQ(std::vector<double>({held.x, held.y}), std::vector<double>({ax, ay}));
  const auto g = function("Function<Real>(Real dt) { y = 2.5; return y + dt; }");
  for (int i = 0; i < 20; ++i) EXPECT_EQ(call(g, a, real(1)), 3.5);
  std::string refusal;
  try {
    call(g, context.find_variable("frozen"), real(0.5));
  } catch (const exQuen& error) {
    refusal = error.what();
  }
  EXPECT_EQ(refusal, "Recieved cQuenVar type Real when type mutable Real was expected as parameter 0 in function call"
                     " to operator.assign(mutable Real, Real)->Real");
  EXPECT_EQ(std::static_pointer_cast<cQuenVarVector2D>(context.find_variable("frozen"))->get_value(context)->y, 1.0);
}

TEST_P(HostFrames, AFieldOfThisIsTheHostsKeyOrPropertyAsItIsNow) {
  // Calls alternate between a Dictionary host, whose key changes, and a Vector2D one,
  // whose property does; a callee run with the host reads the same field.
  run("mutable Dictionary d { \"x\" : 4.0 }; mutable Vector2D a(1.5, 0.0);"
      " Function<Real> again(Real k) { return this.x + k; };");
  const auto f = function("Function<Real>(Real k) { Real m = this.x * k; return m + again(1.0); }");
  const tQuenVarPtr d = context.find_variable("d"), a = context.find_variable("a");
  std::vector<double> results, expected;
  double dx = 4.0, ax = 1.5;
  for (int i = 0; i < 40; ++i) {
    results.push_back(call(f, d, real(2)));
    expected.push_back(dx * 2 + dx + 1);
    results.push_back(call(f, a, real(2)));
    expected.push_back(ax * 2 + ax + 1);
    dx += 1;
    ax += 0.5;
    run("d.remove_key(\"x\"); d.insert(" + std::to_string(dx) + ", \"x\"); a.x = a.x + 0.5;");
  }
  EXPECT_EQ(results, expected);
}

INSTANTIATE_TEST_SUITE_P(Caches, HostFrames, testing::Values(true, false), cache_switch_name);

}  // namespace
}  // namespace Ivra::test
