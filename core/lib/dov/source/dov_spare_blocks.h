// _cDovSpareBlocks: raw blocks of finished reads kept for later reads (internal to dov).
// A fresh block's pages fault in on first touch, and on documents of many entries that
// cost more than the read's own work; the allocator hands freed memory back to the
// system, so blocks are kept here instead, up to a bound.
#pragma once

#include <cstddef>
#include <mutex>

namespace Ivra::detail {

class _cDovSpareBlocks {
public:
    constexpr _cDovSpareBlocks(std::size_t max_count, std::size_t max_bytes)
        : _max_count(max_count < max_kept ? max_count : max_kept), _max_bytes(max_bytes) {}
    _cDovSpareBlocks(const _cDovSpareBlocks&) = delete;
    _cDovSpareBlocks& operator=(const _cDovSpareBlocks&) = delete;

    // A block of at least `bytes` from ::operator new, kept or new; `bytes` becomes its size.
    void* take(std::size_t& bytes);
    // Keeps `block` (from ::operator new, `bytes` long) if there is room, else frees it.
    void give(void* block, std::size_t bytes) noexcept;
    // Frees every kept block.
    void release() noexcept;
    // Frees every kept block and keeps none from now on: at exit, as documents that
    // static objects hold may still be released later.
    void close() noexcept;

private:
    static constexpr std::size_t max_kept = 64;
    struct tBlock {
        void* at;
        std::size_t bytes;
    };
    std::mutex _lock;
    tBlock _kept[max_kept] = {};
    std::size_t _count = 0;
    std::size_t _bytes = 0;
    std::size_t _max_count;
    std::size_t _max_bytes;
};

// The entry stacks of reads (one kept) and the large blocks of arenas and intern tables.
_cDovSpareBlocks& dov_spare_stacks();
_cDovSpareBlocks& dov_spare_blocks();

} // namespace Ivra::detail
