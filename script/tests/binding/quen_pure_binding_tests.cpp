// Pure native functions called from frames: a body that throws reports the call
// stack the general call gives, a native not marked pure sees the frame's names, and
// an overload added after a site ran is taken there at once.
#include <gtest/gtest.h>

#include <stdexcept>

#include "binding/quen_binding_pure.h"
#include "context/quen_execution.h"
#include "values/quen_exception.h"

namespace Ivra {
namespace {

// What the script gives (or the exception's text), with the caches on or off.
std::string run_with_caches(bool caches, const std::string& code) {
  const bool saved = quen_execution_settings().caches;
  quen_execution_settings().caches = caches;
  std::string text;
  {
    cQuenContextStated context;
    bind_pure_function(context, "checked", [](cQuenContextStated* c, long long v) -> long long {
      if (v < 0) throw exQuenOutOfBounds(*c, "below zero");
      return v * 2;
    }, {{"X"}});
    bind_pure_function(context, "halved", [](long long v) -> long long {
      if (v < 0) throw std::out_of_range("negative half");
      return v / 2;
    }, {{"X"}});
    bind_function(context, "peek", [](cQuenContextStated* c) -> long long {
      const tQuenVarPtr found = c->find_variable("secret");
      return found && found->get_type_id() == quen_type_integer ? 1 : 0;
    }, {});
    try {
      text = context.execute_string(code, nullptr, quen_type_wildcard)->to_string();
    } catch (const std::exception& error) {
      text = std::string("threw ") + error.what();
    }
  }
  quen_execution_settings().caches = saved;
  return text;
}

TEST(QuenPureNatives, ThrowingBodiesReportTheGeneralCallStack) {
  const std::string code =
      "Function<Integer> twice(Integer v) { mutable Integer k = v - 30; return checked(k) + halved(v); };"
      " mutable Integer t = 0; mutable String seen = \"\";"
      " for (mutable Integer i = 0; i < 40; i += 1) {"
      " try { t += twice(40 - i); } catch (Exception e) { seen = e.reason + \" / \" + e.callStack; } }"
      " return seen + \" \" + to_string(t);";
  const std::string general = run_with_caches(false, code);
  EXPECT_NE(general.find("-> checked"), std::string::npos) << general;
  EXPECT_EQ(run_with_caches(true, code), general);
  const std::string foreign =
      "Function<Integer> part(Integer v) { return halved(v - 35); };"
      " mutable Integer t = 0; for (mutable Integer i = 0; i < 40; i += 1) { t += part(70 - i); } return t;";
  EXPECT_EQ(run_with_caches(false, foreign), "threw negative half");
  EXPECT_EQ(run_with_caches(true, foreign), "threw negative half");
}

TEST(QuenPureNatives, UnmarkedNativesSeeTheFramesNames) {
  const std::string code =
      "Function<Integer> look(Integer secret) { return peek() + secret; };"
      " mutable Integer t = 0; for (mutable Integer i = 0; i < 40; i += 1) { t += look(i); } return t;";
  EXPECT_EQ(run_with_caches(false, code), "820");
  EXPECT_EQ(run_with_caches(true, code), "820");
}

// Each group holds one overload when a loop runs and gets the other after it, the
// one for Integer first in half of them: the first fitting entry, as the general
// lookup takes it, then changes in one half (whichever sorts the new one first).
std::string run_with_added_overloads(bool caches) {
  const bool saved = quen_execution_settings().caches;
  quen_execution_settings().caches = caches;
  std::string text;
  {
    cQuenContextStated context;
    const auto doubled = [](long long v) -> long long { return v * 2; };
    const auto as_is = [](cQuenContextStated*, tQuenArgs a) { return a[0]; };
    for (const char* name : {"pa", "pb", "pc"}) bind_pure_function(context, name, doubled, {{"X"}});
    for (const char* name : {"pd", "pe", "pf"}) bind_pure_function(context, name, as_is, {{"X"}});
    const std::string loop = "{ mutable Integer t = 0; for (mutable Integer i = 0; i < 40; i += 1) { t += mix(i); }"
                             " return to_string(t) + \" \"; }";
    text = context.execute_string("Function<Integer> mix(Integer v) { return pa(v) + pb(v) * 10 + pc(v) * 100 +"
                                  " pd(v) * 1000 + pe(v) * 10000 + pf(v) * 100000; };" + loop,
                                  nullptr, quen_type_wildcard)->to_string();
    for (const char* name : {"pa", "pb", "pc"}) bind_pure_function(context, name, as_is, {{"X"}});
    for (const char* name : {"pd", "pe", "pf"}) bind_pure_function(context, name, doubled, {{"X"}});
    text += context.execute_string(loop, nullptr, quen_type_wildcard)->to_string();
  }
  quen_execution_settings().caches = saved;
  return text;
}

TEST(QuenPureNatives, AnOverloadAddedAfterASiteRanIsTakenAtOnce) {
  const std::string general = run_with_added_overloads(false);
  const size_t cut = general.find(' ') + 1;
  EXPECT_NE(general.substr(0, cut), general.substr(cut)) << "no group's first fitting entry changed";
  EXPECT_EQ(run_with_added_overloads(true), general);
}

}  // namespace
}  // namespace Ivra
