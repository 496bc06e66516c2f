// iUI::build_widget, the factories of the 18 built-in widget kinds and their start-up check.
#include "ui/module/widget_builder.h"

#include <memory>
#include <mutex>
#include <stdexcept>

#include "ui/kinds/ui_dir_box.h"
#include "ui/kinds/ui_dropdown.h"
#include "ui/module/ui_exception.h"
#include "ui/kinds/ui_file_box.h"
#include "ui/frame/ui_frame.h"
#include "ui/frame/ui_frame_grid.h"
#include "ui/frame/ui_frame_tabs.h"
#include "ui/kinds/ui_image_sampler.h"
#include "ui/input/ui_input_config_analog.h"
#include "ui/input/ui_input_config_digital.h"
#include "ui/kinds/ui_list_box.h"
#include "ui/kinds/ui_progress_bar.h"
#include "ui/frame/ui_scrollbar.h"
#include "ui/kinds/ui_slider.h"
#include "ui/kinds/ui_widget_kinds.h"
#include "util/strings.h"

namespace Ivra {

namespace {

template <class T>
using tWidgetFactory = cFactory<iUI, T, iUI::UIExternalParam>;

// Every code below CUSTOM must have its factory; a missing one is a fault of the build.
bool check_ui_widget_factories() {
    for (std::int64_t code = 0; code < iUI::CUSTOM; ++code)
        if (!iUIFactory::has_factory(static_cast<std::uint64_t>(code)))
            throw std::logic_error(build_string("No widget factory for the element code ", code, " (",
                                                iUI::type_names[static_cast<std::size_t>(code)], ")"));
    return true;
}

}  // namespace

void register_ui_widget_factories() {
    static std::once_flag once;
    std::call_once(once, [] {
        // Function-local, so no linker can drop them; they live for the whole run. The image,
        // label, button, text field and radio come from register_ui_widget_kinds.
        static const tWidgetFactory<cUIListBox> list_box(iUI::LISTBOX);
        static const tWidgetFactory<cUIFileBox> file_box(iUI::FILEBOX);
        static const tWidgetFactory<cUIDirBox> dir_box(iUI::DIRBOX);
        static const tWidgetFactory<cUIProgressBar> progress_bar(iUI::PROGRESSBAR);
        static const tWidgetFactory<cUISlider> slider(iUI::SLIDER);
        static const tWidgetFactory<cUIScrollbar> scrollbar(iUI::SCROLLBAR);
        static const tWidgetFactory<cUIDropdown> dropdown(iUI::DROPDOWN);
        static const tWidgetFactory<cUIFrame> frame(iUI::FRAME);
        static const tWidgetFactory<cUIFrameTabs> frame_tabs(iUI::FRAMETABS);
        static const tWidgetFactory<cUIFrameGrid> frame_grid(iUI::FRAMEGRID);
        static const tWidgetFactory<cUIInputConfigAnalog> analog(iUI::INPUTCONFIGANALOG);
        static const tWidgetFactory<cUIInputConfigDigital> digital(iUI::INPUTCONFIGDIGITAL);
        static const tWidgetFactory<cUIImageSampler> sampler(iUI::IMAGESAMPLER);
        register_ui_widget_kinds();
    });
    // Asked again at each call until it holds.
    [[maybe_unused]] static const bool complete = check_ui_widget_factories();
}

std::shared_ptr<iUI> iUI::build_widget(const UIExternalParam& param) {
    register_ui_widget_factories();
    const std::string id = to_upper(param.id);
    std::int64_t code = -1;
    if (id == "ROOT") {
        code = FRAME;
    } else {
        for (std::int64_t i = 0; i < TYPE_COUNT && code < 0; ++i)
            if (type_names[static_cast<std::size_t>(i)] == id) code = i;
    }
    if (code < 0) throw exUiException("Could not identify the type of dov defined element with id: " + id);
    // Owned from the moment it exists; a widget that throws while it is built frees what it built.
    std::unique_ptr<iUI> widget(iUIFactory::create_from(static_cast<std::uint64_t>(code), param));
    return std::shared_ptr<iUI>(std::move(widget));
}

}  // namespace Ivra
