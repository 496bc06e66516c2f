// Reading Dov text into values: documents, streams and files. Safe to call from any thread.
#pragma once

#include "dov_exception.h"
#include "dov_value.h"

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace Ivra {

// The root OBJECT of a document. Throws cDovException subclasses (with line and column),
// std::out_of_range for integers beyond 64 bits and std::invalid_argument for reals
// without digits.
cDovValue dov_parse_string(std::string_view text, const std::string& source_name = "anonymous-string");
// The same, logging nothing of an error: for a read whose failure the caller answers
// with a read of other text, which gives the error that counts.
cDovValue dov_parse_string_quietly(std::string_view text, const std::string& source_name = "anonymous-string");
// A document read as dov_parse_string reads it, but the tokens of its first token list
// go straight into `tokens` (the same values values_borrowed gives) and that list is
// empty in the document: for a caller that reads a large list once, in order. The
// tokens borrow the document's read: keep the document beside them.
struct tDovTokenRead {
    cDovValue document;
    std::vector<cDovValue> tokens;
};
tDovTokenRead dov_parse_string_tokens(std::string_view text, const std::string& source_name = "anonymous-string",
                                      bool quiet = false);
cDovValue dov_parse_stream(std::istream& in, const std::string& source_name);
// Carriage-return and line-feed pairs read as one newline; a file that cannot be opened
// reads as an empty object.
cDovValue dov_read_file(const std::string& path);
// Reads keep the large blocks of the documents released before them for reuse (a few MB
// at most); this frees them, as for a measure of what a document alone holds.
void dov_release_spare_memory();

} // namespace Ivra
