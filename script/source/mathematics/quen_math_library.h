// The mathematics library of the script language: value types, bound functions
// and operators over numbers, texts, vectors, rotations and engine values, named
// constants and the frame-time queries.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Ivra {

class cApplication;
class cQuenContextStated;

// One registration made by the library, in the order made; kept for tests.
struct cQuenMathRegistration {
  enum eKind { function, unary_operator, binary_operator, constant };
  eKind kind = function;
  std::string name;                       // the dotted script name
  int code = -1;                          // operator code of an operator row
  std::vector<uint32_t> parameter_types;  // type ids in parameter order
  uint32_t result_type = 0;               // a constant's own type
};
using tQuenMathLog = std::vector<cQuenMathRegistration>;

// Registers the library on a context that holds the core library: the value
// types, then every function, operator and constant in its fixed order. The
// application must outlive the context's functions (the time queries read it).
// When `log` is given, every registration is appended to it.
void register_math_library(cQuenContextStated& context, cApplication& application, tQuenMathLog* log = nullptr);

}  // namespace Ivra
