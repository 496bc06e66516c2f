// The own members of "UIRadio".
#include "api/ui_members.h"
#include "api/ui_script_numbers.h"
#include "ui/kinds/ui_radio.h"

namespace Ivra {
namespace {

// Text of one option, or empty text for a negative index; an index at or past the option count
// throws before the radio is asked.
std::string entry_text(tUIContext& c, const cUIRadio& radio, long long index) {
    const std::int32_t entry = ui_option_entry(c, index, radio.get_option_count(), "UIRadio");
    // The entry is below the option count here, so the narrowing keeps its value as long as the
    // count is at most 32768.
    return entry < 0 ? std::string() : radio.get_option_text(static_cast<std::int16_t>(entry));
}

}  // namespace

void register_own_members(cQuenFunctionTable& t, tUIContext& c, cQuenVarUIRadio*) {
    using V = cQuenVarUIRadio;
    using tThis = cQuenThis<V>;
    ui_bind_adder<V, &cUIRadio::add_radio_select_callback>(c, t, "add_select_callback");
    quen_bind_member(c, t, "get_index", [](tThis self) { return static_cast<long long>(self->get_ref()->get_selected_index()); }, {});
    // Not range-checked here: 65537 arrives as 1 and 65535 as -1, the same value clear sets.
    quen_bind_member(c, t, "set_index", [](tThis self, long long index) { self->get_ref()->set_selected_index(ui_low16(index)); }, {{"Index"}});
    quen_bind_member(c, t, "get_entry", [](tUIContext& c, tThis self, long long index) { return entry_text(c, *self->get_ref(), index); }, {{"Index"}});
    // Read as unsigned 16 bits before widening, so the script never sees a negative count.
    quen_bind_member(c, t, "get_count", [](tThis self) { return static_cast<long long>(static_cast<std::uint16_t>(self->get_ref()->get_option_count())); }, {});
    // Emptying the options is followed by an explicit index of -1, so the selection does not
    // depend on what clear_options leaves behind.
    quen_bind_member(c, t, "clear", [](tThis self) { self->get_ref()->clear_options(); self->get_ref()->set_selected_index(-1); }, {});
    quen_bind_member(c, t, "add", [](tThis self, const std::string& text) { self->get_ref()->add_option(text); }, {{"Element"}});
}

}  // namespace Ivra
