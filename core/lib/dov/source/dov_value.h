// cDovValue: one value of the Dov data format (scalar, aggregate or token) and its source record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iosfwd>
#include <iterator>
#include <memory>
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

    VType get_type() const { return static_cast<VType>(_type); }
    bool is_type(VType type) const { return _type == type || (type == STRING && _type == TOKEN); }
    bool is_nil() const { return _type == NIL; }
    bool is_numeric() const { return _type == BOOLEAN || _type == INTEGER || _type == FLOAT; }
    bool is_aggregate() const { return _type == LIST || _type == OBJECT; }
    // A STRING the reader took from a quoted string (not a bare word, identifier or
    // operator): code reads it as a text, never as a name or punctuation. Equality,
    // ordering and the hash word ignore it.
    bool is_quoted() const { return _quoted; }
    // The same STRING marked as read from a quoted string.
    static cDovValue quoted(std::string text);
    // The hash word: drives equality, ordering and the key index.
    int32_t get_hash() const { return _hash; }
    // The source record, or null for values made in code.
    detail::tDovSource get_source() const;
    std::string source_info() const;

    void _require_aggregate() const;
    void _require_scalar() const;

    // Typed access, no conversion.
    bool as_bool() const;
    int64_t as_integer() const;
    double as_float() const;
    const std::string& as_string() const;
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
    const_iterator find(const cDovValue& key) const;
    std::vector<cDovValue> values() const;
    const tEntry& entry(std::size_t position) const;
    const_iterator begin() const;
    const_iterator end() const;
    std::size_t size() const;

    bool operator==(const cDovValue& other) const;
    bool operator!=(const cDovValue& other) const { return !(*this == other); }
    friend bool operator<(const cDovValue& a, const cDovValue& b) {
        if (a._hash != b._hash)
            return a._hash < b._hash;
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
    friend struct detail::DovContainer;
    friend cDovValue make_token(const cDovValue& word);

    struct tTextTag {};
    // Reader and token path: a STRING or TOKEN whose hash word is already known.
    cDovValue(tTextTag, VType type, std::string_view text, int32_t hash) : _hash(hash), _type(type), _text(text) {}
    // An aggregate sharing a container.
    cDovValue(VType type, std::shared_ptr<detail::DovContainer> container) noexcept
        : _type(type), _container(std::move(container)) {}

    bool _holds_container() const { return _type >= LIST && _type <= TOKEN_LIST; }
    bool _is_text() const { return _type == STRING || _type == TOKEN; }
    bool _tie_less(const cDovValue& b) const;
    // The source lives in the value: the arena of the read (name and lifetime), line and
    // column. Values inside a read document borrow the arena, which their containers keep
    // alive; every copy takes its own share.
    void _borrow_source(detail::_cDovArena* owner, int64_t line, int64_t column) noexcept {
        _owner = owner;
        _line = _clamp_position(line);
        _column = _clamp_position(column);
        _borrowed = true;
    }
    void _set_source(const detail::tDovSource& source) noexcept;
    void _copy_source(const cDovValue& other) noexcept {
        _owner = other._owner;
        _line = other._line;
        _column = other._column;
        _borrowed = false;
        if (_owner)
            detail::dov_arena_add_ref(_owner);
    }
    void _release_source() noexcept {
        if (_owner && !_borrowed)
            detail::dov_arena_release(_owner);
        _owner = nullptr;
    }
    // True when dropping this value without its destructor loses nothing: no container,
    // no text outside the string's own buffer, no share of an arena.
    bool _owns_nothing() const noexcept {
        if (_holds_container() || (_owner && !_borrowed))
            return false;
        return !_is_text() || _text.capacity() <= std::string().capacity();
    }
    static uint32_t _clamp_position(int64_t n) noexcept {
        return n < 0 ? 0 : n > int64_t{UINT32_MAX} ? UINT32_MAX : static_cast<uint32_t>(n);
    }
    const cDovValue* _find_value(const cDovValue& key) const;
    void _destroy() noexcept {
        if (_holds_container())
            std::destroy_at(&_container);
        else if (_is_text())
            std::destroy_at(&_text);
    }
    // Builds this value's union member from other's (this one holds none live) and leaves
    // other NIL.
    void _take(cDovValue&& other) noexcept {
        _type = other._type;
        _hash = other._hash;
        _owner = other._owner;
        _line = other._line;
        _column = other._column;
        _borrowed = other._borrowed;
        _quoted = other._quoted;
        other._owner = nullptr;
        other._quoted = false;
        if (other._holds_container()) {
            new (&_container) std::shared_ptr<detail::DovContainer>(std::move(other._container));
            std::destroy_at(&other._container);
        } else if (other._is_text()) {
            new (&_text) std::string(std::move(other._text));
            std::destroy_at(&other._text);
        } else {
            std::memcpy(&_integer, &other._integer, sizeof _integer); // the whole plain payload
        }
        other._type = NIL;
        other._hash = 0;
        other._integer = 0;
    }
    [[noreturn]] void _fail(const char* message) const;

    int32_t _hash = 0;
    uint8_t _type = NIL; // a VType
    bool _borrowed = false;
    bool _quoted = false;
    union {
        int64_t _integer;                                 // INTEGER, and NIL (0)
        double _real;                                     // FLOAT
        bool _flag;                                       // BOOLEAN
        std::string _text;                                // STRING, TOKEN
        std::shared_ptr<detail::DovContainer> _container; // LIST, OBJECT, TOKEN_LIST
    };
    detail::_cDovArena* _owner = nullptr;
    uint32_t _line = 0;
    uint32_t _column = 0;
};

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
    const cDovValue* found = _find_value(key);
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
