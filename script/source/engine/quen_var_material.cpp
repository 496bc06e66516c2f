// The material script type: presets by name, colour properties and the members
// that change shininess, alphas and brightness of all four colours.
#include "engine/quen_var_material.h"

#include "dov_value.h"
#include "binding/quen_binding.h"
#include "values/quen_exception.h"
#include "engine/quen_var_color.h"

namespace Ivra {

// Gives scripts a material made of four colours and a shininess, built as a copy, from a preset
// name or from the five values. material_from reads those five for both the constructor and set,
// so the two accept the same input in the same order. Single-number changes share bind_change,
// which narrows the number, applies a small adapter to the host and returns the host for chaining.
// The colours are also open as properties that point into the material itself.
const std::string cQuenVarMaterial::TypeName = "Material";

namespace {

using tContext = cQuenContextStated;
// Every member but the constructors needs a mutable host, the reading
// `shininess` too.
using tMaterialHost = cQuenMutableThis<cQuenVarMaterial>;
using tColorRef = cQuenVarRef<cQuenVarColor>;
using tRealRef = cQuenVarRef<cQuenVarReal>;

// The pointer loses its type here, so register_properties must keep naming the colour type for all
// four accessors.
void* material_ambient_of(cMaterial& m) { return const_cast<cColor*>(&m.get_ambient()); }
void* material_diffuse_of(cMaterial& m) { return const_cast<cColor*>(&m.get_diffuse()); }
void* material_specular_of(cMaterial& m) { return const_cast<cColor*>(&m.get_specular()); }
void* material_emission_of(cMaterial& m) { return const_cast<cColor*>(&m.get_emission()); }

// The five values, read from the last to the first.
cMaterial material_from(tContext& c, const tColorRef& ambient, const tColorRef& diffuse, const tColorRef& specular,
                        const tColorRef& emission, const tRealRef& shininess) {
  // Colours are copied out and not referred to, which lets set read from the very material it is
  // about to change.
  const auto s = static_cast<float>(*shininess->get_value(c));
  const cColor e = *emission->get_value(c);
  const cColor sp = *specular->get_value(c);
  const cColor d = *diffuse->get_value(c);
  const cColor a = *ambient->get_value(c);
  return cMaterial(a, d, sp, e, s);
}

// The change is a template argument, so the lambda captures nothing; a new single-number member
// needs just an adapter of this signature and one bind_change line.
template <void (*Change)(cMaterial&, float)>
void bind_change(tContext& c, cQuenFunctionTable& t, const char* name, const char* parameter) {
  quen_bind_member(c, t, name, [](tContext& c, tMaterialHost self, double magnitude) {
    Change(quen_host_value(c, self), static_cast<float>(magnitude));
    return self.get_shared();
  }, {{parameter}});
}

// The adapters give three methods and the *= operator one common signature, which bind_change
// requires.
void set_shininess(cMaterial& m, float value) { m.set_shininess(value); }
void set_alphas(cMaterial& m, float value) { m.set_alpha(value); }
void multiply_alphas(cMaterial& m, float value) { m.multiply_alpha(value); }
void multiply_rgb(cMaterial& m, float value) { m *= value; }

}  // namespace

cDovValue cQuenVarMaterial::to_dov() const { return cDovValue("[Material]"); }
std::string cQuenVarMaterial::to_string() const { return "[Material]"; }

tQuenProperties cQuenVarMaterial::register_properties(tContext&) {
  return {{"ambient", quen_property_at<cMaterial, &material_ambient_of>(quen_type_color)},
          {"diffuse", quen_property_at<cMaterial, &material_diffuse_of>(quen_type_color)},
          {"emission", quen_property_at<cMaterial, &material_emission_of>(quen_type_color)},
          {"specular", quen_property_at<cMaterial, &material_specular_of>(quen_type_color)}};
}

cQuenFunctionTable cQuenVarMaterial::register_members(tContext& c) {
  // Shared by the five-value constructor and set, so a change in order here must be matched in
  // both lambdas and in material_from.
  const tQuenDescriptors five = {{"Ambient"}, {"Diffuse"}, {"Specular"}, {"Emission"}, {"Shininess"}};
  cQuenFunctionTable t;
  quen_bind_member(c, t, "_Ctor", [](tContext& c, cQuenVarRef<cQuenVarMaterial> source) {
    return quen_make_variable_copy<cQuenVarMaterial>(c, source.get_var());
  }, {{"Source"}});
  quen_bind_member(c, t, "_Ctor", [](tContext& c, const std::string& text) {
    const cMaterial* preset = cMaterial::get_named(text);
    // The lookup gives null for an unknown name, so this must come before the dereference below.
    if (!preset) throw exQuenBadInitialization(c, "Could not create material from string " + text);
    // Returned by value, so later changes by the script affect its own material and not the
    // preset.
    return *preset;
  }, {{"MaterialID"}});
  quen_bind_member(c, t, "_Ctor", [](tContext& c, tColorRef a, tColorRef d, tColorRef s, tColorRef e, tRealRef n) {
    return material_from(c, a, d, s, e, n);
  }, five);
  quen_bind_member(c, t, "shininess", [](tContext& c, tMaterialHost self) {
    return double(quen_host_value(c, self).get_shininess());
  }, {});
  bind_change<&set_shininess>(c, t, "set_shininess", "Magnitude");
  bind_change<&set_alphas>(c, t, "set_alphas", "Magnitude");
  bind_change<&multiply_alphas>(c, t, "multiply_alphas", "Factor");
  bind_change<&multiply_rgb>(c, t, "multiply_rgb", "Factor");
  // Bound directly because bind_change expects a number, and this member takes none.
  quen_bind_member(c, t, "opaquify", [](tContext& c, tMaterialHost self) {
    quen_host_value(c, self).premultiply_alpha();
    return self.get_shared();
  }, {});
  quen_bind_member(c, t, "set", [](tContext& c, tMaterialHost self, tColorRef a, tColorRef d, tColorRef s, tColorRef e,
                                   tRealRef n) {
    // The new material is complete before the host is assigned. A failed read leaves the old one
    // intact, and a call that passes the material's own diffuse as ambient and its ambient as
    // diffuse swaps them correctly.
    const cMaterial value = material_from(c, a, d, s, e, n);
    quen_host_value(c, self) = value;
    return self.get_shared();
  }, five);
  return t;
}

}  // namespace Ivra
