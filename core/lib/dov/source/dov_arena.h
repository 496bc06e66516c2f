// _cDovArena: bump allocation for one read document (internal to dov). The reader's
// entries, source records and source name live in it, and it is freed as a whole when
// the last value that refers to it goes.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace Ivra::detail {

class _cDovArena : public std::enable_shared_from_this<_cDovArena> {
public:
    explicit _cDovArena(std::string source_name) : _name(std::move(source_name)) {}
    _cDovArena(const _cDovArena&) = delete;
    _cDovArena& operator=(const _cDovArena&) = delete;

    const std::string& name() const { return _name; }

    // Only the reading thread allocates, and only while it reads.
    void* allocate(std::size_t bytes, std::size_t alignment) {
        std::size_t at = (_used + alignment - 1) & ~(alignment - 1);
        if (at + bytes > _capacity) {
            _grow(bytes + alignment);
            at = (_used + alignment - 1) & ~(alignment - 1);
        }
        _used = at + bytes;
        return _block + at;
    }

private:
    void _grow(std::size_t at_least) {
        std::size_t size = _blocks.empty() ? first_block : _capacity * 2;
        if (size > largest_block)
            size = largest_block;
        if (size < at_least)
            size = at_least;
        _blocks.push_back(std::make_unique_for_overwrite<std::byte[]>(size));
        _block = _blocks.back().get();
        _capacity = size;
        _used = 0;
    }

    static constexpr std::size_t first_block = 16 * 1024;
    static constexpr std::size_t largest_block = 1024 * 1024;
    std::string _name;
    std::vector<std::unique_ptr<std::byte[]>> _blocks;
    std::byte* _block = nullptr;
    std::size_t _capacity = 0;
    std::size_t _used = 0;
};

// The entry allocator: from an arena when given one (reader documents), from the heap
// otherwise (builders). Freeing into an arena does nothing.
template <class T>
struct _cDovAllocator {
    using value_type = T;

    _cDovAllocator() noexcept = default;
    explicit _cDovAllocator(_cDovArena* arena) noexcept : arena(arena) {}
    template <class U>
    _cDovAllocator(const _cDovAllocator<U>& other) noexcept : arena(other.arena) {}

    T* allocate(std::size_t n) {
        if (arena)
            return static_cast<T*>(arena->allocate(n * sizeof(T), alignof(T)));
        return static_cast<T*>(::operator new(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t) noexcept {
        if (!arena)
            ::operator delete(p);
    }
    template <class U>
    bool operator==(const _cDovAllocator<U>& other) const noexcept {
        return arena == other.arena;
    }
    template <class U>
    bool operator!=(const _cDovAllocator<U>& other) const noexcept {
        return arena != other.arena;
    }

    _cDovArena* arena = nullptr;
};

} // namespace Ivra::detail
