// cWordReader: blank-separated words of a text stream, with the line each word starts on, for
// the reports of the colors.txt and words.txt readers.
#pragma once

#include <istream>
#include <string>

namespace Ivra::Vessik {

class cWordReader {
public:
    explicit cWordReader(std::istream& in) : _in(in) {}

    // The next word; false at the end of the stream (the word is then empty).
    bool next(std::string& word);
    // The line of the last word read, from 1 (at the end: the last line).
    unsigned line() const { return _line; }
    // True once a read has met the end of the stream.
    bool ended() const { return _ended; }

private:
    std::istream& _in;
    unsigned _line = 1;
    bool _ended = false;
};

}  // namespace Ivra::Vessik
