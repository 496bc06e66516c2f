// The sprite and tileset assets: their files, folders and typed look-ups, load_now beside a
// loader thread, textures across unload and reload, and the Sprite and Tileset script values.
#include <gtest/gtest.h>

#include <thread>

#include "assets/asset_sprite.h"
#include "assets/asset_tileset.h"
#include "assets/load_now.h"
#include "assets/quen_var_nira_assets.h"
#include "classes/bitmap.h"
#include "graphics/graphics_groups.h"
#include "nira_fixture.h"
#include "script/engine_script_fixture.h"
#include "values/quen_exception.h"

namespace Ivra::Nira::test {
namespace {

using Ivra::test::test_gate;

std::string sprite_text(int width) {
    return "tileSize < " + std::to_string(width) + " 32 > displayAngles 1 textures { Tintable t } gridData { 0 \"\" }";
}

class NiraAssets : public Ivra::test::cEngineScriptTest {
protected:
    std::shared_ptr<cAsset> add_file(const std::string& relative, const std::string& text) {
        return project->add_file(hobbin, folder.write(relative, text));
    }
    long long sprite_width(const std::string& id) {
        const auto asset = load_now<cnAssetSprite>(assets(), id);
        return asset ? asset->get_sprite()->get_tile_size().x : -1;
    }
    std::size_t count_since(std::size_t before, const std::string& text) const {
        return count_from(journal(), before, text);
    }
    // A tileset of the project in maps/, with its image.
    std::shared_ptr<cAsset> add_tileset() {
        write_png("maps/grass.png", cBitmap(4, 4, cColor(0, 1, 0, 1)));
        write_png("maps/rock.png", cBitmap(4, 4, cColor(0.5f, 0.5f, 0.5f, 1)));
        folder.write("maps/tiles.tst", "grass { image grass.png }\nrock { image rock.png }\nmore { image grass.png }");
        return project->add_file(hobbin, "maps/tiles.tst");
    }
};

TEST_F(NiraAssets, SpriteFilesAndManifestEntries) {
    folder.write("hero.txt", sprite_text(8));
    add_file("hero.spt", sprite_text(16));
    add_file("gfx/Knight.SPT", sprite_text(24));
    folder.write("gfx/orc.txt", sprite_text(40));
    folder.write("sprites.man", "orc { type spt path \"gfx/\" }\nghost { type SPT }\n");
    assets().add_manifest_file(folder.path(), "sprites.man");

    EXPECT_EQ(sprite_width("hero"), 16);  // the .spt wins over the .txt beside it
    EXPECT_EQ(sprite_width("gfx.Knight"), 24);
    EXPECT_EQ(sprite_width("orc"), 40);  // a manifest entry whose file has only the .txt suffix
    cDovLogCapture log;
    EXPECT_EQ(sprite_width("ghost"), -1);
    EXPECT_TRUE(log.contains("ASSERT: Could not resolve sprite file path " + folder.path()));
    EXPECT_TRUE(log.contains("/ghost.spt"));
    EXPECT_TRUE(log.contains("Could not load asset ghost"));
    EXPECT_EQ(sprite_width("nothing"), -1);
}

TEST_F(NiraAssets, TypedLookUpsAnswerOnlyTheirKind) {
    add_file("hero.spt", sprite_text(16));
    add_tileset();
    EXPECT_TRUE(assets().get_asset<cnAssetSprite>("hero", false));
    EXPECT_FALSE(assets().get_asset<cnAssetSprite>("maps.tiles", false));
    EXPECT_FALSE(assets().get_asset<cnAssetSprite>("nothing", false));
    EXPECT_FALSE(load_now<cnAssetTileset>(assets(), "hero"));
    EXPECT_TRUE(load_now<cnAssetTileset>(assets(), "maps.tiles"));
}

TEST_F(NiraAssets, ATilesetTakesItsImagesFromItsAssetsFolder) {
    add_tileset();
    folder.write("maps/cave.txt", "floor { image rock.png }");
    folder.write("tilesets.man", "cave { type TST path \"maps/\" }\n");
    assets().add_manifest_file("", "tilesets.man");
    for (const char* id : {"maps.tiles", "cave"}) {
        const auto asset = load_now<cnAssetTileset>(assets(), id);
        ASSERT_TRUE(asset) << id;
        EXPECT_EQ(asset->get_folder(), "maps/") << id;
        EXPECT_NE(asset->get_tileset()->get_tile(0)->get_texture().texture, -1) << id;
    }
    EXPECT_EQ(journalled("graphics.load_bitmap \"maps/rock.png\"").size(), 2u);
}

TEST_F(NiraAssets, UnloadAndReloadLeakNoTexture) {
    const std::size_t before = journal().size();
    auto asset = add_tileset();
    ASSERT_TRUE(load_now<cnAssetTileset>(assets(), "maps.tiles"));
    EXPECT_EQ(count_since(before, "graphics.create_texture "), 2u);  // grass once for two tiles
    asset->join_loader();  // unloads the Active asset
    EXPECT_EQ(count_since(before, "graphics.free_texture "), 2u);
    asset->release();  // a second release has nothing left to free
    ASSERT_TRUE(load_now<cnAssetTileset>(assets(), "maps.tiles"));
    asset.reset();
    assets().clear_manifests();
    project = nullptr;
    EXPECT_EQ(count_since(before, "graphics.create_texture "), 4u);
    EXPECT_EQ(count_since(before, "graphics.free_texture "), 4u);
}

// The tileset builds on a loader thread while the main thread makes and frees textures of its
// own; load_now waits for the loader and answers the tileset.
TEST_F(NiraAssets, LoaderThreadTilesetBesideMainThreadTextures) {
    cAsset::set_thread_starter([](std::function<void()> body) {
        return std::thread([body = std::move(body)] {
            test_gate().pass();
            body();
        });
    });
    test_gate().close();
    auto asset = add_tileset();
    asset->add_request(1024, 2);
    assets().update(0);
    ASSERT_TRUE(asset->is_busy());
    asset->hard_load();  // refused while the loader runs
    EXPECT_TRUE(asset->is_busy());

    test_gate().let_pass();
    const cBitmap image(2, 2, cColor(1, 0, 0, 1));
    for (int i = 0; i < 20; ++i)
        graphics().textures->free(graphics().textures->create_from_bitmap(image, 0, 0, 0, -1, nullptr));
    const auto loaded = load_now<cnAssetTileset>(assets(), "maps.tiles");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->get_tileset()->get_tile_count(), 3u);
    EXPECT_NE(loaded->get_tileset()->get_tile(1)->get_texture().texture, -1);
    assets().update(0);
    EXPECT_EQ(asset->get_state(), HRS_ACTIVE);
}

// Sprites read on loader threads of their own, side by side once let go together, while the
// main thread makes textures; load_now waits for each. A sprite whose file is missing fails
// on its thread alone.
TEST_F(NiraAssets, LoaderThreadSpritesSideBySide) {
    cAsset::set_thread_starter([](std::function<void()> body) {
        return std::thread([body = std::move(body)] {
            test_gate().pass();
            body();
        });
    });
    test_gate().close();
    std::vector<std::shared_ptr<cAsset>> sprites;
    // Three and the ghost: the four loads the asset manager runs at once.
    for (int width = 8; width <= 24; width += 8)
        sprites.push_back(add_file("gfx/s" + std::to_string(width) + ".spt", sprite_text(width)));
    folder.write("ghosts.man", "ghost { type SPT }\n");
    assets().add_manifest_file(folder.path(), "ghosts.man");
    const auto ghost = assets().get_asset<cnAssetSprite>("ghost", false);
    ASSERT_TRUE(ghost);
    sprites.push_back(ghost);
    cDovLogCapture log;
    for (const auto& sprite : sprites) sprite->add_request(1024, 2);
    assets().update(0);
    for (const auto& sprite : sprites) ASSERT_TRUE(sprite->is_busy()) << sprite->id();

    test_gate().let_pass(static_cast<int>(sprites.size()));
    const cBitmap image(2, 2, cColor(1, 0, 0, 1));
    for (int i = 0; i < 20; ++i)
        graphics().textures->free(graphics().textures->create_from_bitmap(image, 0, 0, 0, -1, nullptr));
    for (int width = 8; width <= 24; width += 8) EXPECT_EQ(sprite_width("gfx.s" + std::to_string(width)), width);
    ghost->wait_for_loader();
    assets().update(0);
    for (std::size_t i = 0; i + 1 < sprites.size(); ++i) EXPECT_EQ(sprites[i]->get_state(), HRS_ACTIVE);
    EXPECT_NE(ghost->get_state(), HRS_ACTIVE);
    EXPECT_FALSE(ghost->has_content());
    EXPECT_TRUE(log.contains("Could not resolve sprite file path "));
}

TEST_F(NiraAssets, SpriteAndTilesetScriptValues) {
    const auto hero = add_file("hero.spt", sprite_text(16));
    const auto tiles = add_tileset();
    const tQuenVarPtr value = hero->create_script_variable();
    const auto sprite = std::dynamic_pointer_cast<cQuenVarSprite>(value);
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->to_string(), "hero");
    EXPECT_EQ(sprite->get_type_id(), 0x400190u);
    EXPECT_EQ(hero->get_request_count(), 1);
    const tQuenVarPtr tileset = tiles->create_script_variable();
    EXPECT_EQ(tileset->get_type_name(), "Tileset");
    EXPECT_EQ(tileset->get_type_id(), 0x400191u);

    register_script_types(*context);
    add("hero", value);
    add("tiles", tileset);
    add("none", std::make_shared<cQuenVarSprite>(*context, -1, VF_NONE, tQuenConstraints()));
    EXPECT_EQ(run("return hero.id();"), "String r:hero");
    EXPECT_EQ(run("return none.id();"), "String r:");
    EXPECT_EQ(run("return tiles.path();"), "String maps/");
    EXPECT_EQ(tiles->get_state(), HRS_UNLOADED);  // path loads nothing

    try {
        register_script_types(*context);
        ADD_FAILURE() << "registered twice";
    } catch (const exQuenContextDuplicate& error) {
        EXPECT_NE(std::string(error.what()).find("Duplicate Variable TypeId "), std::string::npos) << error.what();
    }
    EXPECT_EQ(run("return hero.id();"), "String r:hero");
}

}  // namespace
}  // namespace Ivra::Nira::test
