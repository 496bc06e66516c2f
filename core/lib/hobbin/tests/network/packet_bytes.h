// Test support: a run of bytes, given as numbers, as the text a packet's payload compares with.
#pragma once

#include <initializer_list>
#include <string>

namespace Ivra::test {

inline std::string bytes(std::initializer_list<int> values) {
    std::string out;
    for (const int value : values) out += static_cast<char>(value);
    return out;
}

}  // namespace Ivra::test
