// The three-colour palettes of insignia and ship sprites, read from the repository's colors.txt.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "classes/color.h"

namespace Ivra::Vessik {

class cWordReader;

// Three colours in file order; each starts white and opaque and takes red, green and blue
// from a colour word.
struct cColorPaletteInternal {
    cColor colors[3] = {cColor(1, 1, 1, 1), cColor(1, 1, 1, 1), cColor(1, 1, 1, 1)};

    cColorPaletteInternal() = default;
    // Reads the three colour words; a word that is not six hexadecimal digits is reported with
    // the file and line.
    cColorPaletteInternal(cWordReader& words, const std::string& file);
};

// The packed form (cColor::to_rgba32) of the three colours.
struct cColorPalette {
    std::uint32_t colors[3] = {0, 0, 0};
};

class cColorPaletteSet {
public:
    // Appends the entries of the file; a missing file adds nothing.
    void load(const std::string& path);
    // The same from a stream; `file` names it in the reports.
    void read(std::istream& in, const std::string& file);
    std::size_t size() const { return _internal.size(); }
    // The palette at index modulo the count; empty when there is none.
    std::shared_ptr<const cColorPalette> get_palette(unsigned index) const;
    const std::vector<std::shared_ptr<const cColorPaletteInternal>>& get_internal() const { return _internal; }

private:
    std::vector<std::shared_ptr<const cColorPaletteInternal>> _internal;
    std::vector<std::shared_ptr<const cColorPalette>> _palettes;
};

// Red, green and blue from the word's first six characters; alpha untouched. A channel whose
// two characters are not hexadecimal digits reads 0; false when any of the six was not one.
bool parse_hex_color(cColor& color, const std::string& word);

extern cColorPaletteSet colorPalettes;

}  // namespace Ivra::Vessik
