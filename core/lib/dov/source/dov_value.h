// cDovValue: one value of the Dov data format (scalar, aggregate or token) and its source record.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iosfwd>
#include <iterator>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace Ivra {

class cDovValue;
class cDovAggregate;
class _cDovParser;

namespace detail {

struct DovContainer;
class _cDovArena;

// Where a value was read: the source name (held by the arena of the read), line and column.
class DovDebugInfo {
public:
    const std::string& source_name() const;
    int64_t line() const { return _line; }
    int64_t column() const { return _column; }

private:
    friend class Ivra::cDovValue;
    friend struct _DovSourceView;
    DovDebugInfo() = default;

    _cDovArena* _owner = nullptr;
    int64_t _line = 1;
    int64_t _column = 1;
};

using tDovSource = std::shared_ptr<const DovDebugInfo>;

// A source record for values built in code that should still say where they came from.
tDovSource make_debug_info(std::string source_name, int64_t line, int64_t column);

void dov_arena_add_ref(_cDovArena* arena) noexcept;
void dov_arena_release(_cDovArena* arena) noexcept;

// The text of a STRING or TOKEN, never changed once made: a read keeps one per distinct
// text in its arena, shared by every value that spells it; a text made in code is on the
// heap and counted.
struct DovText {
    std::string text;
    int32_t hash;
    mutable std::atomic<int32_t> refs{1}; // heap texts only
};

void dov_text_release(const DovText* text) noexcept;
void dov_container_add_ref(DovContainer* container) noexcept;
void dov_container_release(DovContainer* container) noexcept;

} // namespace detail

class cDovValue {
public:
    enum VType : int32_t {
        NIL = 0,
        STRING = 1,
        BOOLEAN = 2,
        INTEGER = 3,
        FLOAT = 4,
        LIST = 5,
        OBJECT = 6,
        TOKEN_LIST = 7,
        TOKEN = 8,
    };

    using tEntry = std::pair<cDovValue, cDovValue>;
    class const_iterator;
    using iterator = const_iterator;

    cDovValue() noexcept : _integer(0) {}
    cDovValue(bool flag) noexcept;
    cDovValue(int integer) noexcept : cDovValue(static_cast<long long>(integer)) {}
    cDovValue(unsigned int integer) noexcept : cDovValue(static_cast<long long>(integer)) {}
    cDovValue(long integer) noexcept : cDovValue(static_cast<long long>(integer)) {}
    // Values above the signed range wrap, as the 64-bit payload is signed.
    cDovValue(unsigned long integer) noexcept : cDovValue(static_cast<long long>(integer)) {}
    cDovValue(unsigned long long integer) noexcept : cDovValue(static_cast<long long>(integer)) {}
    cDovValue(long long integer) noexcept;
    cDovValue(double real) noexcept;
    cDovValue(const char* text); // a null pointer gives the empty string
    cDovValue(const std::string& text);
    cDovValue(std::string&& text);
    explicit cDovValue(std::string_view text);
    cDovValue(std::initializer_list<cDovValue> elements);

    cDovValue(const cDovValue& other);
    cDovValue(cDovValue&& other) noexcept { _take(std::move(other)); }
    cDovValue& operator=(const cDovValue& other);
    cDovValue& operator=(cDovValue&& other) noexcept;
    ~cDovValue() {
        _destroy();
        _release_source();
    }

    VType get_type() const { return static_cast<VType>(_kind()); }
    bool is_type(VType type) const { return _kind() == unsigned(type) || (type == STRING && _kind() == TOKEN); }
    bool is_nil() const { return _kind() == NIL; }
    bool is_numeric() const { return _kind() == BOOLEAN || _kind() == INTEGER || _kind() == FLOAT; }
    bool is_aggregate() const { return _kind() == LIST || _kind() == OBJECT; }
    // A STRING the reader took from a quoted string (not a bare word, identifier or
    // operator): code reads it as a text, never as a name or punctuation. Equality,
    // ordering and the hash word ignore it.
    bool is_quoted() const { return (_meta & quoted_bit) != 0; }
    // The same STRING marked as read from a quoted string.
    static cDovValue quoted(std::string text);
    // The hash word: drives equality, ordering and the key index.
    int32_t get_hash() const {
        if (_is_text())
            return _text->hash;
        if (_kind() == INTEGER)
            return static_cast<int32_t>(static_cast<uint32_t>(_integer));
        return _other_hash();
    }
    // The source record, or null for values made in code.
    detail::tDovSource get_source() const;
    std::string source_info() const;

    void _require_aggregate() const;
    void _require_scalar() const;

    // Typed access, no conversion.
    bool as_bool() const;
    int64_t as_integer() const;
    double as_float() const;
    const std::string& as_string() const {
        if (!_is_text())
            _fail("value is not string ");
        return _text->text;
    }
    float as_float_upper() const;

    // Conversions between the scalar kinds.
    bool to_bool() const;
    int16_t to_short() const;
    int32_t to_int() const;
    int64_t to_integer() const;
    float to_float() const;
    double to_double() const;
    std::string to_string() const;

    // Lookup and iteration over aggregates, in file order.
    bool has_key(const cDovValue& key) const;
    cDovValue get(const cDovValue& key, const cDovValue& fallback) const;
    template <class T>
        requires(!std::is_convertible_v<const T&, const char*> && !std::is_same_v<T, cDovValue>)
    T get(const cDovValue& key, const T& fallback) const;
    const cDovValue& at(const cDovValue& key) const;
    // A key written as a text literal is looked up as it stands, without making a value of it.
    template <std::size_t N>
    bool has_key(const char (&key)[N]) const { return _find_text(key) != nullptr; }
    template <std::size_t N>
    cDovValue get(const char (&key)[N], const cDovValue& fallback) const {
        const cDovValue* found = _find_text(key);
        return found ? *found : fallback;
    }
    template <std::size_t N, class T>
        requires(!std::is_convertible_v<const T&, const char*> && !std::is_same_v<T, cDovValue>)
    T get(const char (&key)[N], const T& fallback) const { return _converted(_find_text(key), fallback); }
    template <std::size_t N>
    const cDovValue& at(const char (&key)[N]) const { return _at_text(key); }
    const_iterator find(const cDovValue& key) const;
    std::vector<cDovValue> values() const;
    // The same as copies that take no share of the read they come from: each stays
    // valid while this aggregate lives (keep a copy of it beside them), and a copy
    // made of one is a value of its own. For large token lists read once.
    std::vector<cDovValue> values_borrowed() const;
    const tEntry& entry(std::size_t position) const;
    const_iterator begin() const;
    const_iterator end() const;
    std::size_t size() const;

    bool operator==(const cDovValue& other) const;
    bool operator!=(const cDovValue& other) const { return !(*this == other); }
    friend bool operator<(const cDovValue& a, const cDovValue& b) {
        const int32_t ha = a.get_hash(), hb = b.get_hash();
        if (ha != hb)
            return ha < hb;
        return a._tie_less(b);
    }

    // 32-bit FNV-1a over the bytes, as a signed word.
    static int32_t hash_text(std::string_view text) noexcept {
        uint32_t h = 2166136261u;
        for (unsigned char c : text)
            h = (h ^ c) * 16777619u;
        return static_cast<int32_t>(h);
    }

private:
    friend class cDovAggregate;
    friend class _cDovParser;
    friend class _cDovEntryStack;
    friend struct detail::DovContainer;
    friend cDovValue make_token(const cDovValue& word);

    // Reader path: a value whose text or container lives in the read's arena (held),
    // placed inside the document (borrowed): it owns nothing.
    cDovValue(VType type, const detail::DovText* text, detail::_cDovArena* owner, uint64_t flags) noexcept
        : _text(text), _owner(owner), _meta(type | flags) {}
    // An aggregate over a container: adopts one count of a heap container, or borrows
    // one that lives in an arena (held).
    cDovValue(VType type, detail::DovContainer* container, bool held) noexcept
        : _container(container), _meta(type | (held ? held_bit : 0)) {}

    // The word of kind, flags and position, written whole so that it is never read back
    // half written.
    static constexpr uint64_t kind_bits = 0xF;
    static constexpr uint64_t borrowed_bit = 1u << 4; // inside a read document: no share of _owner of its own
    static constexpr uint64_t quoted_bit = 1u << 5;
    static constexpr uint64_t held_bit = 1u << 6;     // the text or container lives in _owner's arena
    static constexpr unsigned line_shift = 8;
    static constexpr unsigned column_shift = 36;
    // Positions past the 28 bits of their field read as its largest value.
    static constexpr uint64_t max_position = (uint64_t{1} << 28) - 1;
    static uint64_t _clamp_position(int64_t n) noexcept {
        return n < 0 ? 0 : static_cast<uint64_t>(n) > max_position ? max_position : static_cast<uint64_t>(n);
    }
    static uint64_t _position_bits(int64_t line, int64_t column) noexcept {
        return _clamp_position(line) << line_shift | _clamp_position(column) << column_shift;
    }
    unsigned _kind() const { return static_cast<unsigned>(_meta & kind_bits); }
    void _set_kind(VType type) { _meta = (_meta & ~kind_bits) | type; }
    void _mark(uint64_t bit, bool on) { _meta = on ? _meta | bit : _meta & ~bit; }
    int64_t _line() const { return static_cast<int64_t>((_meta >> line_shift) & max_position); }
    int64_t _column() const { return static_cast<int64_t>(_meta >> column_shift); }

    // A value of a read made in place from its two words: its owner is the arena when it
    // is placed in the document (borrowed), else it has none.
    static void _place_read(cDovValue* at, uint64_t payload, uint64_t meta, detail::_cDovArena* arena) noexcept {
        auto* value = new (at) cDovValue();
        std::memcpy(&value->_integer, &payload, sizeof payload);
        value->_owner = (meta & borrowed_bit) ? arena : nullptr;
        value->_meta = meta;
    }

    bool _holds_container() const { return _kind() >= LIST && _kind() <= TOKEN_LIST; }
    bool _is_text() const { return _kind() == STRING || _kind() == TOKEN; }
    // Text and containers made in code are counted; those of a read live as long as its arena.
    bool _counted() const { return !(_meta & held_bit) && (_is_text() || _holds_container()); }
    int32_t _other_hash() const noexcept;
    bool _tie_less(const cDovValue& b) const;
    // The source lives in the value: the arena of the read (name and lifetime), line and
    // column. Values inside a read document borrow the arena, which the document keeps
    // alive; every copy takes its own share.
    void _set_source(const detail::tDovSource& source) noexcept;
    void _release_source() noexcept {
        if (_owner && !(_meta & borrowed_bit))
            detail::dov_arena_release(_owner);
        _owner = nullptr;
    }
    const cDovValue* _find_value(const cDovValue& key) const;
    const cDovValue* _find_text(const char* key) const;
    const cDovValue& _at_text(const char* key) const;
    template <class T>
    static T _converted(const cDovValue* found, const T& fallback);
    // Takes a count of a counted payload (the copy of a value shares it).
    void _share_payload() const noexcept {
        if (!_counted())
            return;
        if (_is_text())
            _text->refs.fetch_add(1, std::memory_order_relaxed);
        else
            detail::dov_container_add_ref(_container);
    }
    void _destroy() noexcept {
        if (!_counted())
            return;
        if (_is_text())
            detail::dov_text_release(_text);
        else
            detail::dov_container_release(_container);
    }
    // Moves other's payload and source here (this one holds none live) and leaves other NIL.
    void _take(cDovValue&& other) noexcept {
        std::memcpy(static_cast<void*>(this), &other, sizeof(cDovValue));
        other._owner = nullptr;
        other._integer = 0;
        other._meta = NIL;
    }
    [[noreturn]] void _fail(const char* message) const;

    union {
        int64_t _integer;                // INTEGER, and NIL (0)
        double _real;                    // FLOAT
        bool _flag;                      // BOOLEAN (over a zeroed word)
        const detail::DovText* _text;    // STRING, TOKEN
        detail::DovContainer* _container; // LIST, OBJECT, TOKEN_LIST
    };
    detail::_cDovArena* _owner = nullptr;
    uint64_t _meta = NIL; // kind, flags, line and column
};

static_assert(sizeof(cDovValue) == 24, "a value is three words");

// A TOKEN with the text, hash word and source record of a STRING word.
cDovValue make_token(const cDovValue& word);

std::ostream& operator<<(std::ostream& out, const cDovValue& value);

namespace detail {
const cDovValue::tEntry& dov_entry_at(const DovContainer* container, std::size_t position);
}

// File-order iterator over the (key, value) entries of an aggregate.
class cDovValue::const_iterator {
public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = tEntry;
    using difference_type = std::ptrdiff_t;
    using pointer = const tEntry*;
    using reference = const tEntry&;

    const_iterator() = default;
    const_iterator(const detail::DovContainer* container, std::size_t position)
        : _container(container), _position(position) {}

    reference operator*() const { return detail::dov_entry_at(_container, _position); }
    pointer operator->() const { return &**this; }
    reference operator[](difference_type n) const { return *(*this + n); }
    const_iterator& operator++() { ++_position; return *this; }
    const_iterator operator++(int) { auto old = *this; ++_position; return old; }
    const_iterator& operator--() { --_position; return *this; }
    const_iterator operator--(int) { auto old = *this; --_position; return old; }
    const_iterator& operator+=(difference_type n) { _position += n; return *this; }
    const_iterator& operator-=(difference_type n) { _position -= n; return *this; }
    friend const_iterator operator+(const_iterator it, difference_type n) { return it += n; }
    friend const_iterator operator+(difference_type n, const_iterator it) { return it += n; }
    friend const_iterator operator-(const_iterator it, difference_type n) { return it -= n; }
    friend difference_type operator-(const const_iterator& a, const const_iterator& b) {
        return static_cast<difference_type>(a._position) - static_cast<difference_type>(b._position);
    }
    bool operator==(const const_iterator& other) const {
        return _container == other._container && _position == other._position;
    }
    auto operator<=>(const const_iterator& other) const { return _position <=> other._position; }
    std::size_t position() const { return _position; }

private:
    const detail::DovContainer* _container = nullptr;
    std::size_t _position = 0;
};

template <class T>
    requires(!std::is_convertible_v<const T&, const char*> && !std::is_same_v<T, cDovValue>)
T cDovValue::get(const cDovValue& key, const T& fallback) const {
    return _converted(_find_value(key), fallback);
}

template <class T>
T cDovValue::_converted(const cDovValue* found, const T& fallback) {
    if (!found)
        return fallback;
    if constexpr (std::is_same_v<T, bool>)
        return found->to_bool();
    else if constexpr (std::is_same_v<T, int16_t>)
        return found->to_short();
    else if constexpr (std::is_same_v<T, int32_t>)
        return found->to_int();
    else if constexpr (std::is_integral_v<T>)
        return static_cast<T>(found->to_integer());
    else if constexpr (std::is_same_v<T, float>)
        return found->to_float();
    else if constexpr (std::is_floating_point_v<T>)
        return static_cast<T>(found->to_double());
    else if constexpr (std::is_same_v<T, std::string>)
        return found->to_string();
    else
        return T(*found);
}

} // namespace Ivra
