// cQuenDictionaryEntries against a plain ordered map of the same keys: order,
// look-ups and erasure on both sides of the move from the array to the tree, copies
// (which share the array until one side changes), and a site's remembered place
// going stale.
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <utility>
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

// A text's head is its first 8 bytes as one word, the rest zero, for every length
// up to and past 8: a text differing in any one of those bytes has another.
TEST(QuenDictionaryEntries, TextHeadIsTheFirstBytesAsAWord) {
  const std::string bytes = "abcdefghijk";
  for (size_t size = 0; size <= bytes.size(); ++size) {
    const std::string text = bytes.substr(0, size);
    uint64_t expected = 0;
    std::memcpy(&expected, text.data(), size < 8 ? size : 8);
    EXPECT_EQ(quen_text_head(text), expected) << size;
    for (size_t at = 0; at < size && at < 8; ++at) {
      std::string other = text;
      other[at] = '#';
      EXPECT_NE(quen_text_head(other), expected) << size << " " << at;
    }
  }
}

// A copy shares the array until one side changes: every kind of change, made on
// the copy or on the original, leaves the other as it was, and the changed side
// as the change makes it (in the array, and at 16 entries where a new key moves
// it to the tree).
TEST(QuenDictionaryEntries, CopiesShareUntilOneSideChanges) {
  using tChange = void (*)(cQuenDictionaryEntries&, tModel&);
  const tQuenVarPtr other = std::make_shared<cQuenVarNil>();
  static tQuenVarPtr stored;
  stored = other;
  const std::pair<const char*, tChange> changes[] = {
      {"store through []", [](cQuenDictionaryEntries& e, tModel& m) { e[cDovValue("k1")] = m[cDovValue("k1")] = stored; }},
      {"new key through []", [](cQuenDictionaryEntries& e, tModel& m) { e[cDovValue("new")] = m[cDovValue("new")] = stored; }},
      {"emplace", [](cQuenDictionaryEntries& e, tModel& m) { e.emplace(cDovValue(2.5), stored); m.emplace(cDovValue(2.5), stored); }},
      {"insert_or_assign", [](cQuenDictionaryEntries& e, tModel& m) { e.insert_or_assign(cDovValue("k0"), stored); m[cDovValue("k0")] = stored; }},
      {"erase a key", [](cQuenDictionaryEntries& e, tModel& m) { e.erase(cDovValue("k2")); m.erase(cDovValue("k2")); }},
      {"erase a place found while shared", [](cQuenDictionaryEntries& e, tModel& m) {
         e.erase(std::as_const(e).find(cDovValue("k1")));
         m.erase(cDovValue("k1"));
       }},
      {"store through an iterator", [](cQuenDictionaryEntries& e, tModel& m) {
         e.begin()->second = stored;
         m.begin()->second = stored;
       }},
      {"store through find", [](cQuenDictionaryEntries& e, tModel& m) { e.find(cDovValue("k0"))->second = m[cDovValue("k0")] = stored; }},
      {"clear", [](cQuenDictionaryEntries& e, tModel& m) { e.clear(); m.clear(); }},
      {"assign another", [](cQuenDictionaryEntries& e, tModel& m) {
         e = cQuenDictionaryEntries{{cDovValue("z"), stored}};
         m = tModel{{cDovValue("z"), stored}};
       }},
  };
  for (int count : {3, 16}) {
    for (bool on_copy : {true, false}) {
      for (const auto& [name, change] : changes) {
        cQuenDictionaryEntries original;
        tModel model;
        for (int i = 0; i < count; ++i) {
          const tQuenVarPtr element = std::make_shared<cQuenVarNil>();
          original.emplace(cDovValue("k" + std::to_string(i)), element);
          model.emplace(cDovValue("k" + std::to_string(i)), element);
        }
        cQuenDictionaryEntries copy = original;
        EXPECT_EQ(&*std::as_const(copy).begin(), &*std::as_const(original).begin()) << "shared";
        tModel changed = model;
        change(on_copy ? copy : original, changed);
        SCOPED_TRACE(std::string(name) + (on_copy ? ", on the copy, " : ", on the original, ") + std::to_string(count));
        expect_same(on_copy ? copy : original, changed);
        expect_same(on_copy ? original : copy, model);
      }
    }
  }
  stored.reset();
}

}  // namespace
}  // namespace Ivra
