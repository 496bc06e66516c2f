// The scalar value types Boolean, Integer, Real and String.
#pragma once

#include <string>

#include "quen_function.h"
#include "quen_var_basic.h"

namespace Ivra {

// Declares the four scalar script types as thin classes over cQuenVar_Basic, which is instantiated
// with bool, long long, double and std::string. Each class supplies its type id, its conversions
// to data, text and stream form, and static factories, while cloning and construction from a
// native value go through shared templates that receive the concrete class. Native code such as
// the container members wraps its results with init_from_value and reads arguments back by
// checking the type id and casting. The classes deliberately have the same shape, so a change to
// one signature usually has to be repeated in the others.
class cQuenVarBoolean : public cQuenVar_Basic<bool> {
 public:
  static constexpr uint32_t VarTypeId = quen_type_boolean;
  static const std::string TypeName;
  // Scalars take no type parameters, so the count is zero, although the constructor still accepts
  // a constraint list.
  static constexpr uint32_t ConstraintCount = 0;
  // The context is unnamed because it is not used here. It stays in the signature so that this
  // class is constructed with the same four arguments as the containers.
  cQuenVarBoolean(cQuenContextStated&, int32_t scope_depth, uint32_t flags, const tQuenConstraints& constraints)
      : cQuenVar_Basic(scope_depth, flags, constraints) {}

  uint32_t get_type_id() const override { return VarTypeId; }
  const std::string& get_type_name() const override { return TypeName; }
  cDovValue to_dov() const override;
  std::string to_string() const override;
  // The concrete class is passed as the template argument so that the shared helper can create a
  // Boolean; the override exists only to supply that type.
  tQuenVarPtr clone(cQuenContextStated& context, bool make_mutable, bool allow_ref) override {
    return clone_as<cQuenVarBoolean>(context, make_mutable, allow_ref);
  }
  void serialize(cQuenContextStated& context, std::ostream& stream) override;
  void deserialize(cQuenContextStated& context, std::istream& stream) override;
  std::string describe_summary(cQuenContextStated& context) const override;

  // The defaults describe a plain result value: scope depth -1 and no flags, hence neither mutable
  // nor a reference. The parameter is a bool, so a number or pointer passed by mistake converts
  // silently, and 2 arrives as true.
  static std::shared_ptr<cQuenVarBoolean> init_from_value(cQuenContextStated& context, bool value,
                                                          int32_t scope_depth = -1, uint32_t flags = VF_NONE,
                                                          const tQuenConstraints& constraints = {}) {
    return quen_init_from_value<cQuenVarBoolean>(context, value, scope_depth, flags, constraints);
  }
  // Unlike init_from_value, this returns the base pointer type and has no defaults, so the caller
  // must state scope depth and mutability.
  static tQuenVarPtr create_from_dov(cQuenContextStated& context, const cDovValue& value, int32_t scope_depth,
                                     bool is_mutable);
  static tQuenVarPtr create_from_variable(cQuenContextStated& context, const tQuenVarPtr& source,
                                          int32_t scope_depth);
  static cQuenFunctionTable register_members(cQuenContextStated& context);
};

// Holds a long long, the same type the dictionary uses for integer keys in memory and in its
// stream, so moving between Integer and key loses nothing.
class cQuenVarInteger : public cQuenVar_Basic<long long> {
 public:
  static constexpr uint32_t VarTypeId = quen_type_integer;
  static const std::string TypeName;
  static constexpr uint32_t ConstraintCount = 0;
  cQuenVarInteger(cQuenContextStated&, int32_t scope_depth, uint32_t flags, const tQuenConstraints& constraints)
      : cQuenVar_Basic(scope_depth, flags, constraints) {}

  // Code holding a base reference switches on this id before a static_cast to the class. An id
  // that did not match the class would make those casts undefined behaviour.
  uint32_t get_type_id() const override { return VarTypeId; }
  const std::string& get_type_name() const override { return TypeName; }
  cDovValue to_dov() const override;
  std::string to_string() const override;
  tQuenVarPtr clone(cQuenContextStated& context, bool make_mutable, bool allow_ref) override {
    return clone_as<cQuenVarInteger>(context, make_mutable, allow_ref);
  }
  void serialize(cQuenContextStated& context, std::ostream& stream) override;
  void deserialize(cQuenContextStated& context, std::istream& stream) override;
  std::string describe_summary(cQuenContextStated& context) const override;

  // Takes a signed value, so unsigned sizes are cast to long long by callers such as the container
  // size members.
  static std::shared_ptr<cQuenVarInteger> init_from_value(cQuenContextStated& context, long long value,
                                                          int32_t scope_depth = -1, uint32_t flags = VF_NONE,
                                                          const tQuenConstraints& constraints = {}) {
    return quen_init_from_value<cQuenVarInteger>(context, value, scope_depth, flags, constraints);
  }
  static tQuenVarPtr create_from_dov(cQuenContextStated& context, const cDovValue& value, int32_t scope_depth,
                                     bool is_mutable);
  static tQuenVarPtr create_from_variable(cQuenContextStated& context, const tQuenVarPtr& source,
                                          int32_t scope_depth);
  static cQuenFunctionTable register_members(cQuenContextStated& context);
};

// Holds a double. As a dictionary key it remains distinct from an Integer of equal value, because
// keys are compared by type as well.
class cQuenVarReal : public cQuenVar_Basic<double> {
 public:
  static constexpr uint32_t VarTypeId = quen_type_real;
  static const std::string TypeName;
  static constexpr uint32_t ConstraintCount = 0;
  cQuenVarReal(cQuenContextStated&, int32_t scope_depth, uint32_t flags, const tQuenConstraints& constraints)
      : cQuenVar_Basic(scope_depth, flags, constraints) {}

  uint32_t get_type_id() const override { return VarTypeId; }
  const std::string& get_type_name() const override { return TypeName; }
  cDovValue to_dov() const override;
  std::string to_string() const override;
  tQuenVarPtr clone(cQuenContextStated& context, bool make_mutable, bool allow_ref) override {
    return clone_as<cQuenVarReal>(context, make_mutable, allow_ref);
  }
  void serialize(cQuenContextStated& context, std::ostream& stream) override;
  void deserialize(cQuenContextStated& context, std::istream& stream) override;
  std::string describe_summary(cQuenContextStated& context) const override;

  // An integer argument converts to double implicitly, and beyond 2^53 that can round:
  // 9007199254740993 becomes 9007199254740992. Use the Integer factory where the exact value
  // matters.
  static std::shared_ptr<cQuenVarReal> init_from_value(cQuenContextStated& context, double value,
                                                       int32_t scope_depth = -1, uint32_t flags = VF_NONE,
                                                       const tQuenConstraints& constraints = {}) {
    return quen_init_from_value<cQuenVarReal>(context, value, scope_depth, flags, constraints);
  }
  static tQuenVarPtr create_from_dov(cQuenContextStated& context, const cDovValue& value, int32_t scope_depth,
                                     bool is_mutable);
  static tQuenVarPtr create_from_variable(cQuenContextStated& context, const tQuenVarPtr& source,
                                          int32_t scope_depth);
  static cQuenFunctionTable register_members(cQuenContextStated& context);
};

// Holds a std::string, so the length is stored with the text and embedded zero bytes do not end
// it.
class cQuenVarString : public cQuenVar_Basic<std::string> {
 public:
  static constexpr uint32_t VarTypeId = quen_type_string;
  static const std::string TypeName;
  static constexpr uint32_t ConstraintCount = 0;
  cQuenVarString(cQuenContextStated&, int32_t scope_depth, uint32_t flags, const tQuenConstraints& constraints)
      : cQuenVar_Basic(scope_depth, flags, constraints) {}

  uint32_t get_type_id() const override { return VarTypeId; }
  const std::string& get_type_name() const override { return TypeName; }
  cDovValue to_dov() const override;
  std::string to_string() const override;
  tQuenVarPtr clone(cQuenContextStated& context, bool make_mutable, bool allow_ref) override {
    return clone_as<cQuenVarString>(context, make_mutable, allow_ref);
  }
  void serialize(cQuenContextStated& context, std::ostream& stream) override;
  void deserialize(cQuenContextStated& context, std::istream& stream) override;
  std::string describe_summary(cQuenContextStated& context) const override;

  // A string literal is accepted through a temporary std::string, which must not be built from a
  // null char pointer. The dictionary uses this factory to present key text to scripts.
  static std::shared_ptr<cQuenVarString> init_from_value(cQuenContextStated& context, const std::string& value,
                                                         int32_t scope_depth = -1, uint32_t flags = VF_NONE,
                                                         const tQuenConstraints& constraints = {}) {
    return quen_init_from_value<cQuenVarString>(context, value, scope_depth, flags, constraints);
  }
  static tQuenVarPtr create_from_dov(cQuenContextStated& context, const cDovValue& value, int32_t scope_depth,
                                     bool is_mutable);
  static tQuenVarPtr create_from_variable(cQuenContextStated& context, const tQuenVarPtr& source,
                                          int32_t scope_depth);
  // Static like its counterparts, so the member table can be built without having a String
  // instance.
  static cQuenFunctionTable register_members(cQuenContextStated& context);
};

// The stream form of a double: six significant digits, general notation.
std::string quen_real_text(double value);

}  // namespace Ivra
