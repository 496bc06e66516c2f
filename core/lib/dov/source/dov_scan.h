// _cDovBlock: sixteen bytes of text compared at once (internal to dov), so that the reader
// finds the end of a blank run, a word or a quoted string without a branch per byte.
#pragma once

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Ivra::detail {

// Each query gives a mask with bit i set when byte i matches.
class _cDovBlock {
public:
    static constexpr int size = 16;

#if defined(__SSE2__)
    explicit _cDovBlock(const char* at) : _bytes(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at))) {}
    uint32_t equal(char c) const { return _mask(_mm_cmpeq_epi8(_bytes, _mm_set1_epi8(c))); }
    // Bytes that equal c once the bits of `ignored` are set in them: '(' and ')' in one.
    uint32_t equal_ignoring(char c, char ignored) const {
        return _mask(_mm_cmpeq_epi8(_mm_or_si128(_bytes, _mm_set1_epi8(ignored)), _mm_set1_epi8(c)));
    }
    // Bytes from 0 to `last` and those of 0x80 and above.
    uint32_t control_or_high(char last) const {
        return _mask(_mm_cmplt_epi8(_bytes, _mm_set1_epi8(static_cast<char>(last + 1))));
    }

private:
    static uint32_t _mask(__m128i m) { return static_cast<uint32_t>(_mm_movemask_epi8(m)); }
    __m128i _bytes;
#else
    explicit _cDovBlock(const char* at) { std::memcpy(_bytes, at, size); }
    uint32_t equal(char c) const {
        return _match([c](unsigned char b) { return b == static_cast<unsigned char>(c); });
    }
    uint32_t equal_ignoring(char c, char ignored) const {
        return _match([=](unsigned char b) {
            return static_cast<unsigned char>(b | static_cast<unsigned char>(ignored)) == static_cast<unsigned char>(c);
        });
    }
    uint32_t control_or_high(char last) const {
        return _match([last](unsigned char b) { return b <= static_cast<unsigned char>(last) || b >= 0x80; });
    }

private:
    template <class F>
    uint32_t _match(F in_set) const {
        uint32_t mask = 0;
        for (int i = 0; i < size; ++i)
            mask |= uint32_t{in_set(_bytes[i])} << i;
        return mask;
    }
    unsigned char _bytes[size];
#endif
};

} // namespace Ivra::detail
