// The registry entries of the engine value types: ids, names, the complete member
// tables with parameter names, the properties, and the registration refusals.
#include <algorithm>
#include <sstream>
#include <tuple>

#include "quen_engine_test_support.h"
#include "values/quen_exception.h"
#include "util/strings.h"

namespace Ivra {
namespace {

using namespace test;
using cEngineRegistry = cEngineTypes;

// "name(Type Name, ...)->Result" for every member, sorted.
std::vector<std::string> member_dump(cQuenContextStated& context, uint32_t type_id) {
  // Rows are sorted before they are returned, so a comparison does not depend on the iteration
  // order of the method table. Callers pass their expected list through sorted() for the same
  // reason.
  std::vector<std::string> rows;
  for (const auto& [id, function] : context.get_type_entry(type_id)->methods) {
    // The key in the table has to agree with the id the function reports about itself;
    // PrototypeIdsFollowNameAndParameterTypes shows how such an id is formed.
    EXPECT_EQ(id, function->get_prototype_id());
    std::string row = function->get_name() + "(";
    const auto& descriptors = function->get_functor()->get_descriptors();
    // Parameters and descriptors are read in parallel: the type comes from the parameter, the name
    // from the descriptor at the same index. Both carry meaning here, so renaming a parameter
    // fails the tests even when its type stays the same.
    for (size_t i = 0; i < function->get_parameter_count(); ++i) {
      EXPECT_EQ(descriptors[i].mode, QUEN_MODE_VALUE);
      row += (i ? ", " : "") + context.get_type_name(function->get_parameter(i).type_id) + " " + descriptors[i].name;
    }
    rows.push_back(row + ")->" + context.get_type_name(function->get_return_type()));
    EXPECT_EQ(function->get_body_text(), "");
  }
  std::sort(rows.begin(), rows.end());
  return rows;
}

// Taken by value, so the list is sorted as a copy. Expected rows can then be written in a readable
// order, and the caller's vector stays as it was.
std::vector<std::string> sorted(std::vector<std::string> rows) {
  std::sort(rows.begin(), rows.end());
  return rows;
}

TEST_F(cEngineRegistry, TypeIdsAndNames) {
  // The ids are written in hexadecimal here, while other tests and error messages show them in
  // decimal: 0x310101 (Vector2D) is 3211521 and 0x310103 (Vector3D) is 3211523.
  const std::vector<std::pair<uint32_t, const char*>> types = {
      {0x310101, "Vector2D"}, {0x310103, "Vector3D"}, {0x310102, "IntegerVector2D"},
      {0x310104, "IntegerVector3D"}, {0x310105, "Zone2D"}, {0x310106, "Zone3D"},
      {0x31010b, "Camera2D"}, {0x31010c, "Camera3D"}, {0x310201, "Color"},  {0x310202, "Gradient"},
      {0x310203, "Material"}, {0x310204, "Light"},   {0x310302, "FSMState"}};
  for (const auto& [id, name] : types) {
    EXPECT_EQ(context.get_type_name(id), name);
    EXPECT_EQ(context.find_type_id(name), id);
    // Besides the lookups in both directions, the entry's factory is run, because a value has to
    // report the id and name under which its type is registered.
    const tQuenVarPtr value = context.get_type_entry(id)->create(context, 2, VF_MUTABLE, {});
    EXPECT_EQ(value->get_type_id(), id);
    EXPECT_EQ(value->get_type_name(), name);
    // The name is streamed so that a failure inside the loop tells which row it belongs to.
    EXPECT_TRUE(context.get_type_entry(id)->initializers.empty()) << name;
  }
}

TEST_F(cEngineRegistry, RegisteringTwiceIsRefused) {
  // The fixture's context already holds the engine types, so the second registration has to fail.
  // The message names the type at which it stops, FSM, whose id 3212033 is 0x310301.
  EXPECT_EQ(message_of<exQuenContextDuplicate>([&] { register_engine_value_types(context); }),
            "Duplicate Variable TypeId 3212033 when trying to add type FSM on account of type FSM");
}

TEST_F(cEngineRegistry, Properties) {
  // Unlike member_dump, this keeps the iteration order of the property table, so the expected
  // lists must follow it: max stands before min, and orientation before position.
  auto properties = [&](uint32_t type_id) {
    std::vector<std::string> rows;
    for (const auto& [name, definition] : context.get_type_entry(type_id)->properties) {
      // Checked for each property visited, so every type passed to this lambda is also tested for
      // having no read-only property.
      EXPECT_TRUE(definition.writable) << name;
      rows.push_back(name + ":" + std::to_string(definition.type_id));
    }
    return rows;
  };
  const std::string real = std::to_string(quen_type_real), integer = std::to_string(quen_type_integer);
  EXPECT_EQ(properties(quen_type_vector2d), (std::vector<std::string>{"x:" + real, "y:" + real}));
  EXPECT_EQ(properties(quen_type_vector3d), (std::vector<std::string>{"x:" + real, "y:" + real, "z:" + real}));
  EXPECT_EQ(properties(quen_type_integer_vector2d), (std::vector<std::string>{"x:" + integer, "y:" + integer}));
  EXPECT_EQ(properties(quen_type_integer_vector3d),
            (std::vector<std::string>{"x:" + integer, "y:" + integer, "z:" + integer}));
  // Corner types are given as decimal ids: 3211521 is Vector2D and 3211523 is Vector3D.
  EXPECT_EQ(properties(quen_type_zone2d), (std::vector<std::string>{"max:3211521", "min:3211521"}));
  EXPECT_EQ(properties(quen_type_zone3d), (std::vector<std::string>{"max:3211523", "min:3211523"}));
  EXPECT_EQ(properties(quen_type_camera2d), (std::vector<std::string>{"position:3211521"}));
  // 3211530 is 0x31010a, an id that the table in TypeIdsAndNames does not list.
  EXPECT_EQ(properties(quen_type_camera3d), (std::vector<std::string>{"orientation:3211530", "position:3211523"}));
  // Color exposes no property at all; its channels are read through members such as red() and
  // written through set().
  EXPECT_TRUE(properties(quen_type_color).empty());
}

TEST_F(cEngineRegistry, VectorMembers) {
  // The whole table is compared, so a missing, extra or changed overload fails. Real vectors carry
  // one overload for each mix of Integer and Real components, which makes four constructors and
  // four set members for two components.
  EXPECT_EQ(member_dump(context, quen_type_vector2d), sorted({
      "_Ctor(Vector2D Other)->Vector2D", "_Ctor(String VectorID)->Vector2D",
      "_Ctor(Real X, Real Y)->Vector2D", "_Ctor(Integer X, Real Y)->Vector2D",
      "_Ctor(Real X, Integer Y)->Vector2D", "_Ctor(Integer X, Integer Y)->Vector2D",
      "magnitude()->Real", "normalized()->Vector2D", "normalize()->Nil",
      "scale(Vector2D FactorVector)->Vector2D", "scale(Real Factor)->Vector2D", "scale(Integer Factor)->Vector2D",
      "set(Real X, Real Y)->Vector2D", "set(Real X, Integer Y)->Vector2D",
      "set(Integer X, Real Y)->Vector2D", "set(Integer X, Integer Y)->Vector2D"}));
  // These ten rows are the members that do not depend on the component mix. The loops below add a
  // constructor and a set for each of the 2 * 2 * 2 mixes, giving 26 rows in total.
  std::vector<std::string> v3 = {
      "_Ctor(Vector3D Other)->Vector3D", "_Ctor(String VectorID)->Vector3D",
      "magnitude()->Real", "normalized()->Vector3D", "normalize()->Nil",
      "scale(Vector3D FactorVector)->Vector3D", "scale(Real Factor)->Vector3D", "scale(Integer Factor)->Vector3D",
      "get_angle_between(Vector3D Other)->Real", "get_projection_onto(Vector3D Other)->Vector3D"};
  for (const char* x : {"Real", "Integer"}) {
    for (const char* y : {"Real", "Integer"}) {
      for (const char* z : {"Real", "Integer"}) {
        // For x = Integer, y = Real, z = Integer this gives "Integer X, Real Y, Integer Z".
        const std::string args = build_string(x, " X, ", y, " Y, ", z, " Z");
        v3.push_back("_Ctor(" + args + ")->Vector3D");
        v3.push_back("set(" + args + ")->Vector3D");
      }
    }
  }
  EXPECT_EQ(member_dump(context, quen_type_vector3d), sorted(v3));
  // Integer vectors take Integer components only and have no magnitude, normalize or normalized,
  // since those lead to fractions.
  EXPECT_EQ(member_dump(context, quen_type_integer_vector2d), sorted({
      "_Ctor(IntegerVector2D Other)->IntegerVector2D", "_Ctor(String VectorID)->IntegerVector2D",
      "_Ctor(Integer X, Integer Y)->IntegerVector2D", "scale(IntegerVector2D FactorVector)->IntegerVector2D",
      "scale(Integer Factor)->IntegerVector2D", "set(Integer X, Integer Y)->IntegerVector2D"}));
  // The copy constructor's parameter is called Source here and Other in the two-component type.
  // Names are part of the comparison, so the difference has to be kept.
  EXPECT_EQ(member_dump(context, quen_type_integer_vector3d), sorted({
      "_Ctor(IntegerVector3D Source)->IntegerVector3D", "_Ctor(String VectorID)->IntegerVector3D",
      "_Ctor(Integer X, Integer Y, Integer Z)->IntegerVector3D",
      "scale(IntegerVector3D FactorVector)->IntegerVector3D", "scale(Integer Factor)->IntegerVector3D",
      "set(Integer X, Integer Y, Integer Z)->IntegerVector3D"}));
}

TEST_F(cEngineRegistry, ZoneCameraAndColorMembers) {
  // Both zone types must offer the same twelve members, so one list is checked twice with the zone
  // and vector names substituted.
  for (const auto& [id, z, v] : {std::tuple{quen_type_zone2d, "Zone2D", "Vector2D"},
                                 std::tuple{quen_type_zone3d, "Zone3D", "Vector3D"}}) {
    // Copied into std::string because adding a string literal to a plain character pointer does
    // not compile.
    const std::string Z = z, V = v;
    EXPECT_EQ(member_dump(context, id), sorted({
        "_Ctor(" + Z + " Other)->" + Z, "_Ctor(" + V + " TopLeft, " + V + " BottomRight)->" + Z,
        "set(" + V + " TopLeft, " + V + " BottomRight)->" + Z, "expand_to_contain(" + Z + " Other)->" + Z,
        "expand_to_contain(" + V + " Point)->" + Z, "intersects(" + Z + " Other)->Boolean",
        "contains(" + Z + " Other)->Boolean", "contains(" + V + " Point)->Boolean", "range()->" + V,
        "center()->" + V, "abs_extremity()->" + V, "random_point()->" + V}));
  }
  // The position is absent here because it is a property, while the zoom is reached only through
  // members.
  EXPECT_EQ(member_dump(context, quen_type_camera2d),
            sorted({"_Ctor(Camera2D Source)->Camera2D", "zoom()->Real", "set_zoom(Real Magnitude)->Nil"}));
  EXPECT_EQ(member_dump(context, quen_type_camera3d), sorted({"_Ctor(Camera3D Source)->Camera3D"}));
  // The two constructors that take Real values are told apart by their number: four mean red,
  // green, blue and alpha, three mean hue, saturation and brightness.
  std::vector<std::string> color = {
      "_Ctor(Color Source)->Color", "_Ctor(String ColorIDOrHexcode)->Color",
      "_Ctor(Real Red, Real Green, Real Blue, Real Alpha)->Color",
      "_Ctor(Real Hue, Real Saturation, Real Brightness)->Color", "code()->String",
      "set(Real Red, Real Green, Real Blue, Real Alpha)->Color"};
  // The readers share one shape, no parameters and a Real result, so only their names are listed.
  for (const char* reader : {"red", "green", "blue", "alpha", "average_brightness", "hue", "chroma", "luminosity",
                             "hsv_saturation", "hsl_saturation", "min_channel_brightness", "max_channel_brightness"}) {
    color.push_back(std::string(reader) + "()->Real");
  }
  EXPECT_EQ(member_dump(context, quen_type_color), sorted(color));
}

TEST_F(cEngineRegistry, PrototypeIdsFollowNameAndParameterTypes) {
  const auto& methods = context.get_type_entry(quen_type_vector3d)->methods;
  // The types are mixed on purpose: a lookup that ignored the type of one component could pick
  // another of the eight three-component constructors.
  const uint32_t types[] = {quen_type_integer, quen_type_real, quen_type_integer};
  const auto function = methods.find(context, "_Ctor", types);
  ASSERT_TRUE(function);
  // The hashed text is the member name followed by the index and type name of each parameter:
  // "_Ctor", "0Integer", "1Real", "2Integer". Parameter names and the result type do not enter it,
  // so overloads must differ in their parameter types.
  EXPECT_EQ(function->get_prototype_id(), hash64("_Ctor0Integer1Real2Integer"));
  EXPECT_TRUE(function->has_signature("_Ctor", types));
}

TEST_F(cEngineRegistry, BoundMembersHaveNoStreamForm) {
  // The empty type list selects the overload without parameters.
  const auto function = context.get_type_entry(quen_type_zone2d)->methods.find(context, "range", {});
  ASSERT_TRUE(function);
  std::ostringstream stream;
  EXPECT_EQ(message_of<exQuenInvalidType>([&] { function->get_functor()->serialize(context, stream); }),
            "Attempt to call serialize targeting a Function type variable with a bound functor");
  // The refusal has to come before anything is written, otherwise a caller would be left with half
  // a record in its stream.
  EXPECT_TRUE(stream.str().empty());
}

}  // namespace
}  // namespace Ivra
