// _cDovBlock: sixteen bytes of text compared at once (internal to dov), so that the reader
// finds the end of a blank run, a word or a quoted string without a branch per byte.
#pragma once

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Ivra::detail {

// Each query gives the bytes that match; matches combine with | and give their bit mask
// (bit i for byte i) once, at the end.
class _cDovBlock {
public:
    static constexpr int size = 16;

#if defined(__SSE2__)
    class tMatch {
    public:
        explicit tMatch(__m128i bytes) : _bytes(bytes) {}
        tMatch operator|(tMatch other) const { return tMatch(_mm_or_si128(_bytes, other._bytes)); }
        uint32_t bits() const { return static_cast<uint32_t>(_mm_movemask_epi8(_bytes)); }

    private:
        __m128i _bytes;
    };

    explicit _cDovBlock(const char* at) : _bytes(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at))) {}
    tMatch equal(char c) const { return tMatch(_mm_cmpeq_epi8(_bytes, _mm_set1_epi8(c))); }
    // Bytes that equal c once the bits of `ignored` are set in them: '(' and ')' in one.
    tMatch equal_ignoring(char c, char ignored) const {
        return tMatch(_mm_cmpeq_epi8(_mm_or_si128(_bytes, _mm_set1_epi8(ignored)), _mm_set1_epi8(c)));
    }
    // Bytes from 0 to `last` and those of 0x80 and above.
    tMatch control_or_high(char last) const {
        return tMatch(_mm_cmplt_epi8(_bytes, _mm_set1_epi8(static_cast<char>(last + 1))));
    }

private:
    __m128i _bytes;
#else
    class tMatch {
    public:
        explicit tMatch(uint32_t bits) : _bits(bits) {}
        tMatch operator|(tMatch other) const { return tMatch(_bits | other._bits); }
        uint32_t bits() const { return _bits; }

    private:
        uint32_t _bits;
    };

    explicit _cDovBlock(const char* at) { std::memcpy(_bytes, at, size); }
    tMatch equal(char c) const {
        return _match([c](unsigned char b) { return b == static_cast<unsigned char>(c); });
    }
    tMatch equal_ignoring(char c, char ignored) const {
        return _match([=](unsigned char b) {
            return static_cast<unsigned char>(b | static_cast<unsigned char>(ignored)) == static_cast<unsigned char>(c);
        });
    }
    tMatch control_or_high(char last) const {
        return _match([last](unsigned char b) { return b <= static_cast<unsigned char>(last) || b >= 0x80; });
    }

private:
    template <class F>
    tMatch _match(F in_set) const {
        uint32_t mask = 0;
        for (int i = 0; i < size; ++i)
            mask |= uint32_t{in_set(_bytes[i])} << i;
        return tMatch(mask);
    }
    unsigned char _bytes[size];
#endif
};

} // namespace Ivra::detail
