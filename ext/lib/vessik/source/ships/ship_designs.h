// Ship designs: the design files of the repository's shipDesigns/ folder and the global list.
#pragma once

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "ships/ship_sprite_command.h"

namespace Ivra::Vessik {

// One block read from the stream; null, after an "ASSERT: " line naming `file` and the line, when
// a block is left open at the end of the text, nests too deep or a data index is outside 0..15.
std::shared_ptr<cShipSpriteFunction> read_ship_design(std::istream& in, const std::string& file);
// The same from a text.
std::shared_ptr<cShipSpriteFunction> read_ship_design(const std::string& text, const std::string& file);
// Appends the designs of repository + "/shipDesigns/*.txt" in listing order.
void load_ship_designs(const std::string& repository);

extern std::vector<std::shared_ptr<cShipSpriteFunction>> shipDesigns;

}  // namespace Ivra::Vessik
