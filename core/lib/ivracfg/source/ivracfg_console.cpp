// Console helpers written as terminal escape sequences.
#include "ivracfg_console.h"

#include <cstdio>

namespace Ivra {

namespace {
// Attribute code (blue, green, red, bright bits) to the terminal's colour index and brightness.
unsigned terminal_colour(unsigned code) {
    return ((code & 4u) ? 1u : 0u) | ((code & 2u) ? 2u : 0u) | ((code & 1u) ? 4u : 0u);
}
}  // namespace

void set_console_colour(unsigned foreground, unsigned background) {
    foreground &= 15u;
    background &= 15u;
    const unsigned fore = ((foreground & 8u) ? 90u : 30u) + terminal_colour(foreground);
    const unsigned back = ((background & 8u) ? 100u : 40u) + terminal_colour(background);
    std::printf("\x1b[%u;%um", fore, back);
    std::fflush(stdout);
}

void clear_console() {
    // The same effect as the shell's clear, without starting a shell.
    std::fputs("\x1b[2J\x1b[H", stdout);
    std::fflush(stdout);
}

void set_cursor_position(int row, int column) {
    std::printf("\x1b[%d;%dH", row, column);
    std::fflush(stdout);
}

}  // namespace Ivra
