// Entry points of the Dov reader: strings, streams and files.
#include "dov_reader.h"

#include "dov_spare_blocks.h"

#include <fstream>
#include <iterator>
#include <sstream>

namespace Ivra {

cDovValue dov_parse_stream(std::istream& in, const std::string& source_name) {
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return dov_parse_string(text, source_name);
}

cDovValue dov_read_file(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return dov_parse_string("", path);
    std::ostringstream content;
    content << file.rdbuf();
    std::string text = std::move(content).str();
    // Text mode: a carriage return before a line feed is dropped.
    std::size_t out = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        text[out++] = text[i];
    }
    text.resize(out);
    return dov_parse_string(text, path);
}

void dov_release_spare_memory() {
    detail::dov_spare_stacks().release();
    detail::dov_spare_blocks().release();
}

} // namespace Ivra
