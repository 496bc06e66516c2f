// Refusing text nested past the limit by reading it without its deepest part: the
// content of a group no reading can enter is cut out and one name stands for it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "language/reading/quen_refusal.h"
#include "values/quen_types.h"

namespace Ivra {

class cDovValue;

// The name that stands for the cut-out content; a text that holds it is never cut.
inline constexpr std::string_view quen_excised_marker = "quen_excised_nesting_";

// The text with the content of one group replaced by the marker, when a bracket scan
// shows the group lies past every depth a reading can reach (a chain of parentheses
// and brackets past the limit, or blocks one past it), its content is balanced in
// each kind of bracket and read alone by the reader (no ';' or ':' at its own level,
// nothing the reader may refuse), and the text before it is one the scan reads as
// the reader does. Nothing else is shown here: the reading of the cut text decides.
std::optional<std::string> quen_excise_too_deep(const cQuenContextStated& context, std::string_view code,
                                                eQuenRunAs run_as);

// Runs the tokens of a cut text as execute_string runs its text. Nothing is run,
// and nullopt is returned, unless the cut statements hold no cut error and no break
// outside a loop, the expected type is any, and the marker sits in a block past the
// limit or in an expression whose parse, followed token by token, reaches the depth
// guard with nothing that can fail before it. Then the run is the full text's: the
// statements before run as ever, and the reading that would go past the limit throws
// where it would (from the outermost block that leads there through blocks alone, or
// from the expression's slot, without parsing it down).
std::optional<tQuenVarPtr> quen_execute_excised(cQuenContextStated& context, const cDovValue& tokens,
                                                const tQuenVarPtr& host, uint32_t expected_type);

// For an expression: true when the cut text's parse, followed as above, ends in the
// depth error, which the full text's parse then gives first too.
bool quen_evaluate_excised_too_deep(cQuenContextStated& context, const cDovValue& tokens);

}  // namespace Ivra
