// The value holders: cQuenVar_Basic<T> keeps its native value inline (one
// allocation per value), cQuenVar_RefPtr<T> refers to a shared engine object.
#pragma once

#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "binding/quen_result_pool.h"
#include "context/quen_execution.h"
#include "values/quen_var.h"

namespace Ivra {

// The held value of a new owning holder; value types with a special default
// specialise it.
template <class T>
struct cQuenDefaultValue {
  static T make() { return T(); }
};

[[noreturn]] void quen_throw_nullref_value(const cQuenContextStated& context, const std::string& type_name);
[[noreturn]] void quen_throw_assign_mismatch(const cQuenContextStated& context, const cQuenVar& lvalue,
                                             const cQuenVar& rvalue);
[[noreturn]] void quen_throw_assign_deeper(const cQuenContextStated& context);
[[noreturn]] void quen_throw_assign_nullref(const cQuenContextStated& context, const cQuenVar& lvalue,
                                            const cQuenVar& rvalue);
[[noreturn]] void quen_throw_clone_refptr(const cQuenContextStated& context, const std::string& type_name);
[[noreturn]] void quen_throw_host_type(const cQuenContextStated& context, const std::string& expected,
                                      const cQuenVar& host);
// Refuses an external binding of a holder that lacks the reference or external flag.
void quen_check_external_flags(const cQuenContextStated& context, uint32_t flags, const std::string& type_name);
// Refuses the reference and external flags for init_from_value.
void quen_check_init_flags(const cQuenContextStated& context, uint32_t flags, const std::string& type_name);

template <class T>
class cQuenVar_Basic : public cQuenVar {
 public:
  using tValue = T;

  cQuenVar_Basic(int32_t scope_depth, uint32_t flags, const tQuenConstraints& constraints)
      : cQuenVar(scope_depth, flags, constraints) {
    if (!(flags & VF_REFERENCE)) _pvalue = &_own.emplace(cQuenDefaultValue<T>::make());
  }

  bool is_null() const override { return _pvalue == nullptr; }
  void* get_pvalue() override { return _pvalue; }

  T* get_value(cQuenContextStated& context) const {
    if (!_pvalue) quen_throw_nullref_value(context, get_type_name());
    return _pvalue;
  }
  // The held value, or null for an unbound reference.
  T* get_value_or_null() const { return _pvalue; }

  // Binds a reference-and-external holder to storage outside the script values;
  // `owner`, when given, is kept alive as long as this value.
  void init_from_external_pointer(cQuenContextStated& context, T* value, tQuenVarPtr owner = {}) {
    quen_check_external_flags(context, get_flags(), get_type_name());
    _pvalue = value;
    set_owner(std::move(owner));
  }

  virtual void set_value(const T& value) {
    // A text copied in is a value that grows at once, as a joined one is.
    if constexpr (std::is_same_v<T, std::string>) quen_check_growth(value.size());
    *_pvalue = value;
  }
  // A value just made for this holder, moved in (set_value copies it). Not for a type
  // whose set_value does more than store.
  void take_value(T&& value) { *_pvalue = std::move(value); }

  bool equals(const tQuenVarPtr& other) const override {
    if (!other || other->get_type_id() != get_type_id() || !_pvalue || other->is_null()) return false;
    return *_pvalue == *static_cast<const cQuenVar_Basic&>(*other)._pvalue;
  }

  void set_from_variable(cQuenContextStated& context, const tQuenVarPtr& rvalue) override {
    if (rvalue->get_type_id() != get_type_id()) quen_throw_assign_mismatch(context, *this, *rvalue);
    auto& source = static_cast<cQuenVar_Basic&>(*rvalue);
    if (is_reference() && !is_external() && rvalue->get_scope_depth() != -1) {
      if (rvalue->get_scope_depth() > get_scope_depth() && get_scope_depth() != -1) {
        quen_throw_assign_deeper(context);
      }
      if (&source != this) share_storage(source);
      return;
    }
    if (!_pvalue) quen_throw_assign_nullref(context, *this, *rvalue);
    if (!source._pvalue) quen_throw_nullref_value(context, rvalue->get_type_name());
    if (&source != this) assign_value(context, *source._pvalue);
  }

  void bind_to_property(const tQuenVarPtr& host, const InternalPropertyDef& definition) override {
    _pvalue = static_cast<T*>(definition.get_pvalue(*host));
    set_owner(host);
  }

 protected:
  // Value assignment of set_from_variable; containers check for cycles first.
  virtual void assign_value(cQuenContextStated&, const T& value) { set_value(value); }

  // Makes this value read the storage of `source` and keep its owner alive.
  void share_storage(cQuenVar_Basic& source) {
    _pvalue = source._pvalue;
    set_owner(source._pvalue ? source.get_storage_owner() : tQuenVarPtr());
  }

  // The common clone: a reference to scoped storage when allowed, else a copy.
  template <class Derived>
  tQuenVarPtr clone_as(cQuenContextStated& context, bool make_mutable, bool allow_ref) {
    const bool as_ref = get_scope_depth() != -1 && allow_ref;
    const uint32_t flags = (as_ref ? VF_REFERENCE : VF_NONE) | (make_mutable ? VF_MUTABLE : VF_NONE);
    // Clones are made for every by-value argument: from the pool, as variables are.
    auto copy = std::allocate_shared<Derived>(cQuenPoolAllocator<Derived>(), context, get_scope_depth(), flags,
                                              get_constraints());
    if (get_scope_depth() == -1) {
      copy->set_from_variable(context, shared_from_this());
    } else if (allow_ref) {
      copy->share_storage(*this);
    } else {
      copy->set_value(*get_value(context));
    }
    return copy;
  }

 private:
  T* _pvalue = nullptr;
  std::optional<T> _own;
};

// A new value of the holder type Derived holding a copy of `value`.
template <class Derived>
std::shared_ptr<Derived> quen_init_from_value(cQuenContextStated& context,
                                              const typename Derived::tValue& value,
                                              int32_t scope_depth = -1, uint32_t flags = VF_NONE,
                                              const tQuenConstraints& constraints = {}) {
  quen_check_init_flags(context, flags, Derived::TypeName);
  // A number from the result pool: the engine makes its callbacks' arguments this way
  // on every call. Containers stay on the heap (pooled, the stream fixture's read-back
  // array lost its elements under ASan; not yet understood).
  std::shared_ptr<Derived> result;
  if constexpr (std::is_arithmetic_v<typename Derived::tValue>) {
    result = std::allocate_shared<Derived>(cQuenPoolAllocator<Derived>(), context, scope_depth, flags, constraints);
  } else {
    result = std::make_shared<Derived>(context, scope_depth, flags, constraints);
  }
  result->set_value(value);
  return result;
}
// The same, moving `value` in.
template <class Derived>
std::shared_ptr<Derived> quen_init_from_value(cQuenContextStated& context, typename Derived::tValue&& value) {
  auto result = std::make_shared<Derived>(context, -1, VF_NONE, tQuenConstraints{});
  result->take_value(std::move(value));
  return result;
}

// A new value of type T at `scope_depth` assigned from `source`, with the source's
// mutability: the body of the _Ctor members. It always copies (an argument that
// arrives as a reference clone is not aliased).
template <class T>
tQuenVarPtr quen_copy_from_variable(cQuenContextStated& context, const tQuenVarPtr& source, int32_t scope_depth) {
  auto result = std::make_shared<T>(context, scope_depth, source->get_flags() & VF_MUTABLE, tQuenConstraints{});
  result->set_from_variable(context, source);
  return result;
}

// The host of a member call as the member's own type; a host of another type is
// refused instead of being cast.
template <class T>
T& quen_host_as(cQuenContextStated& context, const tQuenVarPtr& host) {
  if (host->get_type_id() != T::VarTypeId) quen_throw_host_type(context, T::TypeName, *host);
  return static_cast<T&>(*host);
}

template <class T>
class cQuenVar_RefPtr : public cQuenVar {
 public:
  cQuenVar_RefPtr(int32_t scope_depth, uint32_t flags, const tQuenConstraints& constraints)
      : cQuenVar(scope_depth, flags, constraints) {}

  bool is_null() const override { return !_object; }
  void* get_pvalue() override { return _object.get(); }
  std::shared_ptr<T> get_pointer() const { return _object; }
  const std::shared_ptr<T>& get_pointer_ref() const { return _object; }
  void set_ref(std::shared_ptr<T> object) { _object = std::move(object); }

  bool equals(const tQuenVarPtr& other) const override {
    if (!other || other->get_type_id() != get_type_id()) return false;
    return _object == static_cast<const cQuenVar_RefPtr&>(*other)._object;
  }

  void set_from_variable(cQuenContextStated& context, const tQuenVarPtr& rvalue) override {
    if (rvalue->get_type_id() != get_type_id()) quen_throw_assign_mismatch(context, *this, *rvalue);
    _object = static_cast<const cQuenVar_RefPtr&>(*rvalue)._object;
    if (_property) *_property = _object;
  }
  void assign_from(cQuenContextStated& context, const tQuenVarPtr& rvalue) {
    set_from_variable(context, rvalue);
  }

  void bind_to_property(const tQuenVarPtr& host, const InternalPropertyDef& definition) override {
    _property = static_cast<std::shared_ptr<T>*>(definition.get_pvalue(*host));
    _object = _property ? *_property : std::shared_ptr<T>();
    set_owner(host);
  }

 protected:
  template <class Derived>
  tQuenVarPtr clone_as(cQuenContextStated& context, bool make_mutable, bool allow_ref) {
    if (!allow_ref) quen_throw_clone_refptr(context, get_type_name());
    auto copy = std::make_shared<Derived>(context, get_scope_depth(),
                                          VF_REFERENCE | (make_mutable ? VF_MUTABLE : VF_NONE),
                                          get_constraints());
    copy->_object = _object;
    return copy;
  }

 private:
  std::shared_ptr<T> _object;
  std::shared_ptr<T>* _property = nullptr;  // the host field this value writes through
};

}  // namespace Ivra
