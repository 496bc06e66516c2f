// vdoinfo: a saved column's edits at their global voxels, and a cut file's reason with status 1.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "voxel/delta_octree_io_disk.h"
#include "voxel/vdo_info.h"
#include "voxel/voxel_delta_octree.h"
#include "voxel_fixture.h"

namespace Ivra::Ruvo::test {
namespace {

class VdoInfo : public cVoxelFolderTest {};

TEST_F(VdoInfo, ListsASavedColumnAndReportsACutFile) {
    auto io = std::make_shared<deltaOctreeIODisk>(folder());
    // With an edge of 16, x = -2 falls in column -1 and z = 35 in column 2, rounding down, so the
    // file is that of {-1, 2}. The height 5 plays no part in the column.
    const cVector3D<long long> at(-2, 5, 35);
    {
        // The octree lives only in this block, so it is gone before its file is read.
        crVoxelDeltaOctree octree(io, 16);
        crVoxel edited;
        edited.word[0] = 0xabcdef01u;
        edited.word[1] = 2;
        octree.augment_delta(at, crVoxel{}, edited);
    }
    const std::string name = io->_file_name(crVoxelDeltaOctree::hash_of({-1, 2}));
    std::ostringstream out, err;
    EXPECT_EQ(vdo_info({"--edge", "16", name}, out, err), 0);
    // The listing gives the global voxel, not its place within the column, and both words as eight
    // hex digits.
    EXPECT_EQ(out.str(), name + ": column <-1, 2>\n  <-2, 5, 35> abcdef01 00000002\n");
    EXPECT_EQ(err.str(), "");

    const std::string bytes = slurp(name);
    const std::string cut = path("7.vdo");
    // Drops the last byte. The length field takes 4 bytes and does not count itself: a 100-byte
    // file would say 96, and its cut copy holds 95 after the field.
    spill(cut, bytes.substr(0, bytes.size() - 1));
    std::ostringstream out2, err2;
    // The bad file comes first, which shows that it sets the status without stopping the files
    // after it.
    EXPECT_EQ(vdo_info({cut, name}, out2, err2), 1);
    EXPECT_EQ(err2.str(), cut + ": the length field says " + std::to_string(bytes.size() - 4) + " bytes follow, but " +
                              std::to_string(bytes.size() - 5) + " do\n");
    EXPECT_NE(out2.str().find("<-2, 5, 35>"), std::string::npos);  // the good file still listed

    std::ostringstream out3, err3;
    // An edge of 1 and an empty argument list both end with status 1.
    EXPECT_EQ(vdo_info({"--edge", "1", name}, out3, err3), 1);
    EXPECT_EQ(vdo_info({}, out3, err3), 1);
    EXPECT_NE(err3.str().find("usage: vdoinfo [--edge N] FILE..."), std::string::npos);
}

// A column of a two-layer world (32 voxels wide) listed without --edge, or with the wrong one: the
// reason names the edge it reads with, and with that edge it lists.
TEST_F(VdoInfo, AFileOfAnotherEdgeSaysWhichEdgeItReadsWith) {
    auto io = std::make_shared<deltaOctreeIODisk>(folder());
    {
        crVoxelDeltaOctree octree(io, 32);
        crVoxel edited;
        edited.word[0] = 1;
        // With an edge of 32, x = 40 lies in column 1 and z = -3 in column -1.
        octree.augment_delta({40, 20, -3}, crVoxel{}, edited);
    }
    const std::string name = io->_file_name(crVoxelDeltaOctree::hash_of({1, -1}));
    for (const bool given : {false, true}) {
        std::ostringstream out, err;
        std::vector<std::string> arguments{name};
        // The option goes in front of the file name. Without it the tool tries an edge of 16, so
        // both rounds read with a wrong edge.
        if (given) arguments.insert(arguments.begin(), {"--edge", "8"});
        EXPECT_EQ(vdo_info(arguments, out, err), 1);
        const std::string reason = err.str();
        // A position of 0 means that the message starts with the file's name and the edge that was
        // tried.
        EXPECT_EQ(reason.find(name + ": " + (given ? "it does not read as a column 8" : "without --edge it does not "
                                                                                          "read as a column 16")),
                  0u)
            << reason;
        EXPECT_NE(reason.find("it reads with --edge 32, the edge of its world's columns\n"), std::string::npos) << reason;
        EXPECT_EQ(out.str(), "");
    }
    std::ostringstream out, err;
    EXPECT_EQ(vdo_info({"--edge", "32", name}, out, err), 0);
    EXPECT_EQ(out.str(), name + ": column <1, -1>\n  <40, 20, -3> 00000001 00000000\n");
}

}  // namespace
}  // namespace Ivra::Ruvo::test
