// A sprite file written back with the Dov formatter reads into an equal definition.
#include <gtest/gtest.h>

#include <sstream>

#include "dov_formatter.h"
#include "dov_reader.h"
#include "sprite/sprite.h"

namespace Ivra::Nira {
namespace {

// Compares through the public getters. The ASSERT checks return from this helper only, which is
// enough to guard the loops and dereferences after them.
void expect_equal(const cnSprite& a, const cnSprite& b) {
    EXPECT_EQ(a.get_display_angles(), b.get_display_angles());
    EXPECT_EQ(a.get_mirror_horizontal(), b.get_mirror_horizontal());
    EXPECT_EQ(a.get_tile_size(), b.get_tile_size());
    EXPECT_EQ(a.get_grid_size(), b.get_grid_size());
    EXPECT_EQ(a.get_base_time_scale(), b.get_base_time_scale());
    EXPECT_EQ(a.get_draw_offset(), b.get_draw_offset());
    EXPECT_EQ(a.get_initial_action(), b.get_initial_action());
    EXPECT_EQ(a.get_texture_ids(), b.get_texture_ids());
    // The counts must agree first, because the loop indexes both lists by the length of a.
    ASSERT_EQ(a.get_textures().size(), b.get_textures().size());
    for (std::size_t i = 0; i < a.get_textures().size(); ++i)
        EXPECT_EQ(a.get_textures()[i].get_effect(), b.get_textures()[i].get_effect());
    EXPECT_EQ(a.get_multi_asset_textures(), b.get_multi_asset_textures());
    EXPECT_EQ(a.get_recolor_textures(), b.get_recolor_textures());
    ASSERT_EQ(a.get_tile_count(), b.get_tile_count());
    for (std::size_t i = 0; i < a.get_tile_count(); ++i)
        EXPECT_TRUE(a.get_tile(i) == b.get_tile(i)) << "cell " << i;
    ASSERT_EQ(a.get_actions().size(), b.get_actions().size());
    // Actions are matched by id and not by position. With equal counts, finding each id of a in b
    // shows that both hold the same set.
    for (const auto& [id, action] : a.get_actions()) {
        const cnSpriteAction* other = b.get_action(id);
        ASSERT_NE(other, nullptr) << action->get_name();
        EXPECT_EQ(action->get_name(), other->get_name());
        EXPECT_EQ(action->get_frames(), other->get_frames());
        EXPECT_EQ(action->get_loops(), other->get_loops());
        EXPECT_EQ(action->get_time_scale(), other->get_time_scale());
        EXPECT_EQ(action->get_hitboxes(), other->get_hitboxes());
    }
}

TEST(SpriteRoundTrip, FormattedFileReadsIntoAnEqualDefinition) {
    const cDovValue source = dov_read_file(std::string(IVRA_TEST_DATA_DIR) + "/walker.spt");
    const cnSprite original(source);
    // Makes sure the data file really contains a two-digit frame list, so the round trip covers
    // that form.
    EXPECT_EQ(original.get_tile(4).actionFrames.begin()->second.frames.size(), 2u);  // 20 frames: two digits

    std::ostringstream written;
    cDovFormatter().write(written, source);
    // The text is parsed afresh, so the comparison depends only on what the formatter wrote.
    const cDovValue again = dov_parse_string(written.str(), "written.spt");
    // Cells are addressed by number, so a key written back as a string would no longer name its
    // cell.
    for (const auto& [key, value] : again.at("gridData"))
        EXPECT_TRUE(key.is_type(cDovValue::INTEGER)) << written.str();
    expect_equal(original, cnSprite(again));
}

}  // namespace
}  // namespace Ivra::Nira
