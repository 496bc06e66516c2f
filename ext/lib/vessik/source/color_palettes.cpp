// colors.txt: entries of a label and three colour words; the label "*" skips an entry and "#"
// ends the file.
#include "color_palettes.h"

#include <fstream>

#include "vessik_report.h"
#include "word_reader.h"

namespace Ivra::Vessik {

// Turns a stream of words into two parallel lists, one of the parsed colours and one of the packed
// form that get_palette hands out. load opens the file and passes it to read, which takes a label,
// lets the cColorPaletteInternal constructor pull three colour words from the same reader, and
// then takes the next label. Packing happens once the loop is over, so a call extends both lists
// in the same order and an index means the same entry in both.
cColorPaletteSet colorPalettes;

namespace {

int palette_hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

bool parse_hex_color(cColor& color, const std::string& word) {
    bool valid = true;
    for (int channel = 0; channel < 3; ++channel) {
        const std::size_t at = static_cast<std::size_t>(channel) * 2;
        const int high = at < word.size() ? palette_hex_digit(word[at]) : -1;
        const int low = at + 1 < word.size() ? palette_hex_digit(word[at + 1]) : -1;
        const bool channel_valid = high >= 0 && low >= 0;
        valid = valid && channel_valid;
        // One bad or absent digit zeroes the whole channel: "80" gives 8 * 16 + 0 = 128 and so 128
        // / 255, about 0.502, while "8g" gives 0.
        color.channel(channel) = channel_valid ? static_cast<float>(high * 16 + low) / 255.0f : 0.0f;
    }
    return valid;
}

cColorPaletteInternal::cColorPaletteInternal(cWordReader& words, const std::string& file) {
    std::string word;
    for (cColor& color : colors) {
        if (!words.next(word))
            return;
        if (!parse_hex_color(color, word))
            VESSIK_WARNING(file, ":", words.line(), ": colour word ", word,
                           " is not six hexadecimal digits");
    }
}

void cColorPaletteSet::load(const std::string& path) {
    std::ifstream file(path);
    if (!file) {
        VESSIK_WARNING(path, " could not be opened: no palettes read");
        return;
    }
    read(file, path);
}

void cColorPaletteSet::read(std::istream& in, const std::string& path) {
    cWordReader words(in);
    std::string label;
    bool more = words.next(label);
    const std::size_t first_new = _internal.size();
    while (more && !equals_ignore_case(label, "#")) {
        if (label == "*") {
            // The "*" itself is already consumed, so four reads pass over the three colour words
            // and leave the following label for the loop to test.
            for (int i = 0; i < 4 && more; ++i)
                more = words.next(label);
            continue;
        }
        auto palette = std::make_shared<const cColorPaletteInternal>(words, path);
        // An entry cut by the end of the file is not kept.
        if (words.ended())
            break;
        _internal.push_back(std::move(palette));
        more = words.next(label);
    }
    if (words.ended())
        VESSIK_WARNING(path, ":", words.line(), ": the file ends before its closing \"#\"");
    // Entries before first_new were packed by earlier calls; packing them again would shift the
    // indices of the two lists apart.
    for (std::size_t i = first_new; i < _internal.size(); ++i) {
        auto packed = std::make_shared<cColorPalette>();
        for (int c = 0; c < 3; ++c)
            packed->colors[c] = _internal[i]->colors[c].to_rgba32();
        _palettes.push_back(std::move(packed));
    }
}

std::shared_ptr<const cColorPalette> cColorPaletteSet::get_palette(unsigned index) const {
    if (_palettes.empty())
        return nullptr;
    // The modulo wraps large indices: with 5 palettes, index 7 gives palette 2. The check above
    // keeps the divisor from being 0.
    return _palettes[index % _palettes.size()];
}

}  // namespace Ivra::Vessik
