// A save of every column killed part-way (SIGKILL in a forked child) leaves each file old or new.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <random>

#include "voxel/delta_octree_io_disk.h"
#include "voxel/voxel_delta_octree.h"
#include "voxel_fixture.h"

namespace Ivra::Ruvo::test {
namespace {

// Compares the files left by a killed process with two complete sets made beforehand, one of
// version 1 and one of version 2. In each round the old files are put back, a child edits and
// saves every column, and the parent counts finished saves on a pipe before killing it. Each file
// must then match one of the sets byte for byte, and at least as many as were reported must be
// new.
constexpr long long vdk_columns = 500;

// Reports each finished save on a pipe, so that the parent kills the child at a known stage.
class cVdkReportingIO : public deltaOctreeIODisk {
public:
    cVdkReportingIO(const std::string& folder, int pipe) : deltaOctreeIODisk(folder), _pipe(pipe) {}
    bool save(std::uint64_t hash, const crVoxelDeltaOctreeSample& sample) override {
        const bool saved = deltaOctreeIODisk::save(hash, sample);
        const char done = 1;
        // The byte goes out after the base save has returned, so each one received stands for a
        // finished file. If it cannot be sent the child leaves at once, since the parent's count
        // would be wrong.
        if (::write(_pipe, &done, 1) != 1) ::_exit(3);
        return saved;
    }

private:
    int _pipe;
};

// Every column's voxel from version `from` (0: the generated value) to version `to`.
void vdk_edit_all(crVoxelDeltaOctree& octree, std::uint32_t from, std::uint32_t to) {
    for (long long c = 0; c < vdk_columns; ++c) {
        const auto column = static_cast<std::uint32_t>(c);
        // Version 0 has both words zero, and later versions carry the column number, so that no
        // two columns hold the same voxel.
        const crVoxel old_value{{from, from ? column : 0}}, new_value{{to, column}};
        octree.augment_delta({c * 16 + c % 16, c % 7, 0}, old_value, new_value);
    }
}

std::map<std::string, std::string> vdk_files(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        // The filter keeps anything else that an interrupted save leaves in the folder out of the
        // count.
        if (entry.path().extension() == ".vdo") {
            std::ifstream in(entry.path(), std::ios::binary);
            files[entry.path().string()] = {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        }
    }
    return files;
}

class VoxelDeltaKill : public cVoxelFolderTest {
protected:
    std::filesystem::path base() const override {
        // A killed process does not lose what it has already handed to the kernel, so a
        // memory-backed folder serves when there is one.
        return std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
    }
};

TEST_F(VoxelDeltaKill, EachFileIsOldOrNewAfterAKilledSaveAll) {
    {
        crVoxelDeltaOctree octree(std::make_shared<deltaOctreeIODisk>(folder()), 16);
        vdk_edit_all(octree, 0, 1);
    }
    const auto old_files = vdk_files(folder());
    ASSERT_EQ(old_files.size(), static_cast<std::size_t>(vdk_columns));
    std::map<std::string, std::string> new_files;
    {
        const std::string aside = path("new");
        std::filesystem::create_directory(aside);
        auto octree = std::make_unique<crVoxelDeltaOctree>(std::make_shared<deltaOctreeIODisk>(aside), 16);
        vdk_edit_all(*octree, 0, 2);
        // Destroying the octree writes the files, so this must come before they are read.
        octree.reset();
        for (const auto& [name, bytes] : vdk_files(aside)) {
            // Filed under the names they would have in the tested folder, so both maps share their
            // keys.
            new_files[folder() + "/" + std::filesystem::path(name).filename().string()] = bytes;
        }
        std::filesystem::remove_all(aside);
    }
    // The fixed seed repeats the same stopping points on every run.
    std::mt19937 random(87);
    for (int round = 0; round < 3; ++round) {
        for (const auto& [name, bytes] : old_files) spill(name, bytes);
        const long long stop_after = std::uniform_int_distribution<long long>(0, vdk_columns - 1)(random);
        int channel[2];
        ASSERT_EQ(::pipe(channel), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child leaves through _exit, so neither the octree's destructor nor the fixture's
        // clean-up runs in it.
        if (child == 0) {
            ::close(channel[0]);
            crVoxelDeltaOctree octree(std::make_shared<cVdkReportingIO>(folder(), channel[1]), 16);
            // The stored delta 1 combined with 1 ^ 2 gives 2, the same as editing from 0 to 2,
            // which is why the result can equal the new set.
            vdk_edit_all(octree, 1, 2);
            octree.save_all();
            ::_exit(0);
        }
        ::close(channel[1]);
        char done = 0;
        // The parent has closed its own writing end, so a child that dies early makes read return
        // 0 instead of blocking.
        for (long long saved = 0; saved < stop_after && ::read(channel[0], &done, 1) == 1; ++saved) {
        }
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ::close(channel[0]);
        const auto now = vdk_files(folder());
        ASSERT_EQ(now.size(), old_files.size()) << round;
        std::size_t renewed = 0;
        for (const auto& [name, bytes] : now) {
            const bool is_old = bytes == old_files.at(name), is_new = bytes == new_files.at(name);
            EXPECT_TRUE(is_old || is_new) << name;
            renewed += is_new;
        }
        // The child may finish more saves between the last byte read and the signal, hence at
        // least and not exactly.
        EXPECT_GE(renewed, static_cast<std::size_t>(stop_after)) << round;
    }
}

}  // namespace
}  // namespace Ivra::Ruvo::test
