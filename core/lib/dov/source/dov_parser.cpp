// The Dov reader: blanks, values, objects, lists, bare words and quoted strings.
#include "dov_parser.h"
#include "dov_reader.h"

#include "dov_scan.h"
#include "dov_spare_blocks.h"

#include <glog/logging.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace Ivra {

namespace {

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
    thread_local uint8_t classes[513];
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
    bool stops_found = true;
    for (int i = '!'; i < 0x80; ++i)
        if ((classes[i] & cStop) && std::string_view("{}<>()").find(static_cast<char>(i)) == std::string_view::npos)
            stops_found = false;
    classes[512] = stops_found;
    built_for = &ctype;
    built_table = ctype.table();
    return classes;
}

_cDovParser::_cDovParser(std::string_view text, const std::string& source_name, bool quiet)
    : _p(text.data()), _end(text.data() + text.size()), _line_start(text.data()), _quiet(quiet),
      _arena(new detail::_cDovArena(source_name, text.size())), _locale(),
      _ctype(std::use_facet<std::ctype<char>>(_locale)), _class(_classes_of(_ctype)),
      // Room for a token every two characters, taken once: growing by doubling would touch
      // each page of the stack of open entries about twice over. Only the pages used are
      // ever touched, so a generous guess costs address space only.
      _pending(std::min<std::size_t>(text.size() / 2 + 16, std::size_t{1} << 20)), _texts(text.size()) {
}

// The stack of the last read is kept for the next one: a fresh stack touches new pages.
void _cDovEntryStack::_take_planned() {
    std::size_t bytes = std::max<std::size_t>(_planned, 16) * sizeof(tEntry);
    _entries = static_cast<tEntry*>(detail::dov_spare_stacks().take(bytes));
    _capacity = bytes / sizeof(tEntry);
}

_cDovEntryStack::~_cDovEntryStack() { detail::dov_spare_stacks().give(_entries, _capacity * sizeof(tEntry)); }

void _cDovParser::_unterminated(const tPos& start) const {
    if (!_quiet)
        LOG(ERROR) << "Unterminated dov data at `" << _name() << "`:" << start.line << ":" << start.column;
    throw exDovUnterminatedValue(start.line, start.column);
}

void _cDovParser::_enter(const tPos& at) {
    if (++_depth > exDovNestingTooDeep::max_depth)
        throw exDovNestingTooDeep(at.line, at.column);
}

// Spaces, newlines and tabs, a block at a time, counting lines and tab columns.
const char* _cDovParser::_skip_plain_blanks(const char* p) {
    using detail::_cDovBlock;
    while (_end - p >= _cDovBlock::size) {
        const _cDovBlock block(p);
        const auto newlines = block.equal('\n');
        const auto tabs = block.equal('\t');
        const uint32_t other = ~(block.equal(' ') | newlines | tabs).bits() & 0xFFFF;
        const int run = other ? std::countr_zero(other) : _cDovBlock::size;
        const uint32_t inside = (uint32_t{1} << run) - 1;
        _count_blanks(p, newlines.bits() & inside, tabs.bits() & inside);
        p += run;
        if (other)
            return p;
    }
    for (; p < _end; ++p) {
        if (*p == '\n')
            _newline(p);
        else if (*p == '\t')
            _tab_extra += 3;
        else if (*p != ' ')
            break;
    }
    return p;
}

// The newlines and tabs of a run of blanks at `at`, as bit masks: only the tabs after the
// last newline move the column.
void _cDovParser::_count_blanks(const char* at, uint32_t newlines, uint32_t tabs) {
    if (newlines) {
        const int last = 31 - std::countl_zero(newlines);
        for (; newlines; newlines &= newlines - 1)
            ++_line;
        _line_start = at + last + 1;
        _tab_extra = 0;
        tabs &= ~((uint32_t{2} << last) - 1);
    }
    for (; tabs; tabs &= tabs - 1)
        _tab_extra += 3;
}

void _cDovParser::_skip_blank_run() {
    for (;;) {
        _p = _skip_plain_blanks(_p);
        if (_p == _end)
            return;
        if (*_p == '#') {
            // The newline that ends a comment is skipped as white space.
            const void* newline = std::memchr(_p, '\n', static_cast<std::size_t>(_end - _p));
            _p = newline ? static_cast<const char*>(newline) : _end;
            continue;
        }
        if (!_is(*_p, cSpace))
            return;
        ++_p; // a carriage return, form feed or other white space of the locale
    }
}

// The first white space or one of { } < > ( ) from p on. A block gives the candidates (control
// characters, bytes of 0x80 and above, brackets); the class table decides.
const char* _cDovParser::_word_end(const char* p) const {
    using detail::_cDovBlock;
    if (_class[512]) {
        while (_end - p >= _cDovBlock::size) {
            const _cDovBlock block(p);
            // Brackets, spaces and newlines always end a word, so most words need no look
            // at the table.
            const auto sure_bytes = block.equal(' ') | block.equal('\n') | block.equal_ignoring(')', 1) |
                                    block.equal_ignoring('>', 2) | block.equal('{') | block.equal('}');
            const uint32_t sure = sure_bytes.bits();
            uint32_t maybe = (sure_bytes | block.control_or_high(' ')).bits();
            for (; maybe; maybe &= maybe - 1) {
                const uint32_t at = maybe & (0 - maybe);
                if ((sure & at) || _is(p[std::countr_zero(maybe)], cStop))
                    return p + std::countr_zero(maybe);
            }
            p += _cDovBlock::size;
        }
    }
    while (p < _end && !_is(*p, cStop))
        ++p;
    return p;
}

// The first of " \ newline tab from p on.
const char* _cDovParser::_quoted_stop(const char* p) const {
    using detail::_cDovBlock;
    while (_end - p >= _cDovBlock::size) {
        const _cDovBlock block(p);
        const uint32_t stops = (block.equal('"') | block.equal('\\') | block.equal('\n') | block.equal('\t')).bits();
        if (stops)
            return p + std::countr_zero(stops);
        p += _cDovBlock::size;
    }
    while (p < _end && !_is(*p, cQuoted))
        ++p;
    return p;
}

bool _cDovParser::_keyword(std::string_view word, tRead& value) const {
    // One branch on a test made without branches: words of every length and first letter
    // pass here in an order no predictor learns.
    const char first = _lower(word[0]); // words are never empty
    if (!((word.size() - 3 <= 2) & ((first == 'n') | (first == 't') | (first == 'f'))))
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

// Most numbers, told from words and converted in one pass without a library call: integers
// of up to 18 digits, and decimals of up to 15 digits, whose digits and power of ten are
// exact doubles, so that one division rounds as the library does. A word of ASCII digits
// with two points is plain; anything else (other bytes, signs, more digits) is unknown,
// left to the classes and the library.
_cDovParser::eQuickNumber _cDovParser::_quick_number(const char* first, const char* last, uint64_t& bits) {
    if (last - first > 19)
        return quick_unknown;
    const bool negative = *first == '-';
    uint64_t digits = 0;
    int count = 0, fraction = 0;
    bool point = false;
    for (const char* p = first + negative; p != last; ++p) {
        const unsigned d = static_cast<unsigned char>(*p) - unsigned{'0'};
        if (d <= 9) {
            digits = digits * 10 + d;
            ++count;
            fraction += point;
        } else if (*p == '.') {
            if (point)
                return quick_plain; // a second point: a word, whatever follows
            point = true;
        } else {
            return quick_unknown;
        }
    }
    if (count == 0 || count > (point ? 15 : 18))
        return quick_unknown;
    if (!point) {
        bits = negative ? 0 - digits : digits;
        return quick_integer;
    }
    const double magnitude = static_cast<double>(digits) / _powers_of_ten[fraction];
    bits = std::bit_cast<uint64_t>(negative ? -magnitude : magnitude);
    return quick_real;
}

// Decimal conversion of a word already known to be digits with an optional sign and point.
_cDovParser::tRead _cDovParser::_number(std::string_view text, bool real, const tPos& at) {
    const char* first = text.data();
    const char* last = first + text.size();
    if (uint64_t bits; _quick_number(first, last, bits) == (real ? quick_real : quick_integer))
        return {bits, _placed(real ? cDovValue::FLOAT : cDovValue::INTEGER, at)};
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

_cDovParser::tRead _cDovParser::_read_nested(char opening) {
    ++_p;
    tPos start = _position();
    _enter(start);
    const tRead value = opening == '{'   ? _read_object(true, start)
                        : opening == '<' ? _read_list(start)
                                         : _read_token_list(start);
    --_depth;
    return value;
}

void _cDovParser::_unknown_token() const {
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
        const tRead key = _read_value_here();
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
        const tRead value = _read_value_here();
        _pending.push(_index(index++), value, _arena.get());
    }
    return _aggregate(cDovValue::LIST, first, start);
}

// nil, true or false in any case, else a text.
_cDovParser::tRead _cDovParser::_bare_word(std::string_view word, const tPos& start) {
    tRead keyword;
    const detail::_cDovTextTable::tSlot& slot = _classified(word, keyword);
    if (slot.mark != word_text) [[unlikely]]
        return keyword;
    return {reinterpret_cast<uintptr_t>(slot.record), _placed(cDovValue::STRING | cDovValue::held_bit, start)};
}

_cDovParser::tRead _cDovParser::_read_word(const char* first) {
    if (*first == '"')
        return _read_quoted(first + 1);
    const tPos start = _position(first);
    const char* last = _word_end(first + 1); // the first character is taken whatever it is
    _p = last;
    const std::string_view word(first, static_cast<std::size_t>(last - first));
    if (word.size() > max_word_length) [[unlikely]]
        throw exDovIdentTooLong(start.line, start.column);
    if (_is(word[0], cDigit) || word[0] == '-' || word[0] == '.') {
        uint64_t bits;
        switch (_quick_number(first, last, bits)) {
        case quick_integer:
            return {bits, _placed(cDovValue::INTEGER, start)};
        case quick_real:
            return {bits, _placed(cDovValue::FLOAT, start)};
        case quick_plain:
            return _text_value(cDovValue::STRING, word, start);
        case quick_unknown:
            return _read_odd_word(word, start);
        }
    }
    return _bare_word(word, start);
}

// A word that starts like a number but is none the quick pass knows: the classes decide.
_cDovParser::tRead _cDovParser::_read_odd_word(std::string_view word, const tPos& start) {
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
    return _bare_word(word, start);
}

_cDovParser::tRead _cDovParser::_read_quoted(const char* first) {
    const tPos start = _position(first);
    auto check_length = [&](std::size_t length) {
        if (length > _quoted_limit)
            throw exDovIdentTooLong(start.line, start.column);
    };
    // Fast path: no backslash, the text is a slice of the input.
    const char* p = first;
    for (;;) {
        p = _quoted_stop(p);
        _p = p;
        check_length(static_cast<std::size_t>(p - first));
        if (p == _end)
            _unterminated(start);
        if (*p == '"') {
            _p = p + 1;
            return _text_value(cDovValue::STRING, std::string_view(first, static_cast<std::size_t>(p - first)), start,
                               true);
        }
        if (*p == '\\')
            break;
        if (*p == '\n')
            _newline(p);
        else
            _tab_extra += 3;
        ++p;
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
    return _text_value(cDovValue::STRING, text, start, true, text.data() + text.size());
}

cDovValue dov_parse_string(std::string_view text, const std::string& source_name) {
    return _cDovParser(text, source_name).parse_document();
}

} // namespace Ivra

namespace Ivra {

cDovValue dov_parse_string_quietly(std::string_view text, const std::string& source_name) {
    return _cDovParser(text, source_name, true).parse_document();
}

tDovTokenRead dov_parse_string_tokens(std::string_view text, const std::string& source_name, bool quiet) {
    tDovTokenRead read;
    _cDovParser parser(text, source_name, quiet);
    parser.read_tokens_into(&read.tokens);
    read.document = parser.parse_document();
    return read;
}

} // namespace Ivra
