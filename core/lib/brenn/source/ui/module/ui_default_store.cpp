// cAssetsUIDefaultStore: loading the default interface textures with their fallbacks.
#include "ui/module/ui_default_store.h"

#include "graphics/graphics_groups.h"
#include "util/files.h"
#include "util/strings.h"

namespace Ivra {

namespace {
// The store constructed last. Destroying an older store leaves it alone, while destroying the
// current one sets null and does not bring an earlier store back.
cAssetsUIDefaultStore* current_store = nullptr;

// The file of each loaded slot, in loading order; WHITE has none.
struct cSlotFile {
    cAssetsUIDefaultStore::eSlot slot;
    const char* file;
};
// The order is a dependency, not the enum's order: load builds some fallbacks from slots filled
// earlier in the same pass. BUTTONUNPRESSED must precede the other button states and
// DROPDOWNUNPRESSED, and BUTTONPRESSED and BUTTONHIGHLIGHT must precede their dropdown
// counterparts.
constexpr cSlotFile slot_files[] = {
    {cAssetsUIDefaultStore::FONT, "../../font/garamondExport"},
    {cAssetsUIDefaultStore::BUTTONUNPRESSED, "buttonUnpressed"},
    {cAssetsUIDefaultStore::BUTTONPRESSED, "buttonPressed"},
    {cAssetsUIDefaultStore::BUTTONHIGHLIGHT, "buttonHighlight"},
    {cAssetsUIDefaultStore::DROPDOWN, "dropdown"},
    {cAssetsUIDefaultStore::DROPDOWNUNPRESSED, "dropdownUnpressed"},
    {cAssetsUIDefaultStore::DROPDOWNPRESSED, "dropdownPressed"},
    {cAssetsUIDefaultStore::DROPDOWNHIGHLIGHT, "dropdownHighlight"},
    {cAssetsUIDefaultStore::SLIDERBAR, "sliderBar"},
    {cAssetsUIDefaultStore::SLIDERNUGGET, "sliderNugget"},
    {cAssetsUIDefaultStore::TEXTFIELDBACKGROUND, "textfieldBackground"},
    {cAssetsUIDefaultStore::FRAME, "frame"},
    {cAssetsUIDefaultStore::BAUBLE, "bauble"},
    {cAssetsUIDefaultStore::LEFTTORIGHTFADE, "leftToRightFade"},
    {cAssetsUIDefaultStore::CLOCKWISEFADE, "clockwiseFade"},
};
}  // namespace

// Must follow the order of eSlot, because load pairs key_words[n] with slot n. BUTTONPRESSED
// stands before BUTTONUNPRESSED here, the reverse of the loading table.
const std::array<const char*, cAssetsUIDefaultStore::SLOT_COUNT> cAssetsUIDefaultStore::key_words = {
    "WHITE", "FONT", "BUTTONPRESSED", "BUTTONUNPRESSED", "BUTTONHIGHLIGHT", "DROPDOWN", "DROPDOWNUNPRESSED",
    "DROPDOWNPRESSED", "DROPDOWNHIGHLIGHT", "SLIDERBAR", "SLIDERNUGGET", "TEXTFIELDBACKGROUND", "FRAME", "BAUBLE",
    "LEFTTORIGHTFADE", "CLOCKWISEFADE"};

cAssetsUIDefaultStore::cAssetsUIDefaultStore() { current_store = this; }

cAssetsUIDefaultStore::~cAssetsUIDefaultStore() {
    if (current_store == this) current_store = nullptr;
}

cAssetsUIDefaultStore* cAssetsUIDefaultStore::instance() { return current_store; }

// Until load has built the index each key misses and gives {-1, -1}, whereas the overload taking a
// slot already returns its initial {0, -1}.
cTextureHandle cAssetsUIDefaultStore::get(std::uint64_t key) const {
    const auto found = _index.find(key);
    return found == _index.end() ? cTextureHandle(-1, -1) : _slots[found->second];
}

cTextureHandle cAssetsUIDefaultStore::load_texture(cApiGraphics& graphics, const std::string& base,
                                                   const cTextureHandle& fallback) {
    const std::int32_t count = graphics.textures->get_extension_count();
    for (std::int32_t i = 0; i < count; ++i) {
        const std::string candidate = base + "." + graphics.textures->get_extension(i);
        // Existence alone decides: the first candidate found is loaded and its id returned as it
        // is, with no further extension tried and the fallback unused.
        if (file_exists(candidate)) return {graphics.textures->load(candidate, 0, 0, 0, -1, nullptr), -1};
    }
    return fallback;
}

// Fallbacks chain through the slots. If buttonPressed and dropdownPressed are both missing,
// BUTTONPRESSED takes the id of BUTTONUNPRESSED and DROPDOWNPRESSED then copies it; with
// buttonUnpressed missing as well, all three end with id 0.
void cAssetsUIDefaultStore::load(cApiGraphics& graphics, const std::string& folder) {
    for (const cSlotFile& entry : slot_files) {
        // Fallbacks that name another slot take the id it holds by now.
        cTextureHandle fallback(0, -1);
        switch (entry.slot) {
            case BUTTONPRESSED: case BUTTONHIGHLIGHT: case DROPDOWNUNPRESSED:
                fallback = {_slots[BUTTONUNPRESSED].texture, -1};
                break;
            case DROPDOWNPRESSED: fallback = {_slots[BUTTONPRESSED].texture, -1}; break;
            case DROPDOWNHIGHLIGHT: fallback = {_slots[BUTTONHIGHLIGHT].texture, -1}; break;
            // The one slot whose missing file leaves id -1 instead of 0 or another slot's id.
            case TEXTFIELDBACKGROUND: fallback = {-1, -1}; break;
            default: break;
        }
        _slots[entry.slot] = load_texture(graphics, folder + entry.file, fallback);
    }
    // Emptied first because emplace does not overwrite an existing key. The loop also covers
    // WHITE, which has no file, so its key finds the initial {0, -1}.
    _index.clear();
    for (int slot = 0; slot < SLOT_COUNT; ++slot) _index.emplace(hash64(key_words[slot]), static_cast<eSlot>(slot));
}

}  // namespace Ivra
