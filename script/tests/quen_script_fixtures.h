// Script fixtures: .quen files of cases, each with the code and what it must give.
//
// A fixture file holds cases. A line "### case: NAME" starts one; the lines up to
// the next "###" line are its code. Expectations follow, each on its own line:
//   ### result: TYPE TEXT    the result's type name and text form
//   ### output: TEXT         one printed line (repeat for several)
//   ### error: NAME          the display name of the exception that leaves the run
//   ### message: TEXT        a part of that exception's message
//   ### throws: TEXT         a part of the what text of a non-script exception
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "context/quen_execution.h"

namespace Ivra {
class cQuenContextStated;
}

namespace Ivra::test {

struct cScriptCase {
  std::string file;
  std::string name;
  int line = 0;
  std::string code;
  bool has_result = false;
  std::string result;  // "TYPE TEXT"
  bool has_output = false;
  std::string output;
  std::string error;
  std::string message;
  std::string throws;
};

// Every case of every .quen file under the folder, in file-name order.
std::vector<cScriptCase> load_script_cases(const std::string& folder);

// Runs one case in a fresh context, given to `prepare` first when there is one
// (to register libraries); an empty text when it behaved as expected, else what
// differed.
std::string run_script_case(const cScriptCase& script, void (*prepare)(cQuenContextStated&) = nullptr);

// Runs every case of the fixture folder (under the test data folder) and reports each that differs.
// With `shards` above 1 it runs only the cases whose place in the folder's order leaves `shard`
// when divided by `shards`: the shards of a folder together run each case once.
inline void expect_every_case(const std::string& folder, void (*prepare)(cQuenContextStated&) = nullptr,
                              int shard = 0, int shards = 1) {
  const auto cases = load_script_cases(std::string(IVRA_TEST_DATA_DIR) + "/" + folder);
  ASSERT_GT(cases.size(), static_cast<size_t>(shard));
  for (size_t i = shard; i < cases.size(); i += shards) {
    const auto& script = cases[i];
    EXPECT_EQ(run_script_case(script, prepare), "") << script.file << ":" << script.line << " (" << script.name << ")";
  }
}

// One shard of a fixture folder's cases, with the execution caches on or off.
struct cCaseShard {
  bool caches = true;
  int shard = 0;
  int shards = 1;
};

// The shards of both cache settings: `on` parts with the caches on, `off` parts with them off.
std::vector<cCaseShard> case_shards(int on, int off);

inline bool caches_of(bool caches) { return caches; }
inline bool caches_of(const cCaseShard& shard) { return shard.caches; }

// A test parameterised by whether the execution caches are on; both ways must behave alike.
template <class tParam>
class cCacheSwitchOf : public testing::TestWithParam<tParam> {
 protected:
  void SetUp() override {
    _saved = quen_execution_settings().caches;
    quen_execution_settings().caches = caches_of(this->GetParam());
  }
  void TearDown() override { quen_execution_settings().caches = _saved; }

 private:
  bool _saved = true;
};

using cCacheSwitch = cCacheSwitchOf<bool>;
using cCacheShardSwitch = cCacheSwitchOf<cCaseShard>;

inline std::string cache_switch_name(const testing::TestParamInfo<bool>& info) { return info.param ? "On" : "Off"; }

// "On_1of2", "Off_8of8".
std::string case_shard_name(const testing::TestParamInfo<cCaseShard>& info);

}  // namespace Ivra::test
