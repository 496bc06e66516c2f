// Character tests the early refusal passes share, sixteen characters at a time.
#pragma once

#if defined(__SSE2__)
#include <emmintrin.h>

namespace Ivra {

// The lanes holding `c`.
inline __m128i quen_lanes_equal(__m128i bytes, char c) { return _mm_cmpeq_epi8(bytes, _mm_set1_epi8(c)); }

// The lanes from `low` to `high` (both below 0x80).
inline __m128i quen_lanes_within(__m128i bytes, char low, char high) {
  return _mm_and_si128(_mm_cmpgt_epi8(bytes, _mm_set1_epi8(static_cast<char>(low - 1))),
                       _mm_cmplt_epi8(bytes, _mm_set1_epi8(static_cast<char>(high + 1))));
}

// The lanes of letters, digits and '_': the characters of names and numbers.
inline __m128i quen_lanes_of_names(__m128i bytes) {
  const __m128i letters = quen_lanes_within(_mm_or_si128(bytes, _mm_set1_epi8(0x20)), 'a', 'z');
  return _mm_or_si128(_mm_or_si128(letters, quen_lanes_within(bytes, '0', '9')), quen_lanes_equal(bytes, '_'));
}

}  // namespace Ivra
#endif
