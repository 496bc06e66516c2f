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
    return tDovSource(view, &view->info);
}

const cDovValue::tEntry& dov_entry_at(const DovContainer* container, std::size_t position) {
    return (*container)[position];
}

} // namespace detail

cDovValue::cDovValue(bool flag) noexcept : _hash(flag ? 1 : 0), _type(BOOLEAN), _integer(0) {
    _flag = flag; // over a zeroed word, so copies of the whole word read set bytes
}

cDovValue::cDovValue(long long integer) noexcept
    : _hash(static_cast<int32_t>(static_cast<uint32_t>(integer))), _type(INTEGER), _integer(integer) {}

cDovValue::cDovValue(double real) noexcept : _hash(detail::dov_truncate_int32(real)), _type(FLOAT), _real(real) {}

cDovValue::cDovValue(const char* text) : cDovValue(std::string_view(text ? text : "")) {}

cDovValue::cDovValue(const std::string& text) : _hash(hash_text(text)), _type(STRING), _text(text) {}

cDovValue::cDovValue(std::string&& text) : _hash(hash_text(text)), _type(STRING), _text(std::move(text)) {}

cDovValue::cDovValue(std::string_view text) : _hash(hash_text(text)), _type(STRING), _text(text) {}

cDovValue::cDovValue(std::initializer_list<cDovValue> elements)
    : _type(LIST), _container(std::make_shared<detail::DovContainer>()) {
    long long index = 0;
    for (const cDovValue& element : elements)
        _container->append(cDovValue(index++), element);
}

void cDovValue::_set_source(const detail::tDovSource& source) noexcept {
    _release_source();
    if (!source)
        return;
    _owner = source->_owner;
    _line = _clamp_position(source->line());
    _column = _clamp_position(source->column());
    _borrowed = false;
    detail::dov_arena_add_ref(_owner);
}

detail::tDovSource cDovValue::get_source() const {
    if (!_owner)
        return nullptr;
    auto view = std::make_shared<detail::_DovSourceView>(_owner, _line, _column);
    return detail::tDovSource(view, &view->info);
}

cDovValue cDovValue::quoted(std::string text) {
    cDovValue value(std::move(text));
    value._quoted = true;
    return value;
}

cDovValue::cDovValue(const cDovValue& other) : _hash(other._hash), _type(other._type), _quoted(other._quoted) {
    _copy_source(other);
    if (other._holds_container())
        new (&_container) std::shared_ptr<detail::DovContainer>(other._container);
    else if (other._is_text())
        new (&_text) std::string(other._text);
    else
        std::memcpy(&_integer, &other._integer, sizeof _integer); // the whole plain payload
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
    return _owner->name() + ":" + std::to_string(_line) + ":" + std::to_string(_column);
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

bool cDovValue::_tie_less(const cDovValue& b) const {
    bool a_text = _is_text(), b_text = b._is_text();
    if (a_text != b_text)
        return b_text;
    return a_text && _text < b._text;
}

bool cDovValue::operator==(const cDovValue& other) const {
    _require_scalar();
    if (_type != other._type || _hash != other._hash)
        return false;
    return !_is_text() || _text == other._text;
}

namespace {

// A position in the key index's order: hash word, then non-text before text, then the text
// (a null text sorts before every text).
struct tKeyProbe {
    int32_t hash;
    bool text_kind;
    const std::string* text;
};

struct tProbeLess {
    static bool text_kind(const cDovValue& v) { return v.is_type(cDovValue::STRING); }
    bool operator()(const cDovValue& v, const tKeyProbe& p) const {
        if (v.get_hash() != p.hash)
            return v.get_hash() < p.hash;
        if (text_kind(v) != p.text_kind)
            return !text_kind(v);
        return p.text_kind && p.text && v.as_string() < *p.text;
    }
    bool operator()(const tKeyProbe& p, const cDovValue& v) const {
        if (v.get_hash() != p.hash)
            return p.hash < v.get_hash();
        if (text_kind(v) != p.text_kind)
            return !p.text_kind;
        return p.text_kind && (!p.text || *p.text < v.as_string());
    }
};

// The earliest file position among the entries whose key matches: equal hash words, and
// equal texts when both keys are strings. The index is seen through lower(probe),
// upper(probe), key_of(place) and position_of(place), over places up to end.
template <class tPlace, class tLower, class tUpper, class tKeyOf, class tPositionOf>
std::size_t find_earliest(const cDovValue& key, tPlace end, tLower lower, tUpper upper, tKeyOf key_of,
                          tPositionOf position_of) {
    constexpr std::size_t npos = detail::DovContainer::npos;
    const int32_t hash = key.get_hash();
    std::size_t best = npos;
    auto consider = [&](tPlace at) {
        const std::size_t position = position_of(at);
        if (position < best)
            best = position;
    };
    tPlace first = lower(tKeyProbe{hash, false, nullptr});
    if (first == end || key_of(first).get_hash() != hash)
        return npos;
    if (!tProbeLess::text_kind(key_of(first)))
        consider(first); // equal non-text keys keep insertion order, so this is their earliest
    if (tProbeLess::text_kind(key)) {
        tPlace at = lower(tKeyProbe{hash, true, &key.as_string()});
        if (at != end && key_of(at).get_hash() == hash && tProbeLess::text_kind(key_of(at)) &&
            key_of(at).as_string() == key.as_string())
            consider(at);
        return best;
    }
    // A non-text key matches every text of its hash word: visit the first entry of each text.
    tPlace at = lower(tKeyProbe{hash, true, nullptr});
    while (at != end && key_of(at).get_hash() == hash) {
        consider(at);
        at = upper(tKeyProbe{hash, true, &key_of(at).as_string()});
    }
    return best;
}

} // namespace

namespace detail {

std::size_t DovContainer::find_position(const cDovValue& key) const {
    return _built ? _find_built(key) : _find_flat(key);
}

std::size_t DovContainer::_find_built(const cDovValue& key) const {
    const auto& index = _built->get<dovHashOrder>();
    using tIt = decltype(index.begin());
    return find_earliest(
        key, index.end(), [&](const tKeyProbe& p) { return index.lower_bound(p, tProbeLess{}); },
        [&](const tKeyProbe& p) { return index.upper_bound(p, tProbeLess{}); },
        [](tIt it) -> const cDovValue& { return it->first; },
        [&](tIt it) { return static_cast<std::size_t>(_built->project<dovFileOrder>(it) - _built->begin()); });
}

// Places are ranks in key order: the positions themselves when the keys rise.
std::size_t DovContainer::_find_flat(const cDovValue& key) const {
    auto position_of = [&](std::size_t rank) { return _order ? std::size_t{_order[rank]} : rank; };
    auto key_of = [&](std::size_t rank) -> const cDovValue& { return _flat[position_of(rank)].first; };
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
    return find_earliest(
        key, _size,
        [&](const tKeyProbe& p) { return partition([&](const cDovValue& v) { return tProbeLess{}(v, p); }); },
        [&](const tKeyProbe& p) { return partition([&](const cDovValue& v) { return !tProbeLess{}(p, v); }); },
        key_of, position_of);
}

DovContainer::DovContainer(std::span<const cDovValue> elements) : _size(elements.size()), _trivial(true) {
    using tEntry = cDovValue::tEntry;
    auto* entries = static_cast<tEntry*>(::operator new(_size * sizeof(tEntry)));
    std::size_t made = 0;
    try {
        for (; made < _size; ++made) {
            new (&entries[made]) tEntry(cDovValue(static_cast<long long>(made)), elements[made]);
            _trivial = _trivial && entries[made].second._owns_nothing();
        }
    } catch (...) {
        std::destroy(entries, entries + made);
        ::operator delete(entries);
        throw;
    }
    _flat = entries;
    _heap = true;
}

DovContainer::tFlat DovContainer::lay_out(_cDovArena* arena, std::span<cDovValue::tEntry> pending) {
    using tEntry = cDovValue::tEntry;
    const std::size_t size = pending.size();
    auto* entries = static_cast<tEntry*>(arena->allocate(size * sizeof(tEntry), alignof(tEntry)));
    bool rising = true, trivial = true;
    for (std::size_t i = 0; i < size; ++i) {
        trivial = trivial && pending[i].first._owns_nothing() && pending[i].second._owns_nothing();
        new (&entries[i]) tEntry(std::move(pending[i]));
        if (i > 0 && entries[i].first < entries[i - 1].first)
            rising = false;
    }
    if (rising)
        return {entries, nullptr, size, trivial};
    auto* order = static_cast<uint32_t*>(arena->allocate(size * sizeof(uint32_t), alignof(uint32_t)));
    for (std::size_t i = 0; i < size; ++i)
        order[i] = static_cast<uint32_t>(i);
    // Equal keys stay in file order.
    std::sort(order, order + size, [&](uint32_t a, uint32_t b) {
        if (entries[a].first < entries[b].first)
            return true;
        return !(entries[b].first < entries[a].first) && a < b;
    });
    return {entries, order, size, trivial};
}

} // namespace detail

namespace {
constexpr std::size_t npos = detail::DovContainer::npos;
} // namespace

const cDovValue* cDovValue::_find_value(const cDovValue& key) const {
    _require_aggregate();
    std::size_t position = _container->find_position(key);
    return position == npos ? nullptr : &(*_container)[position].second;
}

bool cDovValue::has_key(const cDovValue& key) const { return _find_value(key) != nullptr; }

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
    return const_iterator(_container.get(), position == npos ? _container->size() : position);
}

// Copies as the copy constructor makes them, but the arena shares of a run of values
// from one read are taken in one step: a script's tokens are copied out whole.
std::vector<cDovValue> cDovValue::values() const {
    _require_aggregate();
    const std::size_t size = _container->size();
    std::vector<cDovValue> result;
    result.reserve(size);
    std::size_t i = 0;
    while (i < size) {
        detail::_cDovArena* owner = (*_container)[i].second._owner;
        std::size_t end = i + 1;
        while (end < size && (*_container)[end].second._owner == owner)
            ++end;
        if (!owner) {
            for (; i < end; ++i)
                result.push_back((*_container)[i].second);
            continue;
        }
        owner->add_ref(static_cast<int64_t>(end - i));
        try {
            for (; i < end; ++i) {
                const cDovValue& from = (*_container)[i].second;
                cDovValue& copy = result.emplace_back();
                if (from._holds_container())
                    new (&copy._container) std::shared_ptr<detail::DovContainer>(from._container);
                else if (from._is_text())
                    new (&copy._text) std::string(from._text);
                else
                    std::memcpy(&copy._integer, &from._integer, sizeof copy._integer);
                copy._hash = from._hash;
                copy._type = from._type;
                copy._quoted = from._quoted;
                copy._owner = owner; // the share taken above
                copy._line = from._line;
                copy._column = from._column;
            }
        } catch (...) {
            for (; i < end; ++i) // the shares no copy took
                owner->release();
            throw;
        }
    }
    return result;
}

const cDovValue::tEntry& cDovValue::entry(std::size_t position) const {
    _require_aggregate();
    if (position >= _container->size())
        throw std::out_of_range("entry position out of range");
    return (*_container)[position];
}

cDovValue::const_iterator cDovValue::begin() const {
    _require_aggregate();
    return const_iterator(_container.get(), 0);
}

cDovValue::const_iterator cDovValue::end() const {
    _require_aggregate();
    return const_iterator(_container.get(), _container->size());
}

std::size_t cDovValue::size() const {
    _require_aggregate();
    return _container->size();
}

cDovValue make_token(const cDovValue& word) {
    if (!word.is_type(cDovValue::STRING))
        throw std::invalid_argument("tokens must be string typed " + word.source_info());
    cDovValue token(cDovValue::tTextTag{}, cDovValue::TOKEN, word._text, word._hash);
    token._copy_source(word);
    return token;
}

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
        return out << "'" << value.as_string();
    }
    return out << "ostream formatting unimplemented for vtype: " << static_cast<int32_t>(value.get_type());
}

} // namespace Ivra
