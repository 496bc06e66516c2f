// What the simulation tests share: definitions from text and counting the logged reports.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>

#include "dov_log_capture.h"
#include "dov_reader.h"
#include "classes/bitmap.h"
#include "util/strings.h"

namespace Ivra::Vessik::test {

inline cDovValue definition(const std::string& text) { return dov_parse_string(text, "test.txt"); }

// Logged lines that hold the text.
inline long count_lines(const cDovLogCapture& log, const std::string& text) {
    const auto lines = log.lines();
    return std::count_if(lines.begin(), lines.end(),
                         [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

// Same size and the same bytes.
inline bool same_bitmap(const cBitmap& a, const cBitmap& b) {
    return a.get_width() == b.get_width() && a.get_height() == b.get_height() &&
           std::memcmp(a.get_pixels(), b.get_pixels(), static_cast<std::size_t>(a.pixel_count()) * 4) == 0;
}

// Every byte zero: transparent black.
inline bool blank_bitmap(const cBitmap& bitmap) {
    return std::all_of(bitmap.get_pixels(), bitmap.get_pixels() + bitmap.pixel_count() * 4,
                       [](unsigned char byte) { return byte == 0; });
}

}  // namespace Ivra::Vessik::test
