// cApiGraphics: the "Graphics" service over a plug-in's table of 130 entries, and the little
// state it keeps of its own (the current texture pair, the last view's size).
#pragma once

#include <array>
#include <cstdint>

#include "abi/hobbin_abi.h"
#include "module/api.h"

namespace Ivra {

class cApiGraphics : public iApi {
public:
    static const char* get_tag() { return "Graphics"; }
    static constexpr bool from_plugin = true;

    explicit cApiGraphics(cModuleHobbin& owner);
    ~cApiGraphics() override;

    std::string get_api_tag() const override { return get_tag(); }
    // Resets the update state, then entry 12 with the settings.
    bool initialize(const cDovValue& settings) override;
    void shutdown() override;
    void update(float elapsed) override;
    void** get_plugin_table() override { return _table.data(); }

private:
    std::array<void*, cGraphicsTable::size> _table{};
    // Handed by address to the update entry; the program never reads it.
    std::int32_t _update_state = 0;
    std::int32_t _current_texture = 0;
    std::int32_t _current_overlay = 0;
    std::int16_t _view_width = 0;
    std::int16_t _view_height = 0;
};

}  // namespace Ivra
