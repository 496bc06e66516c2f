// The portal map's binary form: its size, byte-exact round trips, the colour bytes, stored ids,
// and the malformed maps it refuses while leaving the model as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "mesh/record_stream.h"
#include "portal_fixture.h"

namespace Ivra::Ruvo::test {
namespace {

// A map with every kind of field set: extrusions, a drawn portal, two textures, odd colours.
std::shared_ptr<crPortalMapModel> io_rich_map() {
    auto map = portal_cube_map(7);
    map->extrude_cube(0, 1, {2, 2, 3});
    map->extrude_cube(1, 3, {2, 2, 1});
    map->get_cube(0)->get_face(1)->set_flags(crPortalFace::FLAG_DRAWN);
    const int ids[2] = {3, 9};
    map->get_cube(2)->get_face(0)->set_textures(ids, 2);
    map->get_cube(1)->get_face(2)->set_corner_color(cColor(0.25f, 0.5f, 0.75f, 1), 2);
    map->get_cube(1)->get_face(2)->get_corner(1).uv = {0.3, -7.5};
    // The new textures 3 and 9 need meshes of their own before a round trip compares the mesh
    // count with that of a freshly read copy.
    map->generate_meshes();
    return map;
}

std::shared_ptr<crPortalMapModel> io_read(const std::string& bytes) {
    std::istringstream in(bytes);
    // The last argument asks for no meshes, but the flag stored in the bytes overrules it.
    return std::make_shared<crPortalMapModel>(nullptr, 0, in, get_default_face_factory(), false);
}

// Overwrites one field in place. The type sets how many bytes are written, so it must match the
// field: a 32-bit integer for an id, count or link, a double for a coordinate, one byte for the
// flag.
template <class T>
void io_patch(std::string& bytes, std::size_t at, T value) {
    // Fields follow a one-byte flag and so sit at odd offsets; memcpy works there, where a write
    // through a cast pointer needs alignment.
    std::memcpy(bytes.data() + at, &value, sizeof value);
}

// Offsets of a map of V vertices: cube c, face f, corner k; the face's link.
constexpr std::size_t io_cube(std::size_t v, std::size_t c) { return 9 + 24 * v + 658 * c; }
// A cube is 4 bytes of id and six faces of 109, which makes the 658 above. Within a face the
// corners follow one leading byte. For 8 vertices the very first corner is at 9 + 192 + 4 + 1 =
// 206.
constexpr std::size_t io_corner(std::size_t v, std::size_t c, std::size_t f, std::size_t k) {
    return io_cube(v, c) + 4 + 109 * f + 1 + 24 * k;
}
// The link is the last field of a face, as 105 + 4 = 109.
constexpr std::size_t io_link(std::size_t v, std::size_t c, std::size_t f) { return io_cube(v, c) + 4 + 109 * f + 105; }

// A header of 9, 8 vertices of 24 and one cube of 658 make 859.
TEST(PortalBinary, AFreshMapIs859Bytes) { EXPECT_EQ(portal_bytes(*portal_cube_map()).size(), 859u); }

TEST(PortalBinary, WriteReadWriteRepeatsTheBytes) {
    for (const auto& map : {portal_cube_map(), portal_cube_map(-1, false), io_rich_map()}) {
        const std::string bytes = portal_bytes(*map);
        const auto copy = io_read(bytes);
        EXPECT_EQ(portal_bytes(*copy), bytes);
        EXPECT_EQ(copy->get_generate_meshes(), map->get_generate_meshes()) << "the stored flag wins";
        EXPECT_EQ(copy->get_meshes().size(), map->get_meshes().size());
    }
}

TEST(PortalBinary, ColoursAreStoredAsClampedBytes) {
    auto map = portal_cube_map(7, false);
    // 1.5 and -0.2 are clamped to 255 and 0, and 0.5 * 255 = 127.5 is cut to 127, not rounded up.
    map->get_cube(0)->get_face(0)->set_corner_color(cColor(1.5f, -0.2f, 0.5f, 1), 0);
    std::string bytes = portal_bytes(*map);
    // A corner holds its vertId in 4 bytes and 16 more before the colour, which takes the last 4
    // of its 24.
    const std::size_t colour = io_corner(8, 0, 0, 0) + 20;
    EXPECT_EQ(std::uint8_t(bytes[colour]), 255);
    EXPECT_EQ(std::uint8_t(bytes[colour + 1]), 0);
    EXPECT_EQ(std::uint8_t(bytes[colour + 2]), 127);
    // Every byte value reads back to itself.
    for (int b = 0; b < 256; ++b) {
        // Writing cuts the fraction, so a value read back even slightly low would be written one
        // lower. That is why all 256 are tried.
        bytes[colour] = char(b);
        EXPECT_EQ(portal_bytes(*io_read(bytes)), bytes) << b;
    }
}

TEST(PortalBinary, StoredCubeIdsAreKept) {
    std::string bytes = portal_bytes(*portal_two_cube_map());
    // The second cube is given id 5. get_cube(1) still finds it, since it goes by place and not by
    // stored id.
    io_patch<std::uint32_t>(bytes, io_cube(12, 1), 5);
    const auto map = io_read(bytes);
    EXPECT_EQ(map->get_cube(1)->get_id(), 5u);
    EXPECT_EQ(portal_bytes(*map), bytes);
}

TEST(PortalBinary, MalformedMapsAreRefusedAndTheModelIsUnchanged) {
    const std::string good = portal_bytes(*portal_two_cube_map());
    struct cBadCase {
        const char* name;
        std::string bytes;
        const char* names;  // in the message
    };
    std::vector<cBadCase> cases;
    // Each call patches its own copy of the good bytes, so a case carries a single fault.
    auto patched = [&](auto value, std::size_t at) {
        std::string b = good;
        io_patch(b, at, value);
        return b;
    };
    // The map has 12 vertices and 2 cubes, so vertId 12 and link 2 are the first values past the
    // end.
    cases.push_back({"vertId of V", patched(std::uint32_t(12), io_corner(12, 1, 3, 2)), "cube 1 face 3 corner 2: vertId 12"});
    cases.push_back({"link of C", patched(std::int32_t(2), io_link(12, 0, 4)), "cube 0 face 4: linked cube 2"});
    cases.push_back({"link below -1", patched(std::int32_t(-2), io_link(12, 1, 0)), "cube 1 face 0: linked cube -2"});
    // Vertex v's coordinate c (x, y, z) sits at 9 + 24 v + 8 c.
    cases.push_back({"NaN x", patched(std::nan(""), 9 + 24 * 3), "vertex 3: x nan is not a finite number"});
    cases.push_back({"-NaN y", patched(-std::nan(""), 9 + 24 * 11 + 8), "vertex 11: y -nan is not a finite"});
    cases.push_back({"infinite z", patched(HUGE_VAL, 9 + 24 * 5 + 16), "vertex 5: z inf is not a finite"});
    cases.push_back({"flag 2", patched(std::uint8_t(2), 0), "header: generate-meshes flag 2"});
    // Nine zero bytes are a bare header: the flag, then the vertex count at 1 and the cube count
    // at 5. With a huge count and no data behind it, the reader has to fail at the first missing
    // record; making room for the count beforehand would ask for 2^31 * 24 bytes.
    std::string huge(9, '\0');
    io_patch<std::uint32_t>(huge, 1, 0x80000000u);
    cases.push_back({"2^31 vertices", huge, "vertex 0"});
    // The vertex count goes back to 0 so that reading gets as far as the cubes.
    io_patch<std::uint32_t>(huge, 1, 0);
    io_patch<std::uint32_t>(huge, 5, 0x80000000u);
    cases.push_back({"2^31 cubes", huge, "cube 0"});
    const std::string fresh = portal_bytes(*portal_cube_map());
    // Every shorter prefix of the map is tried, the empty one included.
    for (std::size_t cut = 0; cut < fresh.size(); ++cut)
        cases.push_back({"cut", fresh.substr(0, cut), "the stream ends"});

    auto target = portal_two_cube_map();
    const std::string before = portal_bytes(*target);
    const std::size_t meshes = target->get_meshes().size();
    for (const auto& c : cases) {
        std::istringstream in(c.bytes);
        try {
            target->deserialize(in);
            ADD_FAILURE() << c.name << " " << c.bytes.size() << " was accepted";
        } catch (const cxSerialize& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(c.names), std::string::npos) << message;
            EXPECT_NE(message.find(" at byte "), std::string::npos) << message;
        }
        // The same target serves all cases, so the test stops at the first change; after it each
        // later comparison would fail as well.
        ASSERT_EQ(portal_bytes(*target), before) << c.name << " " << c.bytes.size();
        ASSERT_EQ(target->get_meshes().size(), meshes);
    }
    std::istringstream bad(cases[0].bytes);
    EXPECT_THROW(crPortalMapModel(nullptr, 0, bad, nullptr, true), cxSerialize);
}

TEST(PortalBinary, AFaultNamesTheByteOfTheField) {
    std::string bytes = portal_bytes(*portal_cube_map());
    // With 8 vertices, 8 is the first id out of range. The message gives 206, where the field
    // starts, and not 210, where reading it ends.
    io_patch<std::uint32_t>(bytes, io_corner(8, 0, 0, 0), 8);
    std::istringstream in(bytes);
    try {
        crPortalMapModel(nullptr, 0, in, nullptr, true);
        FAIL();
    } catch (const cxSerialize& e) {
        EXPECT_EQ(std::string(e.what()), "Portal map cube 0 face 0 corner 0: vertId 8 is not below the vertex count 8 at byte 206");
    }
}

}  // namespace
}  // namespace Ivra::Ruvo::test
