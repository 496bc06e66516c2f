// Ship designs: reading the design files and running a design on an insignia canvas.
#include "ships/ship_designs.h"

#include <sstream>

#include "graphics/api_graphics.h"
#include "ships/ship_pattern_table.h"
#include "util/files.h"
#include "vessik_report.h"

namespace Ivra::Vessik {

// Reads design texts into command trees, collects the accepted ones in a global list and runs a
// design on a canvas. Loading goes from the folder listing to the file's text to the parser, and a
// file that cannot be read or is rejected is reported and left out while the others still load.
// Running clears the canvas and starts from a fresh drawing state, so no colour or pattern carries
// over from an earlier design.
std::vector<std::shared_ptr<cShipSpriteFunction>> shipDesigns;

std::shared_ptr<cShipSpriteFunction> read_ship_design(const std::string& text, const std::string& file) {
    std::istringstream in(text);
    cShipSpriteReading reading;
    auto design = std::make_shared<cShipSpriteFunction>(in, reading);
    // Parsing ends at the outermost closing brace, so text after it is neither read nor a fault.
    if (!reading.rejected) return design;
    // A negative offset means the stream had already failed; the fault is then placed at the end
    // of the text.
    const std::size_t at = reading.at < 0 ? text.size() : static_cast<std::size_t>(reading.at);
    const auto [line, column] = text_place(text, at);
    VESSIK_ASSERT(false, file, ":", line, ":", column, ": ", reading.fault, "; the design is not used");
    return nullptr;
}

std::shared_ptr<cShipSpriteFunction> read_ship_design(std::istream& in, const std::string& file) {
    std::ostringstream text;
    text << in.rdbuf();
    return read_ship_design(text.str(), file);
}

void load_ship_designs(const std::string& repository) {
    const std::string folder = repository + "/shipDesigns/";
    for (const std::string& name : get_files_in_folder(folder, "txt")) {
        std::string text;
        try {
            text = read_file(folder + name);
        } catch (const std::exception& error) {
            VESSIK_ASSERT(false, "Ship design ", folder, name, " could not be read: ", error.what());
            continue;
        }
        // The list is not cleared first, so loading a second repository adds to the designs
        // already there.
        if (auto design = read_ship_design(text, folder + name)) shipDesigns.push_back(std::move(design));
    }
}

void cInsigniaCanvas::run_ship_design(const tShipData& data, const cColorPalette& palette,
                                      const cShipPatternTable& patterns, const cShipSpriteFunction& design) {
    clear();
    cShipSpriteState state;
    // The state only borrows the data, palette and patterns, which must stay alive until execute
    // returns.
    state.data = data.data();
    state.palette = &palette;
    state.patterns = &patterns;
    design.execute(*this, state);
}

void cInsigniaCanvas::draw_ship_design(cApiGraphics& graphics, const tShipData& data, const cColorPalette& palette,
                                       const cShipPatternTable& patterns, const cShipSpriteFunction& design) {
    run_ship_design(data, palette, patterns, design);
    create_textures(graphics);
}

}  // namespace Ivra::Vessik
