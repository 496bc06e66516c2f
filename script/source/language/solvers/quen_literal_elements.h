// The element solvers of one typed literal, learned the first time it is read and
// taken by each later run of it instead of parsing its elements through the cache.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace Ivra {

class cDovValue;
class cQuenContextStated;
class cQuenExpressionSolver;
class cQuenVar;

// The token readers the typed literals share (the containers', Function's and FSM's).
inline bool quen_literal_inside(std::span<const cDovValue> tokens, int position) {
  return position >= 0 && static_cast<size_t>(position) < tokens.size();
}
// Throws exQuenBadInitialization with the message.
[[noreturn]] void quen_literal_refuse(cQuenContextStated& context, const std::string& message);
// The tokens of one element from `position`, which ends on the token after them: up to a ",",
// a "}" or (when `colon_ends`) a ":" outside parentheses and braces. A ")" or "}" that closes
// nothing, and an element of no tokens, are refused.
std::span<const cDovValue> quen_literal_element_tokens(cQuenContextStated& context, int& position,
                                                       std::span<const cDovValue> tokens, bool colon_ends = true);

struct cQuenLiteralElement {
  int begin = 0;  // where the element's tokens start and end in the literal's saved tokens
  int end = 0;
  std::shared_ptr<const cQuenExpressionSolver> solver;  // null for a Function literal's body
  // The value of an element whose every solve gives an equal one (quen_solves_alike),
  // kept from its first solve; else null.
  std::shared_ptr<cQuenVar> value;
};

// Valid for one reset epoch; elements are kept in the order the literal reads them.
struct cQuenLiteralElements {
  uint64_t epoch = 0;
  std::vector<cQuenLiteralElement> elements;
};

// While one lives, the elements that a literal initializer reads from `tokens` are
// taken from and added to `memo`; `offset` is the position in `tokens` of the saved
// tokens' first one. With the caches off, or no memo, every element is parsed as usual.
// `held`, when given, is a share of a list that holds `tokens`, which what the literal
// makes may keep instead of a copy of its tokens.
class cQuenLiteralElementsScope {
 public:
  using tHeld = std::shared_ptr<const std::vector<cDovValue>>;
  cQuenLiteralElementsScope(cQuenContextStated& context, cQuenLiteralElements* memo, std::span<const cDovValue> tokens,
                            int offset, const tHeld* held = nullptr);
  ~cQuenLiteralElementsScope();
  cQuenLiteralElementsScope(const cQuenLiteralElementsScope&) = delete;
  cQuenLiteralElementsScope& operator=(const cQuenLiteralElementsScope&) = delete;

  // The innermost scope, or null.
  static cQuenLiteralElementsScope* current();
  // The next element when it starts at `position` of `tokens`, else null.
  const cQuenLiteralElement* next(const cDovValue* tokens, int position);
  // Records the element just parsed as the next one, when it is new.
  void learn(int begin, int end, std::shared_ptr<const cQuenExpressionSolver> solver);
  // Keeps `value` as the value of the element the last next or learn gave, if any.
  void keep(std::shared_ptr<cQuenVar> value);
  int offset() const { return _offset; }
  // The share that holds `tokens`, when the scope was given one and they lie in it; else null.
  const tHeld* held(std::span<const cDovValue> tokens) const;

 private:
  cQuenLiteralElements* _memo;
  const cDovValue* _tokens;
  int _offset;
  size_t _cursor = 0;
  static constexpr size_t no_element = ~size_t{0};
  size_t _taken = no_element;  // the element next or learn gave last, for keep
  cQuenLiteralElementsScope* _outer;
  const tHeld* _held;
};

}  // namespace Ivra
