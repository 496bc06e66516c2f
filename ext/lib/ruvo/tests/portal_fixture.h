// The portal maps the portal tests share: a fresh cube of edge 2 (walls at -1 and 1), its
// extrusions, and the bytes of a map.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "portal/portal_map_model.h"

namespace Ivra::Ruvo::test {

inline std::shared_ptr<crPortalMapModel> portal_cube_map(int texture = 7, bool meshes = true, double size = 2) {
    crPortalMapModel::Params params{get_default_face_factory(), size, texture, meshes};
    return std::make_shared<crPortalMapModel>(nullptr, 0, params);
}

// Cube 1 on face 1 of cube 0, from x = 1 to x = 4.
inline std::shared_ptr<crPortalMapModel> portal_two_cube_map(bool meshes = true) {
    auto map = portal_cube_map(7, meshes);
    map->extrude_cube(0, 1, {2, 2, 3});
    if (meshes) map->generate_meshes();
    return map;
}

inline std::string portal_bytes(const crPortalMapModel& map) {
    std::ostringstream out;
    map.serialize(out);
    return out.str();
}

inline void expect_portal_vector(const cVector3D<double>& got, const cVector3D<double>& want, double tolerance = 1e-9) {
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.z, want.z, tolerance);
}

}  // namespace Ivra::Ruvo::test
