// cAssetTexture over headless graphics: levels, flag letters, masks, normal maps, the creation
// report, failures, and the registrations of the engine's asset kinds.
#include "headless_platform.h"
#include "dov_log_capture.h"

#include <mutex>
#include <thread>

#include "asset/asset_texture.h"
#include "graphics/graphics_records.h"
#include "values/quen_var_nil.h"

namespace Ivra::test {
namespace {

using tCreate = std::int32_t (*)(std::uint16_t, std::uint16_t, const std::uint8_t*, std::uint8_t, std::uint8_t,
                                 std::uint8_t, std::int32_t, tTextureCallback);

// What texture creations the plug-in saw: options and the first pixel, and how it reports.
struct tCreation {
    std::uint8_t s, m, c;
    std::uint8_t first_pixel[4];
};
// Guards the list of creations, since several textures can be loading on different threads at
// once.
std::mutex creations_mutex;
std::vector<tCreation> creations;
// The table's own entry, saved by SetUp before it is replaced, so that recording_create can pass
// the call on.
tCreate headless_create = nullptr;
// Decides how recording_create calls back: before it returns, not at all, or 15 ms later from
// another thread. It is read at each creation, so a test can change it between two loads.
enum class eReport { at_once, never, from_thread } report = eReport::at_once;
// Joined in TearDown, because destroying a std::thread that is still joinable ends the program.
std::vector<std::thread> reporters;

std::int32_t recording_create(std::uint16_t w, std::uint16_t h, const std::uint8_t* pixels, std::uint8_t s,
                              std::uint8_t m, std::uint8_t c, std::int32_t id, tTextureCallback callback) {
    {
        std::lock_guard lock(creations_mutex);
        // Copies the first four bytes, so the tests can look at them after the load without
        // holding on to the pixel pointer.
        creations.push_back({s, m, c, {pixels[0], pixels[1], pixels[2], pixels[3]}});
    }
    // The callback is withheld from the headless function, so that the report setting alone
    // decides whether and when the creation is reported.
    const std::int32_t texture = headless_create(w, h, pixels, s, m, c, id, nullptr);
    // The report arrives before the caller has the returned id, so the loading code must already
    // be prepared for it when it makes the call.
    if (report == eReport::at_once)
        callback(texture);
    else if (report == eReport::from_thread)
        reporters.emplace_back([callback, texture] {
            // Long enough for the create call to return first, yet well within the 100 ms the
            // fixture allows for a report.
            std::this_thread::sleep_for(std::chrono::milliseconds(15));
            callback(texture);
        });
    return texture;
}

// Puts a recording function in front of the headless texture creation, so that tests see the
// options and pixels passed and control how the creation is reported.
class cTextureTest : public cHeadlessPlatformTest {
protected:
    void SetUp() override {
        cHeadlessPlatformTest::SetUp();
        void** table = graphics().get_plugin_table();
        // Must be read before the entry is replaced, or recording_create would call itself without
        // end.
        headless_create = reinterpret_cast<tCreate>(table[cGraphicsTable::create_texture]);
        set_entry<cGraphicsTable, cGraphicsTable::create_texture>(table, &recording_create);
        // The recordings and the report setting are globals that outlive a test, so each test
        // starts by resetting them.
        creations.clear();
        report = eReport::at_once;
        // Short, so that a creation that is never reported fails quickly, but longer than the 15
        // ms delay of the reporting thread.
        cAssetTexture::set_creation_timeout(std::chrono::milliseconds(100));
    }
    void TearDown() override {
        // Comes before the base TearDown, so that no late callback runs while the platform is
        // being taken down.
        for (auto& reporter : reporters)
            reporter.join();
        reporters.clear();
        // The timeout is static and would otherwise carry over into later tests.
        cAssetTexture::set_creation_timeout(std::chrono::milliseconds(5000));
        cHeadlessPlatformTest::TearDown();
    }

    // A png whose top-left pixel is red and the rest blue.
    std::string picture(const std::string& relative) {
        // The single red pixel serves two checks: it is the key colour a mask is made from, and it
        // tells the plain image from a normal map.
        cBitmap image(4, 4, cColor(0.0f, 0.0f, 1.0f, 1.0f));
        image.set_pixel(0, 0, cColor(1.0f, 0.0f, 0.0f, 1.0f));
        return write_png(relative, image);
    }
    std::shared_ptr<cAssetTexture> texture_file(const std::string& relative) {
        // The cast is unchecked; it holds because the png extension leads to a cAssetTexture.
        return std::static_pointer_cast<cAssetTexture>(project->add_file(hobbin, picture(relative)));
    }
    // Frames until the texture is Active with nothing more to load.
    void settle(cAssetTexture& texture) {
        // An Active texture can still have a level or mask to load, so the state alone does not
        // end the loop. After ten frames it gives up without a failure, which leaves the check of
        // the outcome to the caller.
        for (int frame = 0; frame < 10 && (texture.get_state() != HRS_ACTIVE || texture.needs_load()); ++frame)
            assets().update(0.1f);
    }
};

TEST_F(cTextureTest, ProjectFileLoadsItsOneLevelOnRequest) {
    const auto wall = texture_file("gfx/wall.png");
    EXPECT_EQ(wall->get_level_file(0), "wall");
    // A file added to the project directly fills the low level only; "*" marks a level without a
    // file of its own.
    EXPECT_EQ(wall->get_level_file(1), "*");
    EXPECT_FALSE(wall->is_level_found(1));
    EXPECT_EQ(wall->get_handle(2), 0);  // nothing loaded yet
    EXPECT_EQ(assets().get_texture_handle("gfx.wall", 2, false), 0);
    EXPECT_EQ(wall->get_state(), HRS_UNLOADED);  // the texture look-up does not force

    assets().request_asset("gfx.wall", 1024, 2);
    settle(*wall);
    EXPECT_TRUE(wall->is_level_loaded(0));
    EXPECT_NE(wall->get_handle(2), 0);
    // Asking for detail 2 falls back to the best level that is loaded, here level 0, so both calls
    // give the same handle.
    EXPECT_EQ(wall->get_handle(2), wall->get_handle(0));
    EXPECT_EQ(creations.size(), 1u);
    // No mask is -1, whereas a texture that is not loaded is 0.
    EXPECT_EQ(wall->get_mask_handle(2), -1);
}

TEST_F(cTextureTest, LevelsLoadAFrameApartAsFarAsWanted) {
    picture("lod/stone_low.png");
    picture("lod/stone_med.png");
    picture("lod/stone_high.png");
    // The list runs from low to high and names the pictures without their extension. The second
    // entry leaves out the high level.
    folder.write("lod/t.man", "stone { type TEX lod < stone_low stone_med stone_high > }\n"
                              "pair { type tex lod < stone_low stone_med > }\n");
    assets().add_manifest_file(folder.path() + "/lod", "t.man");
    const auto stone = assets().get_texture("stone");
    const auto pair = assets().get_texture("pair");
    ASSERT_TRUE(stone && pair);
    EXPECT_EQ(pair->get_level_file(2), "stone_med");  // the high level takes the medium name

    stone->add_request(1024, 2);
    std::vector<int> levels;
    for (int frame = 0; frame < 12; ++frame) {
        assets().update(0.1f);
        // Adds three booleans, so each entry is the number of levels loaded after that frame, from
        // 0 to 3.
        levels.push_back(stone->is_level_loaded(0) + stone->is_level_loaded(1) + stone->is_level_loaded(2));
    }
    EXPECT_EQ(levels.back(), 3);
    // Each level needs a cycle of its own: never two in one frame.
    for (std::size_t i = 1; i < levels.size(); ++i)
        EXPECT_LE(levels[i] - levels[i - 1], 1) << i;
    // Different handles show that each level has a texture of its own and that none of them is
    // answered by the fallback to a lower one.
    EXPECT_NE(stone->get_handle(1), stone->get_handle(0));
    EXPECT_NE(stone->get_handle(2), stone->get_handle(1));
}

// What a clip draw handed the plug-in.
struct tDrawn {
    std::int32_t texture, overlay;
    std::int16_t column, row, columns, rows;
    cZone2D<double> sub_zone;
    std::int32_t value;
    cColor colour;
    bool flags[3];
    long long x, y, width, height;
};
std::vector<tDrawn> drawn;
void recording_draw_clip(const cGraphicsClipRequest* r) {
    // Copies everything the request points to, as the test looks at it only after the draw call
    // has returned.
    drawn.push_back({r->clip->texture, r->clip->overlay, r->clip->column, r->clip->row, r->clip->columns, r->clip->rows, r->clip->sub_zone,
                     r->clip->value, *r->color, {r->options->flags[0], r->options->flags[1], r->options->flags[2]},
                     r->position->x, r->position->y, r->size->x, r->size->y});
}

TEST_F(cTextureTest, DrawShowsTheBestLevelWholeInWhiteWithItsMask) {
    set_entry<cGraphicsTable, cGraphicsTable::draw_clip>(graphics().get_plugin_table(), &recording_draw_clip);
    drawn.clear();
    const auto plain = texture_file("plain.png");
    const auto masked = texture_file("masked.X.png");
    // Drawing an unloaded texture still reaches the plug-in, and it does not start a load.
    plain->draw({10, 20}, {30, 40}, 2);  // before a load: texture 0, no overlay
    for (const auto& texture : {plain, masked}) {
        texture->add_request(1024, 2);
        settle(*texture);
        texture->draw({10, 20}, {30, 40}, 2);
    }
    ASSERT_EQ(drawn.size(), 3u);
    // The first row is written out because its draw came before the load: by now the plain texture
    // has a real handle.
    const std::int32_t expected[3][2] = {{0, -1},
                                         {plain->get_handle(2), -1},
                                         {masked->get_handle(2), masked->get_mask_handle(2)}};
    for (int i = 0; i < 3; ++i) {
        const tDrawn& d = drawn[i];
        EXPECT_EQ(d.texture, expected[i][0]) << i;
        EXPECT_EQ(d.overlay, expected[i][1]) << i;
        EXPECT_TRUE(d.column == 0 && d.row == 0 && d.columns == 1 && d.rows == 1) << i;  // the whole texture
        EXPECT_EQ(d.sub_zone, cTextureClip::default_sub_zone()) << i;
        EXPECT_EQ(d.value, 0) << i;
        EXPECT_EQ(d.colour, cColor::white(1)) << i;
        EXPECT_FALSE(d.flags[0] || d.flags[1] || d.flags[2]) << i;
        EXPECT_EQ(std::vector<long long>({d.x, d.y, d.width, d.height}), std::vector<long long>({10, 20, 30, 40}));
    }
    // Without this, the overlay check of the third draw would also pass with no mask at all, by
    // comparing -1 with -1.
    EXPECT_NE(drawn[2].overlay, -1);
}

TEST_F(cTextureTest, DefinitionFaultsRefuseTheTexture) {
    picture("d/hero.png");
    struct Case {
        const char* entry;
        const char* error;
    };
    // The first entry fails although hero.png exists, because its lod is a single word and not a
    // list. The second has no lod, so its own name is looked up as a picture, and there is no
    // ghost file.
    for (const Case& c : {Case{"hero { type TEX lod hero }", "Texture has lod dov field of type other than list hero"},
                          Case{"ghost { type TEX }", "Could not resolve the path of the Low detail texture for ghost"}}) {
        folder.write("d/t.man", c.entry);
        cDovLogCapture log;
        assets().add_manifest_file(folder.path() + "/d", "t.man");
        // A bad entry is logged and skipped; add_manifest_file does not throw for it.
        EXPECT_TRUE(log.contains(std::string("is skipped: ") + c.error)) << c.entry;
    }
}

TEST_F(cTextureTest, FlagLetters) {
    struct Case {
        const char* name;
        std::uint8_t flags;
        std::uint16_t strength;
        bool active_at_once;
    };
    // The letters after the dot add up: X gives 0x08 and S gives 0x01, so XS is 0x09, while S, M
    // and C together fill 0x07. B gives 0x10 in either case and takes the digits after it as
    // strength, so b048 is 48 and a bare B is 16. N adds no flag but loads the texture at once.
    for (const Case& c : {Case{"a.XS", 0x09, 0, false}, Case{"b.b048", 0x10, 48, false}, Case{"c.B", 0x10, 16, false},
                          Case{"d.BN", 0x10, 16, true}, Case{"e.SMC", 0x07, 0, false}}) {
        const auto texture = texture_file(std::string(c.name) + ".png");
        EXPECT_EQ(texture->get_flags(), c.flags) << c.name;
        EXPECT_EQ(texture->get_normal_strength(), c.strength) << c.name;
        EXPECT_EQ(texture->get_state() == HRS_ACTIVE, c.active_at_once) << c.name;
    }
}

TEST_F(cTextureTest, MaskComesFromTheTopLeftColourWithTheOptions) {
    const auto texture = texture_file("x.XS.png");
    texture->add_request(1024, 2);
    settle(*texture);
    // The image is created first and its mask second, and both get the s option from the letter S.
    ASSERT_EQ(creations.size(), 2u);
    for (const auto& creation : creations)
        EXPECT_EQ(creation.s, 1);
    // The mask: the key colour's pixels black, the rest white.
    EXPECT_EQ(creations[1].first_pixel[0], 0);
    EXPECT_NE(texture->get_mask_handle(2), -1);
    EXPECT_NE(texture->get_mask_handle(2), texture->get_handle(2));
    // Only one level exists, so its mask answers for every detail asked for.
    EXPECT_EQ(texture->get_mask_handle(0), texture->get_mask_handle(2));
}

// The letters take effect from left to right, and N loads on the spot. In BN the normal map is
// already set when the load runs; in NB the load is over before B is read.
TEST_F(cTextureTest, NormalMapIsInEffectForTheLoadOnlyWhenReadBeforeN) {
    texture_file("bn.BN.png");
    texture_file("nb.NB.png");
    // Both creations come from the N alone, as no request was made.
    ASSERT_EQ(creations.size(), 2u);
    // The plain image's first pixel is red; a normal map's is not.
    EXPECT_FALSE(creations[0].first_pixel[0] == 255 && creations[0].first_pixel[2] == 0);
    EXPECT_EQ(creations[1].first_pixel[0], 255);
    EXPECT_EQ(creations[1].first_pixel[2], 0);
}

TEST_F(cTextureTest, MaskAfterNComesWithTheNextLoadAndReleasesCleanly) {
    const auto texture = texture_file("late.NX.png");
    EXPECT_EQ(texture->get_state(), HRS_ACTIVE);
    EXPECT_EQ(texture->get_mask_handle(0), -1);
    // N loaded the image before X was read, so the mask is still owed although the state is
    // already Active.
    EXPECT_TRUE(texture->needs_load());
    settle(*texture);
    EXPECT_NE(texture->get_mask_handle(0), -1);
    cDovLogCapture log;
    texture->join_loader();  // releases both textures
    EXPECT_FALSE(log.contains("bad state"));
    // One free for the image and one for the mask that came with the later load.
    EXPECT_EQ(journalled("graphics.free_texture").size(), 2u);
}

TEST_F(cTextureTest, CreationThatIsNeverReportedOrAnUndecodableImageFails) {
    const auto silent = texture_file("silent.png");
    report = eReport::never;
    cDovLogCapture log;
    silent->add_request(1024, 2);
    // The state never becomes Active, so settle goes through all ten frames, and the load fails
    // once the 100 ms for the report have passed.
    settle(*silent);
    EXPECT_EQ(silent->get_state(), HRS_UNLOADED);
    EXPECT_TRUE(log.contains("Could not load asset silent: Could not properly load silent"));

    // The level in progress was reset: a new request loads it once the plug-in reports.
    report = eReport::at_once;
    silent->add_request(1024, 2);
    settle(*silent);
    EXPECT_TRUE(silent->is_level_loaded(0));

    // Adding the file does not decode it, so the fault shows only at the load. Creations are
    // reported at once again by now, so this failure cannot be the timeout.
    folder.write("broken.png", "not an image");
    const auto broken = std::static_pointer_cast<cAssetTexture>(project->add_file(hobbin, folder.path() + "/broken.png"));
    broken->add_request(1024, 2);
    settle(*broken);
    EXPECT_EQ(broken->get_state(), HRS_UNLOADED);
    EXPECT_TRUE(log.contains("Could not load asset broken: Could not properly load broken"));
}

TEST_F(cTextureTest, CreationReportedFromAPlugInThread) {
    report = eReport::from_thread;
    std::vector<std::shared_ptr<cAssetTexture>> textures;
    for (int i = 0; i < 4; ++i) {
        textures.push_back(texture_file("t" + std::to_string(i) + ".png"));
        // All four are requested before any is settled, so their loads can overlap and each late
        // report has to reach the right texture.
        textures.back()->add_request(1024, 2);
    }
    for (auto& texture : textures)
        settle(*texture);
    for (auto& texture : textures)
        EXPECT_TRUE(texture->is_level_loaded(0));
}

TEST_F(cTextureTest, PlatformShutdownReleasesTexturesBeforeTheGraphicsService) {
    // The N loads the picture without a request, so there is a texture to free at shutdown.
    project->add_file(hobbin, picture("kept.N.png"));
    application.reset();
    const auto lines = journal();
    // Gives the index of the first journal line with the text, or the number of lines if there is
    // none.
    auto position = [&](const std::string& text) {
        return std::find_if(lines.begin(), lines.end(), [&](const std::string& line) {
                   return line.find(text) != std::string::npos;
               }) - lines.begin();
    };
    EXPECT_LT(position("graphics.free_texture"), position("graphics.shutdown"));
    // Fails if the shutdown was never journalled. A missing free is caught by the check above,
    // because its index would then be the largest possible.
    EXPECT_LT(position("graphics.shutdown"), static_cast<long>(lines.size()));
}

// A texture kept past the platform module frees nothing when it goes: the plug-in's shutdown
// freed its textures, and the module that led to them is gone.
TEST_F(cTextureTest, ATextureKeptPastThePlatformIsDestroyedWithoutTouchingIt) {
    auto kept = std::static_pointer_cast<cAssetTexture>(project->add_file(hobbin, picture("kept.N.png")));
    ASSERT_TRUE(kept->is_level_loaded(0));
    application.reset();
    // Counted after the shutdown, so that any plug-in call made by the destructor would show up as
    // an extra line.
    const std::size_t lines = journal().size();
    kept.reset();
    EXPECT_EQ(journal().size(), lines);
}

// A value class that remembers its asset, for the registration of the script values.
class cTestTextureValue : public cQuenVarNil {
public:
    // Takes the asset only to fit the factory's signature and stores nothing.
    explicit cTestTextureValue(const std::shared_ptr<cAsset>&) {}
};

TEST_F(cTextureTest, FileKeysOfOneKindMakeOneClass) {
    picture("pic.png");
    const cDovValue nil;
    const std::string path = folder.path(), name = "pic";
    // All the image extensions and the manifest type TEX lead to the same class, so the type hash
    // does not tell which key an asset came from.
    for (const char* key : {"FILE:PNG", "FILE:JPG", "FILE:JPEG", "FILE:GIF", "FILE:BMP", "FILE:TIF", "FILE:TIFF", "TEX"}) {
        std::unique_ptr<cAsset> asset(
            tAssetFactory::create_from(hash64(key), cAsset::AssetParam{hobbin, nil, nullptr, path, name, name}));
        EXPECT_EQ(asset->get_type_hash(), cAssetTexture::type_hash()) << key;
    }
    // The extension is matched without regard to case, and the two names still make two separate
    // assets.
    for (const char* upper : {"Hero.png", "HERO.PNG"}) {
        picture(std::string("case/") + upper);
        EXPECT_EQ(project->add_file(hobbin, folder.path() + "/case/" + upper)->get_type_hash(), cAssetTexture::type_hash());
    }
    // gfx/hero.png and gfx/hero.bmp share their id.
    texture_file("gfx/hero.png");
    // The content does not matter: the entry is refused because of its id, which is built from
    // folder and name without the extension.
    folder.write("gfx/hero.bmp", "BM");
    try {
        project->add_file(hobbin, folder.path() + "/gfx/hero.bmp");
        ADD_FAILURE() << "second gfx.hero accepted";
    } catch (const exBrennResourceException& error) {
        EXPECT_EQ(std::string(error.what()), "Resource entry already exists for gfx.hero");
    }
    EXPECT_FALSE(cAssetManifestDynamic::supports_extension("txt"));
    for (const char* extension : {"png", "PNG", "Png"})
        EXPECT_TRUE(cAssetManifestDynamic::supports_extension(extension));
    try {
        cFactory<cAsset, cAssetTexture, cAsset::AssetParam> second(hash64("FILE:PNG"));
        FAIL() << "FILE:PNG registered twice";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()), "Factory with this key is already registered " + std::to_string(hash64("FILE:PNG")));
    }

    // A texture from a GIF key carries the texture's type hash, so its script value is the texture's.
    std::unique_ptr<cFactory<cQuenVar, cTestTextureValue, std::shared_ptr<cAsset>>> value_factory;
    // Registers a factory only if the hash has none yet, since a second one for the same key would
    // throw. The pointer outside the condition keeps it alive until the test ends.
    if (!tScriptValueFactory::has_factory(cAssetTexture::type_hash()))
        value_factory = std::make_unique<cFactory<cQuenVar, cTestTextureValue, std::shared_ptr<cAsset>>>(
            cAssetTexture::type_hash());
    // Held by a shared_ptr, unlike the assets above, because the script value's factory takes the
    // asset as one.
    std::shared_ptr<cAsset> gif(
        tAssetFactory::create_from(hash64("FILE:GIF"), cAsset::AssetParam{hobbin, nil, nullptr, path, name, name}));
    EXPECT_TRUE(gif->create_script_variable());
}

}  // namespace
}  // namespace Ivra::test
