// The cells of a substance's icon and warnings: which tag or property picks each one.
#pragma once

namespace Ivra::Vessik {

struct cSubstanceIconTag {
    const char* tag;
    long long column, row;
};

// Tested in order; a later match replaces an earlier one. The atlas is cut 4 x 4.
inline constexpr cSubstanceIconTag SUBSTANCE_ICON_TAGS[] = {
    {"Solid", 0, 1}, {"Liquid", 1, 1},  {"Gas", 2, 1},   {"Powder", 0, 2},  {"Metal", 1, 2},
    {"Crystal", 2, 2}, {"Clear", 2, 2}, {"Fiber", 3, 2}, {"Wood", 0, 3},    {"Flora", 1, 3},
    {"Biproduct", 1, 3},
};

// A hazard is a tag, or a property above 0 when `property` is set. The atlas is cut 8 x 8.
struct cSubstanceIconWarning {
    const char* name;
    bool property;
    long long column, row;
};

inline constexpr cSubstanceIconWarning SUBSTANCE_ICON_WARNINGS[] = {
    {"Natural", false, 0, 0},   {"Drug", false, 1, 0},       {"health", true, 2, 0},
    {"exposure", true, 3, 0},   {"Explosive", false, 0, 1},  {"flammable", true, 1, 1},
    {"unstable", true, 2, 1},   {"radioactive", true, 3, 1},
};

}  // namespace Ivra::Vessik
