// Mathematics library rows 189-192: comparison, control-point reading and
// assignment of Spline3D.
#include "context/quen_context.h"
#include "values/quen_exception.h"
#include "mathematics/quen_math_parts.h"
#include "engine/quen_var_spline.h"
#include "engine/quen_var_vector.h"
#include "util/strings.h"

namespace Ivra {
namespace {

// A control point read from a spline: its own copy of the point, and what is
// stored into it also goes to the spline's point, checked against the spline's
// count at that moment. So a spline that grows or shrinks afterwards is never
// reached through storage it has given up.
class cQuenVarSplinePoint final : public cQuenVarVector3D {
 public:
  cQuenVarSplinePoint(cQuenContextStated& context, uint32_t flags, std::shared_ptr<cQuenVarSpline3D> spline,
                      int32_t index)
      : cQuenVarVector3D(context, -1, flags, tQuenConstraints()),
        _context(context),
        _spline(std::move(spline)),
        _index(index) {}

  void set_value(const cVector3D<double>& value) override {
    point(_context, *_spline, _index) = value;
    cQuenVarVector3D::set_value(value);
  }

  static cVector3D<double>& point(cQuenContextStated& context, cQuenVarSpline3D& spline, int32_t index) {
    cSpline3D& value = *spline.get_value(context);
    if (index < 0 || index >= value.get_point_count()) {
      throw exQuenOutOfBounds(context, build_string("Bad index ", index, " specified on Spline3D of ",
                                                    value.get_point_count(), " control points"));
    }
    return value.get_point(index);
  }

 private:
  cQuenContextStated& _context;
  std::shared_ptr<cQuenVarSpline3D> _spline;
  int32_t _index;
};

}  // namespace

void register_math_splines(cQuenMathRegistrar& r) {
  quen_math_equality<cQuenVarSpline3D>(r);
  r.binary(DBO_READ_PROPERTY, "operator.read_control_point", quen_math_params_ab(),
           [](cQuenContextStated* c, const cSpline3D&, long long index) -> std::shared_ptr<cQuenVarVector3D> {
             const auto spline = quen_lvalue<cQuenVarSpline3D>(*c);
             const auto i = static_cast<int32_t>(quen_math_low32(index));
             const cVector3D<double> value = cQuenVarSplinePoint::point(*c, *spline, i);
             auto result = std::make_shared<cQuenVarSplinePoint>(*c, spline->is_mutable() ? VF_MUTABLE : VF_NONE,
                                                                 spline, i);
             result->cQuenVarVector3D::set_value(value);
             return result;
           });
  quen_math_assign<cQuenVarSpline3D>(r);
}

}  // namespace Ivra
