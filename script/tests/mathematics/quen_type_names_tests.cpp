// The script type names and ids of the core and mathematics libraries, and what a
// reset leaves of them.
#include <string>
#include <utility>
#include <vector>

#include "quen_math_test_support.h"

namespace Ivra::test {
namespace {

using cTypeNames = cMathTest;

// Every type a context holds after the core and mathematics libraries, by id.
const std::vector<std::pair<uint32_t, std::string>> landed_types = {
    {0, "Nil"},
    {0x310001, "Boolean"},
    {0x310002, "Integer"},
    {0x310003, "Real"},
    {0x310004, "String"},
    {0x310010, "Array"},
    {0x310011, "Dictionary"},
    {0x310012, "Set"},
    {0x310013, "Function"},
    {0x310014, "FunctionGroup"},
    {0x310101, "Vector2D"},
    {0x310102, "IntegerVector2D"},
    {0x310103, "Vector3D"},
    {0x310104, "IntegerVector3D"},
    {0x310105, "Zone2D"},
    {0x310106, "Zone3D"},
    {0x310108, "Spline3D"},
    {0x310109, "Quaternion"},
    {0x31010a, "Matrix"},
    {0x31010b, "Camera2D"},
    {0x31010c, "Camera3D"},
    {0x31010d, "Transform2D"},
    {0x31010e, "Transform3D"},
    {0x310201, "Color"},
    {0x310202, "Gradient"},
    {0x310203, "Material"},
    {0x310204, "Light"},
    {0x310301, "FSM"},
    {0x310302, "FSMState"},
    {0x77777777, "Wildcard"},
    {0x77777778, "Type"},
    {0x77777779, "Exception"},
};

// Flattens the context's type map into pairs in the order the map is iterated. The tests compare
// the result with a vector, position by position, so the expected table must list its rows in that
// same order, which is by rising id.
std::vector<std::pair<uint32_t, std::string>> registered(const cQuenContextStated& context) {
  std::vector<std::pair<uint32_t, std::string>> types;
  for (const auto& [id, entry] : context.get_types()) types.emplace_back(id, entry->name);
  return types;
}

TEST_F(cTypeNames, EveryLandedTypeHasItsNameAndId) {
  // Comparing the whole list makes an extra type fail the test as well as a missing or renamed
  // one.
  EXPECT_EQ(registered(context), landed_types);
  for (const auto& [id, name] : landed_types) {
    SCOPED_TRACE(name);
    EXPECT_EQ(context.find_type_id(name), id);
    const auto create = context.get_type_entry(id)->create;
    if (!create) continue;  // Wildcard, and the types made only by the runtime
    const tQuenVarPtr value = create(context, 2, VF_NONE, {});
    // The value reports its own id and name, so a create function registered under another type's
    // entry shows up here.
    EXPECT_EQ(value->get_type_id(), id);
    EXPECT_EQ(value->get_type_name(), name);
  }
}

TEST_F(cTypeNames, NamesCompareExactly) {
  // Each spelling differs from a registered name only in case or by a trailing space, and an
  // unknown name gives the nil id, the same id that Nil itself has.
  for (const char* name : {"integer", "INTEGER", "Integer ", "vector3d", "Fsm", "wildcard"}) {
    EXPECT_EQ(context.find_type_id(name), quen_type_nil) << name;
  }
  // A word that names no type evaluates to a string of its own letters instead of raising an
  // error.
  EXPECT_EQ(value_of("integer"), "String integer");
}

TEST_F(cTypeNames, ResetKeepsWildcardAndTheCoreTypesOnly) {
  context.reset();
  std::vector<std::pair<uint32_t, std::string>> core;
  for (const auto& row : landed_types) {
    // Keeps Nil (0) and the ids up to FunctionGroup (0x310014), plus the three from Wildcard
    // (0x77777777) upwards. Vector2D (0x310101) and FSMState (0x310302) lie between the bounds and
    // drop out. The rows stay in table order, as the comparison needs.
    if (row.first < 0x310100 || row.first >= 0x77777777) core.push_back(row);
  }
  EXPECT_EQ(registered(context), core);
  EXPECT_EQ(context.find_type_id("Wildcard"), quen_type_wildcard);
  EXPECT_EQ(context.find_type_id("Vector2D"), quen_type_nil);
}

}  // namespace
}  // namespace Ivra::test
