// crVoxel: one opaque 8-byte voxel value, two 32-bit words; the deltas XOR them word by word.
#pragma once

#include <cstdint>

namespace Ivra::Ruvo {

struct crVoxel {
    std::uint32_t word[2]{0, 0};

    crVoxel& operator^=(const crVoxel& other) {
        word[0] ^= other.word[0];
        word[1] ^= other.word[1];
        return *this;
    }
    friend crVoxel operator^(crVoxel a, const crVoxel& b) { return a ^= b; }
    friend bool operator==(const crVoxel& a, const crVoxel& b) {
        return a.word[0] == b.word[0] && a.word[1] == b.word[1];
    }
};

static_assert(sizeof(crVoxel) == 8, "a voxel is two 32-bit words");

}  // namespace Ivra::Ruvo
