// What the two input-configuration rows share: the mouse locked and hidden for a capture and
// put back as it was, the quit request that ends a capture, the pause between polls, the
// layouts of their children and their untextured clip.
#pragma once

#include <chrono>

#include "graphics/graphics_records.h"
#include "ui/module/interface_layout.h"

namespace Ivra {

class cApiInput;
class cModuleUI;

// Locks and hides the mouse; the destructor restores both states, on every path out.
class cUICaptureScope {
public:
    explicit cUICaptureScope(cApiInput& input);
    ~cUICaptureScope();
    cUICaptureScope(const cUICaptureScope&) = delete;
    cUICaptureScope& operator=(const cUICaptureScope&) = delete;

private:
    cApiInput& _input;
    bool _locked;
    bool _hidden;
};

// The pause of a capture between two polls that found nothing.
inline constexpr std::chrono::milliseconds capture_poll_interval{25};

// Whether the program was asked to quit in this poll (closing the window presses the quit
// keys): the quit-key module's bindings, or Alt+F4 without that module.
bool ui_quit_requested(cModuleUI& owner, cApiInput& input);

// A layout over the parent's full height with the given horizontal axis.
cInterfaceLayout row_layout(const AxisDefinition& x);

// Texture 0, no overlay, the whole of one cell.
const cTextureClip& untextured_clip();

}  // namespace Ivra
