// The entry store of Dov aggregates: file order plus an ordered key index (internal to dov).
#pragma once

#include "dov_arena.h"
#include "dov_value.h"

#include <boost/multi_index/member.hpp>
#include <boost/multi_index/ordered_index.hpp>
#include <boost/multi_index/random_access_index.hpp>
#include <boost/multi_index_container.hpp>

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
    _cDovAllocator<cDovValue::tEntry>>;

// Read before the entries go (bases die in reverse order).
struct _DovEntriesState {
    bool trivial_entries = false; // set by the reader when no entry owns anything
};

// A reader container lives in its arena, made by allocate_shared with a
// _cDovOwningAllocator: its count block holds the share that keeps the arena alive until
// the entries are gone. Builder containers use the heap.
struct DovContainer : _DovEntriesState, _tDovEntries {
    DovContainer() = default;
    explicit DovContainer(_cDovArena* arena)
        : _tDovEntries(_cDovAllocator<cDovValue::tEntry>(arena, &trivial_entries)) {}

    // Appends in file order. Keys that arrive in rising order (every list) take the
    // constant-time hinted path; equal keys always land after the ones already there.
    template <class K, class V>
    void append(K&& key, V&& value) {
        auto& index = get<dovHashOrder>();
        if (index.empty() || !(key < index.rbegin()->first))
            index.emplace_hint(index.end(), std::forward<K>(key), std::forward<V>(value));
        else
            index.emplace(std::forward<K>(key), std::forward<V>(value));
    }
};

} // namespace Ivra::detail
