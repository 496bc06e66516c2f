// _cDovTextTable: the texts of one read, one record per distinct text (internal to dov).
// Every value of the read that spells a text shares its record.
#pragma once

#include "dov_arena.h"
#include "dov_value.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace Ivra::detail {

class [[gnu::visibility("hidden")]] _cDovTextTable {
public:
    // Sized for a text of text_size bytes, so that a document seldom regrows it.
    explicit _cDovTextTable(std::size_t text_size);
    ~_cDovTextTable();
    _cDovTextTable(const _cDovTextTable&) = delete;
    _cDovTextTable& operator=(const _cDovTextTable&) = delete;

    // A slot holds the first sixteen bytes of its text, so that most lookups read no record.
    struct tSlot {
        uint64_t head[2]; // zero past the text's end
        uint16_t length;  // texts of 64 KB and more are never kept in the table
        uint8_t mark;     // the reader's note on the text, 0 when new
        uint32_t quick;         // the high word of the table's hash of the text
        const DovText* record;  // null: a free slot
    };

    // The slot of `text`, with its record made in `arena` when the text is new: valid until
    // the next lookup. The bytes up to readable_end may be read: whole words are loaded past
    // the text's end. Inline, as most texts of a document repeat one seen before and sit in
    // the slot their hash names.
    tSlot& slot_of(std::string_view text, const char* readable_end, _cDovArena* arena) {
        uint64_t head0 = 0, head1 = 0;
        _head(text, readable_end, head0, head1);
        const uint32_t quick = static_cast<uint32_t>(_hash(head0, head1, text) >> 32);
        tSlot& slot = _slots[quick >> _shift];
        if (slot.record && _holds(slot, head0, head1, text))
            return slot;
        return _probe(text, head0, head1, quick, arena);
    }
    const DovText* intern(std::string_view text, const char* readable_end, _cDovArena* arena) {
        return slot_of(text, readable_end, arena).record;
    }

private:
    // Whether a taken slot holds the text whose first sixteen bytes are head0 and head1.
    static bool _holds(const tSlot& slot, uint64_t head0, uint64_t head1, std::string_view text) {
        const std::size_t n = text.size();
        return ((slot.head[0] ^ head0) | (slot.head[1] ^ head1) | (slot.length ^ n)) == 0 &&
               (n <= 16 || std::memcmp(slot.record->text.data() + 16, text.data() + 16, n - 16) == 0);
    }
    // The first sixteen bytes of a text, zero past its end.
    static void _head(std::string_view text, const char* readable_end, uint64_t& head0, uint64_t& head1) {
        // A mask of the first n bytes of a block: from `ones + 16 - n`.
        static constexpr unsigned char ones[32] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                   0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
        const char* p = text.data();
        const std::size_t n = std::min<std::size_t>(text.size(), 16);
        if (readable_end - p >= 16) {
            uint64_t keep0, keep1;
            std::memcpy(&head0, p, 8);
            std::memcpy(&head1, p + 8, 8);
            std::memcpy(&keep0, ones + 16 - n, 8);
            std::memcpy(&keep1, ones + 24 - n, 8);
            head0 &= keep0;
            head1 &= keep1;
        } else if (n > 0) {
            char bytes[16] = {};
            std::memcpy(bytes, p, n);
            std::memcpy(&head0, bytes, 8);
            std::memcpy(&head1, bytes + 8, 8);
        }
    }
    // Short, as the lookup waits on it: the first sixteen bytes are two products whose high
    // bits depend on every byte; the rest of a longer text and its length are mixed in a
    // word at a time.
    static uint64_t _hash(uint64_t head0, uint64_t head1, std::string_view text) {
        uint64_t h = head0 * 0x9E3779B97F4A7C15ull ^ head1 * 0xFF51AFD7ED558CCDull;
        if (text.size() > 16) [[unlikely]]
            h = _hash_rest(h, text);
        return h;
    }
    static uint64_t _hash_rest(uint64_t h, std::string_view text);
    tSlot& _probe(std::string_view text, uint64_t head0, uint64_t head1, uint32_t quick, _cDovArena* arena);
    void _grow();
    // Free slots for `count`, a power of two; large tables reuse the spare blocks of reads.
    static tSlot* _new_slots(std::size_t count);
    static void _free_slots(tSlot* slots, std::size_t count) noexcept;

    tSlot _oversized{};  // the slot handed out for a text too long for the table
    tSlot* _slots;       // open addressing, a power of two long
    std::size_t _size; // slots
    int _shift;        // 32 less the bits of a slot number
    std::size_t _count = 0;
};

} // namespace Ivra::detail
