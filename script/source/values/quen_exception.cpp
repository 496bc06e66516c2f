// Message composition of the script exception family.
#include "values/quen_exception.h"

#include <sstream>

#include "dov_value.h"
#include "context/quen_context.h"
#include "context/quen_function.h"
#include "util/strings.h"
#include "values/quen_pending_message.h"

namespace Ivra {

// Composes the name, text and call stack that a script exception carries. The two base
// constructors both read the call stack from the context at construction, and differ in the
// message: one stores finished text, the other a shared object that yields the text later. While
// that object is held, get_message goes through pending_text; settle_message ends this state by
// copying the text into the exception itself. The solver errors take the delayed path, as does one
// form of the out-of-bounds error, while the other kinds join their text at once. Messages about
// token lists are put together by the helpers further down, which print single tokens through
// quen_token_text.
exQuen::exQuen(std::string display_name, const cQuenContext& context, std::string message)
    : _name(std::move(display_name)), _message(std::move(message)), _call_stack(context.get_call_stack_text()) {}

// The call stack is taken now: it is the one of the throw, the text can wait.
exQuen::exQuen(std::string display_name, const cQuenContext& context, std::shared_ptr<const cPendingMessage> pending)
    : _name(std::move(display_name)), _call_stack(context.get_call_stack_text()), _pending(std::move(pending)) {}

// Dereferences _pending unchecked, so it may be called only while one is held; get_message tests
// that first. The returned reference points into the shared message object, not into this
// exception.
const std::string& exQuen::pending_text() const noexcept { return _pending->text(); }

// Afterwards get_message returns _message. Copies of the exception made earlier keep their own
// share of the pending object and are not changed by this.
void exQuen::settle_message() {
  if (!_pending) return;
  // The text is copied, not moved, because other exceptions may share the const object. This must
  // precede the reset: if this was the last share, the reset destroys the text, and references
  // handed out earlier by get_message or what() end with it.
  _message = _pending->text();
  _pending.reset();
}

// Takes a second argument, unlike the macro of the same name in the header: DISPLAY is the name
// scripts catch by, so changing one changes which script handlers match, even though the C++ class
// stays the same.
#define IVRA_QUEN_SIMPLE_EXCEPTION(NAME, DISPLAY)                            \
  NAME::NAME(const cQuenContext& context, const std::string& message) \
      : exQuen(DISPLAY, context, message) {}

// exQuenOutOfBounds is in this list although the header declares it by hand: it has a second
// constructor, defined after the list, which must use the same display name.
IVRA_QUEN_SIMPLE_EXCEPTION(exQuenInvalidType, "ExceptionInvalidType")
IVRA_QUEN_SIMPLE_EXCEPTION(exQuenBadInitialization, "ExceptionBadInitialization")
IVRA_QUEN_SIMPLE_EXCEPTION(exQuenTypeError, "ExceptionTypeError")
IVRA_QUEN_SIMPLE_EXCEPTION(exQuenPropertyNotFound, "ExceptionPropertyNotFound")
IVRA_QUEN_SIMPLE_EXCEPTION(exQuenBadFunctionDeclaration, "ExceptionBadFunctionDeclaration")
IVRA_QUEN_SIMPLE_EXCEPTION(exQuenModuleNotFound, "ExceptionModuleNotFound")
IVRA_QUEN_SIMPLE_EXCEPTION(exQuenOutOfBounds, "ExceptionOutOfBounds")
IVRA_QUEN_SIMPLE_EXCEPTION(exQuenConstraintViolation, "ExceptionConstraintViolation")
IVRA_QUEN_SIMPLE_EXCEPTION(exQuenImmutableWrite, "ExceptionImmutableWrite")
IVRA_QUEN_SIMPLE_EXCEPTION(exQuenNullReference, "ExceptionNullReference")
IVRA_QUEN_SIMPLE_EXCEPTION(exQuenSerializeParse, "ExceptionSerializeParse")
IVRA_QUEN_SIMPLE_EXCEPTION(exQuenDeserializeParse, "ExceptionDeserializeParse")

#undef IVRA_QUEN_SIMPLE_EXCEPTION

exQuenOutOfBounds::exQuenOutOfBounds(const cQuenContext& context, std::shared_ptr<const cPendingMessage> pending)
    : exQuen("ExceptionOutOfBounds", context, std::move(pending)) {}

// Shared by the four constructors below, so a script catching this name gets all four cases and
// only the message tells them apart.
static const char* const duplicate_name = "ExceptionContextDuplicate";

// The type id as first argument after the context is what separates this form from the operator
// form, which also takes four arguments. In each form that names two sides, the new one comes
// before the existing one; both are strings, so the compiler accepts them swapped.
exQuenContextDuplicate::exQuenContextDuplicate(const cQuenContext& context, uint32_t type_id,
                                               const std::string& new_name,
                                               const std::string& existing_name)
    : exQuen(duplicate_name, context,
             build_string("Duplicate Variable TypeId ", type_id, " when trying to add type ", new_name,
                          " on account of type ", existing_name)) {}

exQuenContextDuplicate::exQuenContextDuplicate(const cQuenContext& context,
                                               const std::string& new_prototype,
                                               const std::string& existing_prototype)
    : exQuen(duplicate_name, context,
             build_string("New Function Prototype ", new_prototype, " conflicts with existing prototype ",
                          existing_prototype)) {}

// The operator text is used twice: with "+", P and Q the message reads "New + Operator with
// function prototype P conflicts with existing + operator with function prototype Q".
exQuenContextDuplicate::exQuenContextDuplicate(const cQuenContext& context,
                                               const std::string& operator_text,
                                               const std::string& new_prototype,
                                               const std::string& existing_prototype)
    : exQuen(duplicate_name, context,
             build_string("New ", operator_text, " Operator with function prototype ", new_prototype,
                          " conflicts with existing ", operator_text, " operator with function prototype ",
                          existing_prototype)) {}

exQuenContextDuplicate::exQuenContextDuplicate(const cQuenContext& context,
                                               const std::string& variable_name)
    : exQuen(duplicate_name, context,
             build_string("A variable with the name ", variable_name, " already exists in the current scope")) {}

exQuenContextTypeNotFound::exQuenContextTypeNotFound(const cQuenContext& context, uint32_t type_id)
    : exQuen("ExceptionContextTypeNotFound", context,
             build_string("Could not resolve Variable type by typeId ", type_id)) {}

exQuenContextOperatorWrongParamCount::exQuenContextOperatorWrongParamCount(
    const cQuenContext& context, const std::string& operator_text, const std::string& prototype,
    int expected_count)
    : exQuen("ExceptionOperatorWrongParamCount", context,
             build_string("New ", operator_text, " Operator with function prototype ", prototype,
                          " is supposed to have ", expected_count, " parameters")) {}

// Callers pass expected before received, while the message names the received type first. The
// index is printed as given, with no shift. The stated context is required here because it is
// passed on to get_prototype_text.
exQuenFunctionInvalidParamType::exQuenFunctionInvalidParamType(const cQuenContextStated& context,
                                                               const cQuenFunction& function, int index,
                                                               const std::string& expected,
                                                               const std::string& received)
    : exQuen("ExceptionInvalidFunctionParamType", context,
             build_string("Recieved cQuenVar type ", received, " when type ", expected,
                          " was expected as parameter ", index, " in function call to ",
                          function.get_prototype_text(context))) {}

exQuenFunctionInvalidReturnType::exQuenFunctionInvalidReturnType(const cQuenContextStated& context,
                                                                 const cQuenFunction& function,
                                                                 const std::string& expected,
                                                                 const std::string& received)
    : exQuen("ExceptionInvalidFunctionReturnType", context,
             build_string("Recieved cQuenVar type ", received, " when type ", expected,
                          " was expected as return type for function call to ",
                          function.get_prototype_text(context))) {}

// The source value is turned into text right here, on each throw, unlike in exQuenSolverError,
// which keeps the value and prints it later.
exQuenEvalParse::exQuenEvalParse(const cQuenContext& context, const std::string& message,
                                 const cDovValue& source)
    : exQuen("ExceptionEvalParseError", context, build_string(message, " from: ", source)) {}

exQuenEvalBadReturnType::exQuenEvalBadReturnType(const cQuenContext& context, const std::string& returned,
                                                 const std::string& expected, const cDovValue& source)
    : exQuen("ExceptionInvalidEvalReturnType", context,
             build_string("Dov eval returned type ", returned, " when ", expected,
                          " was expected from: ", source)) {}

namespace {

// With the message "Bad" and the tokens a and b, index 1 gives "Bad at token 1 (b)( a b )" and
// index 2 gives "Bad at token 2 (EOL)( a b )". No blank is put before list_text.
std::string execute_parse_message(const std::string& message, int64_t index,
                                  const std::vector<cDovValue>& tokens, const std::string& list_text) {
  std::ostringstream text;
  text << message << " at token " << index;
  // A negative index takes the EOL branch, just like one at or past the end. The sign is tested
  // first so that the cast to unsigned only ever sees values it keeps unchanged.
  if (index >= 0 && static_cast<uint64_t>(index) < tokens.size()) {
    text << " (" << quen_token_text(tokens[static_cast<size_t>(index)]) << ")";
  } else {
    text << " (EOL)";
  }
  text << list_text;
  return text.str();
}

// The message form of a token list: "( ", each token's text and a blank, ")".
std::string token_list_text(const std::vector<cDovValue>& tokens) {
  // An empty list comes out as "( )", since the opening blank is there even without tokens.
  std::string text = "( ";
  for (const auto& token : tokens) {
    text += quen_token_text(token);
    text += ' ';
  }
  text += ')';
  return text;
}

}  // namespace

// A value that is no list is still shown whole through build_string, but its position reads
// "(EOL)" for every index, as the empty vector has no token to name.
exQuenExecuteParse::exQuenExecuteParse(const cQuenContext& context, const std::string& message,
                                       int64_t index, const cDovValue& token_list)
    : exQuen("ExceptionExecuteParseError", context,
             execute_parse_message(message, index,
                                   // A value that is no list (the refusal of a bad entry
                                   // value) has no tokens to index.
                                   token_list.is_aggregate() || token_list.get_type() == cDovValue::TOKEN_LIST
                                       ? token_list.values()
                                       : std::vector<cDovValue>{},
                                   build_string(token_list))) {}

// There is no list value to print here, so the list part is built token by token; an empty vector
// ends the message with "(EOL)( )".
exQuenExecuteParse::exQuenExecuteParse(const cQuenContext& context, const std::string& message,
                                       int64_t index, const std::vector<cDovValue>& tokens)
    : exQuen("ExceptionExecuteParseError", context,
             execute_parse_message(message, index, tokens, token_list_text(tokens))) {}

static const char* const solver_name = "ExceptionSolverError";

namespace {

// A solver's message with the quoted source list and solver chain appended.
class cSolverMessage : public exQuen::cPendingMessage {
 public:
  // Holds its own source value and strings rather than references, because compose may run long
  // after the constructor's arguments are gone.
  cSolverMessage(std::string head, const cDovValue& source, std::string chain)
      : _head(std::move(head)), _source(source), _chain(std::move(chain)) {}

 private:
  // Must work from the members alone: no context is kept, so anything the text needs from one has
  // to be put into _head or _chain beforehand.
  std::string compose() const override {
    return build_string(_head, " SourceCode: `", _source, "` SolverChain: ", _chain);
  }

  std::string _head;
  cDovValue _source;
  std::string _chain;
};

}  // namespace

// Both other forms delegate to this one. Passing a message object instead of a string selects the
// pending constructor of exQuen, so printing the source list is put off while the call stack is
// still taken now.
exQuenSolverError::exQuenSolverError(const cQuenContext& context, std::string message, const cDovValue& source,
                                     std::string chain)
    : exQuen(solver_name, context, std::make_shared<const cSolverMessage>(std::move(message), source, std::move(chain))) {}

// Only the head is joined at once; "+" with the parameters "A, B" gives "Could not resolve +
// Operator with parameter(s): (A, B)". The source and chain are added by cSolverMessage.
exQuenSolverError::exQuenSolverError(const cQuenContext& context, const std::string& operator_text,
                                     const std::string& parameters, const cDovValue& source,
                                     const std::string& chain)
    : exQuenSolverError(context, "Could not resolve " + operator_text + " Operator with parameter(s): (" + parameters + ")",
                        source, chain) {}

// One string more than the operator form is all that selects this overload, so dropping an
// argument would silently produce the other message.
exQuenSolverError::exQuenSolverError(const cQuenContext& context, const std::string& where,
                                     const std::string& expected, const std::string& received,
                                     const cDovValue& source, const std::string& chain)
    : exQuenSolverError(context, "Recieved cQuenVar type " + received + " when type " + expected + " was expected in " + where,
                        source, chain) {}

std::string quen_token_text(const cDovValue& token) {
  // Strings have to leave before the switch, which has no case for them and would send them to the
  // default branch.
  if (token.is_type(cDovValue::STRING)) return token.as_string();
  switch (token.get_type()) {
    case cDovValue::NIL:
    case cDovValue::BOOLEAN:
    case cDovValue::INTEGER:
    case cDovValue::FLOAT:
      return token.to_string();
    default:
      // Takes every type not listed above, so a scalar type added to cDovValue prints this way
      // until it gets a case of its own.
      return build_string(token);
  }
}

}  // namespace Ivra
