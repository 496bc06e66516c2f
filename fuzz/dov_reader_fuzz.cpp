// libFuzzer target: the Dov reader on any bytes, as a document and as a script token list,
// then the formatter and the value queries on whatever it read.
#include "dov_formatter.h"
#include "dov_reader.h"

#include <glog/logging.h>

#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>

using namespace Ivra;

namespace {

// Walks the tree the way callers do: lookups, conversions and the message text.
void exercise(const cDovValue& value, int depth) {
    if (depth > 64)
        return;
    std::ostringstream text;
    try {
        text << value;
    } catch (const std::invalid_argument&) {
    }
    if (value.get_type() != cDovValue::LIST && value.get_type() != cDovValue::OBJECT &&
        value.get_type() != cDovValue::TOKEN_LIST) {
        try {
            (void)value.to_string();
            (void)value.to_double();
        } catch (const std::exception&) {
        }
        return;
    }
    for (const auto& entry : value) {
        if (entry.first.get_type() < cDovValue::LIST || entry.first.get_type() == cDovValue::TOKEN) {
            const cDovValue& found = value.at(entry.first);
            (void)found.source_info();
        }
        exercise(entry.second, depth + 1);
    }
}

void read_and_use(const std::string& text) {
    cDovValue document;
    try {
        document = dov_parse_string(text, "fuzz");
    } catch (const cDovException&) {
        return;
    } catch (const std::out_of_range&) { // integers beyond 64 bits
        return;
    } catch (const std::invalid_argument&) { // reals without digits
        return;
    }
    exercise(document, 0);
    std::ostringstream out;
    cDovFormatter().write(out, document);
    try {
        (void)dov_parse_string(out.str(), "fuzz-again");
    } catch (const std::exception&) {
        // The formatter does not promise that every text survives (quotes, brackets).
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FLAGS_minloglevel = 3; // the reader logs every unterminated value
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    read_and_use(text);
    read_and_use("x (" + text + ")");
    return 0;
}
