// The entry store of Dov aggregates: file order plus an ordered key index (internal to dov).
#pragma once

#include "dov_arena.h"
#include "dov_value.h"

#include <boost/multi_index/member.hpp>
#include <boost/multi_index/ordered_index.hpp>
#include <boost/multi_index/random_access_index.hpp>
#include <boost/multi_index_container.hpp>

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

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

// What a key search needs of its key: the hash word and, for a text, the text.
struct tDovKeyQuery {
    int32_t hash;
    bool text_kind;
    std::string_view text;
};

// Three forms behind one face. A builder (cDovAggregate) grows entry by entry and keeps a
// node index. A list made at once (list_of) and a reader container are made whole: their
// entries follow this header in one block, and the key index is the entries themselves
// when the keys rise (every list and token list) or the aggregate is small (a scan),
// else one sorted array of positions. Builders and lists made at once are counted; a
// reader container lives in the read's arena as long as the arena, and its entries own
// nothing (none is ever destroyed), so a document costs its entries and little more.
struct DovContainer {
    // An empty builder, counted once.
    DovContainer() : _form(built), _built(new _tDovEntries()) {}
    DovContainer(const DovContainer&) = delete;
    DovContainer& operator=(const DovContainer&) = delete;

    // A list of copies of `elements` under the keys 0, 1, ..., counted once.
    static DovContainer* make_list(std::span<const cDovValue> elements);
    // A reader container in `arena` holding the entries of `pending`, which own nothing
    // and are taken bit for bit; `scratch` is room for sorting the key index.
    static DovContainer* lay_out(_cDovArena* arena, std::span<const cDovValue::tEntry> pending,
                                 std::vector<uint64_t>& scratch);

    void add_ref() noexcept { _refs.fetch_add(1, std::memory_order_relaxed); }
    void release() noexcept {
        if (_refs.fetch_sub(1, std::memory_order_acq_rel) == 1)
            _free();
    }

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
        return _form == built ? _built->get<dovFileOrder>()[position] : _entries()[position];
    }
    // The file position of the earliest entry whose key matches, or npos.
    std::size_t find_position(const cDovValue& key) const;
    // The same for a text key, made into no value.
    std::size_t find_text_position(std::string_view text) const;

    static constexpr std::size_t npos = static_cast<std::size_t>(-1);
    // Flat aggregates up to this size are searched by a scan and keep no index.
    static constexpr std::size_t scan_size = 8;

private:
    enum eForm : uint8_t { built, heap_flat, arena_flat };
    DovContainer(eForm form, std::size_t size) noexcept
        : _form(form), _size(static_cast<uint32_t>(size)), _order(nullptr) {}
    ~DovContainer();

    void _free() noexcept;
    cDovValue::tEntry* _entries() const {
        return reinterpret_cast<cDovValue::tEntry*>(const_cast<DovContainer*>(this) + 1);
    }
    std::size_t _find(const tDovKeyQuery& key) const;
    std::size_t _find_built(const tDovKeyQuery& key) const;
    std::size_t _find_flat(const tDovKeyQuery& key) const;

    std::atomic<int32_t> _refs{1}; // builders and lists made at once
    eForm _form;
    uint32_t _size = 0;
    union {
        _tDovEntries* _built;          // builders
        const uint32_t* _order;        // flat forms: positions by key, or null
    };
};

static_assert(sizeof(DovContainer) % alignof(cDovValue::tEntry) == 0, "the entries follow the header");

} // namespace Ivra::detail
