// Runs every .quen script fixture, with the execution caches on and off; each way in shards,
// the slow caches-off one in more, so that ctest runs them side by side.
#include <gtest/gtest.h>

#include "context/quen_execution.h"
#include "quen_script_fixtures.h"

namespace Ivra::test {

namespace {

class ScriptFixtures : public cCacheShardSwitch {};

TEST_P(ScriptFixtures, EveryCaseBehavesAsWritten) {
  expect_every_case("scripts", nullptr, GetParam().shard, GetParam().shards);
}

INSTANTIATE_TEST_SUITE_P(Caches, ScriptFixtures, testing::ValuesIn(case_shards(2, 8)), case_shard_name);

}  // namespace

}  // namespace Ivra::test
