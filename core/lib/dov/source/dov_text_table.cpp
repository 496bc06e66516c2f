// The intern table of a read: sizing, growth, probing and new records.
#include "dov_text_table.h"

#include "dov_spare_blocks.h"

#include <bit>
#include <memory>
#include <new>

namespace Ivra::detail {

// Up to a distinct text per 128 bytes at half load.
_cDovTextTable::_cDovTextTable(std::size_t text_size)
    : _size(std::bit_ceil(std::clamp<std::size_t>(text_size / 64, 64, 8192))), _shift(32 - std::countr_zero(_size)) {
    _slots = _new_slots(_size);
}

_cDovTextTable::~_cDovTextTable() { _free_slots(_slots, _size); }

namespace {
constexpr std::size_t spare_bytes = 64 * 1024;
}

_cDovTextTable::tSlot* _cDovTextTable::_new_slots(std::size_t count) {
    std::size_t bytes = count * sizeof(tSlot);
    void* block = bytes >= spare_bytes ? dov_spare_blocks().take(bytes) : ::operator new(bytes);
    auto* slots = static_cast<tSlot*>(block);
    std::uninitialized_fill_n(slots, count, tSlot{});
    return slots;
}

// A spare may be larger than the table: only the table's part is handed back as such.
void _cDovTextTable::_free_slots(tSlot* slots, std::size_t count) noexcept {
    const std::size_t bytes = count * sizeof(tSlot);
    if (bytes >= spare_bytes)
        dov_spare_blocks().give(slots, bytes);
    else
        ::operator delete(slots);
}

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
    const std::size_t size = _size * 2;
    tSlot* grown = _new_slots(size);
    --_shift;
    const std::size_t mask = size - 1;
    for (std::size_t i = 0; i < _size; ++i) {
        const tSlot& slot = _slots[i];
        if (!slot.record)
            continue;
        std::size_t at = slot.quick >> _shift;
        while (grown[at].record)
            at = (at + 1) & mask;
        grown[at] = slot;
    }
    _free_slots(_slots, _size);
    _slots = grown;
    _size = size;
}

// The text further on in the table, or a new record in the first free slot.
_cDovTextTable::tSlot& _cDovTextTable::_probe(std::string_view text, uint64_t head0, uint64_t head1, uint32_t quick,
                                              _cDovArena* arena) {
    const std::size_t n = text.size();
    if (n > 0xFFFF) { // a record of its own each time, as a kept length would be cut
        _oversized = tSlot{{head0, head1}, 0, 0, quick, arena->make_text(text, cDovValue::hash_text(text))};
        return _oversized;
    }
    if (_count * 2 >= _size)
        _grow();
    const std::size_t mask = _size - 1;
    for (std::size_t at = quick >> _shift;; at = (at + 1) & mask) {
        tSlot& slot = _slots[at];
        if (!slot.record) {
            ++_count;
            slot = tSlot{{head0, head1}, static_cast<uint16_t>(n), 0, quick, arena->make_text(text, cDovValue::hash_text(text))};
            return slot;
        }
        if (_holds(slot, head0, head1, text))
            return slot;
    }
}

} // namespace Ivra::detail
