// The solver source's list.
#include "language/solvers/quen_solver_source.h"

#include "dov_value.h"

namespace Ivra {

cQuenSolverSource::cQuenSolverSource(const cDovValue& list) {
  // A nil list leaves `_made` empty, so list() falls through to its shared default value.
  if (!list.is_nil()) _made = std::make_shared<const cDovValue>(list);
}

const cDovValue& cQuenSolverSource::list() const {
  static const cDovValue none;
  if (_made) return *_made;
  if (!_tokens) return none;
  // Kept in `_made`, so later calls return above without making it again.
  _made = std::make_shared<const cDovValue>(quen_make_list(tQuenTokenSpan(_tokens->data() + _begin, _size)));
  return *_made;
}

}  // namespace Ivra
