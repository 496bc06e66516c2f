// Filling random tables from a seeded engine or the shared one.
#include "util/random_table.h"

#include <limits>
#include <random>

#include "util/random.h"

namespace Ivra
{
namespace
{
// Fills tables with integers spread evenly over the whole range of the element type. A seeded
// table uses an engine of its own, so it leaves the shared sequence alone, while drawn advances
// that sequence.
template <typename T>
std::vector<T> draw_values(std::size_t count, std::mt19937& engine)
{
    std::uniform_int_distribution<std::uint32_t> draw(0, std::numeric_limits<T>::max());
    std::vector<T> values(count);
    for (T& value : values)
        value = static_cast<T>(draw(engine));
    return values;
}
}  // namespace

template <typename T>
cRandomTable<T>::cRandomTable(std::size_t count, std::uint32_t seed)
{
    std::mt19937 engine{seed};
    values_ = draw_values<T>(count, engine);
}

template <typename T>
cRandomTable<T> cRandomTable<T>::drawn(std::size_t count)
{
    return cRandomTable(draw_values<T>(count, get_random_engine()));
}

// The template bodies are visible only here, so an element type needs a line here to link.
template class cRandomTable<std::uint16_t>;
template class cRandomTable<std::uint32_t>;
}  // namespace Ivra
