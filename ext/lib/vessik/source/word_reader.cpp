// cWordReader: words are runs of characters between spaces, tabs and line ends.
#include "word_reader.h"

namespace Ivra::Vessik {
namespace {

bool is_blank(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

}  // namespace

bool cWordReader::next(std::string& word) {
    word.clear();
    int c = _in.get();
    for (; c != std::istream::traits_type::eof() && is_blank(c); c = _in.get())
        if (c == '\n')
            ++_line;
    for (; c != std::istream::traits_type::eof() && !is_blank(c); c = _in.get())
        word.push_back(static_cast<char>(c));
    // The blank that ended the word counts toward the next word's line.
    if (c == '\n')
        _in.unget();
    _ended = word.empty();
    return !_ended;
}

}  // namespace Ivra::Vessik
