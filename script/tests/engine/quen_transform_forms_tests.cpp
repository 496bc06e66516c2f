// The transform constructor overloads as data: counts, shapes, order and the full
// listings in tests/data.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/quen_transform_forms.h"

namespace Ivra {
namespace {

// An id outside the map gives "?" rather than an error, so an unexpected parameter type shows up
// as a text difference in the failing comparison.
std::string type_word(uint32_t id) {
  static const std::map<uint32_t, std::string> words = {
      {quen_type_real, "Real"},          {quen_type_integer, "Integer"},
      {0x310101, "Vector2D"},            {0x310102, "IntegerVector2D"},
      {0x310103, "Vector3D"},            {0x310104, "IntegerVector3D"},
      {0x310109, "Quaternion"},          {0x31010a, "Matrix"},
  };
  auto found = words.find(id);
  return found == words.end() ? "?" : found->second;
}

// Builds the text "Name Type, Name Type" in parameter order. The tests compare it as a whole
// string, so separators and spacing must match the rows in the data files.
std::string listing(const cQuenOverload& overload) {
  std::string text;
  for (size_t i = 0; i < overload.count; ++i) {
    if (i) text += ", ";
    text += std::string(overload.parameters[i].name) + " " + type_word(overload.parameters[i].type_id);
  }
  return text;
}

// The listing file's overload lines after the copy constructor's.
std::vector<std::string> expected_rows(const std::string& file) {
  std::ifstream in(std::string(IVRA_TEST_DATA_DIR) + "/" + file);
  std::vector<std::string> rows;
  for (std::string line; std::getline(in, line);) {
    // The empty check must come first, since line[0] is read next.
    if (!line.empty() && line[0] != '#') rows.push_back(line);
  }
  // A file that did not open gives no rows. Erasing from an empty vector is undefined, so it is
  // left empty and the comparison with the generated rows fails instead.
  if (!rows.empty()) rows.erase(rows.begin());
  return rows;
}

template <class F>
std::vector<std::string> generated_rows(size_t count, F overload) {
  std::vector<std::string> rows;
  for (size_t i = 0; i < count; ++i) rows.push_back(listing(overload(i)));
  return rows;
}

TEST(TransformForms, OverloadsMatchTheListingsInOrder) {
  // The counts are asserted before the calls below because those pass 48 and 90 as literal bounds.
  ASSERT_EQ(quen_transform2d_overload_count, 48u);
  ASSERT_EQ(quen_transform3d_overload_count, 90u);
  EXPECT_EQ(generated_rows(48, quen_transform2d_overload), expected_rows("transform2d_constructors.txt"));
  EXPECT_EQ(generated_rows(90, quen_transform3d_overload), expected_rows("transform3d_constructors.txt"));
}

TEST(TransformForms, ShapesAndCounts) {
  std::map<size_t, int> arity_2d, arity_3d;
  // One set serves both loops, so a 3D overload repeating a 2D type list fails as well.
  std::set<std::string> lists;
  auto type_list = [](const cQuenOverload& o) {
    std::string text;
    // The ";" keeps neighbouring types apart: without it Integer followed by Vector2D would read
    // the same as a single IntegerVector2D.
    for (size_t i = 0; i < o.count; ++i) text += type_word(o.parameters[i].type_id) + ";";
    return text;
  };
  for (size_t i = 0; i < 48; ++i) {
    const cQuenOverload o = quen_transform2d_overload(i);
    ++arity_2d[o.count];
    EXPECT_STREQ(o.parameters[o.count - 1].name, "Size");
    EXPECT_STREQ(o.parameters[o.count - 2].name, "Rotation");
    EXPECT_TRUE(lists.insert(type_list(o)).second) << listing(o);
  }
  for (size_t i = 0; i < 90; ++i) {
    const cQuenOverload o = quen_transform3d_overload(i);
    ++arity_3d[o.count];
    // A size needs a rotation.
    for (size_t k = 0; k < o.count; ++k) {
      if (std::string(o.parameters[k].name) == "Size") {
        EXPECT_STREQ(o.parameters[k - 1].name, "Rotation");
      }
    }
    // Distinct lists within and across the two types.
    EXPECT_TRUE(lists.insert(type_list(o)).second) << listing(o);
  }
  EXPECT_EQ(arity_2d, (std::map<size_t, int>{{3, 16}, {4, 32}}));
  // The counts add up to the whole table: 2 + 4 + 20 + 16 + 48 = 90, as 16 + 32 = 48 does for 2D.
  EXPECT_EQ(arity_3d, (std::map<size_t, int>{{1, 2}, {2, 4}, {3, 20}, {4, 16}, {5, 48}}));
}

TEST(TransformForms, NamedRows) {
  // Numbered from 1 in registration order, the copy constructor not counted.
  EXPECT_EQ(listing(quen_transform3d_overload(0)), "Position Vector3D, Rotation Quaternion, Size Vector3D");
  EXPECT_EQ(listing(quen_transform3d_overload(12)), "Position IntegerVector3D, Rotation Quaternion");
  // With Real as 0 and Integer as 1, the three X, Y, Z rows here read 000, 101 and 111, that is 0,
  // 5 and 7. They lie nine rows apart per step: 26 + 9 * 5 = 71 and 26 + 9 * 7 = 89.
  EXPECT_EQ(listing(quen_transform3d_overload(26)), "X Real, Y Real, Z Real");
  EXPECT_EQ(listing(quen_transform3d_overload(71)), "X Integer, Y Real, Z Integer");
  EXPECT_EQ(listing(quen_transform3d_overload(89)), "X Integer, Y Integer, Z Integer");
  EXPECT_EQ(listing(quen_transform2d_overload(0)), "Position Vector2D, Rotation Real, Size Vector2D");
  EXPECT_EQ(listing(quen_transform2d_overload(37)), "X Integer, Y Real, Rotation Integer, Size IntegerVector2D");
  EXPECT_EQ(listing(quen_transform2d_overload(47)), "X Integer, Y Integer, Rotation Integer, Size Integer");
}

}  // namespace
}  // namespace Ivra
