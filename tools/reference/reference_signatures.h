// The reference's signature lines: a function's overloads folded where they differ only by a
// number type (Integer or Real), a vector's component type or a colour given by name, each
// with the units of its angles and what its Function parameters are called with.
#pragma once

#include <string>
#include <vector>

namespace Ivra {

class cQuenContextStated;
class cQuenFunction;

// One written line: the signature, its notes, and the key of its parameter names
// ("Name(A, B)") by which the meanings table may give this form its own line.
struct cReferenceLine {
    std::string signature;
    std::string notes;
    std::string form_key;
};

// The folded lines of one function's overloads, sorted by their signature. `name` is the
// name the script calls (a member's name for a type's member).
std::vector<cReferenceLine> reference_lines(const cQuenContextStated& context, const std::string& name,
                                            const std::vector<const cQuenFunction*>& overloads);

// A line's text with every Integer written Real: two lines with the same such text differ
// only by Integer and Real, which the folding must leave none of.
std::string number_blind(const std::string& text);

}  // namespace Ivra
