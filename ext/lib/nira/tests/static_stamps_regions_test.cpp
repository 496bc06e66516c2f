// Stamps and their shared texture cache, regions and the static stream base, and the editor base.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "dov_log_capture.h"
#include "editor/editor.h"
#include "nira_fixture.h"
#include "static/region.h"
#include "static/static_with_stamps.h"
#include "static_fixture.h"
#include "util/strings.h"

namespace Ivra::Nira::test {
namespace {

using tStamp = cnStaticWithStamps::Stamp;

class Stamps : public cNiraTest {
protected:
    void TearDown() override {
        // Stamp textures sit in a cache shared between stamps. Emptying it here keeps one test's
        // textures from answering for the next, and it comes before the base teardown because it
        // needs graphics().
        cnStaticWithStamps::release_stamp_textures(graphics());
        cNiraTest::TearDown();
    }
};

TEST_F(Stamps, OneFileLoadsOnceAndDrawsSnapped) {
    const std::string path = write_png("stamps/rock.png", cBitmap(6, 4, cColor(1, 0, 0, 1)));
    // Counts are taken before the first stamp is made, so the checks below measure only what the
    // two stamps add, whatever the fixture did earlier.
    const std::size_t loads = calls("load_bitmap").size(), textures = calls("create_texture").size();
    const tStamp a(&graphics(), {10.7, -3.2}, path);
    const tStamp b(&graphics(), {0, 0}, path);
    EXPECT_EQ(calls("load_bitmap").size(), loads + 1);
    EXPECT_EQ(calls("create_texture").size(), textures + 1);
    EXPECT_EQ(a.get_texture(), b.get_texture());
    EXPECT_EQ(a.get_size(), cVector2D<long long>(6, 4));
    a.draw(cCamera2D({0, 0}, 1));
    const auto pushes = calls("push_translation");
    ASSERT_EQ(pushes.size(), 1u);
    // The sum of half the screen and the position is cut to whole pixels, not the position alone.
    // On a 768 high screen 384 - 3.2 = 380.8 becomes 380, where cutting -3.2 first would give 381.
    std::ostringstream expected;
    expected << "0 graphics.push_translation " << graphics().get_width() / 2 + 10 << " "
             << (long long)(graphics().get_height() / 2 - 3.2);
    EXPECT_EQ(pushes[0], expected.str());
    EXPECT_EQ(calls("draw_clip").size(), 1u);
}

TEST_F(Stamps, ALoadedStampFindsItsTextureInTheCache) {
    const std::string path = write_png("stamps/tree.png", cBitmap(3, 5, cColor(0, 1, 0, 1)));
    const tStamp first(&graphics(), {1.5, 2.5}, path);
    const std::size_t loads = calls("load_bitmap").size();
    std::ostringstream out;
    first.save(out);
    // With the file gone, neither the new stamp nor its load could read the image again, so a
    // matching texture can only come from the cache under the same path.
    std::filesystem::remove(path);
    tStamp back(&graphics(), {0, 0}, path);
    std::istringstream in(out.str());
    back.load(in);
    EXPECT_EQ(back.get_file_name(), path);
    EXPECT_EQ(back.get_position(), cVector2D<double>(1.5, 2.5));
    EXPECT_EQ(back.get_texture(), first.get_texture());
    EXPECT_EQ(calls("load_bitmap").size(), loads);
    // A cut stream keeps the stamp.
    std::istringstream cut(out.str().substr(0, 10));
    EXPECT_THROW(back.load(cut), std::runtime_error);
    EXPECT_EQ(back.get_position(), cVector2D<double>(1.5, 2.5));
    const std::size_t frees = calls("free_texture").size();
    cnStaticWithStamps::release_stamp_textures(graphics());
    // Two stamps share the one cached texture, so the release frees it once, not once per stamp.
    EXPECT_EQ(calls("free_texture").size(), frees + 1);
}

TEST_F(Stamps, AMissingImageIsReportedAndNotCached) {
    cDovLogCapture log;
    const std::string path = folder.path() + "/none.png";
    const tStamp missing(&graphics(), {0, 0}, path);
    EXPECT_TRUE(log.contains("ASSERT: File not found " + path));
    EXPECT_EQ(missing.get_texture(), -1);
    EXPECT_EQ(missing.get_size(), cVector2D<long long>(0, 0));
    // The same path now has an image. A stamp made after this gets a texture, which it could not
    // if the earlier failure had been remembered.
    write_png("none.png", cBitmap(2, 2, cColor(1, 1, 1, 1)));
    EXPECT_NE(tStamp(&graphics(), {0, 0}, path).get_texture(), -1);
}

// A region is both a named object and a zone, and each base has its own serialize; the casts
// choose which one runs. The zone's form is its two corners as four doubles, 4 * 8 = 32 bytes,
// without name or colour.
TEST(Region, CornersAndItsTwoSerialisations) {
    const cnRegion region("pond", {3, 4}, {4, 5}, cColor(0, 0, 1, 1));
    EXPECT_EQ(region.size(), cVector2D<double>(1, 1));
    EXPECT_EQ(region.get_name(), "pond");
    std::ostringstream named, zone, expected;
    static_cast<const cNamedObject&>(region).serialize(named);
    write_string(expected, "pond");
    EXPECT_EQ(named.str(), expected.str());
    static_cast<const cZone2D<double>&>(region).serialize(zone);
    EXPECT_EQ(zone.str().size(), 32u);
}

// A line-scape without boundaries serves as a plain static here, so the stream is little more than
// the kind and the regions, which are stored under the hash of their name.
TEST(StaticStream, RegionsRoundTripAndBadCountsThrow) {
    cnStaticLinescape s(nullptr, nullptr);
    s.regions()[hash64("pond")] = std::make_shared<cnRegion>("pond", cVector2D<double>(3, 4),
                                                             cVector2D<double>(4, 5), cColor(0, 0, 1, 1));
    s.regions()[hash64("hill")] = std::make_shared<cnRegion>("hill", cVector2D<double>(0, 0),
                                                             cVector2D<double>(2, 9), cColor(1, 0, 0, 0.5f));
    const std::string bytes = saved(s);
    cnStaticLinescape back(nullptr, nullptr);
    std::istringstream in(bytes);
    back.load(in);
    ASSERT_EQ(back.regions().size(), 2u);
    const auto& pond = *back.regions().at(hash64("pond"));
    EXPECT_EQ(pond.get_name(), "pond");
    EXPECT_EQ(pond.second, cVector2D<double>(4, 5));
    EXPECT_EQ(pond.color.b, 1.0f);
    EXPECT_EQ(saved(back).substr(4), bytes.substr(4));
    // A region count or name length beyond the stream's bytes.
    for (const std::size_t at : {std::size_t(4), std::size_t(8)}) {
        // Offset 4 holds the region count and offset 8 the first region's name length, both
        // little-endian. Setting the top byte to 0x40 turns a count of 2 into 1073741826, which
        // must be refused while the two loaded regions stay.
        std::string forged = bytes;
        forged[at + 3] = '\x40';
        std::istringstream bad(forged);
        EXPECT_THROW(back.load(bad), std::runtime_error) << at;
        EXPECT_EQ(back.regions().size(), 2u);
    }
}

// The overrides do nothing, so what the test sees of the camera and the view scale comes from the
// base class.
class cPlainEditor : public cnEditor {
public:
    using cnEditor::cnEditor;
    void update(cVector2D<double>&, float, float) override {}
    void on_reserved() override {}
};

TEST(Editor, TheBaseAllowsEveryCamera) {
    cPlainEditor editor(nullptr, nullptr, "zone.map");
    cVector2D<double> camera(-7, 3);
    // The camera is passed by reference and could be moved; even the negative x must come back
    // unchanged.
    editor.constrain_camera(camera, 2);
    EXPECT_EQ(camera, cVector2D<double>(-7, 3));
    EXPECT_EQ(editor.get_view_scale(), 1.0);
}

}  // namespace
}  // namespace Ivra::Nira::test
