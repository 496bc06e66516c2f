// Construction, lifetime, lookup, equality and message text of cDovValue.
#include "dov_value.h"

#include "dov_arena.h"
#include "dov_container.h"
#include "dov_numeric.h"

#include <algorithm>
#include <cstring>
#include <ostream>
#include <stdexcept>

namespace Ivra {

namespace detail {

// Implements a value as three words: a payload, the arena it was read from, and a word of kind,
// flags and position. Texts and containers made in code are counted, while those of a read live in
// its arena, so a copy is a raw copy of the words followed by taking whichever shares it needs.
// Lookups turn a key into a hash word and search the container either by scanning or in key order,
// giving back the earliest matching file position. The layout code and the search code must agree
// on that order: hash word, non-text before text, then bytes.
const std::string& DovDebugInfo::source_name() const { return _owner->name(); }

void dov_arena_add_ref(_cDovArena* arena) noexcept { arena->add_ref(); }
void dov_arena_release(_cDovArena* arena) noexcept { arena->release(); }

// A record handed out on request: it holds a share of the arena while it lives.
struct _DovSourceView {
    _DovSourceView(_cDovArena* arena, int64_t line, int64_t column) : share(arena) {
        info._owner = arena;
        info._line = line;
        info._column = column;
    }
    _cDovArenaRef share;
    DovDebugInfo info;
};

tDovSource make_debug_info(std::string source_name, int64_t line, int64_t column) {
    auto view = std::make_shared<_DovSourceView>(new _cDovArena(std::move(source_name)), line, column);
    // The pointer aims at info but counts the whole view, so the arena share lasts as long as
    // anyone holds the record.
    return tDovSource(view, &view->info);
}

// Lives here because the header only forward-declares DovContainer, so its iterator cannot index
// one inline.
const cDovValue::tEntry& dov_entry_at(const DovContainer* container, std::size_t position) {
    return (*container)[position];
}

void dov_text_release(const DovText* text) noexcept {
    // fetch_sub gives the count before the drop, so 1 means this was the last holder. The
    // acquire-release order makes other threads' earlier use of the text complete before the
    // delete.
    if (text->refs.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete text;
}

void dov_container_add_ref(DovContainer* container) noexcept { container->add_ref(); }
void dov_container_release(DovContainer* container) noexcept { container->release(); }

namespace {

const DovText* make_text(std::string text) {
    // Hashed before the move below empties the string. The new text starts with a count of 1,
    // which belongs to the value being built.
    const int32_t hash = cDovValue::hash_text(text);
    return new DovText{std::move(text), hash};
}

} // namespace

} // namespace detail

cDovValue::cDovValue(bool flag) noexcept : cDovValue() {
    _set_kind(BOOLEAN);
    _flag = flag; // over a zeroed word, so copies of the whole word read set bytes
}

cDovValue::cDovValue(long long integer) noexcept : cDovValue() {
    _set_kind(INTEGER);
    _integer = integer;
}

cDovValue::cDovValue(double real) noexcept : cDovValue() {
    _set_kind(FLOAT);
    _real = real;
}

cDovValue::cDovValue(const char* text) : cDovValue(std::string_view(text ? text : "")) {}

cDovValue::cDovValue(const std::string& text) : cDovValue(std::string(text)) {}

cDovValue::cDovValue(std::string&& text) : cDovValue() {
    // The kind is set only after the text exists. If this allocation throws, the destructor runs
    // on the already delegated object and must find a NIL, not a STRING with no text.
    _text = detail::make_text(std::move(text));
    _set_kind(STRING);
}

cDovValue::cDovValue(std::string_view text) : cDovValue(std::string(text)) {}

cDovValue::cDovValue(std::initializer_list<cDovValue> elements) : cDovValue() {
    _container = new detail::DovContainer();
    // Set before the loop, so that if an append throws, the destructor sees a LIST and releases
    // the container.
    _set_kind(LIST);
    long long index = 0;
    for (const cDovValue& element : elements)
        _container->append(cDovValue(index++), element);
}

// Covers the kinds that get_hash does not answer inline. True shares the word 1 with the integer
// 1, and nil shares 0 with the integer 0, so as lookup keys they match each other.
int32_t cDovValue::_other_hash() const noexcept {
    switch (_kind()) {
    case BOOLEAN:
        return _flag ? 1 : 0;
    case FLOAT:
        return detail::dov_truncate_int32(_real);
    default:
        return 0; // nil and the aggregates
    }
}

// Only for values whose payload is their own (not held in an arena).
void cDovValue::_set_source(const detail::tDovSource& source) noexcept {
    // Releasing first is harmless even when old and new arena are the same, because the source
    // record holds a share of its own.
    _release_source();
    if (!source)
        return;
    _owner = source->_owner;
    _meta = (_meta & (kind_bits | quoted_bit | held_bit)) | _position_bits(source->line(), source->column());
    _mark(borrowed_bit, false);
    detail::dov_arena_add_ref(_owner);
}

// Each call makes a fresh record that shares the arena, so the record may outlive this value.
detail::tDovSource cDovValue::get_source() const {
    if (!_owner)
        return nullptr;
    auto view = std::make_shared<detail::_DovSourceView>(_owner, _line(), _column());
    return detail::tDovSource(view, &view->info);
}

cDovValue cDovValue::quoted(std::string text) {
    cDovValue value(std::move(text));
    value._mark(cDovValue::quoted_bit, true);
    return value;
}

cDovValue::cDovValue(const cDovValue& other) {
    std::memcpy(static_cast<void*>(this), &other, sizeof(cDovValue));
    // The original may be borrowing its arena from the document around it. The copy takes a share
    // of its own, so the flag must go, or the destructor would never give that share back. The
    // share also keeps a held text or container alive, which is not counted itself.
    _mark(borrowed_bit, false);
    if (_owner)
        detail::dov_arena_add_ref(_owner);
    _share_payload();
}

cDovValue& cDovValue::operator=(const cDovValue& other) {
    if (this != &other) {
        // Copy first: other may live inside a container that only this value keeps alive.
        cDovValue copy(other);
        _destroy();
        _release_source();
        _take(std::move(copy));
    }
    return *this;
}

cDovValue& cDovValue::operator=(cDovValue&& other) noexcept {
    if (this != &other) {
        // other may sit inside the container that this value is about to release, so its contents
        // are moved out before anything is destroyed.
        cDovValue moved(std::move(other));
        _destroy();
        _release_source();
        _take(std::move(moved));
    }
    return *this;
}

std::string cDovValue::source_info() const {
    if (!_owner)
        return "<enable debug for source info>";
    return _owner->name() + ":" + std::to_string(_line()) + ":" + std::to_string(_column());
}

void cDovValue::_fail(const char* message) const { throw std::invalid_argument(message + source_info()); }

void cDovValue::_require_aggregate() const {
    if (!_holds_container())
        _fail("aggregate expected: value is not list or object at");
}

void cDovValue::_require_scalar() const {
    if (_holds_container())
        _fail("scalar expected: value is list or object");
}

// Meant for values with equal hash words. Non-texts come before texts, and two non-texts tie. A
// read keeps one DovText per distinct text, so equal pointers settle the common case without
// comparing bytes.
bool cDovValue::_tie_less(const cDovValue& b) const {
    bool a_text = _is_text(), b_text = b._is_text();
    if (a_text != b_text)
        return b_text;
    return a_text && _text != b._text && _text->text < b._text->text;
}

bool cDovValue::operator==(const cDovValue& other) const {
    // Only the left side is checked. An aggregate on the right has a different kind from any
    // scalar and simply compares unequal.
    _require_scalar();
    // Kinds must match exactly, so a TOKEN and a STRING with the same text differ here, as do true
    // and 1, although key lookup treats each pair as the same key.
    if (_kind() != other._kind())
        return false;
    if (_is_text())
        return _text == other._text || (_text->hash == other._text->hash && _text->text == other._text->text);
    return get_hash() == other.get_hash();
}

namespace {

// A position in the key index's order: hash word, then non-text before text, then the text
// (a null text sorts before every text).
struct tKeyProbe {
    int32_t hash;
    bool text_kind;
    const std::string_view* text;
};

// Orders values against probes in both directions: lower bounds ask whether a value comes before
// the probe, upper bounds whether the probe comes before a value. Both must rank exactly as
// operator< does, or the binary searches go astray.
struct tProbeLess {
    static bool text_kind(const cDovValue& v) { return v.is_type(cDovValue::STRING); }
    bool operator()(const cDovValue& v, const tKeyProbe& p) const {
        if (v.get_hash() != p.hash)
            return v.get_hash() < p.hash;
        if (text_kind(v) != p.text_kind)
            return !text_kind(v);
        // With a null text no value comes before the probe, so a lower bound lands on the first
        // text of the hash word.
        return p.text_kind && p.text && std::string_view(v.as_string()) < *p.text;
    }
    bool operator()(const tKeyProbe& p, const cDovValue& v) const {
        if (v.get_hash() != p.hash)
            return p.hash < v.get_hash();
        if (text_kind(v) != p.text_kind)
            return !p.text_kind;
        return p.text_kind && (!p.text || *p.text < std::string_view(v.as_string()));
    }
};

// The earliest file position among the entries whose key matches: equal hash words, and
// equal texts when both keys are strings. The index is seen through lower(probe),
// upper(probe), key_of(place) and position_of(place), over places up to end.
template <class tPlace, class tLower, class tUpper, class tKeyOf, class tPositionOf>
std::size_t find_earliest(const detail::tDovKeyQuery& key, tPlace end, tLower lower, tUpper upper, tKeyOf key_of,
                          tPositionOf position_of) {
    constexpr std::size_t npos = detail::DovContainer::npos;
    const int32_t hash = key.hash;
    std::size_t best = npos;
    auto consider = [&](tPlace at) {
        const std::size_t position = position_of(at);
        if (position < best)
            best = position;
    };
    // The lowest possible place for this hash word. If the entry there has another word, no key
    // can match.
    tPlace first = lower(tKeyProbe{hash, false, nullptr});
    if (first == end || key_of(first).get_hash() != hash)
        return npos;
    if (!tProbeLess::text_kind(key_of(first)))
        consider(first); // equal non-text keys keep insertion order, so this is their earliest
    if (key.text_kind) {
        tPlace at = lower(tKeyProbe{hash, true, &key.text});
        // A lower bound may land on a greater text, on the next hash word or at the end, so each
        // is ruled out. Equal texts keep file order, which makes the first of them the earliest.
        if (at != end && key_of(at).get_hash() == hash && tProbeLess::text_kind(key_of(at)) &&
            key_of(at).as_string() == key.text)
            consider(at);
        return best;
    }
    // A non-text key matches every text of its hash word: visit the first entry of each text.
    tPlace at = lower(tKeyProbe{hash, true, nullptr});
    while (at != end && key_of(at).get_hash() == hash) {
        consider(at);
        const std::string_view text = key_of(at).as_string();
        // Jumps over the repeats of this text. With "a" at positions 7 and 9 and "b" at 4 under
        // one hash word, 7 is considered, 9 is skipped, then 4 is considered and wins.
        at = upper(tKeyProbe{hash, true, &text});
    }
    return best;
}

} // namespace

namespace detail {

std::size_t DovContainer::find_position(const cDovValue& key) const {
    const bool text = tProbeLess::text_kind(key);
    return _find({key.get_hash(), text, text ? std::string_view(key.as_string()) : std::string_view()});
}

// Looks up raw bytes without building a value. It must use the same hash_text that make_text
// stores, or keys would not be found.
std::size_t DovContainer::find_text_position(std::string_view text) const {
    return _find({cDovValue::hash_text(text), true, text});
}

std::size_t DovContainer::_find(const tDovKeyQuery& key) const {
    return _form == built ? _find_built(key) : _find_flat(key);
}

std::size_t DovContainer::_find_built(const tDovKeyQuery& key) const {
    const auto& index = _built->get<dovHashOrder>();
    using tIt = decltype(index.begin());
    // The hash index finds the entry, and projecting it onto the file-order index and subtracting
    // begin turns it into a file position.
    return find_earliest(
        key, index.end(), [&](const tKeyProbe& p) { return index.lower_bound(p, tProbeLess{}); },
        [&](const tKeyProbe& p) { return index.upper_bound(p, tProbeLess{}); },
        [](tIt it) -> const cDovValue& { return it->first; },
        [&](tIt it) { return static_cast<std::size_t>(_built->project<dovFileOrder>(it) - _built->begin()); });
}

// Places are ranks in key order: the positions themselves when the keys rise. A small
// aggregate is scanned: the first key of the hash word that is not a different text.
std::size_t DovContainer::_find_flat(const tDovKeyQuery& key) const {
    const cDovValue::tEntry* entries = _entries();
    // Scanning in file order makes the first match the earliest, with no index needed. lay_out
    // leaves aggregates of up to scan_size entries without an order for this reason.
    if (_size <= scan_size && !_order) {
        for (std::size_t i = 0; i < _size; ++i) {
            const cDovValue& at = entries[i].first;
            if (at.get_hash() == key.hash && !(key.text_kind && tProbeLess::text_kind(at) && at.as_string() != key.text))
                return i;
        }
        return npos;
    }
    // Without an order table the ranks are the positions, which is right only if the keys already
    // rise, as the 0, 1, 2 keys from make_list do.
    auto position_of = [&](std::size_t rank) { return _order ? std::size_t{_order[rank]} : rank; };
    auto key_of = [&](std::size_t rank) -> const cDovValue& { return entries[position_of(rank)].first; };
    // Binary search for the number of leading keys that satisfy before. With 5 keys of which the
    // first 3 do, it tests key 2 and moves low to 3, then keys 4 and 3 fail and it returns 3.
    auto partition = [&](auto before) {
        std::size_t low = 0, count = _size;
        while (count > 0) {
            const std::size_t half = count / 2;
            if (before(key_of(low + half))) {
                low += half + 1;
                count -= half + 1;
            } else {
                count = half;
            }
        }
        return low;
    };
    // The lower bound counts the keys below the probe, the upper bound those not above it, and
    // both return _size when no later key exists.
    return find_earliest(
        key, std::size_t{_size},
        [&](const tKeyProbe& p) { return partition([&](const cDovValue& v) { return tProbeLess{}(v, p); }); },
        [&](const tKeyProbe& p) { return partition([&](const cDovValue& v) { return !tProbeLess{}(p, v); }); },
        key_of, position_of);
}

// An arena_flat container destroys nothing here: its entries own nothing and their memory belongs
// to the arena.
DovContainer::~DovContainer() {
    if (_form == built)
        delete _built;
    else if (_form == heap_flat)
        std::destroy(_entries(), _entries() + _size);
}

void DovContainer::_free() noexcept {
    if (_form == built) {
        delete this;
        return;
    }
    // make_list takes raw memory from ::operator new with room for the entries behind the header,
    // so the destructor is called by hand and the block goes back the same way.
    this->~DovContainer(); // a flat block: header and entries in one allocation
    ::operator delete(static_cast<void*>(this));
}

DovContainer* DovContainer::make_list(std::span<const cDovValue> elements) {
    using tEntry = cDovValue::tEntry;
    // One block holds the header and the entries. Each entry is two 24-byte values, so three
    // elements need the header plus 144 bytes.
    void* block = ::operator new(sizeof(DovContainer) + elements.size() * sizeof(tEntry));
    auto* container = new (block) DovContainer(heap_flat, 0);
    tEntry* entries = container->_entries();
    // The size grows with the entries made, so a copy that throws leaves a sound container.
    try {
        for (const cDovValue& element : elements) {
            new (&entries[container->_size]) tEntry(cDovValue(static_cast<long long>(container->_size)), element);
            ++container->_size;
        }
    } catch (...) {
        container->release();
        throw;
    }
    return container;
}

// Makes an aggregate in the arena of a read and adds an order table only where a search needs one.
// The caller passes scratch in so that its memory can be reused between calls.
DovContainer* DovContainer::lay_out(_cDovArena* arena, std::span<const cDovValue::tEntry> pending,
                                    std::vector<uint64_t>& scratch) {
    using tEntry = cDovValue::tEntry;
    const std::size_t size = pending.size();
    void* block = arena->allocate(sizeof(DovContainer) + size * sizeof(tEntry), alignof(DovContainer));
    auto* container = new (block) DovContainer(arena_flat, size);
    tEntry* entries = container->_entries();
    // An empty span may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (size > 0)
        std::memcpy(static_cast<void*>(entries), pending.data(), size * sizeof(tEntry)); // they own nothing
    if (size <= scan_size)
        return container;
    // The order of the keys: by hash word, then (among equal words) non-texts before
    // texts, by bytes; equal keys keep file order. Hash words and positions sort as one
    // number; runs of one word, rare, are then ordered by the whole key.
    scratch.resize(size);
    bool rising = true;
    int32_t last = 0;
    for (std::size_t i = 0; i < size; ++i) {
        const int32_t hash = entries[i].first.get_hash();
        if (i > 0 && hash < last)
            rising = false;
        last = hash;
        // Flipping the sign bit makes unsigned order follow signed order: -1 becomes 0x7FFFFFFF
        // and 0 becomes 0x80000000, so -1 sorts first. The position in the low half keeps equal
        // words in file order.
        scratch[i] = (uint64_t{static_cast<uint32_t>(hash) ^ 0x80000000u} << 32) | i;
    }
    // Strictly rising words mean that rank and position agree, so no table is needed. Words that
    // tie still need one, since a text may stand before a non-text, or texts may be out of byte
    // order.
    if (rising) {
        bool ties = false;
        for (std::size_t i = 1; i < size && !ties; ++i)
            ties = (scratch[i] >> 32) == (scratch[i - 1] >> 32);
        if (!ties)
            return container;
    }
    std::sort(scratch.begin(), scratch.end());
    auto* order = static_cast<uint32_t*>(arena->allocate(size * sizeof(uint32_t), alignof(uint32_t)));
    // The cast drops the hash word and keeps the low 32 bits, the position.
    for (std::size_t i = 0; i < size; ++i)
        order[i] = static_cast<uint32_t>(scratch[i]);
    for (std::size_t i = 0; i < size;) {
        std::size_t end = i + 1;
        while (end < size && (scratch[end] >> 32) == (scratch[i] >> 32))
            ++end;
        // The sort has to be stable: find_earliest takes the first of several equal keys as the
        // earliest in the file.
        if (end - i > 1)
            std::stable_sort(order + i, order + end,
                             [&](uint32_t a, uint32_t b) { return entries[a].first < entries[b].first; });
        i = end;
    }
    container->_order = order;
    return container;
}

} // namespace detail

namespace {
constexpr std::size_t npos = detail::DovContainer::npos;
} // namespace

// Gives a pointer into the container, or null when the key is absent, so it is good only while the
// container lives and is not changed. A value that is no aggregate throws instead.
const cDovValue* cDovValue::_find_value(const cDovValue& key) const {
    _require_aggregate();
    std::size_t position = _container->find_position(key);
    return position == npos ? nullptr : &(*_container)[position].second;
}

const cDovValue* cDovValue::_find_text(const char* key) const {
    _require_aggregate();
    // A null key is looked up as the empty text.
    std::size_t position = _container->find_text_position(key ? std::string_view(key) : std::string_view());
    return position == npos ? nullptr : &(*_container)[position].second;
}

const cDovValue& cDovValue::_at_text(const char* key) const {
    const cDovValue* found = _find_text(key);
    if (!found)
        throw std::out_of_range("key does not exist");
    return *found;
}

bool cDovValue::has_key(const cDovValue& key) const { return _find_value(key) != nullptr; }

// The fallback is used only when the key is missing. A key that is present with a nil value
// returns that nil.
cDovValue cDovValue::get(const cDovValue& key, const cDovValue& fallback) const {
    const cDovValue* found = _find_value(key);
    return found ? *found : fallback;
}

const cDovValue& cDovValue::at(const cDovValue& key) const {
    const cDovValue* found = _find_value(key);
    if (!found)
        throw std::out_of_range("key does not exist");
    return *found;
}

cDovValue::const_iterator cDovValue::find(const cDovValue& key) const {
    _require_aggregate();
    std::size_t position = _container->find_position(key);
    // A missing key gives the position size(), which compares equal to end().
    return const_iterator(_container, position == npos ? _container->size() : position);
}

// Copies as the copy constructor makes them, but the arena shares of a run of values
// from one read are taken in one step: a script's tokens are copied out whole.
std::vector<cDovValue> cDovValue::values() const {
    _require_aggregate();
    const std::size_t size = _container->size();
    // Allocated before any arena share is taken, so a failed allocation leaves no counts behind.
    // The NIL values it holds own nothing and can be overwritten as raw bytes.
    std::vector<cDovValue> result(size);
    std::size_t i = 0;
    while (i < size) {
        detail::_cDovArena* owner = (*_container)[i].second._owner;
        std::size_t end = i + 1;
        while (end < size && (*_container)[end].second._owner == owner)
            ++end;
        // Owners A, A, A, B, none lead to one add of 3 on A, one add of 1 on B and nothing for the
        // last.
        if (owner)
            owner->add_ref(static_cast<int64_t>(end - i));
        for (; i < end; ++i) {
            const cDovValue& from = (*_container)[i].second;
            cDovValue& copy = result[i];
            std::memcpy(static_cast<void*>(&copy), &from, sizeof(cDovValue)); // the share taken above
            // Each copy now has one of the shares added above, so it must not be marked borrowed,
            // or its destructor would keep that share forever.
            copy._mark(cDovValue::borrowed_bit, false);
            copy._share_payload();
        }
    }
    return result;
}

std::vector<cDovValue> cDovValue::values_borrowed() const {
    _require_aggregate();
    const std::size_t size = _container->size();
    std::vector<cDovValue> result(size);
    for (std::size_t i = 0; i < size; ++i) {
        const cDovValue& from = (*_container)[i].second;
        cDovValue& copy = result[i];
        std::memcpy(static_cast<void*>(&copy), &from, sizeof(cDovValue));
        // No arena share was taken, so the mark stops the destructor from releasing one, even if
        // the original held its own.
        if (copy._owner)
            copy._mark(cDovValue::borrowed_bit, true);
        // A text or container made in code is counted separately from the arena, so the copy still
        // needs its own count of it.
        copy._share_payload();
    }
    return result;
}

const cDovValue::tEntry& cDovValue::entry(std::size_t position) const {
    _require_aggregate();
    if (position >= _container->size())
        throw std::out_of_range("entry position out of range");
    return (*_container)[position];
}

// The iterator keeps a bare container pointer and takes no count, so the aggregate must outlive
// it.
cDovValue::const_iterator cDovValue::begin() const {
    _require_aggregate();
    return const_iterator(_container, 0);
}

cDovValue::const_iterator cDovValue::end() const {
    _require_aggregate();
    return const_iterator(_container, _container->size());
}

std::size_t cDovValue::size() const {
    _require_aggregate();
    return _container->size();
}

cDovValue make_token(const cDovValue& word) {
    // is_type(STRING) accepts a TOKEN as well, so a token passed in comes back as an equal token.
    if (!word.is_type(cDovValue::STRING))
        throw std::invalid_argument("tokens must be string typed " + word.source_info());
    cDovValue token(word);
    token._set_kind(cDovValue::TOKEN);
    // The mark belongs to strings read in quotes, and the copy would otherwise carry it over to
    // the token.
    token._mark(cDovValue::quoted_bit, false);
    return token;
}

// Writes a readable form for messages. A list of 1 and 2 prints as < 1 2 >, leaving out its
// position keys, while an object prints each key before its value. Quotes inside a string are not
// escaped.
std::ostream& operator<<(std::ostream& out, const cDovValue& value) {
    switch (value.get_type()) {
    case cDovValue::NIL:
        return out << "nil";
    case cDovValue::STRING:
        return out << '"' << value.as_string() << '"';
    case cDovValue::BOOLEAN:
        return out << (value.as_bool() ? "1" : "0");
    case cDovValue::INTEGER:
        return out << value.as_integer();
    case cDovValue::FLOAT:
        return out << value.as_float();
    case cDovValue::LIST:
        out << "< ";
        for (const auto& entry : value)
            out << entry.second << " ";
        return out << ">";
    case cDovValue::OBJECT:
        out << "{ ";
        for (const auto& entry : value)
            out << entry.first << " " << entry.second << " ";
        return out << "}";
    case cDovValue::TOKEN_LIST:
        out << "( ";
        for (const auto& entry : value) {
            // Tokens and aggregates have no to_string; show them in their own forms.
            const cDovValue& element = entry.second;
            if (element.get_type() == cDovValue::TOKEN || element.get_type() == cDovValue::LIST ||
                element.get_type() == cDovValue::OBJECT || element.get_type() == cDovValue::TOKEN_LIST)
                out << element << " ";
            else
                out << element.to_string() << " ";
        }
        return out << ")";
    case cDovValue::TOKEN:
        // A token gets a leading quote mark and no closing one, which tells it apart from a
        // string.
        return out << "'" << value.as_string();
    }
    // Reached only if the kind bits hold a number outside VType, as each named kind returns above.
    return out << "ostream formatting unimplemented for vtype: " << static_cast<int32_t>(value.get_type());
}

} // namespace Ivra
