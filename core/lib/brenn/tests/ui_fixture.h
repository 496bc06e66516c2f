// cUITest: the interface module over the headless platform, for widget tests. A test starts it
// with the headless input it wants, steps frames (the platform's update, which plays the next
// step of the input script, then the interface manager's update and draw) and reads a frame's
// graphics journal back. cProbeWidget is a leaf widget that shows what reached it.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "headless_platform.h"
#include "services/api_input.h"
#include "ui/module/interface_manager.h"
#include "ui/module/module_ui.h"
#include "ui/frame/ui_frame.h"
#include "ui/widget/ui_widget.h"

namespace Ivra::test {

class cProbeWidget;

class cUITest : public cHeadlessPlatformTest {
protected:
    void SetUp() override {}
    void TearDown() override;
    void add_services() override;

    // input: the Dov text of the headless "input" object (its script and timings); settings:
    // more defaults (the screen is `resolution`).
    void start(const std::string& input = "", const std::string& settings = "");
    // Frames of 1/60 s each.
    void step(int frames = 1);
    // The graphics frame number of the last step, as the journal counts it.
    long long current_frame() const { return _frame; }
    // Commands of the journal's frame, without its number; only those with one of the prefixes
    // when any are given ("graphics.set_view" matches "graphics.set_view 0 0 ...").
    std::vector<std::string> frame_journal(long long frame, std::initializer_list<const char*> prefixes = {}) const;

    cApiInput& input() { return hobbin->get_api<cApiInput>(); }
    // A frame built from Dov text against the screen, added to the manager.
    std::shared_ptr<iUI> add_frame(const std::string& dov);
    // A frame in code with the explicit zone, not added anywhere.
    std::shared_ptr<cUIFrame> make_frame(const std::string& name, const cZone2D<long long>& zone,
                                         std::shared_ptr<iScrollDelegate> delegate = nullptr);

    // A cProbeWidget at the pixel zone (x, y, w, h) of the parent, added to it.
    std::shared_ptr<cProbeWidget> probe(iUI& parent, const std::string& name, long long x, long long y, long long w,
                                        long long h);

    cModuleUI* ui = nullptr;
    std::unique_ptr<cInterfaceManager> manager;
    // The screen's width and height, as the setting "resolution" holds them; set before start.
    std::string resolution = "800 600";

private:
    bool _started = false;
    long long _frame = 0;
};

// Draws a box over its screen rectangle, counts its updates and keeps the last active flag.
class cProbeWidget : public iUI {
public:
    // A layout of the pixel zone (x, y, w, h) in its parent.
    cProbeWidget(cModuleUI* owner, const std::string& name, const cZone2D<long long>& parent, long long x, long long y,
                 long long w, long long h);

    void update(const UIUpdateParam& param) override;
    void draw(const UIDrawParam& param) override;
    std::shared_ptr<cQuenVar> make_script_value(cQuenContext&) override { return {}; }

    int updates = 0;
    bool last_active = false;
};

// A layout of pixels (x, y) and size (w, h) from the parent's top-left.
cInterfaceLayout pixel_layout(long long x, long long y, long long w, long long h);

}  // namespace Ivra::test
