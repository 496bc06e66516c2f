// What the simulation tests share: definitions from text and counting the logged reports.
#pragma once

#include <algorithm>
#include <string>

#include "dov_log_capture.h"
#include "dov_reader.h"
#include "util/strings.h"

namespace Ivra::Vessik::test {

inline cDovValue definition(const std::string& text) { return dov_parse_string(text, "test.txt"); }

// Logged lines that hold the text.
inline long count_lines(const cDovLogCapture& log, const std::string& text) {
    const auto lines = log.lines();
    return std::count_if(lines.begin(), lines.end(),
                         [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

}  // namespace Ivra::Vessik::test
