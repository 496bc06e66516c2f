// The frame forms of a script body run with a host: one per host type met, for
// one reset epoch (a body mostly runs with one type of host, a few with several).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "context/quen_function.h"

namespace Ivra {

struct _cQuenFunctionInternalFunctorScript::cHostFrames {
  struct cKind {
    uint32_t type = 0;
    cQuenBuiltFrame built{16};
  };
  static constexpr size_t max_kinds = 4;  // further host types run the general way
  uint64_t epoch = 0;
  std::vector<cKind> kinds;
};

}  // namespace Ivra
