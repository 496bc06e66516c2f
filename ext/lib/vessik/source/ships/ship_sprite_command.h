// The ship sprite language: its command classes, the drawing state of a run and the reader.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "classes/color.h"
#include "insignia/insignia_canvas.h"

namespace Ivra::Vessik {

class cShipPatternTable;
struct cColorPalette;

// Deepest nesting of blocks a design may have; the outermost block is level 1.
inline constexpr int SHIP_SPRITE_MAX_DEPTH = 32;

// What a read shares across its commands: the nesting level and the first fault that rejects
// the design, with the stream offset where it was met (-1 once the stream has failed).
struct cShipSpriteReading {
    int depth = 0;
    bool rejected = false;
    std::string fault;
    long long at = -1;
    void reject(std::istream& in, const std::string& why);
    // A data index outside the ship's sixteen values rejects the design.
    void check_index(std::istream& in, std::int16_t index);
};

struct cShipSpriteState {
    cColor colour = cColor(1, 1, 1, 1);
    int table = 0;
    std::int16_t pattern = 0;
    std::int16_t negative = 0;
    const std::int16_t* data = nullptr;
    const cColorPalette* palette = nullptr;
    const cShipPatternTable* patterns = nullptr;
};

// A numeric operand: a constant (min == max) or a tie to one data value.
struct cShipSpriteDynamicMember {
    float min = 0;
    float max = 0;
    std::int16_t index = 0;

    cShipSpriteDynamicMember() = default;
    cShipSpriteDynamicMember(std::istream& in, cShipSpriteReading& reading) { read(in, reading); }
    void read(std::istream& in, cShipSpriteReading& reading);
    float evaluate(const std::int16_t* data) const;
};

struct cShipSpriteCommand {
    virtual ~cShipSpriteCommand() = default;
    virtual void execute(cInsigniaCanvas& canvas, cShipSpriteState& state) const = 0;
};

struct cShipSpriteCommandPositive : cShipSpriteCommand {
    void execute(cInsigniaCanvas& canvas, cShipSpriteState& state) const override;
};

struct cShipSpriteCommandNegative : cShipSpriteCommand {
    void execute(cInsigniaCanvas& canvas, cShipSpriteState& state) const override;
};

struct cShipSpriteCommandColor : cShipSpriteCommand {
    std::int32_t color = 0;
    cShipSpriteDynamicMember intensity;
    cShipSpriteCommandColor(std::istream& in, cShipSpriteReading& reading);
    void execute(cInsigniaCanvas& canvas, cShipSpriteState& state) const override;
};

struct cShipSpriteCommandSetTable : cShipSpriteCommand {
    std::int32_t table = 0;
    cShipSpriteCommandSetTable(std::istream& in, cShipSpriteReading& reading);
    void execute(cInsigniaCanvas& canvas, cShipSpriteState& state) const override;
};

struct cShipSpriteCommandSetMaskMask : cShipSpriteCommand {
    std::int16_t index = 0;
    std::uint32_t bitmask = 0;
    cShipSpriteCommandSetMaskMask(std::istream& in, cShipSpriteReading& reading);
    void execute(cInsigniaCanvas& canvas, cShipSpriteState& state) const override;
};

struct cShipSpriteCommandRasterize : cShipSpriteCommand {
    cShipSpriteDynamicMember x, y, scale_x, scale_y, taper_x, taper_y, shear_x, shear_y, angle;
    cShipSpriteCommandRasterize(std::istream& in, cShipSpriteReading& reading);
    void execute(cInsigniaCanvas& canvas, cShipSpriteState& state) const override;
};

struct cShipSpriteFunction : cShipSpriteCommand {
    std::vector<std::shared_ptr<cShipSpriteCommand>> commands;
    // Reads "{", commands and "}"; the end of the stream or a nesting over the limit rejects the read.
    cShipSpriteFunction(std::istream& in, cShipSpriteReading& reading);
    void execute(cInsigniaCanvas& canvas, cShipSpriteState& state) const override;
};

struct cShipSpriteFunctionBranchData : cShipSpriteFunction {
    std::int16_t index = 0;
    std::int16_t remainder = 0;
    std::int16_t modulus = 0;
    cShipSpriteFunctionBranchData(std::istream& in, cShipSpriteReading& reading);
    // A modulus of 0 never runs the block.
    void execute(cInsigniaCanvas& canvas, cShipSpriteState& state) const override;
};

struct cShipSpriteFunctionBranchPercent : cShipSpriteFunction {
    std::int16_t index = 0;
    std::int16_t percent = 0;
    cShipSpriteFunctionBranchPercent(std::istream& in, cShipSpriteReading& reading);
    void execute(cInsigniaCanvas& canvas, cShipSpriteState& state) const override;
};

// The command of character `c`, its operands read from the stream; null (after its report) for
// a character that is no command.
std::shared_ptr<cShipSpriteCommand> read_ship_sprite_command(char c, std::istream& in, cShipSpriteReading& reading);

}  // namespace Ivra::Vessik
