// cUIFrameTabs: adding and selecting tabs, routing input to the strip and the shown page, and
// drawing the selected tab pressed.
#include "ui/frame/ui_frame_tabs.h"

#include "api/quen_var_widget.h"
#include "graphics/graphics_groups.h"
#include "ui/module/module_ui.h"
#include "ui/widget/ui_widget_text.h"
#include "util/geometry.h"
#include "util/strings.h"

namespace Ivra {

namespace {

// "TAB:" and at least one more character, any case.
bool is_tab_key(const std::string& key) { return key.size() >= 5 && to_upper(key.substr(0, 4)) == "TAB:"; }

// The page below the strip: the whole width, from 16 below the top to the bottom.
cInterfaceLayout page_layout() {
    cInterfaceLayout layout;
    // Uses the same strip_height as the tab buttons, so the page starts where the strip ends if
    // that height changes.
    layout.set_axes(AxisDefinition(),
                    AxisDefinition(cInterfaceConstraint::make_edge(0, 0, cUIFrameTabs::strip_height, false),
                                   cInterfaceConstraint::make_edge(1, 1, 0, false)));
    return layout;
}

}  // namespace

cUIFrameTabs::cUIFrameTabs(const UIInternalParam& param, const cUIButton::Style& style, const UIFlags& flags)
    : iUI(param, flags, FRAMETABS), _button_style(style) {}

cUIFrameTabs::cUIFrameTabs(const UIExternalParam& param) : iUI(param, FRAMETABS), _button_style(param.definition) {
    const cDovValue& definition = param.definition;
    if (!definition.is_aggregate()) return;
    for (std::size_t i = 0; i < definition.size(); ++i) {
        const auto& [key, value] = definition.entry(i);
        const std::string name = key.to_string();
        if (!is_tab_key(name)) continue;
        add_tab(name.substr(4));
        // The reference points into _tabs and holds only until that list changes, so each round
        // takes it again after add_tab.
        const std::shared_ptr<cUIFrame>& frame = _tabs.back().frame;
        if (value.is_aggregate()) frame->create_children(value);
        // Measured after the children are created, so that the bounds cover the page's full
        // content.
        frame->reset_content_bounds();
    }
}

cVector2D<long long> cUIFrameTabs::get_content_size() const { return {get_width(), get_height() - strip_height}; }

// Places a new button directly to the right of the last one and pairs it with its page. A frame
// passed in is kept as it is, with its own name and layout. The number in the generated names is
// the tab count before adding, so the first are "Frame0" and "Button0", and numbering restarts
// after clear.
void cUIFrameTabs::add_tab(const std::string& name, std::shared_ptr<cUIFrame> frame) {
    const std::string number = to_string(static_cast<long long>(_tabs.size()));
    if (!frame)
        frame = std::make_shared<cUIFrame>(UIInternalParam(_owner, "Frame" + number, page_layout(), _zone), nullptr,
                                           default_flags);
    long long x = 0;
    if (!_tabs.empty()) {
        const cUIButton& last = *_tabs.back().button;
        // The right edge of the last button, made relative to this widget's left edge because the
        // new button's layout is relative too.
        x = last.get_top_left().x + last.get_width() - get_top_left().x;
    }
    std::uint16_t columns = 0;
    std::uint32_t lines = 0;
    measure_text(name, columns, lines);
    // Two extra columns leave room around the name: 6 columns at text size 16 give (6 + 2) * 0.75
    // * 16 = 96. A fraction is dropped.
    const auto width = static_cast<long long>((columns + 2) * 0.75 * _button_style.text.size);
    const cInterfaceLayout layout({x, 0}, {width, strip_height}, {0, 0}, {0, 0}, false, false);
    auto button = std::make_shared<cUIButton>(UIInternalParam(_owner, "Button" + number, layout, _zone), name,
                                              _button_style, default_flags);
    _tabs.push_back({std::move(button), std::move(frame)});
    // The first tab is selected; a later one's page stays hidden behind the selected one.
    select_tab(_tabs.size() == 1 ? std::int16_t{0} : _selected_index);
}

// The index is stored unchecked. One that matches no tab, such as -1, hides all the pages, and
// update and draw then find no page to handle.
void cUIFrameTabs::select_tab(std::int16_t index) {
    _selected_index = index;
    for (std::size_t i = 0; i < _tabs.size(); ++i) {
        const bool shown = index >= 0 && static_cast<std::size_t>(index) == i;
        _tabs[i].frame->set_enabled(shown);
        _tabs[i].frame->set_visible(shown);
    }
}

void cUIFrameTabs::clear() {
    _tabs.clear();
    _selected_index = -1;
}

std::shared_ptr<cUIFrame> cUIFrameTabs::get_tab_frame(std::int16_t index) const {
    return _has_tab(index) ? _tabs[static_cast<std::size_t>(index)].frame : nullptr;
}

std::shared_ptr<cUIButton> cUIFrameTabs::get_tab_button(std::int16_t index) const {
    return _has_tab(index) ? _tabs[static_cast<std::size_t>(index)].button : nullptr;
}

// The buttons come first and the page last, so a tab chosen by a press has its page updated in the
// same call.
void cUIFrameTabs::update(const UIUpdateParam& param) {
    _hovered_child.reset();
    iUI::update(param);
    if (!_enabled || !_visible) return;
    // A copy: a callback may add or clear tabs.
    const std::vector<Tab> tabs = _tabs;
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        cUIButton& button = *tabs[i].button;
        // Cleared just before the button's own update, so the test after it sees only a trigger
        // from this update.
        button.clear_triggered();
        const bool over = button.is_visible() && param.active && button.hit_test(param.cursor);
        if (over) _hovered_child = button.get_hovered();
        button.update({param.elapsed, over, param.cursor, param.inputs});
        if (!button.is_triggered()) continue;
        static const std::uint64_t select_id = hash64("TabbedFramesSelect");
        const auto index = static_cast<std::int16_t>(i);
        trigger();
        // Selected before the callbacks and the event, so listeners already read the new tab.
        // Pressing the tab that is already selected reports it again.
        select_tab(index);
        run_tab_change_callbacks(index);
        send_ui_event(select_id, *this, &index);
    }
    // Taken from the live list and not from the copy, since a callback may have selected another
    // tab or removed them all. Holding the pointer keeps the page alive if its own update clears
    // the tabs.
    const std::shared_ptr<cUIFrame> frame = get_tab_frame(_selected_index);
    if (!frame) return;
    const bool over = frame->is_visible() && param.active && frame->hit_test(param.cursor);
    if (over) _hovered_child = frame->get_hovered();
    frame->update({param.elapsed, over, param.cursor, param.inputs});
}

void cUIFrameTabs::draw(const UIDrawParam& param) {
    cApiGraphics* graphics = _owner->get_graphics();
    const std::vector<Tab> tabs = _tabs;
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        cUIButton& button = *tabs[i].button;
        // The selected look for this draw only: a pressed flag left set would make the
        // button report a release at every update.
        const bool pressed = button.is_pressed();
        button.set_pressed(static_cast<std::size_t>(_selected_index) == i && _selected_index >= 0);
        try {
            button.draw({graphics, param.clip, param.cursor, false});
        } catch (...) {
            // The temporary look has to be undone on this path too, or the button would carry it
            // into its next update.
            button.set_pressed(pressed);
            throw;
        }
        button.set_pressed(pressed);
    }
    if (const std::shared_ptr<cUIFrame> frame = get_tab_frame(_selected_index))
        frame->draw({graphics, param.clip, param.cursor, param.isolate});
    // Comes last, so what the base draws lies over the strip and the page.
    iUI::draw(param);
}

std::shared_ptr<cQuenVar> cUIFrameTabs::make_script_value(cQuenContext&) {
    // Needs the widget to be held by a shared_ptr already, so this cannot be called during
    // construction.
    return make_widget_variable<cQuenVarUIFrameTabs>(std::static_pointer_cast<cUIFrameTabs>(shared_from_this()));
}

}  // namespace Ivra
