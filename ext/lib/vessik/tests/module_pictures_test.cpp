// The simulation module's pictures: pool images as textures (journalled loads), palettes,
// insignia and ship sprites over the headless graphics, and the failures without them.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "color_palettes.h"
#include "graphics/graphics_fixture.h"
#include "random_source.h"
#include "ships/ship_designs.h"
#include "ships/ship_pattern_table.h"
#include "simulation/module_vessik.h"
#include "vessik_test_support.h"

namespace Ivra::Vessik {
namespace {

namespace fs = std::filesystem;

// Each test gets its own copy of the sample repository under data/+vessik, the folder the module
// reads when no other is configured, so start() may delete part of it without harming the source.
class ModulePictures : public ::Ivra::test::cGraphicsTest {
protected:
    void SetUp() override {
        cGraphicsTest::SetUp();
        fs::create_directories(_folder / "data");
        fs::copy(VESSIK_REPOSITORY, _folder / "data" / "+vessik", fs::copy_options::recursive);
    }
    // The module over the headless graphics, or over a configuration module alone. Without
    // the ship patterns (96 images to read) a ship sprite draws nothing but still has textures.
    cModuleVessik& start(bool graphics = true, bool patterns = false) {
        // The folder has to go before init() runs, since that is when the pattern images are read.
        // It is not one of the five paths whose absence stops init(), so the module still starts
        // without it.
        if (!patterns)
            fs::remove_all(_folder / "data" / "+vessik" / "primitive");
        // One of the two branches must run before pre_init(), which throws when the application
        // has no configuration module.
        if (graphics)
            headless_graphics();
        else
            add_config("");
        cModuleVessik& module = _application->add_module<cModuleVessik>();
        module.pre_init();
        module.init();
        return module;
    }
    // Compares whole journal lines, closing quote included, and adds 0 or 1 for each, so a path
    // that merely begins like another is not counted and a second load of the same image shows as
    // 2.
    std::size_t loads_of(const std::string& path) const {
        std::size_t count = 0;
        for (const std::string& command : commands()) count += command == "graphics.load_bitmap \"" + path + "\"";
        return count;
    }
    // Fills the seed with steps of 37 from the given start: seed_of(5) begins 5, 42, 79. The same
    // start gives the same seed, which the file comparison below relies on.
    static tInsigniaSeed seed_of(std::int16_t first) {
        tInsigniaSeed seed{};
        for (std::size_t i = 0; i < seed.size(); ++i) seed[i] = static_cast<std::int16_t>(first + 37 * i);
        return seed;
    }
};

struct tPoolCase {
    const char* folder;
    std::int32_t (cModuleVessik::*texture)(unsigned);
    // A reference, not a copy: kPoolCases is built before any test runs, while the lists are
    // filled later by init(), and the tests must see the filled lists.
    const std::vector<std::string>& images;
    // The texture result for the first index past the list. Avatars and ships give 0, stations
    // give -1.
    std::int32_t past_end;
};
const tPoolCase kPoolCases[] = {
    {"headshot", &cModuleVessik::get_avatar_texture, unv.avatarImages, 0},
    {"ship", &cModuleVessik::get_ship_texture, unv.shipImages, 0},
    {"station", &cModuleVessik::get_station_texture, unv.stationImages, -1},
};

TEST_F(ModulePictures, PoolTexturesLoadOnceAndPastTheEndGivesTheirDefault) {
    cModuleVessik& module = start();
    for (const tPoolCase& c : kPoolCases) {
        // Index 1 is used below, so each list needs at least two images. The assertion stops the
        // test before an invalid access.
        ASSERT_GT(c.images.size(), 1u) << c.folder;
        const std::string path = std::string("data/+vessik/") + c.folder + "/" + c.images[1];
        const std::int32_t id = (module.*c.texture)(1);
        EXPECT_GE(id, 0) << c.folder;
        EXPECT_EQ(loads_of(path), 1u) << c.folder;
        // The journal length after the first load. Neither the repeated call nor the call past the
        // end may add any command, so the texture has to come from memory and the bad index must
        // not reach the graphics.
        const std::size_t journalled = commands().size();
        EXPECT_EQ((module.*c.texture)(1), id) << c.folder;
        EXPECT_EQ((module.*c.texture)(static_cast<unsigned>(c.images.size())), c.past_end) << c.folder;
        EXPECT_EQ(commands().size(), journalled) << c.folder;
    }
}

TEST_F(ModulePictures, WithoutThePlatformModuleNothingIsDrawn) {
    cModuleVessik& module = start(false);
    for (const tPoolCase& c : kPoolCases) {
        try {
            (module.*c.texture)(0);
            ADD_FAILURE() << c.folder;
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "Cannot grab texture without hobbin module and graphics API");
        }
    }
    // Insignia with a null palette normally cost one random draw. An unchanged counter after the
    // failures shows that the graphics check comes before any draw, so a failed call does not
    // shift later seeded results.
    const std::uint64_t draws = random_draw_count();
    EXPECT_THROW(
        {
            try {
                // The inner handler checks the message and throws again, because EXPECT_THROW sees
                // only exceptions that leave its block.
                module.generate_insignia_from_seed(seed_of(1), nullptr);
            } catch (const std::runtime_error& error) {
                EXPECT_STREQ(error.what(), "Cannot generate insignia without hobbin module and graphics API");
                throw;
            }
        },
        std::runtime_error);
    EXPECT_THROW(module.generate_ship_sprite_from_data({}, nullptr), std::runtime_error);
    EXPECT_EQ(random_draw_count(), draws);
}

TEST_F(ModulePictures, PalettesAndInsigniaFiles) {
    cModuleVessik& module = start();
    ASSERT_GT(colorPalettes.size(), 1u);
    // An index past the end falls back to the palette at 0: with the six sample palettes,
    // get_palette(6) gives the same one as get_palette(0).
    EXPECT_EQ(module.get_palette(static_cast<unsigned>(colorPalettes.size())), module.get_palette(0));
    const auto palette = module.get_palette(1);
    // Two runs with equal seed and palette but different names: the textures must be separate,
    // while the files written under both names must hold the same bytes.
    const auto first = module.generate_insignia_files(seed_of(5), palette, "first");
    const auto second = module.generate_insignia_files(seed_of(5), palette, "second");
    EXPECT_NE(first->imageTexture, second->imageTexture);
    EXPECT_NE(first->maskTexture, second->maskTexture);
    EXPECT_NE(first->imageTexture, first->maskTexture);
    // The base name gets "-i.png" for the image and "-m.png" for the mask, so "first" gives
    // first-i.png and first-m.png.
    for (const char* suffix : {"-i.png", "-m.png"}) {
        ASSERT_TRUE(fs::exists(_folder / (std::string("first") + suffix))) << suffix;
        EXPECT_EQ(::Ivra::test::read_text(_folder / (std::string("first") + suffix)),
                  ::Ivra::test::read_text(_folder / (std::string("second") + suffix)))
            << suffix;
    }
    // An empty palette costs one draw, a given one none.
    const std::uint64_t draws = random_draw_count();
    module.generate_insignia_from_seed(seed_of(5), palette);
    EXPECT_EQ(random_draw_count(), draws);
    module.generate_insignia_from_seed(seed_of(5), nullptr);
    EXPECT_EQ(random_draw_count(), draws + 1);
    // The counter stood at draws + 1 before this call, so generate_insignia() makes 16 draws of
    // its own; the palette is given and adds none.
    module.generate_insignia(palette);
    EXPECT_EQ(random_draw_count(), draws + 17);
}

TEST_F(ModulePictures, FirstDataValuePicksTheDesignByItsRemainder) {
    // The patterns are loaded here on purpose. Without them a sprite draws nothing, and two blank
    // canvases would match whichever design was picked.
    cModuleVessik& module = start(true, true);
    const auto designs = static_cast<std::int16_t>(shipDesigns.size());
    ASSERT_GT(designs, 1);
    const auto palette = module.get_palette(0);
    // With three designs the values are 1, 3 and -4, expecting designs 1, 0 and 2. In C++ -4 % 3
    // is -1, so a negative first value has to wrap round to a valid index instead of being used as
    // it is.
    const struct {
        std::int16_t first;
        std::int16_t design;
    } cases[] = {{1, 1}, {designs, 0}, {static_cast<std::int16_t>(-designs - 1), static_cast<std::int16_t>(designs - 1)}};
    for (const auto& c : cases) {
        tShipData data{};
        data[0] = c.first;
        data[1] = 77;
        cInsigniaCanvas drawn(128), expected(128);
        const auto sprite = module.draw_ship_sprite(drawn, data, palette);
        EXPECT_GE(sprite->imageTexture, 0);
        // The expected canvas runs the design named by the table directly with the same data,
        // palette and patterns, so a difference in the pixels means that draw_ship_sprite() picked
        // another design.
        expected.run_ship_design(data, *palette, shipPatterns, *shipDesigns[static_cast<std::size_t>(c.design)]);
        EXPECT_TRUE(test::same_bitmap(drawn.get_image(), expected.get_image())) << c.first;
        EXPECT_TRUE(test::same_bitmap(drawn.get_mask(), expected.get_mask())) << c.first;
    }
}

TEST_F(ModulePictures, NoPalettesOrDesignsThrowNamingWhatIsMissing) {
    cModuleVessik& module = start();
    // Fetched while the palettes are still there; the checks below need a usable palette after
    // colorPalettes has been emptied.
    const auto palette = module.get_palette(0);
    // The copy shares ownership of the designs, so clearing the global list does not destroy them
    // and they can be put back.
    const std::vector<std::shared_ptr<cShipSpriteFunction>> designs = shipDesigns;
    shipDesigns.clear();
    // True only if the call throws a std::runtime_error with exactly this text. A call that
    // returns normally gives false, and an exception of another kind passes through and fails the
    // test.
    const auto fails_with = [](const std::function<void()>& call, const std::string& text) {
        try {
            call();
        } catch (const std::runtime_error& error) {
            return error.what() == text;
        }
        return false;
    };
    EXPECT_TRUE(fails_with([&] { module.generate_ship_sprite_from_data({}, palette); },
                           "Cannot generate a ship sprite without ship designs"));
    // The designs come back before the palettes go, so that each failure has a single possible
    // cause and its message can be checked.
    shipDesigns = designs;
    colorPalettes = cColorPaletteSet();
    EXPECT_EQ(module.random_palette(), nullptr);
    EXPECT_EQ(module.get_palette(0), nullptr);
    EXPECT_TRUE(fails_with([&] { module.generate_insignia_from_seed(seed_of(1), nullptr); },
                           "Cannot generate insignia without a colour palette"));
    EXPECT_TRUE(fails_with([&] { module.generate_ship_sprite(nullptr); },
                           "Cannot generate a ship sprite without a colour palette"));
    // Given a palette, they still draw.
    EXPECT_GE(module.generate_ship_sprite(palette)->maskTexture, 0);
}

}  // namespace
}  // namespace Ivra::Vessik
