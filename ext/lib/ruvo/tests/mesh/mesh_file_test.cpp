// The mesh, deformer, limb and skeleton records and the ".pqm" file: layouts, round trips,
// refused files, name lookups and atomic export.
#include <cstring>

#include <gtest/gtest.h>

#include "dov_log_capture.h"
#include "mesh/record_stream.h"
#include "mesh_sets.h"
#include "util/binary_stream.h"
#include "util/strings.h"

namespace Ivra::Ruvo::test {
namespace {

// The record of one mesh as raw bytes. Tests compare these strings to prove that two meshes, or
// one mesh before and after a call, hold the same serialized data.
std::string record(const crMesh& mesh) {
    std::ostringstream out(std::ios::binary);
    mesh.serialize(out);
    return out.str();
}

int count_asserts(const cDovLogCapture& log) {
    int n = 0;
    // Searching backwards from position 0 can match only at the start, so a line that mentions the
    // prefix further on is not counted.
    for (const auto& line : log.lines()) n += line.rfind("ASSERT: ", 0) == 0;
    return n;
}

// The bare record is 4 + 1 for the name, 4 + 4 for the two counts, 1 for the array flags, 36 for
// three positions, 2 for the element data and 4 for the deformer count: 56 bytes. The flags
// therefore sit at byte 13. All four optional arrays set the low four bits, 15, and add 144 bytes,
// 48 per vertex.
TEST(MeshRecord, LayoutsOfOneTriangle) {
    crMesh bare(1, 3, false, false, false, false), full(1, 3, true, true, true, true);
    bare.set_name("m");
    full.set_name("m");
    const struct {
        const crMesh& mesh;
        size_t size;
        int flags;
    } cases[] = {{bare, 56, 0}, {full, 200, 15}};
    for (const auto& c : cases) {
        const std::string bytes = record(c.mesh);
        ASSERT_EQ(bytes.size(), c.size);
        EXPECT_EQ(bytes[13], c.flags);
        EXPECT_EQ(bytes.substr(c.size - 6), std::string(6, '\0'));  // no element data, no deformers
    }
    crMeshCollection set;
    set._meshes.push_back(std::make_shared<crMesh>(bare));
    // The collection adds 12 bytes to the 56 of its mesh: the 4-byte counts of meshes, key trees
    // and skeletons.
    EXPECT_EQ(set_bytes(set).size(), 68u);
}

TEST(MeshRecord, DeformerIsKeyedByTheHashOfItsName) {
    crMesh mesh(1, 3, false, false, false, false);
    mesh.set_name("m");
    // The deformer's own name "d" differs from "arm", the name it is added under, so the checks
    // below can tell which one is hashed into the key.
    mesh.add_deformer(std::make_shared<crMeshDeformer>("d"), "arm");
    const std::string bytes = record(mesh);
    // Stops the test before the copies below could read past the end of the string.
    ASSERT_GE(bytes.size(), 64u);
    std::uint32_t count = 0;
    std::uint64_t key = 0;
    // With a one-letter mesh name the deformer count follows the 2 element bytes at 52, and the
    // first 8-byte key follows at 56. memcpy is used because the character buffer promises no
    // alignment for these types.
    std::memcpy(&count, bytes.data() + 52, 4);
    std::memcpy(&key, bytes.data() + 56, 8);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(key, hash64("arm"));
    crMesh back;
    std::istringstream in(bytes);
    back.deserialize(in);
    ASSERT_EQ(back.get_deformers().count(hash64("arm")), 1u);
    EXPECT_EQ(back.get_deformers().at(hash64("arm"))->get_name(), "d");
}

// Saving an empty mesh logs an assert yet still writes every fixed field, 20 bytes here, so a
// reader stays in step with whatever follows in the stream.
TEST(MeshRecord, AMeshWithoutDataIsStillAWholeRecord) {
    cDovLogCapture log;
    crMesh empty("e");
    const std::string bytes = record(empty);
    EXPECT_TRUE(log.contains("ASSERT: No model data to save"));
    EXPECT_EQ(bytes.size(), 4u + 1 + 4 + 4 + 1 + 2 + 4);
    crMesh back;
    std::istringstream in(bytes);
    back.deserialize(in);
    EXPECT_EQ(back.get_name(), "e");
    EXPECT_EQ(record(back), bytes);
}

// Deserializing must be all or nothing. Every proper prefix of a valid record is read into a mesh
// that already holds data; each must throw, and the mesh must still serialize to its earlier
// bytes.
TEST(MeshRecord, AMalformedRecordThrowsAndLeavesTheMeshAlone) {
    auto mesh = triangles({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    mesh->set_name("keep");
    // Puts element data into the record, so that the cuts also fall inside that section.
    mesh->recalc_norms_and_elements();
    std::string bytes = record(*mesh);
    const std::string before = bytes;
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        std::istringstream in(bytes.substr(0, cut));
        EXPECT_THROW(mesh->deserialize(in), cxSerialize) << cut;
        // Fatal on purpose: the same mesh serves every cut, so once it has changed, the later
        // comparisons would mean nothing.
        ASSERT_EQ(record(*mesh), before) << cut;
    }
}

TEST_F(cMeshFileTest, EveryRecordKindReadsAndWritesBackToTheSameBytes) {
    crMeshCollection set;
    fill_full_set(set);
    const std::string bytes = set_bytes(set);
    // The mixed-case extension checks that the format is recognised whatever the case of its
    // letters.
    crMeshCollection back(nullptr, write("set.Pqm", bytes));
    ASSERT_EQ(back._meshes.size(), 2u);
    ASSERT_EQ(back._keyTrees.size(), 1u);
    ASSERT_EQ(back._skeletons.size(), 1u);
    EXPECT_EQ(set_bytes(back), bytes);
    EXPECT_TRUE(back._meshes[0]->has_element_data());
    // 0.75 is exact in binary floating point, so plain equality is right for a weight that went
    // through the file.
    EXPECT_EQ(back._meshes[0]->get_deformers().at(hash64("arm"))->get_weights()[1], 0.75f);
    // The index holds limbs of its own, not those of the root tree.
    const auto& skeleton = *back._skeletons[0];
    ASSERT_TRUE(skeleton.get_root());
    EXPECT_EQ(skeleton.get_limbs().size(), 3u);
    const auto spine = skeleton.find_limb("Spine");
    ASSERT_TRUE(spine);
    // Pointer inequality: the limb found through the index and the one found through the root
    // share a name but are separate objects, so changing one does not change the other.
    EXPECT_NE(spine, skeleton.get_root()->find("Spine"));
    EXPECT_EQ(spine->vector(2), tVec3(0, 1.5, 0));
    EXPECT_EQ(back.get_skeleton("Hips"), back._skeletons[0]);
}

TEST_F(cMeshFileTest, KeyTreeNodesWithSeveralChildrenKeepTheirNames) {
    crMeshCollection set;
    auto tree = std::make_shared<cKeyTree>("Root");
    // add returns the new child, so the chained call hangs "a1" under "a" and not under the root.
    for (const char* name : {"a", "b", "c"}) tree->add(name)->add(std::string(name) + "1");
    set._keyTrees.push_back(tree);
    crMeshCollection back(nullptr, write("keys.pqm", set_bytes(set)));
    ASSERT_EQ(back._keyTrees.size(), 1u);
    // Parent and child are joined as "a/a1" and gathered in a multiset, so the check covers who
    // belongs to whom without relying on the order of the children.
    std::multiset<std::string> names;
    for (const auto& child : back._keyTrees[0]->get_children()) {
        ASSERT_EQ(child->get_children().size(), 1u);
        names.insert(child->get_name() + "/" + (*child->get_children().begin())->get_name());
    }
    EXPECT_EQ(names, (std::multiset<std::string>{"a/a1", "b/b1", "c/c1"}));
}

// A refused file must leave no partial content and log exactly one assert, which names the file,
// the part being read and the byte position.
TEST_F(cMeshFileTest, ABadFileGivesOneAssertLineAndAnEmptyCollection) {
    crMeshCollection set;
    fill_full_set(set);
    const std::string good = set_bytes(set);
    auto u32 = [](std::uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
    std::string deep;
    // Each pass appends 4 + 204 + 4 + 4 = 216 bytes, a nameless limb that nests the next one, down
    // to 300 levels.
    for (int i = 0; i < 300; ++i) deep += u32(0) + std::string(3 * 36 + 4 * 24, '\0') + u32(1) + u32(0);
    // The huge counts are followed by few bytes or none, so the reader has to refuse them instead
    // of trusting them for an allocation or a loop. The text in says is the part that the message
    // must blame.
    const struct {
        const char* name;
        std::string bytes;
        const char* says;
    } cases[] = {
        {"huge mesh count", u32(0xffffffffu), "mesh count"},
        {"huge primitive count", u32(1) + u32(0) + u32(0x7fffffffu) + u32(3) + std::string(40, '\0'), "mesh 0"},
        {"stride zero", u32(1) + u32(0) + u32(5) + u32(0) + std::string(7, '\0') + u32(0) + u32(0), "mesh 0"},
        {"huge deformer count", u32(1) + u32(0) + u32(0) + u32(0) + std::string(3, '\0') + u32(1u << 30), "mesh 0"},
        {"limb tree too deep", u32(0) + u32(0) + u32(1) + u32(0) + std::string(1, '\1') + deep, "skeleton 0"},
        {"trailing key tree cut", good.substr(0, good.size() - 1), "skeleton 0"},
    };
    for (const auto& c : cases) {
        cDovLogCapture log;
        crMeshCollection back(nullptr, write("bad.pqm", c.bytes));
        EXPECT_TRUE(back._meshes.empty() && back._keyTrees.empty() && back._skeletons.empty()) << c.name;
        EXPECT_EQ(count_asserts(log), 1) << c.name;
        EXPECT_TRUE(log.contains(c.says)) << c.name;
        EXPECT_TRUE(log.contains("bad.pqm")) << c.name;
        EXPECT_TRUE(log.contains(" at byte ")) << c.name;
    }
    // Every cut of a good file is refused whole.
    for (size_t cut = 0; cut < good.size(); cut += 7) {
        // Steps of 7 share no factor with 4, so the cuts drift through every offset within a
        // 4-byte field. They begin with the empty file and never reach the full length, which
        // would load.
        cDovLogCapture log;
        crMeshCollection back(nullptr, write("cut.pqm", good.substr(0, cut)));
        EXPECT_TRUE(back._meshes.empty() && back._skeletons.empty()) << cut;
        EXPECT_EQ(count_asserts(log), 1) << cut;
    }
}

// A mesh stored as "Model::Body" answers to "Body", and of two meshes with the same name the later
// wins, so "Twin" gives index 2. An unknown name gives -1 or a null pointer, not an exception.
TEST_F(cMeshFileTest, NamesFindModelPrefixedAndLaterMeshes) {
    crMeshCollection set;
    for (const char* name : {"Model::Body", "Twin", "Twin"}) {
        auto mesh = triangles({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
        mesh->set_name(name);
        set._meshes.push_back(mesh);
    }
    crMeshCollection back(nullptr, write("names.pqm", set_bytes(set)));
    ASSERT_EQ(back._meshes.size(), 3u);
    EXPECT_EQ(back.get_mesh("Body"), back._meshes[0]);
    EXPECT_EQ(back.get_mesh("Twin"), back._meshes[2]);
    EXPECT_EQ(back.get_mesh_index("Twin"), 2);
    EXPECT_EQ(back.get_mesh_index("Nobody"), -1);
    EXPECT_EQ(back.get_mesh("Nobody"), nullptr);
    EXPECT_EQ(back.get_skeleton("Nobody"), nullptr);
}

TEST_F(cMeshFileTest, LoadingWithoutAReaderOrAFileLeavesTheCollectionEmpty) {
    {
        // The inner scope ends this capture before the next one starts, so the count of one line
        // covers the missing file alone.
        cDovLogCapture log;
        crMeshCollection set(nullptr, path("missing.pqm"));
        EXPECT_TRUE(set._meshes.empty());
        EXPECT_TRUE(log.contains("ASSERT: File does not exist " + path("missing.pqm")));
        EXPECT_EQ(log.lines().size(), 1u);
    }
    cDovLogCapture log;
    // This file does exist, so the failure comes from its format: anything but the native one
    // needs the reader, which is null here.
    crMeshCollection set(nullptr, write("model.fbx", "anything"));
    EXPECT_TRUE(set._meshes.empty());
    EXPECT_TRUE(log.contains(" could not load model data from the format FBX"));
}

TEST_F(cMeshFileTest, ExportIsAtomicAndPqmOnly) {
    crMeshCollection set;
    fill_full_set(set);
    const std::string file = path("out.pqm");
    ASSERT_TRUE(set.export_file(file));
    const std::string first = read(file);
    EXPECT_EQ(first, set_bytes(set));
    {
        cDovLogCapture log;
        EXPECT_FALSE(set.export_file(path("out.obj")));
        EXPECT_TRUE(log.contains(" skipping export - only supports pqm format "));
        // The format is refused before anything is created, so no empty file is left behind.
        EXPECT_FALSE(std::filesystem::exists(path("out.obj")));
    }
    // The null comes after the valid meshes, so serializing fails only once part of the set has
    // been handled. Writing straight into the target would by then have destroyed the earlier
    // export.
    set._meshes.push_back(nullptr);
    cDovLogCapture log;
    EXPECT_FALSE(set.export_file(file));
    EXPECT_TRUE(log.contains("cannot serialize or deserialize container which contains a null pointer"));
    // The file from the first export must survive byte for byte, which is what atomic means here.
    EXPECT_EQ(read(file), first);
}

}  // namespace
}  // namespace Ivra::Ruvo::test
