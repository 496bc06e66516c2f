// The interface module, its default store and text styles over the headless platform.
#include <gtest/gtest.h>

#include <filesystem>

#include "dov_reader.h"
#include "graphics/graphics_groups.h"
#include "ivracfg_module_config.h"
#include "ui/module/ui_text_style.h"
#include "ui_fixture.h"
#include "util/strings.h"

namespace Ivra::test {
namespace {

using tStore = cAssetsUIDefaultStore;

// Each test starts the module with an optional input script and extra configuration lines, then
// inspects the store or the journal of graphics calls. Some tests build further stores by hand to
// load folders of their own, beside the one that the module owns.
class ModuleUI : public cUITest {};

TEST(ModuleUIFolder, UiPathIsNormalised) {
    struct {
        const char* setting;
        const char* folder;
    } cases[] = {
        {"", "data/+ivra/ui/assets/"},
        {"C:\\ui\\assets", "C:/ui/assets/"},
        {"my/ui/", "my/ui/"},
        {"my\\ui\\", "my/ui/"},
    };
    // An empty setting selects the default folder. Otherwise backslashes become slashes and a
    // closing slash is added only where there is none, so file names can be appended directly.
    for (const auto& c : cases) EXPECT_EQ(cModuleUI::normalise_folder(c.setting), c.folder) << c.setting;
}

TEST(ModuleUIFolder, PreInitNeedsTheConfigurationModule) {
    cApplication application;
    // The interface module is the only one added, so the lookup of the configuration module in
    // pre_init has to fail.
    auto& ui = application.add_module<cModuleUI>();
    try {
        ui.pre_init();
        ADD_FAILURE();
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Cannot run the cModuleUI module without the config module");
    }
}

TEST_F(ModuleUI, InitLoadsTheDefaultsWithTheLoadFlagSetAndPutsItBack) {
    start();
    EXPECT_EQ(ui->get_asset_folder(), "data/+ivra/ui/assets/");
    EXPECT_NE(ui->get_input(), nullptr);
    EXPECT_NE(ui->get_assets(), nullptr);
    EXPECT_FALSE(graphics().get_load_switch());
    // The flag goes up before the first texture is sought and down after the last.
    const auto lines = journal();
    std::vector<std::string> order;
    for (const auto& line : lines) {
        // Drops the leading number of the journal line, up to the first space, so that only the
        // call and its argument are compared.
        if (line.find("set_load_switch") != std::string::npos) order.push_back(line.substr(line.find(' ') + 1));
        // Asking for the extension count marks the search for a texture. The size is 1 only
        // between the raising of the flag and the first search, so the many later searches add no
        // further entries.
        if (line.find("get_image_extension_count") != std::string::npos && order.size() == 1) order.push_back("seek");
    }
    EXPECT_EQ(order, (std::vector<std::string>{"graphics.set_load_switch true", "seek",
                                                "graphics.set_load_switch false"}));
}

TEST_F(ModuleUI, AnEmptyUiPathIsTheDefaultFolder) {
    start("", "uipath \"\"\n");
    EXPECT_EQ(ui->get_asset_folder(), "data/+ivra/ui/assets/");
}

TEST_F(ModuleUI, MissingTexturesTakeTheirFallbacks) {
    start();
    // Deep enough that the font's "../../font" stays inside the test's folder.
    const std::string assets = folder.path() + "/ui/alone/";
    // The only image in the folder. Each slot checked below has to do without a file of its own.
    write_png("ui/alone/buttonUnpressed.png", cBitmap(2, 2));
    tStore store;
    store.load(graphics(), assets);
    const std::int32_t id = store.get(tStore::BUTTONUNPRESSED).texture;
    EXPECT_GT(id, 0);
    // These slots fall back to the texture of the unpressed button, so one button image is enough
    // for buttons and drop-downs alike. This needs the unpressed image to be loaded before them.
    for (auto slot : {tStore::BUTTONPRESSED, tStore::BUTTONHIGHLIGHT, tStore::DROPDOWNUNPRESSED,
                      tStore::DROPDOWNPRESSED, tStore::DROPDOWNHIGHLIGHT})
        EXPECT_EQ(store.get(slot), cTextureHandle(id, -1)) << tStore::key_words[slot];
    // The slots of this group have no other image to borrow and get texture 0, unlike the text
    // field background, whose missing image is marked by -1.
    for (auto slot : {tStore::WHITE, tStore::FONT, tStore::DROPDOWN, tStore::SLIDERBAR, tStore::SLIDERNUGGET,
                      tStore::FRAME, tStore::BAUBLE, tStore::LEFTTORIGHTFADE, tStore::CLOCKWISEFADE})
        EXPECT_EQ(store.get(slot), cTextureHandle(0, -1)) << tStore::key_words[slot];
    EXPECT_EQ(store.get(tStore::TEXTFIELDBACKGROUND), cTextureHandle(-1, -1));
    // Keys are the upper-case words.
    EXPECT_TRUE(store.has(hash64("BUTTONPRESSED")));
    EXPECT_FALSE(store.has(hash64("buttonPressed")));
    // An unknown key gives the handle (-1, -1) instead of an error. That equals the value of a
    // slot without an image, so only has can tell the two apart.
    EXPECT_EQ(store.get(hash64("buttonPressed")), cTextureHandle(-1, -1));
}

// The service's extensions, as a test lists them.
const char* first_extension = "bmp";
const char* second_extension = "png";
// Plain functions over globals, because the plugin table holds bare function pointers and a
// capturing lambda cannot become one.
const char* listed_extension(std::int32_t index) { return index == 0 ? first_extension : second_extension; }
std::int32_t two_extensions() { return 2; }

TEST_F(ModuleUI, TheExtensionListedFirstWins) {
    start();
    void** table = graphics().get_plugin_table();
    // Replaced after start, so the module's own loading has already run with the original entries
    // and only the loads below see the test's list.
    set_entry<cGraphicsTable, cGraphicsTable::get_image_extension>(table, &listed_extension);
    set_entry<cGraphicsTable, cGraphicsTable::get_image_extension_count>(table, &two_extensions);
    write_png("both/frame.png", cBitmap(2, 2));
    write_png("both/frame.bmp", cBitmap(2, 2));
    const std::string base = folder.path() + "/both/frame";
    for (const char* first : {"bmp", "png"}) {
        first_extension = first;
        // The comparison goes through std::string because == on two char pointers would compare
        // addresses, not text.
        second_extension = std::string(first) == "bmp" ? "png" : "bmp";
        tStore::load_texture(graphics(), base, {0, -1});
        // Both files exist, so the order of the list alone decides which one is loaded.
        EXPECT_EQ(journalled("graphics.load_bitmap").back(), "0 graphics.load_bitmap \"" + base + "." + first + "\"");
    }
}

TEST_F(ModuleUI, TheShippedFolderFillsEverySlotButWhite) {
    // Two levels above the font file lies the data folder, which also holds ui/assets.
    const std::filesystem::path data = std::filesystem::path(BRENN_TEST_FONT).parent_path().parent_path();
    start("", "uipath \"" + (data / "ui" / "assets").string() + "\"\n");
    const tStore& store = ui->get_store();
    EXPECT_EQ(store.get(tStore::WHITE), cTextureHandle(0, -1));
    // Starting at FONT leaves out WHITE, which has no file and keeps texture 0, as checked above.
    for (int slot = tStore::FONT; slot < tStore::SLOT_COUNT; ++slot) {
        EXPECT_GT(store.get(static_cast<tStore::eSlot>(slot)).texture, 0) << tStore::key_words[slot];
        // A slot has to be reachable both by its number and by the hash of its key word, with the
        // same handle.
        EXPECT_EQ(store.get(hash64(tStore::key_words[slot])), store.get(static_cast<tStore::eSlot>(slot)));
    }
}

TEST_F(ModuleUI, TextStylesBindTheirModulesFont) {
    const std::filesystem::path data = std::filesystem::path(BRENN_TEST_FONT).parent_path().parent_path();
    start("", "uipath \"" + (data / "ui" / "assets").string() + "\"\n");
    const cTextureHandle font = ui->get_store().get_font();
    ASSERT_GT(font.texture, 0);
    // A store made later is the current one; the module's own still gives the font.
    const tStore later;
    // Constructing a store makes it the current instance. Were the style to ask the instance and
    // not the module, it would get this empty store's font.
    ASSERT_EQ(tStore::instance(), &later);
    graphics().textures->set_font(77, 78);
    iUI::default_text_style().bind(*ui);
    EXPECT_EQ(graphics().textures->get_current(), font);
    // A texture name that no asset has falls back at every bind.
    const cUITextStyle named(dov_parse_string("Texture nothing.png Size 12"));
    EXPECT_EQ(named.size, 12);
    // Set to other values again, since the bind above left the right font current and the next
    // check would pass even if bind did nothing.
    graphics().textures->set_font(77, 78);
    named.bind(*ui);
    EXPECT_EQ(graphics().textures->get_current(), font);
    // A style with its own handle keeps it.
    cUITextStyle own(cTextureHandle(5, 6), 16, cColor(1, 1, 1, 1));
    own.bind(*ui);
    EXPECT_EQ(graphics().textures->get_current(), cTextureHandle(5, 6));
}

}  // namespace
}  // namespace Ivra::test
