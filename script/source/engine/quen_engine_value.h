// The common shape of the engine value script types: their type ids, the holder
// base over an engine value class, copies, text names and property accessors.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <map>
#include <memory>
#include <span>
#include <string>

#include "binding/quen_binding_traits.h"
#include "values/quen_var_basic.h"

namespace Ivra {

// Type ids of the engine value types, fixed: saved data and prototype texts name them.
inline constexpr uint32_t quen_type_vector2d = 0x310101;
inline constexpr uint32_t quen_type_integer_vector2d = 0x310102;
inline constexpr uint32_t quen_type_vector3d = 0x310103;
inline constexpr uint32_t quen_type_integer_vector3d = 0x310104;
inline constexpr uint32_t quen_type_zone2d = 0x310105;
inline constexpr uint32_t quen_type_zone3d = 0x310106;
inline constexpr uint32_t quen_type_spline3d = 0x310108;
inline constexpr uint32_t quen_type_quaternion = 0x310109;
inline constexpr uint32_t quen_type_matrix = 0x31010a;
inline constexpr uint32_t quen_type_camera2d = 0x31010b;
inline constexpr uint32_t quen_type_camera3d = 0x31010c;
inline constexpr uint32_t quen_type_transform2d = 0x31010d;
inline constexpr uint32_t quen_type_transform3d = 0x31010e;
inline constexpr uint32_t quen_type_color = 0x310201;
inline constexpr uint32_t quen_type_gradient = 0x310202;
inline constexpr uint32_t quen_type_material = 0x310203;
inline constexpr uint32_t quen_type_light = 0x310204;
inline constexpr uint32_t quen_type_fsm = 0x310301;
inline constexpr uint32_t quen_type_fsm_state = 0x310302;

using tQuenProperties = std::map<std::string, cQuenVar::InternalPropertyDef, std::less<>>;

[[noreturn]] void quen_throw_null_host(cQuenContextStated& context, const cQuenVar& host);
[[noreturn]] void quen_throw_not_serializable(cQuenContextStated& context, const std::string& type_name);
// Refuses a payload read that ran past the end of the stream.
void quen_check_payload(cQuenContextStated& context, std::istream& stream);

// The base of an engine value type Derived over the value class V. Derived gives
// VarTypeId, TypeName, to_string and to_dov, and the registration functions it
// has (register_properties, register_members, register_arbitrary_initializers).
// The payload of the value stream is V's own binary form; a truncated payload is
// refused and leaves the value as it was.
template <class Derived, class V>
class _cQuenVarEngineValue : public cQuenVar_Basic<V> {
 public:
  using tBase = cQuenVar_Basic<V>;
  static constexpr uint32_t ConstraintCount = 0;

  _cQuenVarEngineValue(cQuenContextStated&, int32_t scope_depth, uint32_t flags,
                       const tQuenConstraints& constraints)
      : tBase(scope_depth, flags, constraints) {}

  uint32_t get_type_id() const override { return Derived::VarTypeId; }
  const std::string& get_type_name() const override { return Derived::TypeName; }

  tQuenVarPtr clone(cQuenContextStated& context, bool make_mutable, bool allow_ref) override {
    return this->template clone_as<Derived>(context, make_mutable, allow_ref);
  }

  void serialize(cQuenContextStated& context, std::ostream& stream) override {
    if constexpr (requires(const V& v, std::ostream& s) { v.serialize(s); }) {
      this->get_value(context)->serialize(stream);
    } else {
      quen_throw_not_serializable(context, Derived::TypeName);
    }
  }

  void deserialize(cQuenContextStated& context, std::istream& stream) override {
    if constexpr (requires(V& v, std::istream& s) { v.deserialize(s); }) {
      V value = *this->get_value(context);
      value.deserialize(stream);
      quen_check_payload(context, stream);
      this->set_value(value);
    } else {
      quen_throw_not_serializable(context, Derived::TypeName);
    }
  }

  // A new value holding a copy of `value`: by default a temporary (scope depth -1,
  // no flags), as members and constructors return it.
  static std::shared_ptr<Derived> init_from_value(cQuenContextStated& context, const V& value,
                                                  int32_t scope_depth = -1, uint32_t flags = VF_NONE,
                                                  const tQuenConstraints& constraints = {}) {
    return quen_init_from_value<Derived>(context, value, scope_depth, flags, constraints);
  }
};

// The flags of a copy of `source` made by a copy constructor: the source's own,
// except that a reference that could not be bound (a temporary or external
// source) becomes an owned value.
uint32_t quen_copy_flags(const cQuenVar& source);

// The copy constructor's body: a new value of T at `scope_depth` with the
// source's flags, set from the source. A scoped reference source gives a value
// that shares its storage; any other source an owned copy.
template <class T>
std::shared_ptr<T> quen_make_variable_copy(cQuenContextStated& context, const tQuenVarPtr& source,
                                           int32_t scope_depth = -1) {
  auto copy = std::make_shared<T>(context, scope_depth, quen_copy_flags(*source), tQuenConstraints());
  copy->set_from_variable(context, source);
  return copy;
}

// A value of T over storage outside the script values (an element of another
// value, an engine-owned camera). `flags` must hold the reference and external
// bits; `owner`, the value that holds the storage, if any, is kept alive.
template <class T>
std::shared_ptr<T> quen_make_external_var(cQuenContextStated& context, typename T::tValue* storage,
                                          int32_t scope_depth, uint32_t flags, tQuenVarPtr owner = {}) {
  auto value = std::make_shared<T>(context, scope_depth, flags, tQuenConstraints());
  value->init_from_external_pointer(context, storage, std::move(owner));
  return value;
}

// The index of the text, lower-cased without locale, among `names`; throws
// exQuenBadInitialization "Could not create <word> from string <lowered text>".
size_t quen_find_text_name(cQuenContextStated& context, const std::string& text,
                           std::span<const char* const> names, const char* word);

// The held value of a member's host; a null reference host is refused as the
// host check of reading members refuses it.
template <class V>
typename V::tValue& quen_host_value(cQuenContextStated& context, const cQuenVarRef<V>& host) {
  auto* value = host->get_value_or_null();
  if (!value) quen_throw_null_host(context, *host.get_var());
  return *value;
}

namespace quen_property_detail {
template <class M>
struct cMember;
template <class C, class F>
struct cMember<F C::*> {
  using tClass = C;
  using tField = F;
};

template <auto Member>
void* field_address(cQuenVar& host) {
  using tClass = typename cMember<decltype(Member)>::tClass;
  auto* value = static_cast<tClass*>(host.get_pvalue());
  return value ? static_cast<void*>(&(value->*Member)) : nullptr;
}
}  // namespace quen_property_detail

// A writable property over a public field of the held value; its script type is
// the one that carries the field's class (cQuenNativeVar).
template <auto Member>
cQuenVar::InternalPropertyDef quen_property() {
  using tField = typename quen_property_detail::cMember<decltype(Member)>::tField;
  return {cQuenNativeVar<tField>::type::VarTypeId, &quen_property_detail::field_address<Member>, true};
}

// A writable property of the given script type over storage that `address` finds
// in the held value (fields behind accessor functions).
template <class V, auto Address>
cQuenVar::InternalPropertyDef quen_property_at(uint32_t type_id) {
  return {type_id,
          [](cQuenVar& host) -> void* {
            auto* value = static_cast<V*>(host.get_pvalue());
            return value ? static_cast<void*>(Address(*value)) : nullptr;
          },
          true};
}

}  // namespace Ivra
