// The web plug-in's table: GET and POST requests over libcurl, one easy handle per request.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Ivra::web {

// Responses larger than this stop their transfer and keep nothing.
inline constexpr std::size_t most_response_bytes = std::size_t{16} << 20;
// The timeout of a request that gives none (0 or less).
inline constexpr std::int32_t default_timeout_ms = 30000;

void connect_web(void** table);
// libcurl's global clean-up, when the table's initialize set it up and its shutdown did not
// undo it.
void end_global();

}  // namespace Ivra::web
