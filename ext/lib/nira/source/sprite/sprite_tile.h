// cnSpriteTile: one cell of a sprite sheet with its tags, and the parser of its tag string.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string_view>
#include <unordered_map>

#include "classes/vector.h"

namespace Ivra::Nira {

class cnSpriteAction;
using tSpriteActions = std::unordered_map<std::uint64_t, std::unique_ptr<cnSpriteAction>>;

class cnSpriteTile {
public:
    enum EdgeFlag : std::uint32_t {
        ALTERNATE = 1,
        FACING_LEFT = 2,
        FACING_RIGHT = 4,
        FACING_UP = 8,
        FACING_DOWN = 16,
        NOT_ALTERNATE = 32,
        NOT_FACING_LEFT = 64,
        NOT_FACING_RIGHT = 128,
        NOT_FACING_UP = 256,
        NOT_FACING_DOWN = 512,
    };
    // mode +1: the cell belongs to the action, -1: excluded; frames map to +1 shown, -1 not.
    struct ActionFrame {
        std::int16_t mode = 1;
        std::map<std::uint16_t, std::int16_t> frames;
        bool operator==(const ActionFrame&) const = default;
    };
    struct Translation {
        std::int16_t x = 0;
        std::int16_t y = 0;
        bool operator==(const Translation&) const = default;
    };

    bool hidden = false;
    std::uint32_t edgeFlags = 0;
    Translation translation;
    std::map<std::uint64_t, ActionFrame> actionFrames;
    std::array<bool, 32> angleTags{};
    std::array<bool, 6> switchOn{};
    std::array<bool, 6> switchOff{};
    std::int32_t layer = 0;

    void reset();
    // Resets the cell, then reads the tags; never reads past the end of the text.
    void parse_tags(std::string_view tags, const tSpriteActions& actions);
    // One translation step is half a pixel.
    cVector2D<long long> get_translation() const { return {translation.x / 2, translation.y / 2}; }

    bool operator==(const cnSpriteTile&) const = default;
};

}  // namespace Ivra::Nira
