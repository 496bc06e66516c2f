// The entry store of Dov aggregates: file order plus an ordered key index (internal to dov).
#pragma once

#include "dov_arena.h"
#include "dov_value.h"

#include <boost/multi_index/member.hpp>
#include <boost/multi_index/ordered_index.hpp>
#include <boost/multi_index/random_access_index.hpp>
#include <boost/multi_index_container.hpp>

#include <cstdint>
#include <memory>
#include <span>

namespace Ivra::detail {

struct dovFileOrder {};
struct dovHashOrder {};

using _tDovEntries = boost::multi_index_container<
    cDovValue::tEntry,
    boost::multi_index::indexed_by<
        boost::multi_index::random_access<boost::multi_index::tag<dovFileOrder>>,
        boost::multi_index::ordered_non_unique<
            boost::multi_index::tag<dovHashOrder>,
            boost::multi_index::member<cDovValue::tEntry, cDovValue, &cDovValue::tEntry::first>>>,
    std::allocator<cDovValue::tEntry>>;

// Two forms behind one face. A builder container (cDovAggregate) grows entry by entry
// and keeps a node index. A reader container is made whole: its entries sit in one array
// in the read's arena, and its key index is that array itself when the keys rise (every
// list and token list), else one sorted array of positions; a document's values then
// cost their entries and little more. A list made at once (list_of) takes the same flat
// form in a heap block of its own.
struct DovContainer {
    DovContainer() : _built(std::make_unique<_tDovEntries>()) {}
    ~DovContainer() {
        if (!_built && !_trivial)
            std::destroy(_flat, _flat + _size);
        if (_heap)
            ::operator delete(_flat);
    }
    DovContainer(const DovContainer&) = delete;
    DovContainer& operator=(const DovContainer&) = delete;

    // The entries of a reader container, laid out in the read's arena.
    struct tFlat {
        cDovValue::tEntry* entries;
        const uint32_t* order; // null when the keys rise
        std::size_t size;
        bool trivial; // no entry owns anything: none need be destroyed
    };
    // Moves the entries of `pending` into `arena` and sorts their key index.
    static tFlat lay_out(_cDovArena* arena, std::span<cDovValue::tEntry> pending);
    // A reader container over laid-out entries.
    explicit DovContainer(const tFlat& flat) noexcept
        : _flat(flat.entries), _order(flat.order), _size(flat.size), _trivial(flat.trivial) {}
    // A list of copies of `elements` under the keys 0, 1, ..., made at once on the heap.
    explicit DovContainer(std::span<const cDovValue> elements);

    // Builders: appends in file order. Keys that arrive in rising order take the
    // constant-time hinted path; equal keys always land after the ones already there.
    template <class K, class V>
    void append(K&& key, V&& value) {
        auto& index = _built->get<dovHashOrder>();
        if (index.empty() || !(key < index.rbegin()->first))
            index.emplace_hint(index.end(), std::forward<K>(key), std::forward<V>(value));
        else
            index.emplace(std::forward<K>(key), std::forward<V>(value));
        ++_size;
    }

    std::size_t size() const { return _size; }
    const cDovValue::tEntry& operator[](std::size_t position) const {
        return _built ? _built->get<dovFileOrder>()[position] : _flat[position];
    }
    // The file position of the earliest entry whose key matches, or npos.
    std::size_t find_position(const cDovValue& key) const;

    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

private:
    std::size_t _find_built(const cDovValue& key) const;
    std::size_t _find_flat(const cDovValue& key) const;

    std::unique_ptr<_tDovEntries> _built;    // builders only: null for the flat forms
    cDovValue::tEntry* _flat = nullptr;      // the entries in file order (null when none)
    const uint32_t* _order = nullptr;        // readers whose keys do not rise: positions by key
    std::size_t _size = 0;
    bool _trivial = false;                   // no entry owns anything: none is destroyed
    bool _heap = false;                      // the flat entries are this container's own block
};

} // namespace Ivra::detail
