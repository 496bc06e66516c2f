// Helpers the text-drawing widgets share: the fixed text grid, the font made current for a
// scope, and the event messages sent through the interface's router.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>

#include "graphics/graphics_records.h"

namespace Ivra {

class cApiGraphics;
class cModuleUI;
class cUITextStyle;
class iUI;

// The character advance of a text size: size × 0.75, truncated.
inline long long text_advance(std::int16_t size) { return static_cast<long long>(size * 0.75); }
// Sizes below 1 count as 1 wherever they divide.
inline long long text_divisor(long long value) { return std::max(value, 1LL); }

// Makes the style's font current and puts the previous texture back at the end of the scope.
class cUIFontScope {
public:
    cUIFontScope(cApiGraphics& graphics, const cUITextStyle& style, cModuleUI& owner);
    ~cUIFontScope();
    cUIFontScope(const cUIFontScope&) = delete;
    cUIFontScope& operator=(const cUIFontScope&) = delete;

private:
    cApiGraphics& _graphics;
    cTextureHandle _saved;
};

// A message of that id (hash64 of its name) with the widget as sender through iUI::message_router.
void send_ui_event(std::uint64_t id, const iUI& sender, const void* payload = nullptr);

// Whether the first pointer input of the update (the left button) went down this frame.
bool ui_click_pressed(const cModuleUI& owner, std::span<const int> inputs);

}  // namespace Ivra
