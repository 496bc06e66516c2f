// _cDovArena: bump allocation for one read document (internal to dov). The reader's
// containers, entries and texts live in it, with the source name, and it is freed as a
// whole when the last value that refers to it goes.
#pragma once

#include "dov_spare_blocks.h"
#include "dov_value.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

namespace Ivra::detail {

// Counted by hand: values hold a plain pointer (and a share unless they sit in the
// read document), containers and readers hold _cDovArenaRef.
class _cDovArena {
public:
    // size_hint: the length of the text to read, so that small reads (script snippets)
    // keep small blocks.
    explicit _cDovArena(std::string source_name, std::size_t size_hint = 0)
        : _name(std::move(source_name)),
          _next_block(size_hint * 4 < smallest_block ? smallest_block
                      : size_hint * 4 > first_block_cap ? first_block_cap
                                                        : size_hint * 4) {}
    _cDovArena(const _cDovArena&) = delete;
    _cDovArena& operator=(const _cDovArena&) = delete;
    ~_cDovArena() {
        for (DovText* text : _long_texts)
            std::destroy_at(text);
        for (const tBlock& block : _blocks)
            free_block(block.at, block.bytes);
    }

    void add_ref(int64_t count = 1) noexcept { _refs.fetch_add(count, std::memory_order_relaxed); }
    void release() noexcept {
        if (_refs.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete this;
    }

    const std::string& name() const { return _name; }

    // Only the reading thread allocates, and only while it reads.
    void* allocate(std::size_t bytes, std::size_t alignment) {
        std::size_t at = (_used + alignment - 1) & ~(alignment - 1);
        if (at + bytes > _capacity) {
            // A large run (the entries of a big aggregate) gets a block of its own, so
            // the room left in the current one is not given up.
            if (bytes > largest_block / 4 && alignment <= alignof(std::max_align_t))
                return _new_block(bytes).at;
            _grow(bytes + alignment);
            at = (_used + alignment - 1) & ~(alignment - 1);
        }
        _used = at + bytes;
        return _block + at;
    }

    // A text of the read: its record lives here, its bytes too unless the string is too
    // long to hold them itself.
    const DovText* make_text(std::string_view text, int32_t hash) {
        auto* record = new (allocate(sizeof(DovText), alignof(DovText))) DovText{std::string(text), hash};
        if (record->text.capacity() > std::string().capacity())
            _long_texts.push_back(record);
        return record;
    }

private:
    // Blocks from this size on come from the spares and go back to them; smaller ones
    // (of small reads) cost no lock.
    static constexpr std::size_t spare_size = 64 * 1024;
    static void* new_block(std::size_t& bytes) {
        return bytes >= spare_size ? dov_spare_blocks().take(bytes) : ::operator new(bytes);
    }
    static void free_block(void* block, std::size_t bytes) noexcept {
        if (bytes >= spare_size)
            dov_spare_blocks().give(block, bytes);
        else
            ::operator delete(block);
    }

    struct tBlock {
        std::byte* at;
        std::size_t bytes;
    };
    // A spare may be larger than asked for: the block records its whole size.
    const tBlock& _new_block(std::size_t bytes) {
        _blocks.reserve(_blocks.size() + 1); // so that a failed push leaks no block
        void* at = new_block(bytes);
        return _blocks.emplace_back(tBlock{static_cast<std::byte*>(at), bytes});
    }
    void _grow(std::size_t at_least) {
        std::size_t size = _next_block;
        _next_block = size * 2 > largest_block ? largest_block : size * 2;
        if (size < at_least)
            size = at_least;
        const tBlock& block = _new_block(size);
        _block = block.at;
        _capacity = block.bytes;
        _used = 0;
    }

    static constexpr std::size_t smallest_block = 256;
    static constexpr std::size_t first_block_cap = 64 * 1024;
    // The last block is never full: a small cap bounds what a large document leaves
    // unused there.
    static constexpr std::size_t largest_block = 256 * 1024;
    std::atomic<int64_t> _refs{0};
    std::string _name;
    std::vector<tBlock> _blocks;
    std::byte* _block = nullptr;
    std::size_t _capacity = 0;
    std::size_t _used = 0;
    std::size_t _next_block;
    std::vector<DovText*> _long_texts; // those whose bytes are on the heap: destroyed with the arena
};

class _cDovArenaRef {
public:
    explicit _cDovArenaRef(_cDovArena* arena = nullptr) noexcept : _arena(arena) {
        if (_arena)
            _arena->add_ref();
    }
    _cDovArenaRef(const _cDovArenaRef& other) noexcept : _cDovArenaRef(other._arena) {}
    _cDovArenaRef& operator=(const _cDovArenaRef&) = delete;
    ~_cDovArenaRef() {
        if (_arena)
            _arena->release();
    }
    _cDovArena* get() const noexcept { return _arena; }

private:
    _cDovArena* _arena;
};

} // namespace Ivra::detail
