// iSpiritViewNira: the shared white of views without a colour of their own.
#include "view/spirit_view.h"

namespace Ivra::Nira {

const cColor& iSpiritViewNira::get_color() const {
    static const cColor white(1, 1, 1, 1);
    return white;
}

}  // namespace Ivra::Nira
