// The members of the integer vector script types IntegerVector2D and
// IntegerVector3D, in their registration order. Integer arguments keep their
// full 64 bits; products wrap around.
#include "binding/quen_binding.h"
#include "engine/quen_var_vector.h"

namespace Ivra {
namespace {

using tI2 = cVector2D<long long>;
using tI3 = cVector3D<long long>;
using tIntegerMutable2 = cQuenMutableThis<cQuenVarIntegerVector2D>;
using tIntegerMutable3 = cQuenMutableThis<cQuenVarIntegerVector3D>;
using tContext = cQuenContextStated;

}  // namespace

// Fills the member tables of the two integer vector types, which follow one pattern and differ in
// the number of components. Constructors copy another vector, look up a direction by its text or
// take the components as integers. The changing members fetch the host through a mutable this,
// alter it in place and return that same host, so calls such as set followed by scale can be
// chained. A change to one type's table usually needs its twin in the other.
cQuenFunctionTable cQuenVarIntegerVector2D::register_members(tContext& c) {
  cQuenFunctionTable t;
  quen_bind_member(c, t, "_Ctor", [](tContext& c, cQuenVarRef<cQuenVarIntegerVector2D> other) {
    return quen_make_variable_copy<cQuenVarIntegerVector2D>(c, other.get_var());
  }, {{"Other"}});
  // The context goes along with the text to the direction lookup, whereas the component
  // constructor below needs none.
  quen_bind_member(c, t, "_Ctor", [](tContext& c, const std::string& id) {
    return quen_direction_integer_vector2d(c, id);
  }, {{"VectorID"}});
  quen_bind_member(c, t, "_Ctor", [](long long x, long long y) { return tI2(x, y); }, {{"X"}, {"Y"}});
  quen_bind_member(c, t, "scale", [](tContext& c, tIntegerMutable2 self, const tI2& factor) {
    quen_host_value(c, self).scale(factor);
    return self.get_shared();
  }, {{"FactorVector"}});
  // The two scale overloads are told apart by argument type: a vector goes to the host's scale, a
  // single integer to its *= operator.
  quen_bind_member(c, t, "scale", [](tContext& c, tIntegerMutable2 self, long long factor) {
    quen_host_value(c, self) *= factor;
    return self.get_shared();
  }, {{"Factor"}});
  quen_bind_member(c, t, "set", [](tContext& c, tIntegerMutable2 self, long long x, long long y) {
    quen_host_value(c, self).set(x, y);
    return self.get_shared();
  }, {{"X"}, {"Y"}});
  return t;
}

cQuenFunctionTable cQuenVarIntegerVector3D::register_members(tContext& c) {
  cQuenFunctionTable t;
  quen_bind_member(c, t, "_Ctor", [](tContext& c, cQuenVarRef<cQuenVarIntegerVector3D> source) {
    return quen_make_variable_copy<cQuenVarIntegerVector3D>(c, source.get_var());
  }, {{"Source"}});
  quen_bind_member(c, t, "_Ctor", [](tContext& c, const std::string& id) {
    return quen_direction_integer_vector3d(c, id);
  }, {{"VectorID"}});
  // Three integers are needed here, so the two-component form of IntegerVector2D has no
  // counterpart in this table.
  quen_bind_member(c, t, "_Ctor", [](long long x, long long y, long long z) { return tI3(x, y, z); },
                   {{"X"}, {"Y"}, {"Z"}});
  quen_bind_member(c, t, "scale", [](tContext& c, tIntegerMutable3 self, const tI3& factor) {
    quen_host_value(c, self).scale(factor);
    return self.get_shared();
  }, {{"FactorVector"}});
  quen_bind_member(c, t, "scale", [](tContext& c, tIntegerMutable3 self, long long factor) {
    quen_host_value(c, self) *= factor;
    return self.get_shared();
  }, {{"Factor"}});
  // All three components are given together; there is no overload that keeps an old one.
  quen_bind_member(c, t, "set", [](tContext& c, tIntegerMutable3 self, long long x, long long y, long long z) {
    quen_host_value(c, self).set(x, y, z);
    return self.get_shared();
  }, {{"X"}, {"Y"}, {"Z"}});
  return t;
}

}  // namespace Ivra
