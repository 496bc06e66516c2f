// _cDovParser: one read of Dov text (internal to dov). All state lives in the object, so
// reads on different threads never meet.
#pragma once

#include "dov_arena.h"
#include "dov_container.h"
#include "dov_exception.h"
#include "dov_value.h"

#include <cstring>
#include <locale>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Ivra {

// The entries of the open aggregates of a read, innermost last. Values of a read own
// nothing, so entries are kept and handed on as plain bytes.
class _cDovEntryStack {
public:
    using tEntry = cDovValue::tEntry;
    explicit _cDovEntryStack(std::size_t capacity)
        : _entries(static_cast<tEntry*>(::operator new(capacity * sizeof(tEntry)))), _capacity(capacity) {}
    ~_cDovEntryStack() { ::operator delete(_entries); }
    _cDovEntryStack(const _cDovEntryStack&) = delete;
    _cDovEntryStack& operator=(const _cDovEntryStack&) = delete;

    std::size_t size() const { return _size; }
    const tEntry* data() const { return _entries; }
    void push(const cDovValue& key, const cDovValue& value) {
        if (_size == _capacity)
            _grow();
        std::memcpy(static_cast<void*>(&_entries[_size].first), &key, sizeof(cDovValue));
        std::memcpy(static_cast<void*>(&_entries[_size].second), &value, sizeof(cDovValue));
        ++_size;
    }
    void pop_to(std::size_t size) { _size = size; }

private:
    void _grow() {
        const std::size_t capacity = _capacity * 2 + 16;
        auto* grown = static_cast<tEntry*>(::operator new(capacity * sizeof(tEntry)));
        std::memcpy(static_cast<void*>(grown), _entries, _size * sizeof(tEntry));
        ::operator delete(_entries);
        _entries = grown;
        _capacity = capacity;
    }

    tEntry* _entries;
    std::size_t _capacity;
    std::size_t _size = 0;
};

class _cDovParser {
public:
    _cDovParser(std::string_view text, const std::string& source_name);
    cDovValue parse_document();

private:
    struct tPos {
        int64_t line;
        int64_t column;
    };
    enum : uint8_t {
        cSpace = 1,      // white space
        cPrint = 2,      // printable
        cAlpha = 4,      // letter
        cDigit = 8,      // digit
        cStop = 16,      // ends a bare word: white space or one of { } < > ( )
        cOperator = 32,  // operator character of token lists
        cIdent = 64,     // letter, digit or '_'
        cQuoted = 128,   // needs a look inside a quoted string: " \ newline tab
    };

    static const uint8_t* _classes_of(const std::ctype<char>& ctype);
    bool _is(char c, uint8_t mask) const { return (_class[static_cast<unsigned char>(c)] & mask) != 0; }
    char _lower(char c) const { return static_cast<char>(_class[256 + static_cast<unsigned char>(c)]); }
    tPos _position() const { return {_line, 1 + (_p - _line_start) + _tab_extra}; }
    void _newline(const char* at) {
        ++_line;
        _line_start = at + 1;
        _tab_extra = 0;
    }
    // Values of the document borrow the arena: the containers they go into keep it alive.
    void _place(cDovValue& value, const tPos& at) {
        value._owner = _arena.get();
        value._meta = (value._meta & (cDovValue::kind_bits | cDovValue::quoted_bit | cDovValue::held_bit)) |
                      cDovValue::borrowed_bit | cDovValue::_position_bits(at.line, at.column);
    }
    cDovValue _text_value(cDovValue::VType type, std::string_view text, const tPos& at, bool quoted = false) {
        return cDovValue(type, _intern(text), _arena.get(),
                         cDovValue::held_bit | cDovValue::borrowed_bit | (quoted ? cDovValue::quoted_bit : 0) |
                             cDovValue::_position_bits(at.line, at.column));
    }
    // The read's one record of a text: every value that spells it shares it.
    const detail::DovText* _intern(std::string_view text);
    // The aggregate of the entries pushed since first: its nodes are made in one run, so
    // they sit together in the arena, and its position array is sized once.
    cDovValue _aggregate(cDovValue::VType type, std::size_t first, const tPos& at);
    [[noreturn]] void _unterminated(const tPos& start) const;
    void _enter(const tPos& at);
    void _skip_blanks();
    const char* _skip_spaces(const char* p) const;
    const cDovValue* _keyword(std::string_view word) const;
    cDovValue _number(std::string_view text, bool real, const tPos& at);

    cDovValue _read_value();
    cDovValue _read_object(bool nested, const tPos& start);
    cDovValue _read_list(const tPos& start);
    cDovValue _read_word();
    cDovValue _read_quoted();
    cDovValue _read_token_list(const tPos& start);
    cDovValue _read_token(const tPos& list_start);
    cDovValue _read_identifier();
    cDovValue _read_number_token();
    cDovValue _read_operator();
    cDovValue _read_apostrophe_token(const tPos& list_start);
    const std::string& _name() const { return _arena.get()->name(); }

    const char* _p;
    const char* _end;
    const char* _line_start;
    int64_t _line = 1;
    int64_t _tab_extra = 0; // 3 per tab since the start of the line: a tab is 4 columns
    int _depth = 0;
    detail::_cDovArenaRef _arena; // entries and the source name
    std::locale _locale;
    const std::ctype<char>& _ctype;
    const uint8_t* _class; // this thread's table for _ctype: the classes, then the lower cases
    _cDovEntryStack _pending;
    std::vector<uint64_t> _sort_scratch;     // for ordering key indexes
    struct tInterned {
        uint64_t quick; // the table's own hash of the text
        const detail::DovText* record;
    };
    std::vector<tInterned> _texts; // open addressing, a power of two long
    std::size_t _text_count = 0;
};

} // namespace Ivra
