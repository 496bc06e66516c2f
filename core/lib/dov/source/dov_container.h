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

// Keeps the arena alive until the entries in it are gone (bases die in reverse order).
struct _DovArenaHolder {
    _cDovArenaRef arena;
    bool trivial_entries = false; // set by the reader when no entry owns anything
};

struct DovContainer : _DovArenaHolder, _tDovEntries {
    DovContainer() = default;
    explicit DovContainer(_cDovArena* in)
        : _DovArenaHolder{_cDovArenaRef(in)},
          _tDovEntries(_cDovAllocator<cDovValue::tEntry>(in, &trivial_entries)) {}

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
