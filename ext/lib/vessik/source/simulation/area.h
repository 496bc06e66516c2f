// cArea: a generated area name and its adjective, each a zero-terminated field of 16 characters.
#pragma once

namespace Ivra::Vessik {

inline constexpr int AREA_FIELD_SIZE = 16;

struct cArea {
    char name[AREA_FIELD_SIZE] = {};
    char adjective[AREA_FIELD_SIZE] = {};
};

}  // namespace Ivra::Vessik
