// The shared bodies of the widget members: the parent's value and the entry check.
#include "api/ui_members.h"

#include "values/quen_exception.h"

namespace Ivra {

tQuenVarPtr ui_parent_value(tUIContext& context, const iUI& widget) {
    // A parent that went first has let go of its children: they stand at the root.
    iUI* parent = widget.get_parent();
    if (!parent)
        throw exQuenNullReference(context, "get_parent called on root level UI");
    return parent->make_script_value(context);
}

std::int64_t ui_checked_entry(tUIContext& context, std::int64_t index, std::int64_t count, const std::string& kind) {
    if (index < 0 || index >= count)
        throw exQuenOutOfBounds(context, "get_entry index " + std::to_string(index) + " is outside the " +
                                             std::to_string(count) + " entries of a " + kind);
    return index;
}

std::int32_t ui_option_entry(tUIContext& context, long long index, std::int64_t count, const std::string& kind) {
    const std::int32_t entry = ui_low32(index);
    return entry < 0 ? -1 : static_cast<std::int32_t>(ui_checked_entry(context, entry, count, kind));
}

}  // namespace Ivra
