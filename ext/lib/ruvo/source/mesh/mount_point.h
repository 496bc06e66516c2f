// crMountPoint: the flat base of a cone-shaped mesh element, where something can be mounted.
#pragma once

#include "classes/vector.h"

namespace Ivra::Ruvo {

struct crMountPoint {
    // Mean of the base faces' centres.
    cVector3D<double> center;
    // The unit face normal the base faces share.
    cVector3D<double> normal;
    // From the centre to the farthest edge midpoint of the last base face walked.
    cVector3D<double> radial;
    // x the largest base radius, y the smallest, z the height (farthest apex from the centre).
    cVector3D<double> extents;
};

}  // namespace Ivra::Ruvo
