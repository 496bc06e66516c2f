// cUITest and cProbeWidget.
#include "ui_fixture.h"

#include <sstream>

#include "dov_reader.h"
#include "graphics/graphics_groups.h"

namespace Ivra::test {

// Drives the interface module in lockstep with the headless platform, so a test can script input
// and read back what each frame drew. start builds the two settings texts, boots the platform and
// only then creates the manager; it counts on add_services having set ui during that boot. step
// then advances platform, manager update and draw, in that order, and frame_journal picks one
// step's commands by its number.
void cUITest::add_services() {
    ui = &application->add_module<cModuleUI>();
    ui->pre_init();
}

void cUITest::start(const std::string& input, const std::string& settings) {
    headless_options = "input { " + input + " }\n";
    extra_settings = "resolution < " + resolution + " >\n" + settings;
    cHeadlessPlatformTest::SetUp();
    // Set only once the platform's SetUp has returned; TearDown does nothing without it, as for a
    // test that never calls start.
    _started = true;
    ui->init();
    manager = std::make_unique<cInterfaceManager>(ui);
}

void cUITest::TearDown() {
    if (!_started) return;
    // The manager was built on the raw pointer ui, so it goes before the platform that supplied
    // that module.
    manager.reset();
    cHeadlessPlatformTest::TearDown();
}

void cUITest::step(int frames) {
    for (int i = 0; i < frames; ++i) {
        application->get_elapsed() = 1.0f / 60;
        hobbin->update();
        ++_frame;
        // Read after the platform's update, so the manager sees the cursor as this frame's input
        // left it.
        const cVector2D<long long> cursor = input().cursor();
        manager->update(1.0f / 60, cursor, ui_pointer_inputs);
        manager->draw(cursor);
    }
}

std::vector<std::string> cUITest::frame_journal(long long frame, std::initializer_list<const char*> prefixes) const {
    std::vector<std::string> found;
    // The trailing space makes the whole number match: "1 " finds frame 1 but not a line starting
    // "12 ".
    const std::string head = std::to_string(frame) + " ";
    for (const auto& line : journal()) {
        if (line.rfind(head, 0) != 0) continue;
        const std::string command = line.substr(head.size());
        // With no prefixes this starts true and the loop below leaves it so, which keeps every
        // command of the frame.
        bool wanted = prefixes.size() == 0;
        for (const char* prefix : prefixes) wanted = wanted || command.rfind(prefix, 0) == 0;
        if (wanted) found.push_back(command);
    }
    return found;
}

std::shared_ptr<iUI> cUITest::add_frame(const std::string& dov) {
    return manager->create_frame(dov_parse_string(dov));
}

std::shared_ptr<cUIFrame> cUITest::make_frame(const std::string& name, const cZone2D<long long>& zone,
                                              std::shared_ptr<iScrollDelegate> delegate) {
    return std::make_shared<cUIFrame>(iUI::UIInternalParam(ui, name, cInterfaceLayout(), zone), std::move(delegate),
                                      iUI::default_flags);
}

std::shared_ptr<cProbeWidget> cUITest::probe(iUI& parent, const std::string& name, long long x, long long y,
                                             long long w, long long h) {
    auto widget = std::make_shared<cProbeWidget>(ui, name, parent.get_zone(), x, y, w, h);
    parent.add_child(widget);
    return widget;
}

cInterfaceLayout pixel_layout(long long x, long long y, long long w, long long h) {
    return cInterfaceLayout({x, y}, {w, h}, {0, 0}, {0, 0}, false, false);
}

cProbeWidget::cProbeWidget(cModuleUI* owner, const std::string& name, const cZone2D<long long>& parent, long long x,
                           long long y, long long w, long long h)
    : iUI(UIInternalParam(owner, name, pixel_layout(x, y, w, h), parent), default_flags, CUSTOM) {}

void cProbeWidget::update(const UIUpdateParam& param) {
    ++updates;
    last_active = param.active;
    iUI::update(param);
}

void cProbeWidget::draw(const UIDrawParam& param) {
    param.graphics->primitives->draw_box(get_top_left(), get_size(), -1, cColor(1, 1, 1, 1));
    iUI::draw(param);
}

}  // namespace Ivra::test
