// Spellings of the operator codes.
#include "language/solvers/quen_operators.h"

namespace Ivra {

// Turns operator codes into their spellings by indexing static tables, with "?" for a code outside
// the range.
const char* get_binary_operator_text(DOV_BINARY_OPERATION op) {
  // Indexed by the code, so the order must follow the enum: DBO_POWER is 1 and gives "^".
  static const char* const texts[DBO_COUNT] = {".", "^", "/", "*", "+", "-", "%", "<", ">", "<=", ">=", "==",
                                               "!=", "|", "&", "|=", "&=", "^=", "/=", "*=", "+=", "-=", "%=", "="};
  return op >= 0 && op < DBO_COUNT ? texts[op] : "?";
}

const char* get_unary_operator_text(DOV_UNARY_OPERATION op) {
  static const char* const texts[DUO_COUNT] = {"!", "-"};
  return op >= 0 && op < DUO_COUNT ? texts[op] : "?";
}

}  // namespace Ivra
