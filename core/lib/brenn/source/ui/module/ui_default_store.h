// cAssetsUIDefaultStore: the sixteen default interface textures (button and dropdown states,
// slider parts, frame, bauble, fades, the font), loaded once from the interface's asset folder
// and found by the hash64 of their upper-case key words.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>

#include "graphics/graphics_records.h"

namespace Ivra {

class cApiGraphics;

class cAssetsUIDefaultStore {
public:
    enum eSlot {
        WHITE, FONT, BUTTONPRESSED, BUTTONUNPRESSED, BUTTONHIGHLIGHT, DROPDOWN, DROPDOWNUNPRESSED,
        DROPDOWNPRESSED, DROPDOWNHIGHLIGHT, SLIDERBAR, SLIDERNUGGET, TEXTFIELDBACKGROUND, FRAME, BAUBLE,
        LEFTTORIGHTFADE, CLOCKWISEFADE, SLOT_COUNT
    };
    static const std::array<const char*, SLOT_COUNT> key_words;

    // Every slot {0, -1}; becomes the current store.
    cAssetsUIDefaultStore();
    // Stops being the current store (when it still is).
    virtual ~cAssetsUIDefaultStore();
    cAssetsUIDefaultStore(const cAssetsUIDefaultStore&) = delete;
    cAssetsUIDefaultStore& operator=(const cAssetsUIDefaultStore&) = delete;

    // folder ends in "/"; a missing file takes its slot's fallback.
    void load(cApiGraphics& graphics, const std::string& folder);
    // base + "." + each extension the service reads, in its order; the first file there wins.
    static cTextureHandle load_texture(cApiGraphics& graphics, const std::string& base, const cTextureHandle& fallback);

    bool has(std::uint64_t key) const { return _index.count(key) != 0; }
    // {-1, -1} for a key that is not indexed.
    cTextureHandle get(std::uint64_t key) const;
    cTextureHandle get(eSlot slot) const { return _slots[slot]; }
    cTextureHandle get_font() const { return _slots[FONT]; }

    static cAssetsUIDefaultStore* instance();

private:
    std::array<cTextureHandle, SLOT_COUNT> _slots = _unloaded();

    static std::array<cTextureHandle, SLOT_COUNT> _unloaded() {
        return {cTextureHandle(0, -1), cTextureHandle(0, -1), cTextureHandle(0, -1), cTextureHandle(0, -1),
                cTextureHandle(0, -1), cTextureHandle(0, -1), cTextureHandle(0, -1), cTextureHandle(0, -1),
                cTextureHandle(0, -1), cTextureHandle(0, -1), cTextureHandle(0, -1), cTextureHandle(0, -1),
                cTextureHandle(0, -1), cTextureHandle(0, -1), cTextureHandle(0, -1), cTextureHandle(0, -1)};
    }
    std::map<std::uint64_t, eSlot> _index;
};

}  // namespace Ivra
