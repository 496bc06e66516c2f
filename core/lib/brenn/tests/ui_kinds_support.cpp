// cUIEventLog and cUIKindsTest.
#include "ui_kinds_support.h"

#include "app/message_router.h"
#include "graphics/graphics_groups.h"

namespace Ivra::test {

namespace {

using tCreate = std::int32_t (*)(std::uint16_t, std::uint16_t, const std::uint8_t*, std::uint8_t, std::uint8_t,
                                 std::uint8_t, std::int32_t, tTextureCallback);
// The plug-in table holds plain function pointers, so the replaced entry is kept here, where
// reporting_create can reach it without captured state.
tCreate headless_create = nullptr;

std::int32_t reporting_create(std::uint16_t w, std::uint16_t h, const std::uint8_t* pixels, std::uint8_t s,
                              std::uint8_t m, std::uint8_t c, std::int32_t id, tTextureCallback callback) {
    // The callback is withheld from the headless call and run here instead, so the texture is
    // reported before creation returns.
    const std::int32_t texture = headless_create(w, h, pixels, s, m, c, id, nullptr);
    if (callback) callback(texture);
    return texture;
}

}  // namespace

cUIEventLog::cUIEventLog(std::initializer_list<const char*> names) {
    for (const char* name : names) {
        const std::string text = name;
        // Subscribed under this, the key that the destructor unsubscribes; text is captured by
        // value because each handler outlives its loop pass.
        iUI::message_router().subscribe(
            this,
            [this, text](const cMessage& message) {
                events.push_back({text, message.get_sender(), message.get_payload()});
                if (on_event) on_event(events.back());
            },
            text);
    }
}

cUIEventLog::~cUIEventLog() { iUI::message_router().unsubscribe(this); }

std::vector<std::string> cUIEventLog::names() const {
    std::vector<std::string> found;
    for (const auto& event : events) found.push_back(event.name);
    return found;
}

// Hides cUITest::start, which is not virtual: a call made through the base class would leave the
// table entry unreplaced.
void cUIKindsTest::start(const std::string& input, const std::string& settings) {
    cUITest::start(input, settings);
    void** table = graphics().get_plugin_table();
    // Saved before the entry is overwritten, since reporting_create forwards to it.
    headless_create = reinterpret_cast<tCreate>(table[cGraphicsTable::create_texture]);
    set_entry<cGraphicsTable, cGraphicsTable::create_texture>(table, &reporting_create);
}

std::shared_ptr<cAssetTexture> cUIKindsTest::texture_asset(const std::string& name) {
    const std::string path = write_png("gfx/" + name + ".png", cBitmap(4, 4, cColor(0, 0, 1, 1)));
    // The cast is unchecked and relies on add_file making a texture asset from the .png path.
    return std::static_pointer_cast<cAssetTexture>(project->add_file(hobbin, path));
}

}  // namespace Ivra::test
