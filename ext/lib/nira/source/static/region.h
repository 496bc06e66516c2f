// cnRegion: a named, coloured rectangle over a static's cells.
#pragma once

#include <string>

#include "classes/color.h"
#include "classes/zone.h"
#include "util/named_object.h"

namespace Ivra::Nira {

// Its name serialises through the named-object base, its corners through the zone base; the colour
// belongs to the static's stream.
class cnRegion : public cNamedObject, public cZone2D<double> {
public:
    // The corners are kept in the order given.
    cnRegion(const std::string& name, const cVector2D<double>& first_corner, const cVector2D<double>& second_corner,
             const cColor& color)
        : cNamedObject(name), cZone2D<double>(first_corner, second_corner), color(color) {}

    cColor color;
};

}  // namespace Ivra::Nira
