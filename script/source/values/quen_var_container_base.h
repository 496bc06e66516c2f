// _cQuenVarContainer<T>: what Array, Set and Dictionary share: the element
// restriction, assignment without cycles, deep and shared clones, the stream
// payload of the elements, the text and HTML forms and the cycle walk.
#pragma once

#include <map>
#include <set>
#include <string>

#include "dov_aggregate.h"
#include "dov_value.h"
#include "values/quen_array_elements.h"
#include "values/quen_stream_io.h"
#include "values/quen_var_basic.h"
#include "values/quen_var_container.h"

namespace Ivra {

// The element held by an entry of a list, a set or a map.
inline const tQuenVarPtr& quen_element_of(const tQuenVarPtr& entry) { return entry; }
template <class K>
const tQuenVarPtr& quen_element_of(const std::pair<const K, tQuenVarPtr>& entry) {
  return entry.second;
}

// Stores `value` in a container in the place of `entry` (the same key for a map).
inline void quen_store(tQuenVarList& target, const tQuenVarPtr&, tQuenVarPtr value) {
  target.push_back(std::move(value));
}
inline void quen_store(std::set<tQuenVarPtr>& target, const tQuenVarPtr&, tQuenVarPtr value) {
  target.insert(std::move(value));
}
inline void quen_store(cQuenArrayElements& target, const tQuenVarPtr&, tQuenVarPtr value) {
  target.push_back(value);
}

// True when `entries` keeps numbers alone: they reach nothing and are copied as they are.
template <class T>
bool quen_holds_numbers(const T& entries) {
  if constexpr (std::is_same_v<T, cQuenArrayElements>) {
    return entries.compact_type() != 0;
  } else {
    return false;
  }
}

void quen_write_element(cQuenContextStated& context, std::ostream& stream, const tQuenVarPtr& element);
tQuenVarPtr quen_read_element(cQuenContextStated& context, std::istream& stream);

template <class T>
class _cQuenVarContainer : public cQuenVar_Basic<T> {
 public:
  _cQuenVarContainer(int32_t scope_depth, uint32_t flags, const tQuenConstraints& constraints)
      : cQuenVar_Basic<T>(scope_depth, flags, constraints), _restriction(quen_element_restriction(constraints)) {}

  uint32_t get_restriction() const { return _restriction; }
  bool is_container() const override { return true; }
  bool is_expandable() const override { return true; }

  // The holder's assignment, refusing a cycle, then the restriction of the source.
  void set_from_variable(cQuenContextStated& context, const tQuenVarPtr& rvalue) override {
    if (rvalue->get_type_id() != this->get_type_id() || rvalue.get() == this) {
      cQuenVar_Basic<T>::set_from_variable(context, rvalue);
      return;
    }
    auto& source = static_cast<_cQuenVarContainer&>(*rvalue);
    if (this->is_reference() && !this->is_external() && rvalue->get_scope_depth() != -1) {
      quen_check_link(context, *this, rvalue->storage_owner());
    } else if (const T* entries = source.get_value_or_null(); entries && !quen_holds_numbers(*entries) &&
                                                              !entries->empty()) {
      // quen_check_insert for each element, with the storage owner found once (and
      // not counted: this value holds it).
      const cQuenVar& owner = this->get_owner() ? *this->get_owner() : *this;
      for (const auto& entry : *entries) {
        // A value with no owner that is no container links to nothing but itself.
        const cQuenVar& element = *quen_element_of(entry);
        if (&element != &owner && !element.get_owner() && !element.is_container()) continue;
        quen_check_link(context, owner, element);
      }
    }
    cQuenVar_Basic<T>::set_from_variable(context, rvalue);
    _restriction = source._restriction;
  }

  tQuenVarList get_elements(cQuenContextStated& context) override {
    if constexpr (std::is_same_v<T, cQuenArrayElements>) {
      const T& entries = *this->get_value(context);
      if (!entries.compact_type()) return entries.boxed();
    }
    tQuenVarList elements;
    for (const auto& entry : *this->get_value(context)) elements.push_back(quen_element_of(entry));
    return elements;
  }

  cDovValue to_dov() const override {
    cQuenNestingGuard guard;
    guard.require("data form");
    cDovAggregate list(cDovValue::LIST);
    if (const T* entries = this->get_value_or_null()) {
      for (const auto& entry : *entries) list.append(quen_element_of(entry)->to_dov());
    }
    return list.to_value(nullptr);
  }

  std::string to_string() const override {
    cQuenNestingGuard guard;
    guard.require("text form");
    std::string text = "(";
    if (const T* entries = this->get_value_or_null()) {
      bool first = true;
      for (const auto& entry : *entries) {
        if (!first) text += ", ";
        first = false;
        text += quen_element_of(entry)->to_string();
      }
    }
    return text + ")";
  }

  void serialize(cQuenContextStated& context, std::ostream& stream) override {
    const T& entries = *this->get_value(context);
    quen_write_count(context, stream, entries.size());
    for (const auto& entry : entries) quen_write_element(context, stream, quen_element_of(entry));
  }

  // Lists and sets; a map reads its keys itself.
  void deserialize(cQuenContextStated& context, std::istream& stream) override {
    if constexpr (std::is_same_v<typename T::value_type, tQuenVarPtr>) {
      T& entries = *this->get_value(context);
      entries.clear();
      const uint32_t count = quen_read_count(context, stream);
      for (uint32_t i = 0; i < count; ++i) {
        tQuenVarPtr element = quen_read_element(context, stream);
        quen_store(entries, element, element);
      }
    }
  }

  std::string describe_type_parameters(cQuenContextStated& context) const override {
    return quen_describe_constraint(context, this->get_constraints());
  }

  std::string describe_summary(cQuenContextStated&) const override {
    const T* entries = this->get_value_or_null();
    return quen_count_summary(entries ? entries->size() : 0);
  }

  std::vector<cQuenVar*> get_children() const override {
    std::vector<cQuenVar*> children;
    if (const T* entries = this->get_value_or_null()) {
      // The children are kept values: a compact Array keeps its boxes from now on.
      if constexpr (std::is_same_v<T, cQuenArrayElements>) {
        for (const auto& element : entries->boxed()) children.push_back(element.get());
      } else {
        for (const auto& entry : *entries) children.push_back(quen_element_of(entry).get());
      }
    }
    return children;
  }

  bool reaches(const cQuenVar* target, cQuenVisited& visited, int depth) const override {
    const int start = quen_container_reach_start(*this, target, visited, depth);
    if (start >= 0) return start == 1;
    if (const T* entries = this->get_value_or_null(); entries && !quen_holds_numbers(*entries)) {
      for (const auto& entry : *entries) {
        if (quen_element_of(entry)->reaches(target, visited, depth + 1)) return true;
      }
    }
    return false;
  }

 protected:
  // A reference sharing scoped storage when allowed, else a deep copy whose
  // elements are cloned without references.
  template <class Derived>
  tQuenVarPtr clone_container(cQuenContextStated& context, bool make_mutable, bool allow_ref) {
    cQuenNestingGuard guard;
    guard.require(context, "clone");
    const uint32_t mutable_flag = make_mutable ? VF_MUTABLE : VF_NONE;
    const bool as_ref = this->get_scope_depth() != -1 && allow_ref;
    auto copy = std::make_shared<Derived>(context, this->get_scope_depth(),
                                          (as_ref ? VF_REFERENCE : VF_NONE) | mutable_flag, this->get_constraints());
    copy->_restriction = _restriction;
    if (as_ref) {
      copy->share_storage(*this);
      return copy;
    }
    T& target = *copy->get_value(context);
    if constexpr (std::is_same_v<T, cQuenArrayElements>) {
      if (this->get_value(context)->compact_type()) {
        target.copy_numbers_from(*this->get_value(context));
        return copy;
      }
    }
    for (const auto& entry : *this->get_value(context)) {
      const tQuenVarPtr& element = quen_element_of(entry);
      quen_store(target, entry, element->clone(context, element->is_mutable() && make_mutable, false));
    }
    return copy;
  }

  uint32_t _restriction;
};

}  // namespace Ivra
