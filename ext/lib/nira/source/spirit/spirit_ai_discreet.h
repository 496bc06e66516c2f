// cnSpiritAiTiled4DDiscreet: moves its spirit by whole cells, one per held direction and update,
// and reports each side of the map it stands beyond.
#pragma once

#include <cstdint>
#include <memory>

#include "spirit/spirit_ai.h"

namespace Ivra::Nira {

class cnSpiritAiTiled4DDiscreet : public cnSpiritAi {
public:
    static constexpr const char* kind_name = "Tiled4DDiscreet";

    // Reads nothing from the definition.
    cnSpiritAiTiled4DDiscreet(cModuleHobbin* platform, cnSpirit* spirit, const cDovValue& definition)
        : cnSpiritAi(platform, spirit, definition) {}
    cnSpiritAiTiled4DDiscreet(const cnSpiritAiTiled4DDiscreet& other) = default;

    // Nothing without a context or a tile map.
    std::int32_t update(iSpiritWorldContext* context, float dt) override;
    std::shared_ptr<cnSpiritAi> clone() const override;
    const char* get_name() const override { return kind_name; }

    static bool is_cell_free(cnSpiritManager* manager, const cVector2D<double>& destination);
    void set_input_flags(std::uint16_t flags) { _inputFlags = flags; }
    std::uint16_t get_input_flags() const { return _inputFlags; }

protected:
    std::uint16_t _inputFlags = 0;
};

}  // namespace Ivra::Nira
