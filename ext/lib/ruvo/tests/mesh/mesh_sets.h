// Mesh sets the file tests write: one of every record kind, and a scratch folder to put them in.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "mesh/deformer.h"
#include "mesh/mesh_collection.h"
#include "mesh_shapes.h"

namespace Ivra::Ruvo::test {

// A cube with element data, normals and uvs and a deformer; a bare triangle; a chain key tree;
// the skeleton Hips with Spine and LeftLeg.
inline void fill_full_set(crMeshCollection& set) {
    // The two triangles share the corner (1, 0, 0), so the recalculation finds a single element.
    auto box = triangles({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}}, true, true);
    box->set_name("Model::Body");
    box->recalc_norms_and_elements();
    auto arm = std::make_shared<crMeshDeformer>("arm");
    // The arrays need room for two entries before the pointers below are written through.
    arm->resize(2);
    arm->set_count(2);
    // One index is negative, so a round trip has to keep the sign.
    arm->get_indices()[0] = 4, arm->get_indices()[1] = -1;
    arm->get_weights()[0] = 0.25f, arm->get_weights()[1] = 0.75f;
    // Nine different values make a transposed or shifted matrix visible.
    arm->set_transforms(cMatrix3D(1, 2, 3, 4, 5, 6, 7, 8, 9), cMatrix3D(), {1, 2, 3}, {-1, 0.5, 0});
    box->add_deformer(arm, "arm");
    set._meshes.push_back(box);
    auto bare = triangles({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    bare->set_name("m");
    set._meshes.push_back(bare);
    auto tree = std::make_shared<cKeyTree>("Root");
    tree->add("Child")->add("Leaf");
    set._keyTrees.push_back(tree);
    auto hips = std::make_shared<crLimb>("Hips");
    // An empty parent name attaches straight to the limb it is called on.
    hips->attach(std::make_shared<crLimb>("Spine"), "");
    hips->attach(std::make_shared<crLimb>("LeftLeg"), "");
    // Spine has to be attached by now, as the result of find() is used without a null check.
    hips->find("Spine")->vector(2) = {0, 1.5, 0};
    hips->matrix(1) = cMatrix3D(0, 1, 0, -1, 0, 0, 0, 0, 1);
    // The skeleton is made after the limbs are attached, so its index covers all three.
    set._skeletons.push_back(std::make_shared<crSkeleton>(hips));
}

inline std::string set_bytes(const crMeshCollection& set) {
    std::ostringstream out(std::ios::binary);
    set.write_set(out);
    return out.str();
}

class cMeshFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep test processes running side by side out of each
        // other's folders.
        folder = std::filesystem::path(::testing::TempDir()) /
                 ("ruvo_mesh_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::string path(const std::string& name) const { return (folder / name).string(); }
    std::string write(const std::string& name, const std::string& bytes) const {
        // The temporary stream closes at the end of this statement, so the file is complete before
        // its path is returned.
        std::ofstream(path(name), std::ios::binary) << bytes;
        return path(name);
    }
    // A file that cannot be opened reads as an empty string, not as an error.
    static std::string read(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    std::filesystem::path folder;
};

}  // namespace Ivra::Ruvo::test
