// Operator codes of the script language and their spellings.
#pragma once

namespace Ivra {

enum DOV_BINARY_OPERATION : int {
  DBO_READ_PROPERTY = 0,  // .
  DBO_POWER,              // ^
  DBO_DIVIDE,             // /
  DBO_MULTIPLY,           // *
  DBO_ADD,                // +
  DBO_SUBTRACT,           // -
  DBO_MODULUS,            // %
  DBO_LESS_THAN,          // <
  DBO_GREATER_THAN,       // >
  DBO_LESS_OR_EQUAL,      // <=
  DBO_GREATER_OR_EQUAL,   // >=
  DBO_EQUAL,              // ==
  DBO_NOT_EQUAL,          // !=
  DBO_OR,                 // |
  DBO_AND,                // &
  DBO_OR_ASSIGN,          // |=
  DBO_AND_ASSIGN,         // &=
  DBO_POWER_ASSIGN,       // ^=
  DBO_DIVIDE_ASSIGN,      // /=
  DBO_MULTIPLY_ASSIGN,    // *=
  DBO_ADD_ASSIGN,         // +=
  DBO_SUBTRACT_ASSIGN,    // -=
  DBO_MODULUS_ASSIGN,     // %=
  DBO_ASSIGN,             // =
  DBO_COUNT
};

enum DOV_UNARY_OPERATION : int {
  DUO_NOT = 0,   // !
  DUO_NEGATIVE,  // -
  DUO_COUNT
};

// "=" and the compound assignments, which store into their left operand.
inline bool quen_is_assigning(DOV_BINARY_OPERATION op) { return op >= DBO_OR_ASSIGN && op <= DBO_ASSIGN; }

// The spelling of an operator code; "?" for a code out of range.
const char* get_binary_operator_text(DOV_BINARY_OPERATION op);
const char* get_unary_operator_text(DOV_UNARY_OPERATION op);

}  // namespace Ivra
