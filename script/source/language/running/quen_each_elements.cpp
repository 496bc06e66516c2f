// The elements a for-each visits, numbers kept as numbers.
#include "language/running/quen_each_elements.h"

#include "language/solvers/quen_solvers.h"
#include "values/quen_var_array.h"

namespace Ivra {

cQuenEachElements::cQuenEachElements(cQuenContextStated& context, cQuenVar& container) {
  // A null Array is left to get_elements, which refuses it.
  const auto* numbers = container.get_type_id() == quen_type_array
                            ? static_cast<const cQuenVarArray&>(container).get_value_or_null()
                            : nullptr;
  if (!numbers || !numbers->compact_type()) {
    _boxed = container.get_elements(context);
    return;
  }
  _type = numbers->compact_type();
  _words.resize(numbers->size());
  for (size_t i = 0; i < _words.size(); ++i) _words[i] = numbers->word(i);
}

cQuenScalar cQuenEachElements::number_at(size_t i) const { return quen_word_scalar(_type, _words[i]); }

const tQuenVarPtr& cQuenEachElements::boxed(cQuenContextStated& context, size_t i, tQuenVarPtr& room) const {
  room = quen_make_scalar_value(context, number_at(i));
  return room;
}

}  // namespace Ivra
