// Console helpers kept beside the configuration module: colours, clearing, cursor placement.
#pragma once

namespace Ivra {

// Colours as 16-colour attribute codes: bit 0 blue, bit 1 green, bit 2 red, bit 3 bright.
void set_console_colour(unsigned foreground, unsigned background);
void clear_console();
void set_cursor_position(int row, int column);

}  // namespace Ivra
