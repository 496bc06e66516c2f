// The Dov reader's token lists: the lexical layer of the script language.
#include "dov_parser.h"

#include <glog/logging.h>
#include <bit>
#include <utility>

namespace Ivra {

namespace {
constexpr std::size_t max_identifier_length = 32768;
}

// The tokens up to the list's closing parenthesis, each handed to `place` in turn.
template <class tPlace>
void _cDovParser::_read_tokens(const tPos& start, tPlace&& place) {
    int64_t depth = 0; // inner parentheses are tokens, counted so the right one closes the list
    for (;;) {
        _skip_blanks();
        if (_p == _end)
            _unterminated(start);
        if (*_p == ')' && depth == 0) {
            ++_p;
            break;
        }
        if (*_p == '(')
            ++depth;
        else if (*_p == ')')
            --depth;
        place(_read_token(start));
    }
}

_cDovParser::tRead _cDovParser::_read_token_list(const tPos& start) {
    if (_direct) [[unlikely]]
        return _read_direct_token_list(start);
    const std::size_t first = _pending.size();
    long long index = 0;
    _read_tokens(start, [&](tRead token) { _pending.push(_index(index++), token, _arena.get()); });
    return _aggregate(cDovValue::TOKEN_LIST, first, start);
}

// As _read_token_list, with the tokens placed in the caller's vector as values_borrowed
// would copy them out of the list; the list itself is left empty.
_cDovParser::tRead _cDovParser::_read_direct_token_list(const tPos& start) {
    std::vector<cDovValue>& tokens = *std::exchange(_direct, nullptr);
    // Room for a token every two characters, taken once: script text holds one every two
    // or three, and a vector grown past a guess copies every token read so far. Pages of
    // the room no token reaches are never touched.
    tokens.reserve(static_cast<std::size_t>(_end - _p) / 2 + 16);
    _read_tokens(start, [&](tRead token) {
        cDovValue::_place_read(&tokens.emplace_back(), token.payload, token.meta, _arena.get());
    });
    return _aggregate(cDovValue::TOKEN_LIST, _pending.size(), start);
}

// One token at the current character, which is no blank.
_cDovParser::tRead _cDovParser::_read_token(const tPos& list_start) {
    char c = *_p;
    if (c == '(' || c == ')')
        return _read_operator();
    if (_is(c, cAlpha) || c == '_')
        return _read_identifier();
    if (c == '"')
        return _read_quoted(_p + 1);
    if (c == '\'')
        return _read_apostrophe_token(list_start);
    if (_is(c, cDigit))
        return _read_number_token();
    if (_is(c, cOperator))
        return _read_operator();
    tPos at = _position();
    throw exDovUnknownToken(at.line, at.column);
}

_cDovParser::tRead _cDovParser::_read_identifier() {
    tPos start = _position();
    const char* first = _p;
    while (_p < _end && _is(*_p, cIdent))
        ++_p;
    std::string_view word(first, static_cast<std::size_t>(_p - first));
    if (word.size() > max_identifier_length)
        throw exDovIdentTooLong(start.line, start.column);
    if (_p == _end)
        _unterminated(start);
    tRead keyword;
    const detail::_cDovTextTable::tSlot& slot = _classified(word, keyword);
    if (slot.mark != word_text) [[unlikely]]
        return {keyword.payload, _placed(keyword.meta, start)}; // keyword tokens carry their source
    return {reinterpret_cast<uintptr_t>(slot.record), _placed(cDovValue::STRING | cDovValue::held_bit, start)};
}

// Digits with at most one point, taken right after a digit; no sign. The value is
// gathered as the digits are passed, as _quick_number would gather it; a number of
// more digits than it takes goes to _number.
_cDovParser::tRead _cDovParser::_read_number_token() {
    tPos start = _position();
    const char* first = _p;
    bool point = false;
    uint64_t digits = 0;
    int count = 0;
    int fraction = 0;
    for (;;) {
        for (unsigned d; _p < _end && (d = static_cast<unsigned char>(*_p) - unsigned{'0'}) <= 9; ++_p) {
            digits = digits * 10 + d;
            ++count;
        }
        if (point)
            fraction = count - fraction;
        if (_p < _end && *_p == '.' && _is(_p[-1], cDigit)) {
            if (point)
                throw exDovUnknownToken(start.line, start.column);
            point = true;
            fraction = count;  // the digits before the point, until the fraction's are known
            ++_p;
            continue;
        }
        break;
    }
    if (count > (point ? 15 : 18))
        return _number(std::string_view(first, static_cast<std::size_t>(_p - first)), point, start);
    if (!point)
        return {digits, _placed(cDovValue::INTEGER, start)};
    const double magnitude = static_cast<double>(digits) / _powers_of_ten[fraction];
    return {std::bit_cast<uint64_t>(magnitude), _placed(cDovValue::FLOAT, start)};
}

_cDovParser::tRead _cDovParser::_read_operator() {
    tPos start = _position();
    const char* first = _p++;
    if (_p == _end)
        _unterminated(start);
    if (*_p == '=') {
        ++_p;
        return _text_value(cDovValue::STRING, std::string_view(first, 2), start);
    }
    if (*first == '.' && _is(*_p, cDigit)) {
        while (_p < _end && _is(*_p, cDigit))
            ++_p;
        if (_p == _end)
            _unterminated(start);
        return _number(std::string_view(first, static_cast<std::size_t>(_p - first)), true, start);
    }
    const auto c = static_cast<unsigned char>(*first);
    if (c >= _one_character_texts.size())
        return _text_value(cDovValue::STRING, std::string_view(first, 1), start);
    const detail::DovText*& text = _one_character_texts[c];
    if (!text)
        text = _texts.intern(std::string_view(first, 1), _end, _arena.get());
    return {reinterpret_cast<uintptr_t>(text), _placed(cDovValue::STRING | cDovValue::held_bit, start)};
}

// 'word or '"text": a TOKEN. A number, nil or boolean there is refused, and so is a blank:
// a lone apostrophe starts no token.
_cDovParser::tRead _cDovParser::_read_apostrophe_token(const tPos& list_start) {
    tPos apostrophe = _position();
    ++_p;
    if (_p == _end)
        _unterminated(list_start);
    if (_is(*_p, cSpace))
        throw exDovUnknownToken(apostrophe.line, apostrophe.column);
    tPos at = _position();
    const tRead word = _read_word(_p);
    if (_kind(word) != cDovValue::STRING) {
        if (!_quiet)
            LOG(ERROR) << "tokens must be string typed: `" << _name() << "`:" << at.line << ":" << at.column;
        throw exDovUnknownToken(at.line, at.column);
    }
    // The word's text, record and source, as a token.
    return {word.payload, (word.meta & ~(cDovValue::kind_bits | cDovValue::quoted_bit)) | cDovValue::TOKEN};
}

} // namespace Ivra
