// iUI::build_widget and the registrations of the built-in widget kinds.
#include "ui/widget_builder.h"

#include <mutex>

#include "ui/ui_exception.h"
#include "ui/ui_dir_box.h"
#include "ui/ui_dropdown.h"
#include "ui/ui_file_box.h"
#include "ui/ui_frame.h"
#include "ui/ui_frame_grid.h"
#include "ui/ui_frame_tabs.h"
#include "ui/ui_list_box.h"
#include "ui/ui_scrollbar.h"
#include "ui/ui_widget_kinds.h"
#include "util/strings.h"

namespace Ivra {

// Turns the id of a document element into a widget: the id becomes a type code, and the code picks
// the factory that builds the object. The factories are registered on the way, behind a once flag,
// so a caller needs no set-up step and repeated builds don't register twice.
void register_ui_widget_factories() {
    static std::once_flag once;
    std::call_once(once, [] {
        // Function-local, so no linker can drop them; they live for the whole run.
        static const cFactory<iUI, cUIFrame, iUI::UIExternalParam> frame(iUI::FRAME);
        static const cFactory<iUI, cUIDirBox, iUI::UIExternalParam> dir_box(iUI::DIRBOX);
        static const cFactory<iUI, cUIDropdown, iUI::UIExternalParam> dropdown(iUI::DROPDOWN);
        static const cFactory<iUI, cUIFileBox, iUI::UIExternalParam> file_box(iUI::FILEBOX);
        static const cFactory<iUI, cUIFrameGrid, iUI::UIExternalParam> frame_grid(iUI::FRAMEGRID);
        static const cFactory<iUI, cUIFrameTabs, iUI::UIExternalParam> frame_tabs(iUI::FRAMETABS);
        static const cFactory<iUI, cUIListBox, iUI::UIExternalParam> list_box(iUI::LISTBOX);
        static const cFactory<iUI, cUIScrollbar, iUI::UIExternalParam> scrollbar(iUI::SCROLLBAR);
        register_ui_widget_kinds();
    });
}

std::shared_ptr<iUI> iUI::build_widget(const UIExternalParam& param) {
    register_ui_widget_factories();
    // Names are compared exactly below, so folding the case lets "Button" and "button" give the
    // same kind.
    const std::string id = to_upper(param.id);
    std::int64_t code = -1;
    // ROOT is another name for a plain frame and skips the table.
    if (id == "ROOT") {
        code = FRAME;
    } else {
        // The position in type_names is the type code; without a match the code stays -1 and the
        // build throws.
        for (std::int64_t i = 0; i < TYPE_COUNT; ++i)
            if (type_names[i] == id) code = i;
    }
    if (code < 0) throw exUiException("Could not identify the type of dov defined element with id: " + id);
    return std::shared_ptr<iUI>(iUIFactory::create_from(static_cast<std::uint64_t>(code), param));
}

}  // namespace Ivra
