// Runs every .quen script fixture, with the execution caches on and off.
#include <gtest/gtest.h>

#include "context/quen_execution.h"
#include "quen_script_fixtures.h"

namespace Ivra::test {

namespace {

class ScriptFixtures : public cCacheSwitch {};

TEST_P(ScriptFixtures, EveryCaseBehavesAsWritten) { expect_every_case("scripts"); }

INSTANTIATE_TEST_SUITE_P(Caches, ScriptFixtures, testing::Values(true, false), cache_switch_name);

}  // namespace

}  // namespace Ivra::test
