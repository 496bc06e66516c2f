// The early refusal of script text nested past the depth limit, told from the text
// alone before it is read into tokens.
#pragma once

#include <string_view>

namespace Ivra {

class cQuenContextStated;

// How the text is run: as statements (execute) or as one expression (evaluate).
enum class eQuenRunAs { statements, expression };

// True when running `code` is certain to end in "Maximum call depth exceeded" with
// nothing before it: every character is one the reader always takes (string literals
// and comments stepped over as it reads them), the text opens past the limit straight
// from its start (each level led only by names, numbers, strings and operators,
// assignments, members and comparisons among them, or a block leading each block),
// and every group on that way is closed as the bracket scans require. Any other text gives false and takes
// the ordinary way, whose first error is then the same as ever.
bool quen_text_too_deep(const cQuenContextStated& context, std::string_view code, eQuenRunAs run_as);

}  // namespace Ivra
