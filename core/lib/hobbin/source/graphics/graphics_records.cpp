// The shared instances of the graphics records.
#include "graphics/graphics_records.h"

namespace Ivra {

// Built on the first call and shared by later ones; being local to the function, it is ready even
// when another file's static initialiser builds a whole-texture clip.
const cZone2D<double>& cTextureClip::default_sub_zone() {
    static const cZone2D<double> zone(cVector2D<double>(0, 0), cVector2D<double>(1, 1));
    return zone;
}

const cTextStyle& cTextStyle::centred() {
    static const cTextStyle style(1, 0, 0, 1, 0, 0);
    return style;
}

const cTextStyle& cTextStyle::left_aligned() {
    // Only the first byte differs from centred(): 0 here, 1 there.
    static const cTextStyle style(0, 0, 0, 1, 0, 0);
    return style;
}

const cDrawOptions& cDrawOptions::centred() {
    static const cDrawOptions options(true, false, false, cVector2D<double>(0, 0));
    return options;
}

const cDrawOptions& cDrawOptions::plain() {
    // Only the first flag differs from centred(); the mirroring second flag is off in both.
    static const cDrawOptions options(false, false, false, cVector2D<double>(0, 0));
    return options;
}

}  // namespace Ivra
