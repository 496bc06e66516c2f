// cQuenExpressionSolverBinaryOperation over an element an Array keeps as a number:
// the built-in kernels run on the number, the element's object not made.
#include <memory>

#include "context/quen_execution.h"
#include "context/quen_function.h"
#include "library/quen_core_library.h"
#include "language/solvers/quen_solvers.h"
#include "values/quen_array_elements.h"

namespace Ivra {

bool cQuenExpressionSolverBinaryOperation::kernel_looked_up(cQuenContextStated& context,
                                                            const uint32_t (&types)[2]) const {
  const uint64_t epoch = context.get_reset_epoch();
  std::shared_ptr<cQuenFunction> callee = context.find_binary_operator(_op, types[0], types[1]);
  if (!callee) return false;  // apply raises
  _cache.function = callee;
  _cache.store(epoch, types);
  _cache_reads_elements = _op == DBO_READ_PROPERTY && quen_is_core_array_read(*callee);
  return callee->has_scalar_kernel();
}

// Reading both leaves runs nothing: a refusal leaves nothing done.
bool cQuenExpressionSolverBinaryOperation::apply_to_kept_right(cQuenContextStated& context,
                                                               cQuenOperand& result) const {
  cQuenElementRead read;
  if (!quen_caches_enabled() || !_right_leaf.property->read_numbers(context, read)) return false;
  cQuenVar* left = _left_leaf.literal ? _left_leaf.literal : _left_leaf.name->find_plain_variable(context);
  if (!left) return false;
  cQuenOperand right;
  right.scalar = quen_element_scalar(*read.numbers, read.index);
  const uint32_t types[2] = {left->get_type_id(), right.scalar.type};
  // A reference's "=" would take the storage of the element: its bound body binds it.
  if ((assigns() && left->is_reference()) || !kernel_found(context, types)) return false;
  bool assigned = false;
  if (!quen_binary_kernel(_op, types[0], *left, right, result.scalar, assigned)) return false;
  if (assigned && !result.discard) result.value = left->shared_from_this();
  return true;
}

// An assigning operator stores as the kernel stores into a mutable variable that
// is no reference and has no constraints, as a list's kept variables are.
bool cQuenExpressionSolverBinaryOperation::apply_to_kept_left(cQuenContextStated& context, const cQuenOperand& right,
                                                              cQuenOperand& result) const {
  cQuenElementRead read;
  if (!quen_caches_enabled() || !_left_element->read_numbers(context, read)) return false;
  cQuenOperand left;
  left.scalar = quen_element_scalar(*read.numbers, read.index);
  cQuenScalar b = right.scalar;
  if (right.value && !quen_read_scalar(*right.value, b)) return false;
  const uint32_t types[2] = {left.scalar.type, b.type};
  if (!kernel_found(context, types)) return false;
  if (!assigns()) {
    bool assigned = false;
    return quen_binary_kernel(_op, left, right, result.scalar, assigned);
  }
  cQuenScalar stored;
  if (!result.discard || !(read.numbers->number_flags() & VF_MUTABLE) ||
      !quen_assigned_scalar(_op, left.scalar, b, stored)) {
    return false;
  }
  // The list is the script's to change: only the read above is const.
  const_cast<cQuenArrayElements*>(read.numbers)->set_word(read.index, quen_scalar_word(stored));
  return true;
}

}  // namespace Ivra
