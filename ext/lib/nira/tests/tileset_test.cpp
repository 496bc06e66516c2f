// Tilesets: the flags grammar, frames and their animation, stagger, groups, link quarters,
// texture sharing and freeing, and the fault rules for grids, groups and counts.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "asset/brenn_resource_exception.h"
#include "classes/bitmap.h"
#include "dov_log_capture.h"
#include "dov_reader.h"
#include "graphics/batched_render_cache_map.h"
#include "nira_fixture.h"
#include "tiles/tileset.h"

namespace Ivra::Nira::test {
namespace {

// Tilesets without a graphics service, in a folder that does not exist: no image is read.
std::shared_ptr<cnTileset> bare(const std::string& text) {
    return std::make_shared<cnTileset>(nullptr, dov_parse_string(text, "tiles.tst"), "nowhere/");
}

TEST(TileFlags, Grammar) {
    struct Row {
        const char* flags;
        int expected;
        int priority;
        const char* tag;  // a tag the tile must have, or null
    };
    const Row rows[] = {
        {"\"left,top,pri:3,water\"", 5, 3, "water"},
        {"12", 12, 0, nullptr},
        {"< ALL >", 31, 0, nullptr},
        {"< Bind noRaycast endlesspit ignore >", 16 | 32 | 64 | 128, 0, nullptr},
        {"\"left, top\"", 1, 0, " top"},
        {"\"pri:12\"", 0, 9, nullptr},
        {"\"pri:-1,horizontal\"", 3, 9, nullptr},
        {"0", 0, 0, "0"},
        {"none", 0, 0, nullptr},
    };
    for (const Row& row : rows) {
        const auto tiles = bare(std::string("a { image NULL flags ") + row.flags + " }");
        const cnTile& tile = *tiles->get_tile(0);
        EXPECT_EQ(tile.get_flags(), row.expected) << row.flags;
        EXPECT_EQ(tile.get_priority(), row.priority) << row.flags;
        if (row.tag) {
            EXPECT_TRUE(tile.has_tag(row.tag)) << row.flags;
            EXPECT_EQ(tile.get_tag_count(), 1u) << row.flags;
        } else {
            EXPECT_EQ(tile.get_tag_count(), 0u) << row.flags;
        }
    }
    // Flags replace earlier flags; tags add up; the priority stays unless a word sets it.
    const auto tiles = bare("a { image NULL flags \"top,pri:2,wet\" }");
    cnTile& tile = *tiles->get_tile(0);
    tile.read_flags(dov_parse_string("f \"right,cold\"").at("f"));
    EXPECT_EQ(tile.get_flags(), 2);
    EXPECT_EQ(tile.get_priority(), 2);
    EXPECT_TRUE(tile.has_tag("wet") && tile.has_tag("cold"));
    EXPECT_FALSE(tile.has_tag("Cold"));
}

TEST(TileDefinition, KeysPropertiesAndTint) {
    const auto tiles = bare(
        "first { image NULL }\n"
        "b { image < rock.png rock_over.png > pathfindCost 2 frames < 2 6 > animation 4 auto Stagger tint red "
        "   kind stone }\n"
        "c { image x.png auto linked tint \"#GGHHII\" }\n");
    ASSERT_EQ(tiles->get_tile_count(), 3u);
    EXPECT_EQ(tiles->get_tile(0)->get_name(), "first");
    EXPECT_EQ(tiles->get_tile(0)->get_texture(), cTextureHandle(-1, -1));
    const cnTile& b = *tiles->get_tile(1);
    EXPECT_EQ(b.get_image(), "rock.png");
    EXPECT_EQ(b.get_overlay_image(), "rock_over.png");
    EXPECT_EQ(b.get_path_cost(), 2.0f);
    EXPECT_EQ(b.get_property("pathfindCost"), "2");
    EXPECT_EQ(b.get_property("kind"), "stone");
    EXPECT_EQ(b.get_properties().size(), 2u);  // the handled keys are no properties
    EXPECT_EQ(b.get_rows(), 2);
    EXPECT_EQ(b.get_frame_count(), 6);
    EXPECT_EQ(b.get_columns(), 3);
    EXPECT_TRUE(b.is_stagger());
    EXPECT_EQ(b.get_tint(), cColor(1, 0, 0, 1));
    const cnTile& c = *tiles->get_tile(2);
    EXPECT_FALSE(c.is_stagger() || c.is_link());
    EXPECT_EQ(c.get_tint(), cColor(1, 1, 1, 1));  // a malformed hex code leaves the tile white

    // "Image" is not "image" (so the entry has none), nor is it a property; a list property fails.
    EXPECT_THROW(bare("a { Image x.png }"), std::exception);
    EXPECT_THROW(bare("a { image x.png note < 1 2 > }"), std::exception);
}

TEST(TileGroups, CellsNamesAndFlags) {
    const auto tiles = bare("solo { image NULL }\nwall { image NULL group < 2 2 left > flags right }\nlast { image NULL }");
    ASSERT_EQ(tiles->get_tile_count(), 6u);
    const char* names[] = {"wall0:0", "wall1:0", "wall0:1", "wall1:1"};
    for (int i = 0; i < 4; ++i) {
        const cnTile& tile = *tiles->get_tile(i + 1);
        EXPECT_EQ(tile.get_name(), names[i]);
        EXPECT_EQ(tile.get_first_frame(), i);
        EXPECT_EQ(tile.get_frame_count(), 4);
        EXPECT_EQ(tile.get_rows(), 2);
        EXPECT_EQ(tile.get_flags(), i == 0 ? 1 : 2) << names[i];
    }
    EXPECT_EQ(tiles->get_tile(5)->get_name(), "last");
    EXPECT_THROW(tiles->get_tile(6), std::out_of_range);
    EXPECT_THROW(tiles->get_tile(-1), std::out_of_range);
}

// Counts outside the format throw before any tile or texture is made.
TEST(TileGroups, CountsOutsideTheFormatThrow) {
    cDovLogCapture log;
    for (const char* text : {"a { image x.png group < -1 2 > }", "a { image x.png group < 2 -3 > }",
                             "a { image x.png group < 256 256 > }",
                             "a { image x.png } b { image x.png group < 65535 1 > } c { image x.png }"}) {
        EXPECT_THROW(bare(text), exBrennResourceException) << text;
    }
    EXPECT_FALSE(log.contains("File not found"));
}

class TileDraw : public cNiraTest {
protected:
    // The clip lines drawn since `before`, reduced to column, row, columns and rows.
    std::vector<std::string> cells_since(std::size_t before) const {
        std::vector<std::string> cells;
        const auto lines = journal();
        for (std::size_t i = before; i < lines.size(); ++i) {
            if (lines[i].find("graphics.draw_clip ") == std::string::npos)
                continue;
            std::istringstream in(lines[i]);
            std::vector<std::string> fields;
            for (std::string field; in >> field;)
                fields.push_back(field);
            // frame, command, position 2, size 2, colour 4, texture, overlay, then the cell
            cells.push_back(fields[12] + " " + fields[13] + " " + fields[14] + " " + fields[15]);
        }
        return cells;
    }
    std::size_t count_since(std::size_t before, const std::string& text) const {
        return count_from(journal(), before, text);
    }
    std::shared_ptr<cnTileset> tileset(const std::string& text) {
        return std::make_shared<cnTileset>(&graphics(), dov_parse_string(text, "tiles.tst"), folder.path() + "/");
    }
    // The quarter cells of a link tile, from the batch's texture coordinates (a 1 x 1 frame grid).
    static std::vector<std::pair<int, int>> quarters(const cGraphicsBatchedRenderCacheMap& batch) {
        std::vector<std::pair<int, int>> found;
        for (const auto& [key, container] : batch.get_containers())
            for (unsigned p = 0; p < container->count; ++p) {
                const auto uv = container->cache->get_uv(static_cast<int>(p * 4 + 2));
                found.emplace_back(static_cast<int>(std::lround(uv.x * 6)), static_cast<int>(std::lround(uv.y * 8)));
            }
        return found;
    }
};

TEST_F(TileDraw, AnimationAndStaggerPickTheCell) {
    const auto tiles = tileset("a { image NULL frames < 2 6 > animation 4 }\nb { image NULL frames < 2 6 > auto stagger }");
    std::size_t before = journal().size();
    tiles->get_tile(0)->draw({8, 4}, {0, 0}, 0, 16, cColor(1, 1, 1, 1), 1.0f, nullptr);
    EXPECT_EQ(cells_since(before), std::vector<std::string>{"1 1 3 2"});  // frame 4
    EXPECT_EQ(journalled("graphics.push_translation 8 4").size(), 1u);
    before = journal().size();
    tiles->get_tile(1)->draw({0, 0}, {4, 3}, 0, 16, cColor(1, 1, 1, 1), 0.0f, nullptr);
    tiles->get_tile(1)->draw({0, 0}, {-1, 0}, 0, 16, cColor(1, 1, 1, 1), 0.0f, nullptr);
    // (4 mod 3) + (3 mod 2) * 3 = 4; left of the map the remainder keeps its sign: -1 is 65535, 3 mod 6.
    EXPECT_EQ(cells_since(before), (std::vector<std::string>{"1 1 3 2", "0 1 3 2"}));
}

TEST_F(TileDraw, LinkQuartersFromTheNeighbours) {
    write_png("link.png", cBitmap(6, 8, cColor(1, 1, 1, 1)));
    const auto tiles = tileset("a { image link.png auto link }");
    const cnTile& tile = *tiles->get_tile(0);
    struct Row {
        std::uint8_t mask;
        std::vector<std::pair<int, int>> quarters;  // top-left, top-right, bottom-left, bottom-right
    };
    const Row rows[] = {
        {0, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}},
        {TILE_NEAR_TOP | TILE_NEAR_LEFT | TILE_NEAR_RIGHT | TILE_NEAR_BOTTOM, {{4, 0}, {5, 0}, {4, 1}, {5, 1}}},
        {0xFF, {{2, 4}, {3, 4}, {2, 5}, {3, 5}}},
        {TILE_NEAR_TOP, {{0, 6}, {5, 6}, {0, 7}, {5, 7}}},
        {TILE_NEAR_LEFT | TILE_NEAR_RIGHT, {{2, 2}, {3, 2}, {2, 7}, {3, 7}}},
    };
    for (const Row& row : rows) {
        cGraphicsBatchedRenderCacheMap batch(4, true, false, false, true);
        tile.draw({0, 0}, {0, 0}, row.mask, 16, cColor(1, 1, 1, 1), 0, &batch);
        EXPECT_EQ(quarters(batch), row.quarters) << int(row.mask);
        const auto& cache = *batch.get_containers().begin()->second->cache;
        EXPECT_EQ(cache.get_vertex(3 * 4).y, 16.0);  // the bottom-right quarter, from (8, 8) to (16, 16)
        EXPECT_EQ(cache.get_vertex(3 * 4 + 2).x, 8.0);
    }
}

TEST_F(TileDraw, ImagesLoadOncePerTilesetAndGoWithIt) {
    write_png("grass.png", cBitmap(4, 4, cColor(0, 1, 0, 1)));
    write_png("sheet.png", cBitmap(4, 4, cColor(0, 0, 0, 1)));
    cDovLogCapture log;
    const std::size_t before = journal().size();
    auto tiles = tileset("a { image grass.png }\nb { image grass.png tint < 1 0 0 1 > }\nc { image < sheet.png AUTO > }\n"
                         "d { image < grass.png gone.png > }\ne { image NULL }");
    EXPECT_EQ(count_since(before, "graphics.load_bitmap "), 3u);  // grass, sheet (and its mask), grass again for d
    EXPECT_TRUE(log.contains("File not found " + folder.path() + "/gone.png"));
    EXPECT_EQ(tiles->get_tile(0)->get_texture(), tiles->get_tile(1)->get_texture());
    const cTextureHandle masked = tiles->get_tile(2)->get_texture();
    EXPECT_NE(masked.texture, -1);
    EXPECT_NE(masked.overlay, -1);
    EXPECT_EQ(tiles->get_tile(3)->get_texture().overlay, -1);
    EXPECT_EQ(tiles->get_texture_count(), 4u);

    // Only a tile with a texture goes into a batch; the tint multiplies the colour.
    cGraphicsBatchedRenderCacheMap batch(4, true, false, false, true);
    for (std::int32_t id = 0; id < 5; ++id)
        tiles->get_tile(id)->draw({0, 0}, {0, 0}, 0, 8, cColor(1, 1, 1, 0.5f), 0, &batch);
    unsigned drawn = 0;
    for (const auto& [key, container] : batch.get_containers())
        drawn += container->count;
    EXPECT_EQ(drawn, 4u);
    EXPECT_EQ(batch.get_containers().at(static_cast<unsigned>(masked.texture))->count, 1u);
    const auto& grass = *batch.get_containers().at(static_cast<unsigned>(tiles->get_tile(0)->get_texture().texture));
    EXPECT_EQ(grass.cache->get_color(4), cColor(1, 0, 0, 0.5f));

    tiles.reset();
    EXPECT_EQ(count_since(before, "graphics.free_texture "), 4u);
    EXPECT_EQ(count_since(before, "graphics.create_texture "), 4u);
}

// A grid without a whole column or row is logged and draws with at least one of each.
TEST_F(TileDraw, GridsWithoutAWholeColumnDrawOneCell) {
    write_png("t.png", cBitmap(4, 4, cColor(1, 1, 1, 1)));
    for (const char* frames : {"< 0 6 >", "< 3 2 >", "< 2 0 >", "< 1 512 >"}) {
        cDovLogCapture log;
        const auto tiles = tileset(std::string("a { image t.png frames ") + frames + " animation 3 }");
        EXPECT_TRUE(log.contains("ASSERT: Tile a has no whole frame grid")) << frames;
        const cnTile& tile = *tiles->get_tile(0);
        EXPECT_EQ(tile.get_columns(), 1) << frames;
        EXPECT_GE(tile.get_grid_rows(), 1) << frames;
        cGraphicsBatchedRenderCacheMap batch(4, true, false, false, true);
        tile.draw({0, 0}, {3, 5}, 0, 8, cColor(1, 1, 1, 1), 2.5f, &batch);
        tile.draw({0, 0}, {0, 0}, 0, 8, cColor(1, 1, 1, 1), NAN, &batch);
        const auto& container = *batch.get_containers().begin()->second;
        ASSERT_EQ(container.count, 2u);
        for (int v = 0; v < 8; ++v) {
            const auto uv = container.cache->get_uv(v);
            EXPECT_TRUE(std::isfinite(uv.x) && std::isfinite(uv.y)) << frames;
        }
    }
}

}  // namespace
}  // namespace Ivra::Nira::test
