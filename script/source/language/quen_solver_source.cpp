// The solver source's list, made on first use.
#include "language/quen_solver_source.h"

#include <optional>

#include "dov_value.h"

namespace Ivra {

// State that copies of a source share through one pointer: either a ready list, or a window of
// `size` tokens from `begin` whose list is built at the first request and then kept for all of
// them.
struct cQuenSolverSource::tShared {
  tQuenSharedTokens tokens;
  uint32_t begin = 0;
  uint32_t size = 0;
  mutable std::optional<cDovValue> list;
};

cQuenSolverSource::cQuenSolverSource(cDovValue list) {
  // A nil list leaves no shared state, and list() then answers with its static default value.
  if (list.is_nil()) return;
  _shared = std::make_shared<tShared>();
  _shared->list.emplace(std::move(list));
}

cQuenSolverSource::cQuenSolverSource(tQuenSharedTokens tokens, uint32_t begin, uint32_t size)
    : _shared(std::make_shared<tShared>()) {
  _shared->tokens = std::move(tokens);
  _shared->begin = begin;
  _shared->size = size;
}

const cDovValue& cQuenSolverSource::list() const {
  static const cDovValue none;
  if (!_shared) return none;
  if (!_shared->list) _shared->list.emplace(quen_make_list(tQuenTokenSpan(_shared->tokens->data() + _shared->begin, _shared->size)));
  return *_shared->list;
}

}  // namespace Ivra
