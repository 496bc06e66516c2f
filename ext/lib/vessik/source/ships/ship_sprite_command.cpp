// The ship sprite language: reading each command's operands and running it on a canvas.
#include "ships/ship_sprite_command.h"

#include <cmath>
#include <cstdlib>
#include <istream>

#include "color_palettes.h"
#include "ships/ship_pattern_table.h"
#include "util/strings.h"
#include "vessik_report.h"
#include "vocabulary.h"

namespace Ivra::Vessik {

namespace {

// Parses a design into a tree of commands and runs that tree on a canvas. A block takes one
// character at a time, and the factory at the end builds the matching command, whose constructor
// reads its own operands from the same stream; nested blocks recurse this way. One shared record
// carries the depth and the first fault, which ends the loops of all open blocks. When run,
// commands go in text order over one mutable state: most set the colour, table or pattern, and
// rasterize draws with them. Leaving a nested block does not restore the state.
std::string sprite_word(std::istream& in) {
    std::string word;
    in >> word;
    return word;
}

}  // namespace

void cShipSpriteReading::reject(std::istream& in, const std::string& why) {
    // The first fault is kept; later ones may only follow from it.
    if (rejected) return;
    rejected = true;
    fault = why;
    at = in.fail() ? -1 : static_cast<long long>(in.tellg());
}

void cShipSpriteReading::check_index(std::istream& in, std::int16_t index) {
    // Commands index the data without a check of their own when run, so this test is what keeps
    // them inside it. A failed read that leaves 0 passes here, but the enclosing block then
    // rejects the design on the failed stream.
    if (index < 0 || index > 15) reject(in, build_string("data index ", index, " is outside 0..15"));
}

void cShipSpriteDynamicMember::read(std::istream& in, cShipSpriteReading& reading) {
    const std::string word = sprite_word(in);
    // A tie is written "[ 3 0.5 1.5 ]": index, then two bounds. The opening bracket needs white
    // space after it, since "[3" is one word and would be read as a constant. Text that is no
    // number gives the constant 0.
    if (word != "[") {
        min = max = static_cast<float>(std::atof(word.c_str()));
        index = 0;
        return;
    }
    in >> index >> min >> max;
    reading.check_index(in, index);
    const std::string temp = sprite_word(in);
    VESSIK_ASSERT(temp == "]", "cShipSpriteDynamicMember data tie not closed properly in color command");
}

// The last two decimal digits of the value pick the point between the bounds, given in either
// order: 0.5 and 1.5 with a value of 250 give 0.5 + 1 * 0.50 = 1. With non-negative data the upper
// bound itself is not reached, as the fraction ends at 0.99.
float cShipSpriteDynamicMember::evaluate(const std::int16_t* data) const {
    if (min == max) return min;
    const float lo = std::fmin(min, max), hi = std::fmax(min, max);
    return lo + (hi - lo) * (static_cast<float>(data[index] % 100) / 100);
}

void cShipSpriteCommandPositive::execute(cInsigniaCanvas&, cShipSpriteState& state) const { state.negative = 0; }

void cShipSpriteCommandNegative::execute(cInsigniaCanvas&, cShipSpriteState& state) const { state.negative = 1; }

cShipSpriteCommandColor::cShipSpriteCommandColor(std::istream& in, cShipSpriteReading& reading) {
    const std::string word = sprite_word(in);
    const auto& names = SHIP_SPRITE_COLOR_NAMES();
    // An unknown name is reported but does not reject the design.
    color = index_of(word, names.data(), NUM_SSG_COL, NUM_SSG_COL);
    VESSIK_ASSERT(color != NUM_SSG_COL, "Invalid color in commandColor ", word);
    intensity.read(in, reading);
}

void cShipSpriteCommandColor::execute(cInsigniaCanvas&, cShipSpriteState& state) const {
    // The palette's first colour is the main one, its third the base.
    switch (color) {
    case 0: state.colour.from_rgba32(state.palette->colors[2]); break;
    case 1: state.colour.from_rgba32(state.palette->colors[0]); break;
    case 2: state.colour.from_rgba32(state.palette->colors[1]); break;
    case 3: state.colour = cColor(1, 1, 1, 1); break;
    case 4: state.colour = cColor(0, 1, 1, 1); break;
    default: VESSIK_ASSERT(false, "invalid command color is trying to be applied"); break;
    }
    // The listed cases set the colour afresh, so intensities do not build up from one colour
    // command to the next; in the default case the previous colour is multiplied.
    state.colour *= intensity.evaluate(state.data);
}

cShipSpriteCommandSetTable::cShipSpriteCommandSetTable(std::istream& in, cShipSpriteReading&) {
    const std::string word = sprite_word(in);
    const auto& names = SHIP_SPRITE_TABLE_NAMES();
    // An unknown name is stored as NUM_SSG_PT, which rasterize refuses, so nothing is drawn until
    // another table is set.
    table = index_of(word, names.data(), NUM_SSG_PT, NUM_SSG_PT);
    VESSIK_ASSERT(table != NUM_SSG_PT, "Invalid table in commandSetTable ", word);
}

void cShipSpriteCommandSetTable::execute(cInsigniaCanvas&, cShipSpriteState& state) const { state.table = table; }

cShipSpriteCommandSetMaskMask::cShipSpriteCommandSetMaskMask(std::istream& in, cShipSpriteReading& reading) {
    in >> index;
    reading.check_index(in, index);
    std::string word = sprite_word(in);
    if (word != "[") {
        // The mask by 31 keeps the shift within 32 bits: 33 selects bit 1.
        bitmask = 1u << (std::atoi(word.c_str()) & 31);
        return;
    }
    while (in >> word && word != "]") bitmask |= 1u << (std::atoi(word.c_str()) & 31);
    VESSIK_ASSERT(bitmask != 0, "No bitmask specified for spriteCommand SetMaskMask");
}

void cShipSpriteCommandSetMaskMask::execute(cInsigniaCanvas&, cShipSpriteState& state) const {
    // With no allowed pattern the count below would never end.
    VESSIK_ASSERT(bitmask != 0, "No bitmask specified for spriteCommand SetMaskMask");
    if (bitmask == 0) return;
    // Picks the n-th allowed pattern, wrapping round the 32 bits. With bits 1 and 4 set and a
    // value of 2, n is 3: the count meets 1, 4, then 1 again, and pattern 1 is chosen.
    auto n = static_cast<std::int16_t>(state.data[index] % 64 + 1);
    std::int16_t pattern = 0;
    while (n > 0) {
        // Leaves before the step below, so the pattern stays on the bit that ended the count.
        if ((bitmask & (1u << pattern)) != 0 && --n == 0) break;
        pattern = static_cast<std::int16_t>((pattern + 1) % 32);
    }
    state.pattern = pattern;
}

cShipSpriteCommandRasterize::cShipSpriteCommandRasterize(std::istream& in, cShipSpriteReading& reading) {
    // A word between the pairs is a separator or a label.
    x.read(in, reading);
    y.read(in, reading);
    // Dropped whatever it holds. A word must stand here, or the next operand would be swallowed
    // and the rest would shift.
    sprite_word(in);
    scale_x.read(in, reading);
    scale_y.read(in, reading);
    sprite_word(in);
    taper_x.read(in, reading);
    taper_y.read(in, reading);
    sprite_word(in);
    shear_x.read(in, reading);
    shear_y.read(in, reading);
    sprite_word(in);
    angle.read(in, reading);
}

void cShipSpriteCommandRasterize::execute(cInsigniaCanvas& canvas, cShipSpriteState& state) const {
    const tPatternGrid* mask = nullptr;
    // The range test comes first because the table number indexes the masks. An empty mask means
    // that no pattern was loaded.
    if (state.table >= 0 && state.table < NUM_SSG_PT && state.patterns &&
        !state.patterns->masks[state.table][state.pattern].empty())
        mask = &state.patterns->masks[state.table][state.pattern];
    VESSIK_ASSERT(mask != nullptr, "Could not rasterize - invalid pattern");
    if (!mask) return;
    const std::int16_t* data = state.data;
    const double sx = scale_x.evaluate(data), sy = scale_y.evaluate(data);
    // The colour is weighted by the scaled area: scales of 0.5 and -0.5 give a factor of 0.25. The
    // absolute value keeps a negative scale from negating it.
    const cColor colour = state.colour * static_cast<float>(std::fabs(sx * sy));
    canvas.draw_pattern(*mask, state.patterns->patternSize, colour, cVector2D<double>(x.evaluate(data), y.evaluate(data)),
                        sx, sy, taper_x.evaluate(data), taper_y.evaluate(data), shear_x.evaluate(data),
                        shear_y.evaluate(data), angle.evaluate(data));
}

cShipSpriteFunction::cShipSpriteFunction(std::istream& in, cShipSpriteReading& reading) {
    // Level 32 is accepted and level 33 rejected, which bounds the recursion. Both exits lower the
    // depth again, so blocks side by side do not add up.
    if (++reading.depth > SHIP_SPRITE_MAX_DEPTH) {
        reading.reject(in, build_string("blocks nest deeper than ", SHIP_SPRITE_MAX_DEPTH));
        --reading.depth;
        return;
    }
    char temp = 0;
    in >> temp;
    // Another first character is reported and dropped, and the block is still read.
    VESSIK_ASSERT(temp == '{', "function does not start with a brace");
    char c = 0;
    while (!reading.rejected) {
        if (!(in >> c)) {
            reading.reject(in, "a block is still open at the end of the text");
            break;
        }
        if (c == '}') break;
        // An unknown character gives null and is skipped; reading goes on with the next one.
        if (auto command = read_ship_sprite_command(c, in, reading)) commands.push_back(std::move(command));
    }
    --reading.depth;
}

void cShipSpriteFunction::execute(cInsigniaCanvas& canvas, cShipSpriteState& state) const {
    for (const auto& command : commands) command->execute(canvas, state);
}

// The base constructor reads the block first, so the operands follow the closing brace: "?{ ... }
// 3 1 4" runs the block when data[3] % 4 is 1, as for a value of 9.
cShipSpriteFunctionBranchData::cShipSpriteFunctionBranchData(std::istream& in, cShipSpriteReading& reading)
    : cShipSpriteFunction(in, reading) {
    in >> index >> remainder >> modulus;
    reading.check_index(in, index);
    // Silent after a rejection, when the modulus may be 0 simply because it was not read.
    VESSIK_ASSERT(reading.rejected || modulus != 0, "data branch with modulus 0 never runs");
}

void cShipSpriteFunctionBranchData::execute(cInsigniaCanvas& canvas, cShipSpriteState& state) const {
    // The zero test must come first, as it guards the division.
    if (modulus != 0 && state.data[index] % modulus == remainder) cShipSpriteFunction::execute(canvas, state);
}

cShipSpriteFunctionBranchPercent::cShipSpriteFunctionBranchPercent(std::istream& in, cShipSpriteReading& reading)
    : cShipSpriteFunction(in, reading) {
    in >> index >> percent;
    reading.check_index(in, index);
}

void cShipSpriteFunctionBranchPercent::execute(cInsigniaCanvas& canvas, cShipSpriteState& state) const {
    // A percent of 30 accepts remainders up to 29, so a value of 129 runs the block and 130 does
    // not.
    if (state.data[index] % 100 < percent) cShipSpriteFunction::execute(canvas, state);
}

std::shared_ptr<cShipSpriteCommand> read_ship_sprite_command(char c, std::istream& in, cShipSpriteReading& reading) {
    switch (c) {
    case '+': return std::make_shared<cShipSpriteCommandPositive>();
    case '-': return std::make_shared<cShipSpriteCommandNegative>();
    case 'C': return std::make_shared<cShipSpriteCommandColor>(in, reading);
    case 'T': return std::make_shared<cShipSpriteCommandSetTable>(in, reading);
    case 'M': return std::make_shared<cShipSpriteCommandSetMaskMask>(in, reading);
    case 'R': return std::make_shared<cShipSpriteCommandRasterize>(in, reading);
    case '?': return std::make_shared<cShipSpriteFunctionBranchData>(in, reading);
    case '%': return std::make_shared<cShipSpriteFunctionBranchPercent>(in, reading);
    default: VESSIK_ASSERT(false, "Unrecognized command ", c); return nullptr;
    }
}

}  // namespace Ivra::Vessik
