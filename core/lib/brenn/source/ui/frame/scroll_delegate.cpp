// The scroll delegate kinds by word.
#include "ui/frame/scroll_delegate.h"

#include "ui/frame/scroll_delegate_bars.h"
#include "ui/frame/scroll_delegate_swipe.h"

namespace Ivra {

// The word must match exactly, case counting. owner goes to the chosen delegate, and known is
// cleared only after every comparison has failed, together with an empty result.
std::shared_ptr<iScrollDelegate> make_scroll_delegate(const std::string& kind, cModuleUI* owner, bool& known) {
    known = true;
    if (kind == "BARS") return std::make_shared<cScrollDelegateBars>(owner);
    if (kind == "SWIPE") return std::make_shared<cScrollDelegateSwipe>(owner);
    if (kind == "INTERNAL") return std::make_shared<cScrollDelegateInternal>(owner);
    known = false;
    return {};
}

}  // namespace Ivra
