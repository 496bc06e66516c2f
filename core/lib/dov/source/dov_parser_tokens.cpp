// The Dov reader's token lists: the lexical layer of the script language.
#include "dov_parser.h"

#include <glog/logging.h>
#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Ivra {

namespace {
constexpr std::size_t max_identifier_length = 32768;

// How many tokens the text from `p` to `end` holds at most, for the room of a token vector
// taken before the read: one at each printable character that is no letter, digit or '_'
// (operators, brackets, quotes) and one at each start of a run of letters, digits and '_'.
// Only a number run into a word ("5abc", two tokens) and a word of letters outside ASCII
// hold more than they count, and then the vector grows. Quoted texts and comments count
// their words too, which costs room only. Sixteen bytes at a time, as the pass adds to
// every read of a script.
#if defined(__SSE2__)
// One block's marks taken off `counts` (a lane's -1 counts one); `before` holds the word
// bytes of the block before and becomes this block's.
inline __m128i token_room_block(__m128i v, __m128i counts, __m128i& before) {
    // A byte from `low` on, less than `count` past it, as one signed compare: the range moved
    // to the bottom of the signed bytes.
    const auto in_range = [](__m128i bytes, char low, char count) {
        return _mm_cmplt_epi8(_mm_sub_epi8(bytes, _mm_set1_epi8(static_cast<char>(low - 128))),
                              _mm_set1_epi8(static_cast<char>(count - 128)));
    };
    const __m128i word = _mm_or_si128(_mm_or_si128(in_range(v, '0', 10), in_range(_mm_or_si128(v, _mm_set1_epi8(0x20)), 'a', 26)),
                                      _mm_cmpeq_epi8(v, _mm_set1_epi8('_')));
    // Printable bytes are above the space in signed bytes, those of 0x80 and above below it.
    const __m128i mark = _mm_andnot_si128(word, _mm_cmpgt_epi8(v, _mm_set1_epi8(' ')));
    const __m128i start = _mm_andnot_si128(_mm_or_si128(_mm_slli_si128(word, 1), _mm_srli_si128(before, 15)), word);
    before = word;
    return _mm_sub_epi8(counts, _mm_or_si128(mark, start)); // a byte is a mark or a start, not both
}

std::size_t token_room(const char* p, const char* end) {
    const __m128i zero = _mm_setzero_si128();
    __m128i sums = zero; // two 64-bit totals
    __m128i before = zero;
    const char* blocks_end = p + ((end - p) & ~std::ptrdiff_t{15});
    while (p < blocks_end) {
        // A byte lane counts at most one a block: 255 blocks fill it.
        const char* stop = blocks_end - p > 255 * 16 ? p + 255 * 16 : blocks_end;
        __m128i counts = zero;
        for (; p < stop; p += 16)
            counts = token_room_block(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), counts, before);
        sums = _mm_add_epi64(sums, _mm_sad_epu8(counts, zero));
    }
    if (p < end) {
        char tail[16] = {};
        std::memcpy(tail, p, static_cast<std::size_t>(end - p));
        const __m128i counts = token_room_block(_mm_loadu_si128(reinterpret_cast<const __m128i*>(tail)), zero, before);
        sums = _mm_add_epi64(sums, _mm_sad_epu8(counts, zero));
    }
    uint64_t totals[2];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(totals), sums);
    return 16 + static_cast<std::size_t>(totals[0] + totals[1]);
}
#else
std::size_t token_room(const char* p, const char* end) {
    std::size_t count = 16;
    bool in_word = false;
    for (; p < end; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        const unsigned char lower = c | 0x20;
        const bool word = (c >= '0' && c <= '9') || (lower >= 'a' && lower <= 'z') || c == '_';
        count += (word && !in_word) || (!word && c > ' ' && c < 0x80);
        in_word = word;
    }
    return count;
}
#endif

} // namespace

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
    // Room for the tokens the rest of the text can hold, taken once: a vector grown past a
    // guess copies every token read so far, and one of a token per two characters holds
    // twice what script text needs.
    tokens.reserve(token_room(_p, _end));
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
