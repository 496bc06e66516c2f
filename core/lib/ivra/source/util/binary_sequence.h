// Length-prefixed sequences of numbers, flags and serialisable objects on binary streams.
#pragma once

#include <istream>
#include <memory>
#include <vector>

#include "util/binary_stream.h"

namespace Ivra {

// Readers append; they stop at the first element the stream cannot deliver and return false.

template <typename T>
void write_sequence(std::ostream& out, const std::vector<T>& items) {
    write_length(out, items.size());
    for (const T& item : items) write_binary(out, item);
}

template <typename T>
bool read_sequence(std::istream& in, std::vector<T>& items) {
    std::uint32_t count = 0;
    if (!read_length(in, count)) return false;
    for (std::uint32_t i = 0; i < count; ++i) {
        T item{};
        if (!read_binary(in, item)) return false;
        items.push_back(item);
    }
    return true;
}

void write_flags(std::ostream& out, const std::vector<bool>& flags);
bool read_flags(std::istream& in, std::vector<bool>& flags);

template <typename T>
void write_objects(std::ostream& out, const std::vector<std::shared_ptr<T>>& items) {
    write_length(out, items.size());
    for (const auto& item : items) item->serialize(out);
}

// Each element is made with make_shared<T>() and then reads itself.
template <typename T>
bool read_objects(std::istream& in, std::vector<std::shared_ptr<T>>& items) {
    std::uint32_t count = 0;
    if (!read_length(in, count)) return false;
    for (std::uint32_t i = 0; i < count; ++i) {
        auto item = std::make_shared<T>();
        item->deserialize(in);
        if (!in) return false;
        items.push_back(std::move(item));
    }
    return true;
}

}  // namespace Ivra
