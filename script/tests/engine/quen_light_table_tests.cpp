// The Light type's constructor overloads as data: shapes, classes, order, names
// and prototype ids, checked against the listings scripts and saved data rely on.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>

#include "engine/quen_engine_value.h"
#include "engine/quen_light_constructors.h"
#include "util/strings.h"

namespace Ivra {
namespace {

// Checks the constructor table and the binding catalogue as plain data, without a script context
// or any call. Each overload is reduced to a string with one letter per argument class, so that
// whole lists can be compared as text. The table is indexed from 0 and holds only the generated
// constructors. The catalogue puts the copy constructor in front of them and the members after
// them, so an overload's 1-based place is also its catalogue index. The last test hashes the
// prototype texts built from that catalogue.
char letter(eLightArg arg) {
  switch (arg) {
    case eLightArg::color: return 'C';
    case eLightArg::string: return 'S';
    case eLightArg::vector3d: return 'V';
    case eLightArg::integer: return 'I';
    // Real leaves the switch and gets its letter from the final return, so every path returns a
    // value. Without a default label, a compiler can warn when a new class is not handled.
    case eLightArg::real: break;
  }
  return 'R';
}

std::string code_of(size_t place) {
  const auto overload = light_constructor_overload(place);
  std::string code;
  // Only the first count entries of classes belong to the overload.
  for (size_t i = 0; i < overload.count; ++i) code += letter(overload.classes[i]);
  return code;
}

// The codes of one arity, joined as ", " in creation order.
std::string codes_of_count(size_t count) {
  std::string joined;
  for (size_t place = 0; place < light_constructor_count; ++place) {
    if (light_constructor_overload(place).count != count) continue;
    if (!joined.empty()) joined += ", ";
    joined += code_of(place);
  }
  return joined;
}

TEST(LightConstructorTable, CodesInCreationOrder) {
  EXPECT_EQ(codes_of_count(1), "C, S");
  // The colour pair varies fastest, in the order CC, CS, SC, SS.
  EXPECT_EQ(codes_of_count(3), "CCV, CSV, SCV, SSV");
  // Intensity changes class only after all four colour pairs have been used, so the Integer block
  // comes before the Real block.
  EXPECT_EQ(codes_of_count(4), "CCVI, CSVI, SCVI, SSVI, CCVR, CSVR, SCVR, SSVR");
  // The four numbers count like binary digits with the leftmost lowest and R as 1: IIII, RIII,
  // IRII, RRII and so on. Sixteen patterns times four colour pairs give 64 codes.
  EXPECT_EQ(codes_of_count(7),
            "CCVIIII, CSVIIII, SCVIIII, SSVIIII, CCVRIII, CSVRIII, SCVRIII, SSVRIII, CCVIRII, CSVIRII, SCVIRII, "
            "SSVIRII, CCVRRII, CSVRRII, SCVRRII, SSVRRII, CCVIIRI, CSVIIRI, SCVIIRI, SSVIIRI, CCVRIRI, CSVRIRI, "
            "SCVRIRI, SSVRIRI, CCVIRRI, CSVIRRI, SCVIRRI, SSVIRRI, CCVRRRI, CSVRRRI, SCVRRRI, SSVRRRI, CCVIIIR, "
            "CSVIIIR, SCVIIIR, SSVIIIR, CCVRIIR, CSVRIIR, SCVRIIR, SSVRIIR, CCVIRIR, CSVIRIR, SCVIRIR, SSVIRIR, "
            "CCVRRIR, CSVRRIR, SCVRRIR, SSVRRIR, CCVIIRR, CSVIIRR, SCVIIRR, SSVIIRR, CCVRIRR, CSVRIRR, SCVRIRR, "
            "SSVRIRR, CCVIRRR, CSVIRRR, SCVIRRR, SSVIRRR, CCVRRRR, CSVRRRR, SCVRRRR, SSVRRRR");
  // Only the first four numbers vary between Integer and Real. The cutoff and the exponent at the
  // end are Real in every spot overload, so this arity also has 64 codes and not 256.
  EXPECT_EQ(codes_of_count(10),
            "CCVVIIIIRR, CSVVIIIIRR, SCVVIIIIRR, SSVVIIIIRR, CCVVRIIIRR, CSVVRIIIRR, SCVVRIIIRR, SSVVRIIIRR, "
            "CCVVIRIIRR, CSVVIRIIRR, SCVVIRIIRR, SSVVIRIIRR, CCVVRRIIRR, CSVVRRIIRR, SCVVRRIIRR, SSVVRRIIRR, "
            "CCVVIIRIRR, CSVVIIRIRR, SCVVIIRIRR, SSVVIIRIRR, CCVVRIRIRR, CSVVRIRIRR, SCVVRIRIRR, SSVVRIRIRR, "
            "CCVVIRRIRR, CSVVIRRIRR, SCVVIRRIRR, SSVVIRRIRR, CCVVRRRIRR, CSVVRRRIRR, SCVVRRRIRR, SSVVRRRIRR, "
            "CCVVIIIRRR, CSVVIIIRRR, SCVVIIIRRR, SSVVIIIRRR, CCVVRIIRRR, CSVVRIIRRR, SCVVRIIRRR, SSVVRIIRRR, "
            "CCVVIRIRRR, CSVVIRIRRR, SCVVIRIRRR, SSVVIRIRRR, CCVVRRIRRR, CSVVRRIRRR, SCVVRRIRRR, SSVVRRIRRR, "
            "CCVVIIRRRR, CSVVIIRRRR, SCVVIIRRRR, SSVVIIRRRR, CCVVRIRRRR, CSVVRIRRRR, SCVVRIRRRR, SSVVRIRRRR, "
            "CCVVIRRRRR, CSVVIRRRRR, SCVVIRRRRR, SSVVIRRRRR, CCVVRRRRRR, CSVVRRRRRR, SCVVRRRRRR, SSVVRRRRRR");
}

// Shapes come in blocks at fixed places; the places follow 1 + a, 3 + k,
// 7 + 4i + k, 15 + 4n + k and 79 + 4n + k (1-based).
TEST(LightConstructorTable, PlacesFollowTheRule) {
  std::map<eLightShape, int> per_shape;
  for (size_t place = 0; place < light_constructor_count; ++place) {
    const auto o = light_constructor_overload(place);
    ++per_shape[o.shape];
    // The rule counts from 1 while the table counts from 0. For example, CCVR has numbers 1 and
    // colours 0, so it stands at 7 + 4 + 0 = 11.
    const size_t p = place + 1;
    switch (o.shape) {
      case eLightShape::ambient: EXPECT_EQ(p, 1u + o.colours); break;
      case eLightShape::directional: EXPECT_EQ(p, 3u + o.colours); break;
      case eLightShape::point: EXPECT_EQ(p, 7u + 4u * o.numbers + o.colours); break;
      case eLightShape::attenuated_point: EXPECT_EQ(p, 15u + 4u * o.numbers + o.colours); break;
      case eLightShape::spot: EXPECT_EQ(p, 79u + 4u * o.numbers + o.colours); break;
    }
  }
  // The block sizes add up to 142 overloads. With the copy constructor that makes the 143
  // constructors of the catalogue.
  EXPECT_EQ(per_shape[eLightShape::ambient], 2);
  EXPECT_EQ(per_shape[eLightShape::directional], 4);
  EXPECT_EQ(per_shape[eLightShape::point], 8);
  EXPECT_EQ(per_shape[eLightShape::attenuated_point], 64);
  EXPECT_EQ(per_shape[eLightShape::spot], 64);
  // Telling members, 1-based.
  EXPECT_EQ(code_of(15 - 1), "CCVIIII");
  EXPECT_EQ(code_of(78 - 1), "SSVRRRR");
  EXPECT_EQ(code_of(79 - 1), "CCVVIIIIRR");
  EXPECT_EQ(code_of(80 - 1), "CSVVIIIIRR");
  EXPECT_EQ(code_of(83 - 1), "CCVVRIIIRR");
  // 111 is 79 + 4 * 8 + 0, and 8 sets only the fourth number bit, so the quadratic attenuation
  // alone is Real among the four varying numbers.
  EXPECT_EQ(code_of(111 - 1), "CCVVIIIRRR");
  EXPECT_EQ(code_of(142 - 1), "SSVVRRRRRR");
}

TEST(LightConstructorTable, CatalogueHoldsEveryBindingInCreationOrder) {
  const auto& catalogue = light_binding_catalogue();
  // One copy constructor, 142 generated overloads and 12 members make 155. The assertion guards
  // the fixed indexes used below.
  ASSERT_EQ(catalogue.size(), 155u);
  EXPECT_EQ(catalogue[0].parameter_names, std::vector<std::string>{"Source"});
  EXPECT_EQ(catalogue[0].parameter_types, std::vector<uint32_t>{quen_type_light});
  const std::vector<std::string> members = {"set_color",          "set_properties",        "spot_cutoff",
                                            "spot_exponent",      "const_attenuation",     "linear_attenuation",
                                            "quadratic_attenuation", "intensity",          "is_enabled",
                                            "is_spot",            "is_point",              "is_directional"};
  for (size_t i = 0; i < members.size(); ++i) EXPECT_EQ(catalogue[143 + i].name, members[i]);
  std::map<size_t, int> by_count;
  std::map<uint32_t, int> by_result;
  for (size_t i = 0; i < catalogue.size(); ++i) {
    const auto& binding = catalogue[i];
    if (i < 143) {
      EXPECT_EQ(binding.name, "_Ctor");
    }
    EXPECT_EQ(binding.parameter_names.size(), binding.parameter_types.size()) << binding.name;
    ++by_count[binding.parameter_types.size()];
    ++by_result[binding.result_type];
  }
  // Ten getters take nothing. The copy constructor and two ambient forms take one argument, and
  // set_color joins the eight point forms at four. The single entry at six is set_properties.
  EXPECT_EQ(by_count, (std::map<size_t, int>{{0, 10}, {1, 3}, {3, 4}, {4, 9}, {6, 1}, {7, 64}, {10, 64}}));
  // The six Real results are the cutoff, the exponent, the three attenuations and the intensity.
  // The two Nil results are the setters.
  EXPECT_EQ(by_result, (std::map<uint32_t, int>{{quen_type_light, 143},
                                                {quen_type_real, 6},
                                                {quen_type_boolean, 4},
                                                {quen_type_nil, 2}}));
  const std::vector<std::string> spot = {"DiffuseColor",       "SpecularColor",        "Position",   "Direction",
                                         "Intensity",          "ConstantAttenuation",  "LinearAttennuation",
                                         "QuadraticAttenuation", "SpotCutoff",         "SpotExponent"};
  // Index 79 is the first spot overload, with Integer for all four varying numbers.
  EXPECT_EQ(catalogue[79].parameter_names, spot);
  EXPECT_EQ(catalogue[79].parameter_types,
            (std::vector<uint32_t>{quen_type_color, quen_type_color, quen_type_vector3d, quen_type_vector3d,
                                   quen_type_integer, quen_type_integer, quen_type_integer, quen_type_integer,
                                   quen_type_real, quen_type_real}));
  // Parameter names are compared letter for letter, so their spelling is part of the contract. The
  // setter says SpotlightCutoff where the constructors say SpotCutoff.
  EXPECT_EQ(catalogue[144].parameter_names.at(3), "LinearAttennuation");
  EXPECT_EQ(catalogue[144].parameter_names.at(0), "SpotlightCutoff");
}

// Every constructor has its own class list; under hash64 the 143 prototype texts
// give 127 ids: sixteen spot pairs collide, each a (Color, String) list against
// its (String, Color) twin.
TEST(LightConstructorTable, PrototypeIdsAndTheirCollisions) {
  const auto& catalogue = light_binding_catalogue();
  std::set<std::vector<uint32_t>> lists;
  std::map<uint64_t, std::vector<std::string>> texts_by_id;
  for (size_t i = 0; i < 143; ++i) {
    lists.insert(catalogue[i].parameter_types);
    const std::string text = light_prototype_text(catalogue[i]);
    // Texts are grouped under their hash in catalogue order, so a colliding pair keeps the order
    // in which it was created.
    texts_by_id[hash64(text)].push_back(text);
  }
  EXPECT_EQ(lists.size(), 143u);
  // Each of the sixteen pairs shares one id, hence 143 - 16 = 127.
  EXPECT_EQ(texts_by_id.size(), 127u);
  int pairs = 0;
  for (const auto& [id, texts] : texts_by_id) {
    if (texts.size() == 1) continue;
    ASSERT_EQ(texts.size(), 2u);
    ++pairs;
    // Both prefixes are 18 characters long, so the remainders line up and must be identical. The
    // (Color, String) text comes first because CS is created before SC.
    EXPECT_EQ(texts[0].substr(0, 18), "_Ctor0Color1String");
    EXPECT_EQ(texts[1].substr(0, 18), "_Ctor0String1Color");
    EXPECT_EQ(texts[0].substr(18), texts[1].substr(18));
  }
  EXPECT_EQ(pairs, 16);
  // A prototype text is the function name followed by each parameter's index and type name. This
  // pair is the spot form with Real for all its numbers.
  const uint64_t id = hash64("_Ctor0Color1String2Vector3D3Vector3D4Real5Real6Real7Real8Real9Real");
  EXPECT_EQ(id, hash64("_Ctor0String1Color2Vector3D3Vector3D4Real5Real6Real7Real8Real9Real"));
  EXPECT_EQ(light_prototype_text(catalogue[1]), "_Ctor0Color");
}

}  // namespace
}  // namespace Ivra
