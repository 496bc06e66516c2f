// The element solvers of one typed literal, learned the first time it is read and
// taken by each later run of it instead of parsing its elements through the cache.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace Ivra {

class cDovValue;
class cQuenContextStated;
class cQuenExpressionSolver;

struct cQuenLiteralElement {
  int begin = 0;  // where the element's tokens start and end in the literal's saved tokens
  int end = 0;
  std::shared_ptr<const cQuenExpressionSolver> solver;
};

// Valid for one reset epoch; elements are kept in the order the literal reads them.
struct cQuenLiteralElements {
  uint64_t epoch = 0;
  std::vector<cQuenLiteralElement> elements;
};

// While one lives, the elements that a literal initializer reads from `tokens` are
// taken from and added to `memo`; `offset` is the position in `tokens` of the saved
// tokens' first one. With the caches off, or no memo, every element is parsed as usual.
class cQuenLiteralElementsScope {
 public:
  cQuenLiteralElementsScope(cQuenContextStated& context, cQuenLiteralElements* memo, std::span<const cDovValue> tokens,
                            int offset);
  ~cQuenLiteralElementsScope();
  cQuenLiteralElementsScope(const cQuenLiteralElementsScope&) = delete;
  cQuenLiteralElementsScope& operator=(const cQuenLiteralElementsScope&) = delete;

  // The innermost scope, or null.
  static cQuenLiteralElementsScope* current();
  // The next element when it starts at `position` of `tokens`, else null.
  const cQuenLiteralElement* next(const cDovValue* tokens, int position);
  // Records the element just parsed as the next one, when it is new.
  void learn(int begin, int end, std::shared_ptr<const cQuenExpressionSolver> solver);
  int offset() const { return _offset; }

 private:
  cQuenLiteralElements* _memo;
  const cDovValue* _tokens;
  int _offset;
  size_t _cursor = 0;
  cQuenLiteralElementsScope* _outer;
};

}  // namespace Ivra
