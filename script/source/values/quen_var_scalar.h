// The scalar value types Boolean, Integer, Real and String.
#pragma once

#include <string>

#include "context/quen_function.h"
#include "values/quen_var_basic.h"

namespace Ivra {

// What the four scalar types share: the type id and name of Derived, the common
// clone, creation from a value or another variable, and the _Ctor member.
template <class Derived, class T>
class _cQuenVarScalar : public cQuenVar_Basic<T> {
 public:
  // The four scalar classes inherit this zero, while Function, FunctionGroup and Set each declare
  // 1.
  static constexpr uint32_t ConstraintCount = 0;

  _cQuenVarScalar(int32_t scope_depth, uint32_t flags, const tQuenConstraints& constraints)
      : cQuenVar_Basic<T>(scope_depth, flags, constraints) {}

  // Derived is still incomplete when it names this template as its base, so its constants can be
  // used inside member bodies but not in declarations at class level here. A new scalar type must
  // declare both VarTypeId and TypeName itself.
  uint32_t get_type_id() const override { return Derived::VarTypeId; }
  const std::string& get_type_name() const override { return Derived::TypeName; }
  tQuenVarPtr clone(cQuenContextStated& context, bool make_mutable, bool allow_ref) override {
    // The base class depends on T, so clone_as is found only through this->, and the word template
    // tells the compiler that the following < opens an argument list.
    return this->template clone_as<Derived>(context, make_mutable, allow_ref);
  }

  // Returns the concrete type, so callers reach get_value without a cast. With the default flags
  // the new value is not mutable: a member that needs a mutable host refuses it, and passing
  // VF_MUTABLE lifts that.
  static std::shared_ptr<Derived> init_from_value(cQuenContextStated& context, const T& value,
                                                  int32_t scope_depth = -1, uint32_t flags = VF_NONE,
                                                  const tQuenConstraints& constraints = {}) {
    return quen_init_from_value<Derived>(context, value, scope_depth, flags, constraints);
  }
  // Returns the general pointer type, as copying is asked for through the type's _Ctor, where the
  // result is just some value. The new value gets the scope depth given here, not the one of the
  // source.
  static tQuenVarPtr create_from_variable(cQuenContextStated& context, const tQuenVarPtr& source,
                                          int32_t scope_depth) {
    return quen_copy_from_variable<Derived>(context, source, scope_depth);
  }
  // A static method, so a derived class replaces it by hiding it. cQuenVarString does so and calls
  // this version first, which is how it keeps _Ctor beside its own size.
  static cQuenFunctionTable register_members(cQuenContextStated& context) {
    cQuenFunctionTable members;
    // The prototype asks for exactly one argument of the type itself, which is what makes reading
    // arguments[0] valid. The copy is made at depth -1, the depth that fresh results carry.
    quen_add_native(members, context, "_Ctor", Derived::VarTypeId, {Derived::VarTypeId}, {{"Source"}},
                    [](cQuenContextStated& c, tQuenArgs arguments) { return create_from_variable(c, arguments[0], -1); });
    // A declaration may copy the value itself instead of calling this copy.
    const uint32_t source[1] = {Derived::VarTypeId};
    // Finds the entry added just above by the same name and parameter type. If those two ever
    // differ, the lookup gives nothing, the mark is silently left out, and declarations go through
    // the ordinary call.
    if (auto copy = members.find(context, "_Ctor", source)) copy->mark_scalar_kernel();
    return members;
  }
};

// Written to a stream as a single byte and shown as "1" or "0" in text. It adds no members, so
// scripts get just the shared _Ctor.
class cQuenVarBoolean : public _cQuenVarScalar<cQuenVarBoolean, bool> {
 public:
  static constexpr uint32_t VarTypeId = quen_type_boolean;
  static const std::string TypeName;
  cQuenVarBoolean(cQuenContextStated&, int32_t scope_depth, uint32_t flags, const tQuenConstraints& constraints)
      : _cQuenVarScalar(scope_depth, flags, constraints) {}
  // Builds the same value as the constructor above, whose context is unused, for callers that have
  // none at hand. Integer and Real offer this form too; String does not.
  cQuenVarBoolean(int32_t scope_depth, uint32_t flags, const tQuenConstraints& constraints)
      : _cQuenVarScalar(scope_depth, flags, constraints) {}

  cDovValue to_dov() const override;
  std::string to_string() const override;
  void serialize(cQuenContextStated& context, std::ostream& stream) override;
  void deserialize(cQuenContextStated& context, std::istream& stream) override;
  std::string describe_summary(cQuenContextStated& context) const override;
  // The flag chooses between VF_MUTABLE and VF_NONE, and constraints keep their empty default.
  static tQuenVarPtr create_from_dov(cQuenContextStated& context, const cDovValue& value, int32_t scope_depth,
                                     bool is_mutable);
};

// Holds a long long, which is at least 64 bits wide; counts such as a string's size are cast to it
// from unsigned types.
class cQuenVarInteger : public _cQuenVarScalar<cQuenVarInteger, long long> {
 public:
  static constexpr uint32_t VarTypeId = quen_type_integer;
  static const std::string TypeName;
  cQuenVarInteger(cQuenContextStated&, int32_t scope_depth, uint32_t flags, const tQuenConstraints& constraints)
      : _cQuenVarScalar(scope_depth, flags, constraints) {}
  cQuenVarInteger(int32_t scope_depth, uint32_t flags, const tQuenConstraints& constraints)
      : _cQuenVarScalar(scope_depth, flags, constraints) {}

  cDovValue to_dov() const override;
  std::string to_string() const override;
  void serialize(cQuenContextStated& context, std::ostream& stream) override;
  void deserialize(cQuenContextStated& context, std::istream& stream) override;
  std::string describe_summary(cQuenContextStated& context) const override;
  static tQuenVarPtr create_from_dov(cQuenContextStated& context, const cDovValue& value, int32_t scope_depth,
                                     bool is_mutable);
};

// Text and summary go through quen_real_text and keep six significant digits, while to_dov and the
// stream carry the full double. Rebuilding a Real from its text can therefore lose precision:
// 1234567.0 prints as "1.23457e+06".
class cQuenVarReal : public _cQuenVarScalar<cQuenVarReal, double> {
 public:
  static constexpr uint32_t VarTypeId = quen_type_real;
  static const std::string TypeName;
  cQuenVarReal(cQuenContextStated&, int32_t scope_depth, uint32_t flags, const tQuenConstraints& constraints)
      : _cQuenVarScalar(scope_depth, flags, constraints) {}
  cQuenVarReal(int32_t scope_depth, uint32_t flags, const tQuenConstraints& constraints)
      : _cQuenVarScalar(scope_depth, flags, constraints) {}

  cDovValue to_dov() const override;
  std::string to_string() const override;
  void serialize(cQuenContextStated& context, std::ostream& stream) override;
  void deserialize(cQuenContextStated& context, std::istream& stream) override;
  std::string describe_summary(cQuenContextStated& context) const override;
  static tQuenVarPtr create_from_dov(cQuenContextStated& context, const cDovValue& value, int32_t scope_depth,
                                     bool is_mutable);
};

// Differs from the other three in two ways: a null value converts to an empty string instead of a
// default cDovValue, and a size member is registered beside _Ctor. Its one constructor needs a
// context argument, although the context is not used.
class cQuenVarString : public _cQuenVarScalar<cQuenVarString, std::string> {
 public:
  static constexpr uint32_t VarTypeId = quen_type_string;
  static const std::string TypeName;
  cQuenVarString(cQuenContextStated&, int32_t scope_depth, uint32_t flags, const tQuenConstraints& constraints)
      : _cQuenVarScalar(scope_depth, flags, constraints) {}

  cDovValue to_dov() const override;
  std::string to_string() const override;
  void serialize(cQuenContextStated& context, std::ostream& stream) override;
  void deserialize(cQuenContextStated& context, std::istream& stream) override;
  std::string describe_summary(cQuenContextStated& context) const override;
  static tQuenVarPtr create_from_dov(cQuenContextStated& context, const cDovValue& value, int32_t scope_depth,
                                     bool is_mutable);
  // _Ctor and size.
  static cQuenFunctionTable register_members(cQuenContextStated& context);
};

// The stream form of a double: six significant digits, general notation.
std::string quen_real_text(double value);

}  // namespace Ivra
