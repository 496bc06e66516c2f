// cUIFrameTabs: a strip of tab buttons 16 pixels high along the top, one content frame per
// tab below it, and one selected tab whose frame is shown and updated. Pressing a tab's button
// selects it ("TabbedFramesSelect"). Buttons and frames are the widget's own, not children.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/kinds/ui_button.h"
#include "ui/frame/ui_frame.h"
#include "ui/widget/ui_widget.h"

namespace Ivra {

class cUIFrameTabs : public iUI {
public:
    struct Tab {
        std::shared_ptr<cUIButton> button;
        std::shared_ptr<cUIFrame> frame;
    };
    static constexpr long long strip_height = 16;

    cUIFrameTabs(const UIInternalParam& param, const cUIButton::Style& style, const UIFlags& flags = default_flags);
    // The base's keys, the button style's keys, then a tab for every "TAB:<name>" entry (any case).
    explicit cUIFrameTabs(const UIExternalParam& param);

    void update(const UIUpdateParam& param) override;
    void draw(const UIDrawParam& param) override;
    std::shared_ptr<cQuenVar> make_script_value(cQuenContext& context) override;
    // The size below the strip: (width, height - 16).
    virtual cVector2D<long long> get_content_size() const;

    // A tab named name; an empty frame makes "Frame<n>" below the strip. The first tab is selected.
    void add_tab(const std::string& name, std::shared_ptr<cUIFrame> frame = nullptr);
    // Shows and enables the frame at index, hides and disables the others; nothing is reported.
    void select_tab(std::int16_t index);
    void clear();

    std::int16_t get_selected_tab() const { return _selected_index; }
    void set_selected_tab(std::int16_t index) { select_tab(index); }
    std::uint32_t get_tab_count() const { return static_cast<std::uint32_t>(_tabs.size()); }
    // Empty for an index that is no tab.
    std::shared_ptr<cUIFrame> get_tab_frame(std::int16_t index) const;
    std::shared_ptr<cUIButton> get_tab_button(std::int16_t index) const;
    const cUIButton::Style& get_button_style() const { return _button_style; }

    int add_tab_change_callback(std::function<void(std::int16_t)> callback) {
        return _tab_change_callbacks.add(std::move(callback));
    }
    void run_tab_change_callbacks(std::int16_t index) { _tab_change_callbacks.run(index); }

private:
    bool _has_tab(std::int16_t index) const { return index >= 0 && static_cast<std::size_t>(index) < _tabs.size(); }

    cUICallbackMap<void(std::int16_t)> _tab_change_callbacks;
    cUIButton::Style _button_style;
    std::vector<Tab> _tabs;
    std::int16_t _selected_index = -1;
};

}  // namespace Ivra
