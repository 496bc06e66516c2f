// The member tables of Matrix, Quaternion, Spline3D, Transform2D and Transform3D
// against the listings in tests/data: names, parameter names and types, modes,
// result types and prototype ids (the hash64 of the prototype text).
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <vector>

#include "quen_engine_test_support.h"
#include "engine/quen_transform_forms.h"
#include "engine/quen_var_matrix.h"
#include "engine/quen_var_quaternion.h"
#include "engine/quen_var_spline.h"
#include "engine/quen_var_transform.h"
#include "util/strings.h"

namespace Ivra::test {
namespace {

// Blank lines and lines starting with '#' are dropped, so indexes into the result count data rows
// only. A file that cannot be opened gives an empty list, not an error.
std::vector<std::string> data_lines(const std::string& file) {
  std::ifstream in(std::string(IVRA_TEST_DATA_DIR) + "/" + file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line[0] != '#') lines.push_back(line);
  }
  return lines;
}

// "name(Parameter Type, ...) Result" of each listed member, by type.
std::map<std::string, std::vector<std::string>> member_listings() {
  std::map<std::string, std::vector<std::string>> listings;
  std::ifstream in(std::string(IVRA_TEST_DATA_DIR) + "/engine_member_tables.txt");
  std::string type;
  for (std::string line; std::getline(in, line);) {
    // The heading test has to come first, because a heading also starts with '#' and would
    // otherwise be skipped as a remark.
    if (line.rfind("## ", 0) == 0) {
      type = line.substr(3);
    } else if (!line.empty() && line[0] != '#') {
      listings[type].push_back(line);
    }
  }
  // The transforms' constructors are listed in files of their own that hold only the parameter
  // lists. Each row is wrapped here to match the other members, so "X Integer, Y Real, Z Integer"
  // becomes "_Ctor(X Integer, Y Real, Z Integer) Transform3D".
  for (const char* transform : {"Transform2D", "Transform3D"}) {
    const std::string name = transform;
    for (const std::string& row : data_lines(name == "Transform2D" ? "transform2d_constructors.txt"
                                                                  : "transform3d_constructors.txt")) {
      listings[name].push_back("_Ctor(" + row + ") " + name);
    }
  }
  return listings;
}

class cEngineMemberTables : public cEngineTypes {
 protected:
  // The member in the listing's form, checking its id against the prototype text.
  std::string describe(const cQuenFunction& f) {
    // Two texts grow side by side: the listing row, and the prototype that is hashed. For the row
    // "_Ctor(X Integer, Y Real, Z Integer) Transform3D" the prototype is
    // "_Ctor0Integer1Real2Integer".
    std::string text = f.get_name() + "(";
    std::string prototype = f.get_name();
    for (size_t i = 0; i < f.get_parameter_count(); ++i) {
      const cQuenFunctionParameter& p = f.get_parameter(i);
      const std::string type = context.get_type_name(p.type_id);
      if (i) text += ", ";
      text += p.descriptor.name + " " + type;
      prototype += std::to_string(i) + type;
      EXPECT_EQ(p.descriptor.mode, QUEN_MODE_VALUE) << text;
      EXPECT_TRUE(p.descriptor.description.empty()) << text;
    }
    // Parameter names and the result type are not part of the prototype, so renaming a parameter
    // keeps the id, while changing a type or the order of types gives another one.
    EXPECT_EQ(f.get_prototype_id(), hash64(prototype)) << prototype;
    return text + ") " + context.get_type_name(f.get_return_type());
  }
};

TEST_F(cEngineMemberTables, EveryTableAsListed) {
  const auto listings = member_listings();
  // Fixed totals catch a member missing from both the table and the listing, which comparing the
  // two alone would let through.
  const std::map<std::string, size_t> counts = {
      {"Matrix", 21}, {"Quaternion", 18}, {"Spline3D", 18}, {"Transform2D", 49}, {"Transform3D", 91}};
  for (const auto& [type, count] : counts) {
    // 0 means that no registered type has this name; the assertion then stops the test before the
    // entry is looked up.
    uint32_t id = 0;
    for (const auto& [type_id, entry] : context.get_types()) {
      if (entry->name == type) id = type_id;
    }
    ASSERT_NE(id, 0u) << type;
    const auto& methods = context.get_type_entry(id)->methods;
    // Multisets ignore the order of registration but still count duplicates, so a member
    // registered twice is noticed.
    std::multiset<std::string> dumped, expected(listings.at(type).begin(), listings.at(type).end());
    for (const auto& entry : methods) dumped.insert(describe(*entry.second));
    EXPECT_EQ(methods.size(), count) << type;
    EXPECT_EQ(expected.size(), count) << type;
    EXPECT_EQ(dumped, expected) << type;
  }
}

TEST_F(cEngineMemberTables, PropertiesAndInitializers) {
  // Lists properties in the order the table yields them. The expected lists are in name order,
  // which is why w comes before x.
  auto names = [&](uint32_t id) {
    std::vector<std::string> list;
    for (const auto& [name, definition] : context.get_type_entry(id)->properties) {
      list.push_back(name + " " + context.get_type_name(definition.type_id));
    }
    return list;
  };
  EXPECT_EQ(names(quen_type_matrix), std::vector<std::string>{});
  EXPECT_EQ(names(quen_type_spline3d), std::vector<std::string>{});
  EXPECT_EQ(names(quen_type_quaternion), (std::vector<std::string>{"w Real", "x Real", "y Real", "z Real"}));
  EXPECT_EQ(names(quen_type_transform2d), (std::vector<std::string>{"d Vector2D", "r Real", "s Vector2D"}));
  EXPECT_EQ(names(quen_type_transform3d),
            (std::vector<std::string>{"d Vector3D", "r Quaternion", "s Vector3D"}));
  for (uint32_t id : {quen_type_matrix, quen_type_quaternion, quen_type_spline3d, quen_type_transform2d,
                      quen_type_transform3d}) {
    EXPECT_TRUE(context.get_type_entry(id)->initializers.empty()) << id;
  }
}

// The constructor a script's argument types select, as its row in the listing.
TEST_F(cEngineMemberTables, ArgumentTypesSelectTheListedOverload) {
  // Only looks the overload up by its argument types, without calling it, and gives "none" when
  // nothing matches.
  auto chosen = [&](uint32_t type, const std::vector<uint32_t>& types) {
    auto f = context.get_type_entry(type)->methods.find(context, "_Ctor", types);
    return f ? describe(*f) : std::string("none");
  };
  using namespace quen_transform_forms;
  EXPECT_EQ(chosen(quen_type_transform3d, {quen_type_integer, quen_type_real, quen_type_integer}),
            "_Ctor(X Integer, Y Real, Z Integer) Transform3D");
  // Index 72 is the 73rd data row, so inserting a row above it in the listing breaks this check.
  EXPECT_EQ(data_lines("transform3d_constructors.txt")[72], "X Integer, Y Real, Z Integer");
  EXPECT_EQ(chosen(quen_type_transform2d, {quen_type_integer, quen_type_real, quen_type_integer, quen_type_real}),
            "_Ctor(X Integer, Y Real, Rotation Integer, Size Real) Transform2D");
  // Near misses select nothing: a position with one number, four Reals for a Transform3D, and nine
  // Integers for a Matrix.
  EXPECT_EQ(chosen(quen_type_transform2d, {vector2d, quen_type_real}), "none");
  EXPECT_EQ(chosen(quen_type_transform3d, {quen_type_real, quen_type_real, quen_type_real, quen_type_real}),
            "none");
  EXPECT_EQ(chosen(quen_type_matrix, std::vector<uint32_t>(9, quen_type_integer)), "none");
}

}  // namespace
}  // namespace Ivra::test
