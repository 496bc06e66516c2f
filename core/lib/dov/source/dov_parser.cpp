// The Dov reader: blanks, values, objects, lists, bare words and quoted strings.
#include "dov_parser.h"

#include <glog/logging.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>
#include <stdexcept>

namespace Ivra {

namespace {

constexpr std::size_t max_quoted_length = 32768;
constexpr std::size_t max_word_length = 32769;

bool is_operator_char(unsigned char c) {
    static const bool* table = [] {
        static bool t[256] = {};
        for (unsigned char o : std::string_view("^%/*+-=|&!(){}[]<>,;.?:`"))
            t[o] = true;
        return t;
    }();
    return table[c];
}

} // namespace

// The character classes of a locale's ctype facet, built once per thread and facet (a read
// never starts another on its thread, so the table stays put while it runs).
const uint8_t* _cDovParser::_classes_of(const std::ctype<char>& ctype) {
    thread_local const std::ctype<char>* built_for = nullptr;
    thread_local const std::ctype_base::mask* built_table = nullptr;
    thread_local uint8_t classes[512];
    if (built_for == &ctype && built_table == ctype.table())
        return classes;
    for (int i = 0; i < 256; ++i) {
        char c = static_cast<char>(i);
        uint8_t bits = 0;
        // Tab and newline always separate: column and line counting rely on it.
        if (ctype.is(std::ctype_base::space, c) || c == '\t' || c == '\n')
            bits |= cSpace | cStop;
        if (ctype.is(std::ctype_base::print, c))
            bits |= cPrint;
        if (ctype.is(std::ctype_base::alpha, c))
            bits |= cAlpha | cIdent;
        if (ctype.is(std::ctype_base::digit, c))
            bits |= cDigit | cIdent;
        if (c == '_')
            bits |= cIdent;
        if (c == '{' || c == '}' || c == '<' || c == '>' || c == '(' || c == ')')
            bits |= cStop;
        if (is_operator_char(static_cast<unsigned char>(c)))
            bits |= cOperator;
        if (c == '"' || c == '\\' || c == '\n' || c == '\t')
            bits |= cQuoted;
        classes[i] = bits;
        classes[256 + i] = static_cast<uint8_t>(ctype.tolower(c));
    }
    built_for = &ctype;
    built_table = ctype.table();
    return classes;
}

_cDovParser::_cDovParser(std::string_view text, const std::string& source_name)
    : _p(text.data()), _end(text.data() + text.size()), _line_start(text.data()),
      _arena(new detail::_cDovArena(source_name, text.size())), _locale(),
      _ctype(std::use_facet<std::ctype<char>>(_locale)), _class(_classes_of(_ctype)),
      // Room for a token every two characters, taken once: growing by doubling would touch
      // each page of the stack of open entries about twice over. Only the pages used are
      // ever touched, so a generous guess costs address space only.
      _pending(std::min<std::size_t>(text.size() / 2 + 16, std::size_t{1} << 20)) {}

void _cDovParser::_unterminated(const tPos& start) const {
    LOG(ERROR) << "Unterminated dov data at `" << _name() << "`:" << start.line << ":" << start.column;
    throw exDovUnterminatedValue(start.line, start.column);
}

void _cDovParser::_enter(const tPos& at) {
    if (++_depth > exDovNestingTooDeep::max_depth)
        throw exDovNestingTooDeep(at.line, at.column);
}

// Runs of spaces (indentation) are skipped eight bytes at a time.
const char* _cDovParser::_skip_spaces(const char* p) const {
    if constexpr (std::endian::native == std::endian::little) {
        while (_end - p >= 8) {
            uint64_t word;
            std::memcpy(&word, p, 8);
            uint64_t other = word ^ 0x2020202020202020ull; // non-zero bytes are not spaces
            if (other)
                return p + (std::countr_zero(other) >> 3);
            p += 8;
        }
    }
    while (p < _end && *p == ' ')
        ++p;
    return p;
}

void _cDovParser::_skip_blanks() {
    for (;;) {
        while (_p < _end) {
            char c = *_p;
            if (c == ' ') {
                _p = _skip_spaces(_p);
                continue;
            }
            if (!_is(c, cSpace))
                break;
            if (c == '\n')
                _newline(_p);
            else if (c == '\t')
                _tab_extra += 3;
            ++_p;
        }
        if (_p == _end || *_p != '#')
            return;
        // The newline that ends a comment is skipped as white space.
        const void* newline = std::memchr(_p, '\n', static_cast<std::size_t>(_end - _p));
        _p = newline ? static_cast<const char*>(newline) : _end;
    }
}

bool _cDovParser::_keyword(std::string_view word, tRead& value) const {
    if (word.size() < 3 || word.size() > 5)
        return false;
    char first = _lower(word[0]);
    if (first != 'n' && first != 't' && first != 'f')
        return false;
    // The word in lower case as one number, compared with the three spellings at once.
    uint64_t lower = 0;
    for (std::size_t i = 0; i < word.size(); ++i)
        lower |= uint64_t{static_cast<uint8_t>(_lower(word[i]))} << (8 * i);
    constexpr uint64_t nil = 'n' | 'i' << 8 | 'l' << 16;
    constexpr uint64_t yes = 't' | 'r' << 8 | 'u' << 16 | uint64_t{'e'} << 24;
    constexpr uint64_t no = 'f' | 'a' << 8 | 'l' << 16 | uint64_t{'s'} << 24 | uint64_t{'e'} << 32;
    if (lower == nil)
        value = {0, cDovValue::NIL};
    else if (lower == yes)
        value = {1, cDovValue::BOOLEAN};
    else if (lower == no)
        value = {0, cDovValue::BOOLEAN};
    else
        return false;
    return true;
}

// Decimal conversion of a word already known to be digits with an optional sign and point.
_cDovParser::tRead _cDovParser::_number(std::string_view text, bool real, const tPos& at) {
    const char* first = text.data();
    const char* last = first + text.size();
    std::from_chars_result result;
    double real_number = 0;
    long long integer_number = 0;
    if (real)
        result = std::from_chars(first, last, real_number);
    else
        result = std::from_chars(first, last, integer_number);
    if (result.ec != std::errc() || result.ptr != last) {
        std::string what = std::string(text) + " at `" + _name() + "`:" + std::to_string(at.line) + ":" +
                           std::to_string(at.column);
        if (result.ec == std::errc::result_out_of_range)
            throw std::out_of_range("Number out of range: " + what);
        throw std::invalid_argument("Malformed number: " + what);
    }
    if (real)
        return {std::bit_cast<uint64_t>(real_number), _placed(cDovValue::FLOAT, at)};
    return {static_cast<uint64_t>(integer_number), _placed(cDovValue::INTEGER, at)};
}

cDovValue _cDovParser::parse_document() {
    const tRead root = _read_object(false, tPos{1, 1});
    // The root leaves the reader, so it takes its own share of the arena.
    cDovValue value;
    cDovValue::_place_read(&value, root.payload, root.meta, _arena.get());
    value._mark(cDovValue::borrowed_bit, false);
    detail::dov_arena_add_ref(value._owner);
    return value;
}

_cDovParser::tRead _cDovParser::_aggregate(cDovValue::VType type, std::size_t first, const tPos& at) {
    detail::DovContainer* container = detail::DovContainer::lay_out(
        _arena.get(), std::span<const cDovValue::tEntry>(_pending.data() + first, _pending.size() - first),
        _sort_scratch);
    _pending.pop_to(first);
    return {reinterpret_cast<uintptr_t>(container), _placed(type | cDovValue::held_bit, at)};
}

namespace {

// The intern table's hash: a few words of the text, so that a text seen before costs no
// pass over its bytes (its hash word is worked out once, when it is first seen).
uint64_t quick_hash(std::string_view text) {
    const char* p = text.data();
    const std::size_t n = text.size();
    uint64_t a = 0, b = 0, c = 0;
    if (n >= 8) {
        std::memcpy(&a, p, 8);
        std::memcpy(&b, p + n - 8, 8);
        if (n > 16)
            std::memcpy(&c, p + n / 2 - 4, 8);
    } else if (n >= 4) {
        uint32_t x, y;
        std::memcpy(&x, p, 4);
        std::memcpy(&y, p + n - 4, 4);
        a = x;
        b = y;
    } else if (n > 0) {
        a = static_cast<uint8_t>(p[0]) | uint64_t{static_cast<uint8_t>(p[n / 2])} << 8 |
            uint64_t{static_cast<uint8_t>(p[n - 1])} << 16;
    }
    // Every input bit reaches the low bits the table uses (the 64-bit finalizer of MurmurHash3).
    uint64_t h = a ^ (b * 0x9E3779B97F4A7C15ull) ^ (c * 0xC2B2AE3D27D4EB4Full) ^ n;
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    return h ^ (h >> 33);
}

// Equality of texts, the short ones (most keys) word by word.
bool same_bytes(const std::string& a, std::string_view b) {
    const std::size_t n = b.size();
    if (a.size() != n)
        return false;
    const char* p = a.data();
    const char* q = b.data();
    if (n >= 8 && n <= 16) {
        uint64_t x[2], y[2];
        std::memcpy(&x[0], p, 8);
        std::memcpy(&x[1], p + n - 8, 8);
        std::memcpy(&y[0], q, 8);
        std::memcpy(&y[1], q + n - 8, 8);
        return ((x[0] ^ y[0]) | (x[1] ^ y[1])) == 0;
    }
    if (n >= 4 && n < 8) {
        uint32_t x[2], y[2];
        std::memcpy(&x[0], p, 4);
        std::memcpy(&x[1], p + n - 4, 4);
        std::memcpy(&y[0], q, 4);
        std::memcpy(&y[1], q + n - 4, 4);
        return ((x[0] ^ y[0]) | (x[1] ^ y[1])) == 0;
    }
    return std::memcmp(p, q, n) == 0;
}

} // namespace

const detail::DovText* _cDovParser::_intern(std::string_view text) {
    if (_text_count * 2 >= _texts.size()) {
        std::vector<tInterned> grown(_texts.empty() ? 256 : _texts.size() * 2, tInterned{0, nullptr});
        const std::size_t mask = grown.size() - 1;
        for (const tInterned& entry : _texts) {
            if (!entry.record)
                continue;
            std::size_t at = entry.quick & mask;
            while (grown[at].record)
                at = (at + 1) & mask;
            grown[at] = entry;
        }
        _texts.swap(grown);
    }
    const uint64_t quick = quick_hash(text);
    const std::size_t mask = _texts.size() - 1;
    std::size_t at = quick & mask;
    while (const detail::DovText* record = _texts[at].record) {
        if (_texts[at].quick == quick && same_bytes(record->text, text))
            return record;
        at = (at + 1) & mask;
    }
    ++_text_count;
    const detail::DovText* record = _arena.get()->make_text(text, cDovValue::hash_text(text));
    _texts[at] = tInterned{quick, record};
    return record;
}

_cDovParser::tRead _cDovParser::_read_value() {
    _skip_blanks();
    if (_p == _end)
        return {0, cDovValue::NIL};
    char c = *_p;
    if (c == '{' || c == '<' || c == '(') {
        ++_p;
        tPos start = _position();
        _enter(start);
        const tRead value = c == '{' ? _read_object(true, start) : c == '<' ? _read_list(start) : _read_token_list(start);
        --_depth;
        return value;
    }
    if (_is(c, cPrint))
        return _read_word();
    tPos at = _position();
    throw exDovUnknownToken(at.line, at.column);
}

_cDovParser::tRead _cDovParser::_read_object(bool nested, const tPos& start) {
    const std::size_t first = _pending.size();
    long long anonymous = 0;
    for (;;) {
        _skip_blanks();
        if (_p == _end) {
            if (nested)
                _unterminated(start);
            break;
        }
        if (nested && *_p == '}') {
            ++_p;
            break;
        }
        const tRead key = _read_value();
        if (_kind(key) >= cDovValue::LIST && _kind(key) <= cDovValue::TOKEN_LIST) {
            _pending.push(_index(anonymous++), key, _arena.get());
            continue;
        }
        const tRead value = _read_value();
        _pending.push(key, value, _arena.get());
    }
    return _aggregate(cDovValue::OBJECT, first, start);
}

_cDovParser::tRead _cDovParser::_read_list(const tPos& start) {
    const std::size_t first = _pending.size();
    long long index = 0;
    for (;;) {
        _skip_blanks();
        if (_p == _end)
            _unterminated(start);
        if (*_p == '>') {
            ++_p;
            break;
        }
        const tRead value = _read_value();
        _pending.push(_index(index++), value, _arena.get());
    }
    return _aggregate(cDovValue::LIST, first, start);
}

_cDovParser::tRead _cDovParser::_read_word() {
    if (*_p == '"') {
        ++_p;
        return _read_quoted();
    }
    tPos start = _position();
    const char* first = _p++; // the first character is taken whatever it is
    while (_p < _end && !_is(*_p, cStop))
        ++_p;
    std::string_view word(first, static_cast<std::size_t>(_p - first));
    if (word.size() > max_word_length)
        throw exDovIdentTooLong(start.line, start.column);

    enum { integer, real, plain } kind = plain;
    if (_is(word[0], cDigit) || word[0] == '-')
        kind = integer;
    else if (word[0] == '.')
        kind = real;
    for (std::size_t i = 1; i < word.size() && kind != plain; ++i) {
        if (word[i] == '.')
            kind = kind == integer ? real : plain;
        else if (!_is(word[i], cDigit))
            kind = plain;
    }
    if (word == "-")
        kind = plain;
    if (kind != plain)
        return _number(word, kind == real, start);
    if (tRead keyword; _keyword(word, keyword))
        return keyword;
    return _text_value(cDovValue::STRING, word, start);
}

_cDovParser::tRead _cDovParser::_read_quoted() {
    tPos start = _position();
    const char* first = _p;
    auto check_length = [&](std::size_t length) {
        if (length > max_quoted_length)
            throw exDovIdentTooLong(start.line, start.column);
    };
    // Fast path: no backslash, the text is a slice of the input.
    for (;;) {
        while (_p < _end && !_is(*_p, cQuoted))
            ++_p;
        check_length(static_cast<std::size_t>(_p - first));
        if (_p == _end)
            _unterminated(start);
        if (*_p == '"') {
            const tRead value =
                _text_value(cDovValue::STRING, std::string_view(first, static_cast<std::size_t>(_p - first)), start, true);
            ++_p;
            return value;
        }
        if (*_p == '\\')
            break;
        if (*_p == '\n')
            _newline(_p);
        else
            _tab_extra += 3;
        ++_p;
    }
    // Only \" is an escape; any other backslash stays with the character after it.
    std::string text(first, _p);
    for (;;) {
        if (_p == _end)
            _unterminated(start);
        char c = *_p;
        if (c == '"') {
            ++_p;
            break;
        }
        if (c == '\\') {
            ++_p;
            if (_p == _end)
                continue;
            if (*_p != '"')
                text += '\\';
            c = *_p;
        }
        text += c;
        if (c == '\n')
            _newline(_p);
        else if (c == '\t')
            _tab_extra += 3;
        ++_p;
        check_length(text.size());
    }
    return _text_value(cDovValue::STRING, text, start, true);
}

cDovValue dov_parse_string(std::string_view text, const std::string& source_name) {
    return _cDovParser(text, source_name).parse_document();
}

} // namespace Ivra
