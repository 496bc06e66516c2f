// Runs every .quen script fixture, with the execution caches on and off.
#include <gtest/gtest.h>

#include "quen_execution.h"
#include "quen_script_fixtures.h"

namespace Ivra::test {

namespace {

// Runs the script cases of the fixture folder twice, once with the execution caches on and once
// off. The switch sits in shared settings, so it is saved before a test and put back afterwards.
class ScriptFixtures : public testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    _saved = quen_execution_settings().caches;
    quen_execution_settings().caches = GetParam();
  }
  void TearDown() override { quen_execution_settings().caches = _saved; }

 private:
  bool _saved = true;
};

TEST_P(ScriptFixtures, EveryCaseBehavesAsWritten) {
  const auto cases = load_script_cases(std::string(IVRA_TEST_DATA_DIR) + "/scripts");
  // Without this check an empty list would pass with no script run at all.
  ASSERT_FALSE(cases.empty());
  for (const auto& script : cases) {
    const std::string problem = run_script_case(script);
    EXPECT_EQ(problem, "") << script.file << ":" << script.line << " (" << script.name << ")";
  }
}

INSTANTIATE_TEST_SUITE_P(Caches, ScriptFixtures, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "On" : "Off"; });

}  // namespace

}  // namespace Ivra::test
