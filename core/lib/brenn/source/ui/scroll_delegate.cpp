// The scroll delegate kinds by word.
#include "ui/scroll_delegate.h"

#include <glog/logging.h>

namespace Ivra {

std::shared_ptr<iScrollDelegate> make_scroll_delegate(const std::string& kind, cModuleUI* owner, bool& known) {
    known = true;
    if (kind == "BARS" || kind == "SWIPE") {
        // The bar and swipe delegates come with their own widgets; until then the frame keeps still.
        LOG(WARNING) << "Scroll delegate " << kind << " is not available; the frame does not scroll";
        return {};
    }
    if (kind == "INTERNAL") return std::make_shared<cScrollDelegateInternal>(owner);
    known = false;
    return {};
}

}  // namespace Ivra
