// Argument-compatibility readers: bound functions that take either number type or
// either kind of 2D or 3D vector read such Wildcard arguments with these.
#pragma once

#include <cstdint>
#include <utility>

#include "values/quen_types.h"
#include "classes/vector.h"

namespace Ivra {

// Each reader throws exDovScriptFunctionInvalidParamTypeInternal (index, kind
// text, the argument's type name) for a value of another kind; `index` is the
// argument's position in the calling function's parameters.
double get_real_compatible(cQuenContextStated& context, int32_t index, const tQuenVarPtr& value);

cVector2D<double> get_vector2d_compatible(cQuenContextStated& context, int32_t index, const tQuenVarPtr& value);
cVector2D<double> get_vector2d_compatible(cQuenContextStated& context, int32_t index, const tQuenVarPtr& x,
                                          const tQuenVarPtr& y);
cVector2D<double> get_vector2d_or_scalar_compatible(cQuenContextStated& context, int32_t index,
                                                    const tQuenVarPtr& value);

cVector3D<double> get_vector3d_compatible(cQuenContextStated& context, int32_t index, const tQuenVarPtr& value);
cVector3D<double> get_vector3d_compatible(cQuenContextStated& context, int32_t index, const tQuenVarPtr& x,
                                          const tQuenVarPtr& y, const tQuenVarPtr& z);
cVector3D<double> get_vector3d_or_scalar_compatible(cQuenContextStated& context, int32_t index,
                                                    const tQuenVarPtr& value);

cVector2D<long long> get_integer_vector2d_compatible(cQuenContextStated& context, int32_t index,
                                                     const tQuenVarPtr& value);
cVector2D<long long> get_integer_vector2d_compatible(cQuenContextStated& context, int32_t index,
                                                     const tQuenVarPtr& x, const tQuenVarPtr& y);
cVector2D<long long> get_integer_vector2d_or_scalar_compatible(cQuenContextStated& context, int32_t index,
                                                               const tQuenVarPtr& value);

cVector3D<long long> get_integer_vector3d_compatible(cQuenContextStated& context, int32_t index,
                                                     const tQuenVarPtr& value);
cVector3D<long long> get_integer_vector3d_compatible(cQuenContextStated& context, int32_t index,
                                                     const tQuenVarPtr& x, const tQuenVarPtr& y,
                                                     const tQuenVarPtr& z);
cVector3D<long long> get_integer_vector3d_or_scalar_compatible(cQuenContextStated& context, int32_t index,
                                                               const tQuenVarPtr& value);

// Two points from 2, 3 or 4 values: two vectors, a vector and two numbers, two
// numbers and a vector, or four numbers.
std::pair<cVector2D<long long>, cVector2D<long long>> get_integer_vector2d_compatible_pair(
    cQuenContextStated& context, int32_t index, tQuenArgs values);

}  // namespace Ivra
