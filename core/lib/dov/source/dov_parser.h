// _cDovParser: one read of Dov text (internal to dov). All state lives in the object, so
// reads on different threads never meet.
#pragma once

#include "dov_arena.h"
#include "dov_container.h"
#include "dov_exception.h"
#include "dov_text_table.h"
#include "dov_value.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <locale>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Ivra {

// A value of a read as two words, so that it passes in registers: the payload and the
// word of kind, flags and position. A borrowed one belongs to the read's arena.
struct _tDovRead {
    uint64_t payload;
    uint64_t meta;
};

// The entries of the open aggregates of a read, innermost last. Values of a read own
// nothing, so entries are kept and handed on as plain bytes.
class _cDovEntryStack {
public:
    using tEntry = cDovValue::tEntry;
    // Room for `capacity` entries is taken at the first push, so a read that plans
    // otherwise (plan) takes none it will not use.
    explicit _cDovEntryStack(std::size_t capacity) : _planned(capacity) {}
    ~_cDovEntryStack();
    _cDovEntryStack(const _cDovEntryStack&) = delete;
    _cDovEntryStack& operator=(const _cDovEntryStack&) = delete;

    std::size_t size() const { return _size; }
    const tEntry* data() const { return _entries; }
    void push(_tDovRead key, _tDovRead value, detail::_cDovArena* arena) {
        if (_size == _capacity)
            _grow();
        tEntry* entry = &_entries[_size++];
        cDovValue::_place_read(&entry->first, key.payload, key.meta, arena);
        cDovValue::_place_read(&entry->second, value.payload, value.meta, arena);
    }
    void pop_to(std::size_t size) { _size = size; }
    // The room the first push takes, while none is taken yet.
    void plan(std::size_t capacity) { _planned = capacity; }

private:
    void _grow() {
        if (!_entries)
            return _take_planned();
        const std::size_t capacity = _capacity * 2 + 16;
        auto* grown = static_cast<tEntry*>(::operator new(capacity * sizeof(tEntry)));
        std::memcpy(static_cast<void*>(grown), _entries, _size * sizeof(tEntry));
        ::operator delete(_entries);
        _entries = grown;
        _capacity = capacity;
    }

    void _take_planned();

    tEntry* _entries = nullptr;
    std::size_t _capacity = 0;
    std::size_t _size = 0;
    std::size_t _planned;
};

// Hidden: no other module can replace its members, so the compiler may inline them.
class [[gnu::visibility("hidden")]] _cDovParser {
public:
    // A quiet read logs nothing of the error it throws.
    _cDovParser(std::string_view text, const std::string& source_name, bool quiet = false);
    cDovValue parse_document();
    // The elements of the next token list read go straight into `tokens`, borrowing the
    // read, and that list is left empty in the document.
    // Their entries never pass through the stack of open entries: it is planned small.
    // Such a read is a script's: its quoted strings are values of any length, where a
    // document's keep the format's limit.
    void read_tokens_into(std::vector<cDovValue>* tokens) {
        _direct = tokens;
        _pending.plan(64);
        _quoted_limit = SIZE_MAX;
    }

private:
    using tRead = _tDovRead;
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

    // The table of a thread and facet: 256 classes, 256 lower cases, then whether every
    // character that ends a bare word is a control character, a byte of 0x80 and above or
    // a bracket (what the block scan of words looks for).
    static const uint8_t* _classes_of(const std::ctype<char>& ctype);
    bool _is(char c, uint8_t mask) const { return (_class[static_cast<unsigned char>(c)] & mask) != 0; }
    char _lower(char c) const { return static_cast<char>(_class[256 + static_cast<unsigned char>(c)]); }
    tPos _position() const { return _position(_p); }
    tPos _position(const char* at) const { return {_line, 1 + (at - _line_start) + _tab_extra}; }
    void _newline(const char* at) {
        ++_line;
        _line_start = at + 1;
        _tab_extra = 0;
    }
    static unsigned _kind(tRead value) { return static_cast<unsigned>(value.meta & cDovValue::kind_bits); }
    // Values of the document borrow the arena: the document keeps it alive.
    static uint64_t _placed(uint64_t bits, const tPos& at) {
        // Lines and columns of a read start at 1: only the upper bound needs a look.
        constexpr uint64_t max = cDovValue::max_position;
        const uint64_t line = std::min(static_cast<uint64_t>(at.line), max);
        const uint64_t column = std::min(static_cast<uint64_t>(at.column), max);
        return bits | cDovValue::borrowed_bit | line << cDovValue::line_shift | column << cDovValue::column_shift;
    }
    // The INTEGER keys of list elements, tokens and anonymous members carry no source.
    static tRead _index(long long n) { return {static_cast<uint64_t>(n), cDovValue::INTEGER}; }
    // A text of the read; one outside the input (an unescaped copy) says where its readable
    // bytes end.
    tRead _text_value(cDovValue::VType type, std::string_view text, const tPos& at, bool quoted = false,
                      const char* readable_end = nullptr) {
        return {reinterpret_cast<uintptr_t>(_texts.intern(text, readable_end ? readable_end : _end, _arena.get())),
                _placed(type | cDovValue::held_bit | (quoted ? cDovValue::quoted_bit : 0), at)};
    }
    // The aggregate of the entries pushed since first.
    tRead _aggregate(cDovValue::VType type, std::size_t first, const tPos& at);
    [[noreturn]] void _unterminated(const tPos& start) const;
    void _enter(const tPos& at);
    // Most calls find no blank or the one space between a key and its value: they cost a
    // look or two.
    void _skip_blanks() {
        if (_p < _end && *_p == ' ')
            ++_p;
        if (_p < _end && !_is(*_p, cSpace) && *_p != '#')
            return;
        _skip_blank_run();
    }
    void _skip_blank_run();
    const char* _skip_plain_blanks(const char* p);
    void _count_blanks(const char* at, uint32_t newlines, uint32_t tabs);
    const char* _word_end(const char* p) const;
    const char* _quoted_stop(const char* p) const;
    // nil, true or false as the keyword table holds them (no source), or false.
    bool _keyword(std::string_view word, tRead& value) const;
    // The slot of a word with whether it spells a keyword noted there when first seen, so
    // that the words a document repeats skip the test; `keyword` is set where it does.
    enum : uint8_t { word_unknown, word_text, word_nil, word_yes, word_no };
    [[gnu::always_inline]] inline detail::_cDovTextTable::tSlot& _classified(std::string_view word, tRead& keyword) {
        detail::_cDovTextTable::tSlot& slot = _texts.slot_of(word, _end, _arena.get());
        if (slot.mark == word_unknown) [[unlikely]]
            slot.mark = !_keyword(word, keyword)         ? word_text
                        : keyword.meta == cDovValue::NIL ? word_nil
                        : keyword.payload                ? word_yes
                                                         : word_no;
        if (slot.mark != word_text) [[unlikely]]
            keyword = slot.mark == word_nil ? tRead{0, cDovValue::NIL} : tRead{slot.mark == word_yes, cDovValue::BOOLEAN};
        return slot;
    }
    tRead _number(std::string_view text, bool real, const tPos& at);
    enum eQuickNumber { quick_unknown, quick_plain, quick_integer, quick_real };
    static eQuickNumber _quick_number(const char* first, const char* last, uint64_t& bits);
    // The scales of the fractions _quick_number takes: a double of at most 15 digits over
    // one of these is the nearest double of its text.
    static constexpr double _powers_of_ten[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,
                                                1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};

    // Inline, so that the loops of objects and lists read words without a call between.
    tRead _read_value() {
        _skip_blanks();
        return _read_value_here();
    }
    // The value at the read, where the blanks before it are already skipped.
    tRead _read_value_here() {
        const char* at = _p;
        if (at == _end)
            return {0, cDovValue::NIL};
        const char c = *at;
        if (c == '{' || c == '<' || c == '(')
            return _read_nested(c);
        if (!_is(c, cPrint))
            _unknown_token();
        return _read_word(at);
    }
    tRead _read_nested(char opening);
    [[noreturn]] void _unknown_token() const;
    tRead _read_object(bool nested, const tPos& start);
    tRead _read_list(const tPos& start);
    // The readers of words start at `at`, which is where the read is (_p): in a register
    // rather than read back from memory just written.
    tRead _read_word(const char* at);
    [[gnu::noinline]] tRead _read_odd_word(std::string_view word, const tPos& start);
    // Inline into _read_word, whose common case it is.
    [[gnu::always_inline]] inline tRead _bare_word(std::string_view word, const tPos& start);
    tRead _read_quoted(const char* first); // first: the character after the opening quote
    tRead _read_token_list(const tPos& start);
    tRead _read_direct_token_list(const tPos& start);
    template <class tPlace>
    void _read_tokens(const tPos& start, tPlace&& place);
    // Inline into the token lists' loop, with the readers of the commonest tokens: a
    // token then costs no call and no frame of its own.
    [[gnu::always_inline]] inline tRead _read_token(const tPos& list_start);
    [[gnu::always_inline]] inline tRead _read_identifier();
    tRead _read_number_token();
    [[gnu::always_inline]] inline tRead _read_operator();
    tRead _read_apostrophe_token(const tPos& list_start);
    const std::string& _name() const { return _arena.get()->name(); }

    const char* _p;
    const char* _end;
    const char* _line_start;
    int64_t _line = 1;
    int64_t _tab_extra = 0; // 3 per tab since the start of the line: a tab is 4 columns
    int _depth = 0;
    bool _quiet;
    std::vector<cDovValue>* _direct = nullptr; // see read_tokens_into
    std::size_t _quoted_limit = 32768;          // the format's, lifted by read_tokens_into
    detail::_cDovArenaRef _arena; // entries and the source name
    std::locale _locale;
    const std::ctype<char>& _ctype;
    const uint8_t* _class; // this thread's table for _ctype: the classes, then the lower cases
    _cDovEntryStack _pending;
    std::vector<uint64_t> _sort_scratch;     // for ordering key indexes
    detail::_cDovTextTable _texts;
    // The record of each one-character operator or bracket once read: most tokens of
    // code are one of a few such characters, and none is looked up in _texts twice.
    std::array<const detail::DovText*, 128> _one_character_texts{};
};

} // namespace Ivra
