// Checked reads of the static streams: every field and every count, so a cut or forged stream throws.
#pragma once

#include <cstdint>
#include <iosfwd>

namespace Ivra::Nira {

// Throws std::runtime_error when the stream failed, naming what was being read.
void check_static_stream(std::istream& in, const char* what);
// What is left of a seekable stream, or the read cap when it cannot be told.
std::uint64_t static_bytes_left(std::istream& in);
// A count whose items each take at least item_bytes, checked against the bytes the stream has left.
std::uint32_t read_static_count(std::istream& in, std::uint64_t item_bytes, const char* what);
// Reads one number or throws.
template <typename T>
T read_static_field(std::istream& in, const char* what);

}  // namespace Ivra::Nira
