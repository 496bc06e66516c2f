// cQuenDictionaryEntries against a plain ordered map of the same keys: order,
// look-ups and erasure on both sides of the move from the array to the tree, copies,
// and a site's remembered place going stale.
#include <map>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "values/quen_dictionary_entries.h"
#include "util/strings.h"
#include "values/quen_var_nil.h"

namespace Ivra {
namespace {

using tModel = std::map<cQuenDictionaryKey, tQuenVarPtr, cQuenDictionaryKeyLess>;

// Integers, Reals and texts of up to and past 8 bytes, some alike in their first 8.
std::vector<cDovValue> keys() {
  std::vector<cDovValue> all;
  for (int i = 0; i < 24; ++i) {
    all.emplace_back(static_cast<long long>(i * 7 - 40));
    all.emplace_back(i * 0.5 - 3.0);
    all.emplace_back("k" + std::to_string(i));
    all.emplace_back("position_" + std::to_string(i));  // the same first 8 bytes
  }
  return all;
}

void expect_same(const cQuenDictionaryEntries& entries, const tModel& model) {
  ASSERT_EQ(entries.size(), model.size());
  auto it = entries.begin();
  for (const auto& [key, element] : model) {
    ASSERT_TRUE(it != entries.end());
    EXPECT_EQ(it->first.get_type(), key.get_type());
    EXPECT_TRUE(it->first == key) << build_string(key);
    EXPECT_EQ(it->second, element);
    ++it;
  }
  EXPECT_TRUE(it == entries.end());
}

// Inserting, overwriting and erasing in a random order keeps the map's order and
// contents at every step, growing well past the array and back below it.
TEST(QuenDictionaryEntries, FollowsAnOrderedMap) {
  const std::vector<cDovValue> all = keys();
  std::mt19937 random(7);
  for (int round = 0; round < 4; ++round) {
    cQuenDictionaryEntries entries;
    tModel model;
    for (int step = 0; step < 400; ++step) {
      const cDovValue& key = all[random() % (round < 2 ? 20 : all.size())];
      const tQuenVarPtr element = std::make_shared<cQuenVarNil>();
      switch (random() % 4) {
        case 0: EXPECT_EQ(entries.erase(key), model.erase(key)); break;
        case 1: entries[key] = element; model[key] = element; break;
        case 2: EXPECT_EQ(entries.emplace(key, element).second, model.emplace(key, element).second); break;
        default: EXPECT_EQ(entries.count(key), model.count(key)); break;
      }
      expect_same(entries, model);
      if (testing::Test::HasFailure()) return;
    }
    const cQuenDictionaryEntries copy = entries;
    EXPECT_TRUE(copy == entries);
    expect_same(copy, model);
    cQuenDictionaryEntries moved = std::move(entries);
    expect_same(moved, model);
    moved.clear();
    EXPECT_TRUE(moved.empty());
  }
}

// A text look-up from a remembered place that now holds another key, or lies past
// the end, still finds the key or nothing, in the array and in the tree.
TEST(QuenDictionaryEntries, RememberedPlaceGoesStale) {
  for (int extra : {0, 40}) {
    cQuenDictionaryEntries entries;
    const tQuenVarPtr element = std::make_shared<cQuenVarNil>();
    entries.emplace(cDovValue("target_name"), element);
    for (int i = 0; i < 3 + extra; ++i) entries.emplace(cDovValue("other_" + std::to_string(i)), nullptr);
    const std::string name = "target_name";
    const cQuenTextKey key(name, cDovValue(name).get_hash());
    for (uint32_t hint : {0u, 1u, 2u, 3u, 999u}) {
      const tQuenVarPtr* found = entries.find_text(key, hint);
      ASSERT_NE(found, nullptr);
      EXPECT_EQ(*found, element);
      EXPECT_EQ(*entries.find_text(key, hint), element);  // from the place it found
    }
    entries.erase(cDovValue("target_name"));
    uint32_t hint = 0;
    EXPECT_EQ(entries.find_text(key, hint), nullptr);
    const std::string prefix = "target_n";  // the first 8 bytes alone are no match
    const cQuenTextKey shorter(prefix, cDovValue(prefix).get_hash());
    EXPECT_EQ(entries.find_text(shorter, hint), nullptr);
  }
}

// The remembered place is compared by the key alone (no hash word): a key of the
// same length that differs only past the first 8 bytes, or only between the first
// and the last 8, is no match there, and the key itself is.
TEST(QuenDictionaryEntries, RememberedPlaceComparesWholeKey) {
  const std::pair<std::string, std::string> cases[] = {
      {"position", "positioN"},                            // 8 bytes, in the head alone
      {"unit_price", "unit_pricf"},                        // 9 to 16: the last byte
      {"quantity_held_0", "quantity_held_1"},              // 15
      {"times_restocked_", "times_restocke__"},            // 16: the byte before the last 8
      {"abcdefgh_middle_X_ijklmnop", "abcdefgh_middle_Y_ijklmnop"},  // past 16: the middle
  };
  for (const auto& [stored, other] : cases) {
    cQuenDictionaryEntries entries;
    const tQuenVarPtr element = std::make_shared<cQuenVarNil>();
    entries.emplace(cDovValue(stored), element);
    uint32_t hint = 0;
    const cQuenTextKey same(stored, cDovValue(stored).get_hash());
    EXPECT_EQ(entries.find_text(same, hint), &entries.begin()->second) << stored;
    const cQuenTextKey differing(other, cDovValue(other).get_hash());
    EXPECT_EQ(entries.find_text(differing, hint), nullptr) << other;
    EXPECT_EQ(hint, 0u);
  }
}

}  // namespace
}  // namespace Ivra
