// The script exception family exQuen with its twenty-one kinds, and the internal
// converter exception of bound functions.
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <vector>

namespace Ivra {

class cQuenContext;
class cQuenContextStated;
class cQuenFunction;
class cDovValue;

// A script exception: display name (the kind scripts catch by), message (the what
// text) and the call-stack text of the context taken when it was made.
class exQuen : public std::exception {
 public:
  exQuen() = default;
  exQuen(std::string display_name, const cQuenContext& context, std::string message);
  exQuen(const exQuen&) = default;
  exQuen(exQuen&&) noexcept = default;
  exQuen& operator=(const exQuen&) = default;
  exQuen& operator=(exQuen&&) noexcept = default;
  ~exQuen() override = default;

  const char* what() const noexcept override { return get_message().c_str(); }
  virtual const std::string& get_call_stack() const noexcept { return _call_stack; }
  const std::string& get_name() const noexcept { return _name; }
  const std::string& get_message() const noexcept { return _pending ? pending_text() : _message; }

  // Parts a message is composed from on its first read: most script exceptions are
  // caught without their text ever being asked for. Copies share the parts.
  class cPendingMessage;

 protected:
  exQuen(std::string display_name, const cQuenContext& context, std::shared_ptr<const cPendingMessage> pending);

 private:
  friend class cQuenVarException;  // exposes the texts as properties
  const std::string& pending_text() const noexcept;
  // Moves a pending message into _message, whose address then holds the text.
  void settle_message();

  std::string _name;
  std::string _message;
  std::string _call_stack;
  std::shared_ptr<const cPendingMessage> _pending;
};

#define IVRA_QUEN_SIMPLE_EXCEPTION(NAME)                           \
  class NAME : public exQuen {                                     \
   public:                                                         \
    NAME(const cQuenContext& context, const std::string& message); \
  };

IVRA_QUEN_SIMPLE_EXCEPTION(exQuenInvalidType)
IVRA_QUEN_SIMPLE_EXCEPTION(exQuenBadInitialization)
IVRA_QUEN_SIMPLE_EXCEPTION(exQuenTypeError)
IVRA_QUEN_SIMPLE_EXCEPTION(exQuenPropertyNotFound)
IVRA_QUEN_SIMPLE_EXCEPTION(exQuenBadFunctionDeclaration)
IVRA_QUEN_SIMPLE_EXCEPTION(exQuenModuleNotFound)
IVRA_QUEN_SIMPLE_EXCEPTION(exQuenConstraintViolation)
IVRA_QUEN_SIMPLE_EXCEPTION(exQuenImmutableWrite)
IVRA_QUEN_SIMPLE_EXCEPTION(exQuenNullReference)
IVRA_QUEN_SIMPLE_EXCEPTION(exQuenSerializeParse)
IVRA_QUEN_SIMPLE_EXCEPTION(exQuenDeserializeParse)

#undef IVRA_QUEN_SIMPLE_EXCEPTION

class exQuenOutOfBounds : public exQuen {
 public:
  exQuenOutOfBounds(const cQuenContext& context, const std::string& message);
  // A message composed on its first read (quen_container_errors.h).
  exQuenOutOfBounds(const cQuenContext& context, std::shared_ptr<const cPendingMessage> pending);
};

class exQuenContextDuplicate : public exQuen {
 public:
  // type form: a type id registered twice
  exQuenContextDuplicate(const cQuenContext& context, uint32_t type_id, const std::string& new_name,
                         const std::string& existing_name);
  // function-prototype form
  exQuenContextDuplicate(const cQuenContext& context, const std::string& new_prototype,
                         const std::string& existing_prototype);
  // operator form
  exQuenContextDuplicate(const cQuenContext& context, const std::string& operator_text,
                         const std::string& new_prototype, const std::string& existing_prototype);
  // variable-name form
  exQuenContextDuplicate(const cQuenContext& context, const std::string& variable_name);
};

class exQuenContextTypeNotFound : public exQuen {
 public:
  exQuenContextTypeNotFound(const cQuenContext& context, uint32_t type_id);
};

class exQuenContextOperatorWrongParamCount : public exQuen {
 public:
  exQuenContextOperatorWrongParamCount(const cQuenContext& context, const std::string& operator_text,
                                       const std::string& prototype, int expected_count);
};

class exQuenFunctionInvalidParamType : public exQuen {
 public:
  exQuenFunctionInvalidParamType(const cQuenContextStated& context, const cQuenFunction& function,
                                 int index, const std::string& expected, const std::string& received);
};

class exQuenFunctionInvalidReturnType : public exQuen {
 public:
  exQuenFunctionInvalidReturnType(const cQuenContextStated& context, const cQuenFunction& function,
                                  const std::string& expected, const std::string& received);
};

class exQuenEvalParse : public exQuen {
 public:
  exQuenEvalParse(const cQuenContext& context, const std::string& message, const cDovValue& source);
};

class exQuenEvalBadReturnType : public exQuen {
 public:
  exQuenEvalBadReturnType(const cQuenContext& context, const std::string& returned,
                          const std::string& expected, const cDovValue& source);
};

class exQuenExecuteParse : public exQuen {
 public:
  exQuenExecuteParse(const cQuenContext& context, const std::string& message, int64_t index,
                     const cDovValue& token_list);
  // The same message over a plain token vector (compiled statement code keeps one).
  exQuenExecuteParse(const cQuenContext& context, const std::string& message, int64_t index,
                     const std::vector<cDovValue>& tokens);
};

class exQuenSolverError : public exQuen {
 public:
  exQuenSolverError(const cQuenContext& context, std::string message, const cDovValue& source, std::string chain);
  // operator form: no overload for the operand types
  exQuenSolverError(const cQuenContext& context, const std::string& operator_text,
                    const std::string& parameters, const cDovValue& source, const std::string& chain);
  // type-mismatch form
  exQuenSolverError(const cQuenContext& context, const std::string& where, const std::string& expected,
                    const std::string& received, const cDovValue& source, const std::string& chain);
};

// Thrown by the argument readers of bound functions; cQuenFunction::call turns it
// into exQuenFunctionInvalidParamType.
class exDovScriptFunctionInvalidParamTypeInternal : public std::exception {
 public:
  exDovScriptFunctionInvalidParamTypeInternal(int32_t index, std::string expected_kind,
                                              std::string received_type)
      : _index(index), _expected(std::move(expected_kind)), _received(std::move(received_type)) {}
  int32_t get_index() const noexcept { return _index; }
  const std::string& get_expected() const noexcept { return _expected; }
  const std::string& get_received() const noexcept { return _received; }

 private:
  int32_t _index;
  std::string _expected;
  std::string _received;
};

// The text of one token in messages: strings and tokens as their text, other
// scalars as their data text, aggregates in their message form.
std::string quen_token_text(const cDovValue& token);

}  // namespace Ivra
