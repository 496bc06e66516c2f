// cScatterMap2D and cScatterMap3D: point sets scattered over the cells of a square or cube, each
// sample of a set marking its cell with its position in the set.
#pragma once

#include <cstdint>
#include <vector>

#include "util/random_table.h"

namespace Ivra {

// Sample j of set s is the table value at s + j * sets; it lands on the cell (value mod cells^D).
class cScatterMapBase {
public:
    std::uint32_t cells = 0;
    std::uint32_t sets = 0;
    std::uint32_t samples = 0;
    // cells^D values after fill.
    std::vector<float> values;

    // (j + 1) / samples of the first sample on the cell, or 0. Throws std::invalid_argument for
    // no cells or an empty table, like fill.
    float value_at(std::uint64_t cell, const cRandomIntVector& table) const;
    // Later samples overwrite earlier ones on a shared cell.
    void fill(const cRandomIntVector& table);
    std::uint64_t cell_count() const;

protected:
    explicit cScatterMapBase(std::uint32_t dimensions) : dimensions_(dimensions) {}

private:
    std::uint32_t dimensions_;
};

class cScatterMap2D : public cScatterMapBase {
public:
    cScatterMap2D() : cScatterMapBase(2) {}
};

class cScatterMap3D : public cScatterMapBase {
public:
    cScatterMap3D() : cScatterMapBase(3) {}
};

}  // namespace Ivra
