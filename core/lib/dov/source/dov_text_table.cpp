// The intern table of a read: sizing, growth, probing and new records.
#include "dov_text_table.h"

#include <bit>

namespace Ivra::detail {

// Up to a distinct text per 128 bytes at half load.
_cDovTextTable::_cDovTextTable(std::size_t text_size)
    : _slots(std::bit_ceil(std::clamp<std::size_t>(text_size / 64, 64, 8192)), tSlot{}),
      _shift(32 - std::countr_zero(_slots.size())) {}

uint64_t _cDovTextTable::_hash_rest(uint64_t h, std::string_view text) {
    h ^= text.size();
    for (std::size_t i = 16; i < text.size(); i += 8) {
        uint64_t word;
        std::memcpy(&word, text.data() + std::min(i, text.size() - 8), 8);
        h = std::rotl(h, 29) ^ (h ^ word) * 0x9E3779B97F4A7C15ull;
    }
    return h;
}

void _cDovTextTable::_grow() {
    std::vector<tSlot> grown(_slots.size() * 2, tSlot{});
    --_shift;
    const std::size_t mask = grown.size() - 1;
    for (const tSlot& slot : _slots) {
        if (!slot.record)
            continue;
        std::size_t at = slot.quick >> _shift;
        while (grown[at].record)
            at = (at + 1) & mask;
        grown[at] = slot;
    }
    _slots.swap(grown);
}

// The text further on in the table, or a new record in the first free slot.
const DovText* _cDovTextTable::_probe(std::string_view text, uint64_t head0, uint64_t head1, uint32_t quick,
                                      _cDovArena* arena) {
    if (_count * 2 >= _slots.size())
        _grow();
    const std::size_t n = text.size();
    const std::size_t mask = _slots.size() - 1;
    for (std::size_t at = quick >> _shift;; at = (at + 1) & mask) {
        tSlot& slot = _slots[at];
        if (!slot.record) {
            ++_count;
            slot = tSlot{{head0, head1}, static_cast<uint32_t>(n), quick,
                         arena->make_text(text, cDovValue::hash_text(text))};
            return slot.record;
        }
        if (_holds(slot, head0, head1, text))
            return slot.record;
    }
}

} // namespace Ivra::detail
