// cRandomTable: a fixed table of random integers read modulo its length, seeded or drawn.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

namespace Ivra
{
template <typename T>
class cRandomTable
{
public:
    cRandomTable() = default;
    explicit cRandomTable(std::vector<T> values) : values_(std::move(values)) {}
    // Braces give the values, as for std::vector; parentheses (count, seed) a seeded table.
    cRandomTable(std::initializer_list<T> values) : values_(values) {}
    // The same seed gives the same table on every run, so a chunk can be rebuilt from its seed.
    explicit cRandomTable(std::size_t count, std::uint32_t seed);
    // Drawn from the process-wide random engine.
    static cRandomTable drawn(std::size_t count);

    // Callers check empty() first: an empty table has no index.
    T operator[](std::uint64_t index) const { return values_[index % values_.size()]; }
    std::size_t size() const { return values_.size(); }
    bool empty() const { return values_.empty(); }
    const std::vector<T>& values() const { return values_; }

private:
    std::vector<T> values_;
};

extern template class cRandomTable<std::uint16_t>;
extern template class cRandomTable<std::uint32_t>;

using cRandomShortVector = cRandomTable<std::uint16_t>;
using cRandomIntVector = cRandomTable<std::uint32_t>;
}  // namespace Ivra
