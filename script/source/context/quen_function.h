// cQuenFunction: one callable overload with its parameter records, prototype id,
// call rules and text forms; its body is an owned InternalFunctor.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "context/quen_execution.h"
#include "language/frames/quen_built_frame.h"
#include "values/quen_types.h"
#include "values/quen_var.h"

namespace Ivra {

struct cQuenScalar;
struct cQuenNumberResult;

class _cQuenFunctionInternalFunctorScript;
struct cQuenFrameCode;
class exDovScriptFunctionInvalidParamTypeInternal;
struct cQuenFrameOperand;
struct cQuenFrameNumbers;

// Passing modes of a parameter.
enum : int32_t {
  QUEN_MODE_VALUE = 0,          // a mutable argument arrives as an immutable reference or copy
  QUEN_MODE_MUTABLE = 1,        // the argument must be mutable and is passed itself
  QUEN_MODE_MAYBE_MUTABLE = 2,  // the argument is passed itself, mutable or not
};

struct cQuenFunctionParameterDescriptor {
  cQuenFunctionParameterDescriptor() = default;
  cQuenFunctionParameterDescriptor(std::string name, int32_t mode = QUEN_MODE_VALUE, uint32_t reserved = 0,
                                   std::string description = {})
      : name(std::move(name)), mode(mode), reserved(reserved), description(std::move(description)) {}

  std::string name;
  int32_t mode = QUEN_MODE_VALUE;
  uint32_t reserved = 0;
  std::string description;
  // For a Function parameter whose calls the binding knows: the types it is called with, in
  // order. Only documentation reads it; it is not part of the stream form.
  std::vector<uint32_t> called_with;
};

// A descriptor's stream form, shared by a function and its script body.
void quen_write_descriptor(std::ostream& stream, const cQuenFunctionParameterDescriptor& descriptor);
cQuenFunctionParameterDescriptor quen_read_descriptor(cQuenContextStated& context, std::istream& stream);

struct cQuenFunctionParameter {
  cQuenFunctionParameter() = default;
  cQuenFunctionParameter(uint32_t type_id, cQuenFunctionParameterDescriptor descriptor)
      : type_id(type_id), descriptor(std::move(descriptor)) {}

  uint32_t type_id = quen_type_wildcard;
  cQuenFunctionParameterDescriptor descriptor;
};

// "mutable ", "[mutable] " or nothing.
const char* quen_mode_text(int32_t mode);

class cQuenFunction : public cQuenVar::FunctionParent {
 public:
  class InternalFunctor {
   public:
    explicit InternalFunctor(std::vector<cQuenFunctionParameterDescriptor> descriptors = {})
        : _descriptors(std::move(descriptors)) {}
    virtual ~InternalFunctor() = default;
    virtual tQuenVarPtr call(cQuenContextStated& context, tQuenArgs arguments) = 0;
    virtual void serialize(cQuenContextStated& context, std::ostream& stream) = 0;
    virtual void deserialize(cQuenContextStated& context, std::istream& stream) = 0;
    virtual std::string get_body_text() const = 0;
    // True when the body reads no call state and runs no script: a call may then
    // skip the call-state push (nothing can see it).
    virtual bool is_isolated() const { return false; }
    // Bit i set: parameter i is read as a copy of its value, so a by-value clone
    // of a mutable argument would never be seen.
    virtual uint64_t get_copied_parameters() const { return 0; }
    // True when the first argument is read only as the element a container member
    // stores (quen_element_argument): with the lvalue being that argument, a
    // reference clone of it leads to the lvalue as the argument itself does.
    virtual bool takes_element_first() const { return false; }
    // True when the body reads no lvalue, hunter or property mode off the state
    // it runs in (each statement of a script body solves in a plain state), so
    // that state need not carry them.
    virtual bool reads_only_host() const { return false; }

    const std::vector<cQuenFunctionParameterDescriptor>& get_descriptors() const { return _descriptors; }

   protected:
    std::vector<cQuenFunctionParameterDescriptor> _descriptors;
  };

  // An empty function, for reading one from a stream.
  cQuenFunction();
  cQuenFunction(const cQuenContextStated& context, std::string name, uint32_t return_type,
                std::vector<cQuenFunctionParameter> parameters, std::unique_ptr<InternalFunctor> functor);
  ~cQuenFunction() override;

  static uint64_t make_prototype_id(const cQuenContextStated& context, std::string_view name,
                                    std::span<const uint32_t> type_ids);

  tQuenVarPtr call(cQuenContextStated& context, tQuenArgs arguments) { return call_checked(context, arguments, nullptr); }
  // call() with each number (a Boolean, Integer or Real) standing for a new immutable
  // temporary of it, which the caller has not made: a script body run with a host
  // as its frame takes them as they are; any other call makes the temporaries. The
  // result is read as a number where it is one (quen_function_arguments.h).
  cQuenNumberResult call_with_numbers(cQuenContextStated& context, std::span<const cQuenScalar> numbers);
  // The same as pushing a call state with no host and this lvalue, then calling:
  // the body runs in that one state (the operator form). `kept_alive`: the caller
  // holds a pointer to the function for the call.
  tQuenVarPtr call_as_operator(cQuenContextStated& context, tQuenArgs arguments, const tQuenVarPtr& lvalue,
                               bool kept_alive = false) {
    const cCallerState state{nullptr, &lvalue, kept_alive};
    return call_checked(context, arguments, &state);
  }
  // The same as setting host and lvalue on the current call state (no hunter, no
  // property mode) and calling, for a caller that holds the function alive: the
  // body runs in one state pushed with them (the form of a call by name).
  tQuenVarPtr call_as_callee(cQuenContextStated& context, tQuenArgs arguments, const tQuenVarPtr& host,
                             const tQuenVarPtr& lvalue) {
    const cCallerState state{&host, &lvalue, true};
    if (_script && quen_caches_enabled()) return call_script(context, arguments, state);
    return call_checked(context, arguments, &state);
  }

  // A member body that runs on the host and lvalue given, in no call state of its
  // own and under no call-stack name: it gives false, having changed nothing, for
  // every case where the bound body would refuse (whose error texts name the call
  // stack), and the call then goes the general way. A null `result`: the caller
  // drops the result, which the body then need not make.
  using tDirectBody = bool (*)(cQuenContextStated& context, const tQuenVarPtr& host, const tQuenVarPtr& lvalue,
                               tQuenArgs arguments, tQuenVarPtr* result);
  void set_direct_body(tDirectBody body) { _direct = body; }
  bool has_direct_body() const { return _direct != nullptr; }
  // call_as_callee, through the direct body when there is one and the case is plain:
  // the arguments are checked and cloned as the general call passes them.
  tQuenVarPtr call_as_member(cQuenContextStated& context, tQuenArgs arguments, const tQuenVarPtr& host,
                             const tQuenVarPtr& lvalue);
  // The direct step of call_as_member alone: false, with nothing done and nothing
  // thrown, where the general call must run (no direct body, an argument the call
  // would refuse or pass as null, a case the body declines). `scalar_clones`: an
  // argument passed as a clone must be a scalar or a text (another clone may fail,
  // naming the call stack). A direct body gives a value of the return type (none
  // into a null `result`).
  bool call_direct(cQuenContextStated& context, tQuenArgs arguments, const tQuenVarPtr& host,
                   const tQuenVarPtr& lvalue, tQuenVarPtr* result, bool scalar_clones);
  static constexpr size_t direct_most = 4;  // the most arguments a direct body takes
  // A direct body over scalar arguments, each standing for a new immutable
  // temporary of its number that the caller has not made, giving a scalar result
  // (type 0: nil): false, with nothing done, where the direct body must run. Only
  // for members whose parameters take any immutable value, as such a temporary.
  using tScalarBody = bool (*)(cQuenVar& host, std::span<const cQuenScalar> arguments, cQuenScalar& result);
  void set_scalar_body(tScalarBody body) { _scalar_body = body; }
  // A query: the scalar body changes nothing, so a frame may run it as a number
  // (and run the member again when it then takes the general way).
  void mark_scalar_query() { _scalar_query = true; }
  bool has_scalar_query() const { return _scalar_body && _scalar_query; }
  bool has_scalar_body() const { return _scalar_body != nullptr; }
  tScalarBody get_scalar_body() const { return _scalar_body; }
  bool call_scalar(cQuenVar& host, std::span<const cQuenScalar> arguments, cQuenScalar& result) const {
    return _scalar_body && arguments.size() == _parameters.size() && _scalar_body(host, arguments, result);
  }

  // A direct body for a member that keeps its first argument itself (Array add):
  // the argument stands for a variable of `element`'s type and number, of `flags`
  // and scope depth `depth`, that nothing but the member could reach after the
  // call, so the member may keep its number in place of it; the rest are scalar
  // temporaries, as for a scalar body. False, with nothing done, where the direct
  // body must run on the variable made. The call's result is not given.
  using tKeptBody = bool (*)(cQuenVar& host, std::span<const cQuenScalar> arguments, uint32_t flags, int32_t depth);
  void set_kept_body(tKeptBody body) { _kept_body = body; }
  bool has_kept_body() const { return _kept_body != nullptr; }
  bool call_kept(cQuenVar& host, std::span<const cQuenScalar> arguments, uint32_t flags, int32_t depth) const {
    return _kept_body && arguments.size() == _parameters.size() && _kept_body(host, arguments, flags, depth);
  }

  // A "." operator's read by a name, given as the text (the operator's right is a
  // String): runs in no call state and under no call-stack name, and gives null,
  // having changed nothing, wherever the bound body would not give a value (its
  // errors name the call stack); the read then goes the general way.
  using tKeyedRead = tQuenVarPtr (*)(cQuenContextStated& context, const cQuenVar& object, std::string_view key);
  void set_keyed_read(tKeyedRead read) { _keyed_read = read; }
  tKeyedRead get_keyed_read() const { return _keyed_read; }

  // A call by name from a frame (quen_frame.h), in the frame's state: runs this
  // function as a frame when it is one and passes the arguments as they are; false
  // (nothing done) when the call must go the general way.
  // `fitting`: the caller knows that these argument types fit.
  // `kept_alive`: the caller holds a pointer to the function for the call.
  // `host`: the call is made in a state with this host, which the body runs with.
  // `host_state`: that state is not pushed yet; the frame pushes it with its own.
  // `variables`: the arguments, one bit each, that may be a mutable variable or a
  // caller's pending local; the rest are numbers alone or immutable values, which
  // only a mutable parameter refuses.
  bool call_frame(cQuenContextStated& context, std::span<cQuenFrameOperand> arguments,
                  std::span<const uint32_t> types, bool fitting, cQuenFrameOperand& result, bool kept_alive,
                  const tQuenVarPtr* host = nullptr, bool host_state = false, uint32_t variables = ~0u);
  // A script body whose frame checks its result itself: a frame site that found it
  // calls it with call_plain_frame.
  bool is_plain_frame_callee() const { return _plain_frame; }
  // The frame a plain call of numbers alone runs (call_plain_numbers), or null.
  const cQuenFrameCode* numbers_frame(const cQuenContextStated& context) const;
  // The body's frame for the context's reset epoch, or null (none, declined or stale).
  const cQuenFrameCode* current_frame(const cQuenContextStated& context) const;
  // call_frame from a site that found this plain callee for these argument types,
  // with no host. `alone`: a body computing its return from numbers alone may run
  // without its frame (a call step's site; the tree's calls do not look).
  bool call_plain_frame(cQuenContextStated& context, std::span<cQuenFrameOperand> arguments,
                        std::span<const uint32_t> types, cQuenFrameOperand& result, uint32_t variables,
                        bool alone = false);
  // The frame of this plain callee for a host of the type given, or null.
  const cQuenFrameCode* host_frame(const cQuenContextStated& context, uint32_t host_type) const;
  // call_plain_frame of a call made in a state with a host of that type, whose
  // frame for it is host blind (nothing in it can tell the host): run with none.
  bool call_blind_frame(cQuenContextStated& context, std::span<cQuenFrameOperand> arguments,
                        std::span<const uint32_t> types, uint32_t host_type, cQuenFrameOperand& result,
                        uint32_t variables);
  // The same for arguments that are numbers alone (quen_frame.h); false (nothing
  // done) where call_plain_frame of them would be false.
  bool call_plain_numbers(cQuenContextStated& context, const cQuenFrameNumbers& numbers, cQuenFrameOperand& result);

  // A native body marked at registration as pure: it reads no variable, call state
  // or host, runs no script, and changes nothing before it throws, so a frame may
  // call it without being made real (and call it again the general way, to throw
  // with the call stack, when it throws). False by default.
  void mark_frame_pure() { _frame_pure = true; }
  bool is_frame_pure() const { return _frame_pure; }
  // A pure body over numbers of the parameter types, giving a number: set by the
  // binding for bodies that take and give only Boolean, Integer and Real.
  using tPureScalar = cQuenScalar (*)(std::span<const cQuenScalar> arguments);
  void set_pure_scalar(tPureScalar body) { _pure_scalar = body; }
  tPureScalar get_pure_scalar() const { return _pure_scalar; }
  // ... and over numbers, giving a value of the return type (a text).
  using tPureNumbers = tQuenVarPtr (*)(cQuenContextStated& context, std::span<const cQuenScalar> arguments);
  void set_pure_numbers(tPureNumbers body) { _pure_numbers = body; }
  tPureNumbers get_pure_numbers() const { return _pure_numbers; }
  // Bit i set: parameter i is read as a copy of its value (see InternalFunctor).
  uint64_t get_copied_parameters() const { return _copied_parameters; }
  // Bit i set: parameter i (of the first 32) is by value, or mutable.
  uint32_t get_by_value_parameters() const { return _by_value_parameters; }
  uint32_t get_mutable_parameters() const { return _mutable_parameters; }

  // The refusal of an argument a native body reports, as this function's error.
  [[noreturn]] void throw_param_type(cQuenContextStated& context,
                                     const exDovScriptFunctionInvalidParamTypeInternal& error) const;

  std::string get_prototype_text(const cQuenContextStated& context) const;
  std::string get_html_signature(const cQuenContextStated& context) const;
  void serialize(cQuenContextStated& context, std::ostream& stream) const;
  void deserialize(cQuenContextStated& context, std::istream& stream);

  const std::string& get_name() const { return _name; }
  uint64_t get_prototype_id() const { return _prototype_id; }
  uint32_t get_return_type() const { return _return_type; }
  size_t get_parameter_count() const { return _parameters.size(); }
  const cQuenFunctionParameter& get_parameter(size_t index) const { return _parameters[index]; }
  const std::vector<cQuenFunctionParameter>& get_parameters() const { return _parameters; }
  InternalFunctor* get_functor() const { return _functor.get(); }
  bool is_isolated() const { return _isolated; }
  bool is_script() const { return _script != nullptr; }
  // A copy constructor whose result is a new value of its type assigned from its
  // argument: where the argument is passed as it is, or as a clone that shares its
  // storage, a declaration may assign the argument to its variable at once.
  void mark_assigning_copy() { _assigning_copy = true; }
  bool is_assigning_copy() const { return _assigning_copy; }
  // A built-in scalar operator or copy constructor: its solver may produce its
  // effect inline (see quen_scalar.h).
  bool has_scalar_kernel() const { return _scalar_kernel; }
  void mark_scalar_kernel() { _scalar_kernel = true; }
  std::string get_body_text() const { return _functor ? _functor->get_body_text() : std::string(); }

  // Same name and parameter types: the two functions have the same prototype text.
  bool has_signature(std::string_view name, std::span<const uint32_t> type_ids) const;
  bool same_signature(const cQuenFunction& other) const;
  // Parameter count and types accept these argument types (Wildcard accepts any).
  // Inline: a frame asks it on every call through a Function value.
  bool fits(std::span<const uint32_t> argument_types) const {
    if (argument_types.size() != _parameters.size()) return false;
    for (size_t i = 0; i < argument_types.size(); ++i) {
      const uint32_t type = _parameters[i].type_id;
      if (type != argument_types[i] && type != quen_type_wildcard) return false;
    }
    return true;
  }

 private:
  std::string _name;
  uint64_t _prototype_id = 0;
  uint32_t _return_type = quen_type_wildcard;
  std::vector<cQuenFunctionParameter> _parameters;
  std::unique_ptr<InternalFunctor> _functor;
  _cQuenFunctionInternalFunctorScript* _script = nullptr;  // the functor, when written in script code
  bool _isolated = false;        // the functor's is_isolated, read once
  bool _reads_only_host = false;  // the functor's reads_only_host, read once
  bool _scalar_kernel = false;
  bool _assigning_copy = false;
  bool _scalar_query = false;  // the scalar body changes nothing
  uint64_t _copied_parameters = 0;  // the functor's get_copied_parameters, read once
  bool _element_first = false;       // the functor's takes_element_first, read once
  bool _frame_modes = false;  // a script body: frames may call it
  bool _has_mutable_parameter = false;
  uint32_t _by_value_parameters = 0;  // see get_by_value_parameters
  uint32_t _mutable_parameters = 0;
  bool _plain_frame = false;  // see is_plain_frame_callee
  tDirectBody _direct = nullptr;
  tScalarBody _scalar_body = nullptr;
  tKeptBody _kept_body = nullptr;
  tKeyedRead _keyed_read = nullptr;
  bool _frame_pure = false;
  tPureScalar _pure_scalar = nullptr;
  tPureNumbers _pure_numbers = nullptr;

  // The state a body runs in, when the caller names it; none: a copy of the current one.
  struct cCallerState {
    const tQuenVarPtr* host;  // none: no host
    const tQuenVarPtr* lvalue;
    bool kept_alive;  // the caller holds a pointer to the function
  };

  void read_functor_traits();
  bool run_frame(cQuenContextStated& context, const cQuenFrameCode& frame, std::span<cQuenFrameOperand> arguments,
                 cQuenFrameOperand& result, bool kept_alive, const tQuenVarPtr* host, bool host_state, bool plain,
                 const cQuenFrameNumbers* numbers = nullptr);
  // The plain calls of a frame whose body computes its return from numbers alone:
  // that way first, else the frame (apart, so the other calls keep no room for it).
  bool call_alone(cQuenContextStated& context, const cQuenFrameCode& frame, const cQuenFrameNumbers& numbers,
                  cQuenFrameOperand& result);
  bool call_alone(cQuenContextStated& context, const cQuenFrameCode& frame, std::span<cQuenFrameOperand> arguments,
                  cQuenFrameOperand& result);
  bool take_mutable_arguments(cQuenContextStated& context, std::span<cQuenFrameOperand> arguments,
                              std::span<const uint32_t> types, uint32_t checked) const;
  // take_mutable_arguments of the arguments that may be variables (`variables`, ~0u:
  // not known yet), or of all of them for a mutable parameter.
  bool takes_arguments(cQuenContextStated& context, std::span<cQuenFrameOperand> arguments,
                       std::span<const uint32_t> types, uint32_t variables) const;
  // The plain calls' way into the frame they found (call_plain_frame, call_blind_frame).
  bool enter_plain_frame(cQuenContextStated& context, const cQuenFrameCode& frame,
                         std::span<cQuenFrameOperand> arguments, std::span<const uint32_t> types,
                         cQuenFrameOperand& result, uint32_t variables, bool alone);
  tQuenVarPtr call_isolated(cQuenContextStated& context, tQuenArgs arguments);
  enum class eArgument { pass, pass_null, clone, refused };
  [[noreturn, gnu::cold, gnu::noinline]] void refuse_argument(cQuenContextStated& context, size_t i,
                                                              const std::string& received) const;
  // `quiet`: a refusal gives `refused` instead of throwing.
  eArgument check_argument(cQuenContextStated& context, size_t i, const tQuenVarPtr& argument,
                           bool quiet = false) const;
  // `lvalue_given`: the call's lvalue; null: the current call state's.
  bool clone_unseen(cQuenContextStated& context, const tQuenVarPtr& argument, const tQuenVarPtr* lvalue_given) const;
  tQuenVarPtr call_checked(cQuenContextStated& context, tQuenArgs arguments, const cCallerState* state);
  tQuenVarPtr call_with_clones(cQuenContextStated& context, tQuenArgs arguments, const cCallerState* state,
                               size_t first, bool any_null);
  bool call_direct_cloned(cQuenContextStated& context, tQuenArgs arguments, const tQuenVarPtr& host,
                          const tQuenVarPtr& lvalue, tQuenVarPtr* result, bool scalar_clones);
  tQuenVarPtr dispatch(cQuenContextStated& context, tQuenArgs passed, const cCallerState* state, bool any_null);
  tQuenVarPtr call_in_state(cQuenContextStated& context, tQuenArgs arguments, const cCallerState* state);
  tQuenVarPtr call_in_copied_state(cQuenContextStated& context, tQuenArgs arguments);
  // call_in_copied_state of a script body that has a frame for the host of the
  // current state: false (nothing done) where it must go the general way.
  bool call_hosted_frame(cQuenContextStated& context, tQuenArgs arguments, tQuenVarPtr& result);
  // The frame of the script body for the host of the current state, when the call
  // may run as it (a state with the host and nothing else); else null.
  const cQuenFrameCode* find_hosted_frame(cQuenContextStated& context) const;
  template <size_t room>
  void run_hosted(cQuenContextStated& context, const cQuenFrameCode& frame, tQuenArgs arguments,
                  const tQuenVarPtr& host, tQuenVarPtr& result);
  void run_hosted_operands(cQuenContextStated& context, const cQuenFrameCode& frame,
                           std::span<cQuenFrameOperand> operands, const tQuenVarPtr& host, cQuenFrameOperand& out,
                           std::shared_ptr<const FunctionParent>& keep_alive);
  // call_with_numbers as a hosted frame: false (nothing done) where it must go the general way.
  bool call_hosted_numbers(cQuenContextStated& context, std::span<const cQuenScalar> numbers,
                           cQuenNumberResult& result);
  template <size_t room>
  void run_hosted_numbers(cQuenContextStated& context, const cQuenFrameCode& frame,
                          std::span<const cQuenScalar> numbers, cQuenNumberResult& result);
  tQuenVarPtr call_with_values(cQuenContextStated& context, std::span<const cQuenScalar> numbers);
  tQuenVarPtr call_functor(cQuenContextStated& context, tQuenArgs arguments);
  tQuenVarPtr call_script(cQuenContextStated& context, tQuenArgs arguments, const cCallerState& state);
  tQuenVarPtr call_script_frame(cQuenContextStated& context, tQuenArgs arguments, const cCallerState& state);
  void check_result(cQuenContextStated& context, const tQuenVarPtr& result) const;
};

// Functions keyed by prototype id. Ids are a weak hash of the prototype text, so
// two different prototypes may share an id: the table keeps both and every
// lookup that knows the signature tells them apart.
class cQuenFunctionTable {
 public:
  using tEntry = std::pair<uint64_t, std::shared_ptr<cQuenFunction>>;
  using tEntries = std::vector<tEntry>;

  cQuenFunctionTable() = default;
  // A copy or a move is a table of its own: both sides get new stamps.
  cQuenFunctionTable(const cQuenFunctionTable& other) : _entries(other._entries) {}
  cQuenFunctionTable(cQuenFunctionTable&& other) noexcept : _entries(std::move(other._entries)) { other.restamp(); }
  cQuenFunctionTable& operator=(const cQuenFunctionTable& other);
  cQuenFunctionTable& operator=(cQuenFunctionTable&& other) noexcept;

  // Adds under the function's prototype id; false when a function with the same
  // id and the same signature is there already.
  bool add(const std::shared_ptr<cQuenFunction>& function);
  // Adds under a given id (read from a stream); false for the same id and signature.
  bool add(uint64_t id, const std::shared_ptr<cQuenFunction>& function);
  // The function with this id, name and parameter types, or null.
  const std::shared_ptr<cQuenFunction>* find(uint64_t id, std::string_view name,
                                             std::span<const uint32_t> type_ids) const;
  // Computes the id and finds the function with this name and parameter types.
  std::shared_ptr<cQuenFunction> find(const cQuenContextStated& context, std::string_view name,
                                      std::span<const uint32_t> type_ids) const;
  // Every function under an id, in insertion order.
  std::span<const tEntry> find_all(uint64_t id) const;
  // The first function, in ascending id order, whose parameters fit the argument types.
  std::shared_ptr<cQuenFunction> find_fitting(std::span<const uint32_t> argument_types) const;
  // The same among the functions of one name (a member table holds many names).
  std::shared_ptr<cQuenFunction> find_fitting(std::string_view name, std::span<const uint32_t> argument_types) const;

  tEntries::const_iterator begin() const { return _entries.begin(); }
  tEntries::const_iterator end() const { return _entries.end(); }
  size_t size() const { return _entries.size(); }
  bool empty() const { return _entries.empty(); }
  void clear() {
    _entries.clear();
    restamp();
  }
  bool operator==(const cQuenFunctionTable& other) const { return _entries == other._entries; }
  // Never the same for two states of any tables (nor 0): what a lookup found in the
  // table holds while the stamp is the one read then.
  uint64_t get_stamp() const { return _stamp; }

 private:
  static uint64_t next_stamp();
  void restamp() { _stamp = next_stamp(); }

  tEntries _entries;  // sorted by id; equal ids keep insertion order
  uint64_t _stamp = next_stamp();
};

// Base of native bodies: they have no stream form and no body text.
class _cQuenFunctionInternalFunctorNativeBase : public cQuenFunction::InternalFunctor {
 public:
  using InternalFunctor::InternalFunctor;
  void serialize(cQuenContextStated& context, std::ostream& stream) override;
  void deserialize(cQuenContextStated& context, std::istream& stream) override;
  std::string get_body_text() const override { return {}; }
};

// A native body over a plain function; the member functions of the core types use it.
class _cQuenFunctionInternalFunctorNative : public _cQuenFunctionInternalFunctorNativeBase {
 public:
  using tBody = tQuenVarPtr (*)(cQuenContextStated& context, tQuenArgs arguments);
  _cQuenFunctionInternalFunctorNative(tBody body, std::vector<cQuenFunctionParameterDescriptor> descriptors,
                                      bool element_first = false)
      : _cQuenFunctionInternalFunctorNativeBase(std::move(descriptors)), _body(body), _element_first(element_first) {}
  tQuenVarPtr call(cQuenContextStated& context, tQuenArgs arguments) override { return _body(context, arguments); }
  bool takes_element_first() const override { return _element_first; }

 private:
  tBody _body;
  bool _element_first;
};

// How a native body reads its first argument.
enum class eQuenNativeFirst { value, element };

// A native function: parameter type ids and descriptors in parameter order.
std::shared_ptr<cQuenFunction> quen_make_native_function(
    const cQuenContextStated& context, const std::string& name, uint32_t return_type,
    const std::vector<uint32_t>& parameter_types,
    const std::vector<cQuenFunctionParameterDescriptor>& descriptors,
    _cQuenFunctionInternalFunctorNative::tBody body, eQuenNativeFirst first = eQuenNativeFirst::value);

// Creates a native function and adds it to a member table.
void quen_add_native(cQuenFunctionTable& table, const cQuenContextStated& context, const std::string& name,
                     uint32_t return_type, const std::vector<uint32_t>& parameter_types,
                     const std::vector<cQuenFunctionParameterDescriptor>& descriptors,
                     _cQuenFunctionInternalFunctorNative::tBody body, eQuenNativeFirst first = eQuenNativeFirst::value);

// Gives the member of that name and parameter types in `table` a direct body.
void quen_set_direct_body(cQuenFunctionTable& table, const cQuenContextStated& context, const std::string& name,
                          const std::vector<uint32_t>& parameter_types, cQuenFunction::tDirectBody body);

// Gives the member of that name and parameter types in `table` a scalar body.
// `query`: the body changes nothing (see cQuenFunction::mark_scalar_query).
void quen_set_scalar_body(cQuenFunctionTable& table, const cQuenContextStated& context, const std::string& name,
                          const std::vector<uint32_t>& parameter_types, cQuenFunction::tScalarBody body,
                          bool query = false);
// Sets the kept body (see cQuenFunction::tKeptBody) of the member with these parameter types.
void quen_set_kept_body(cQuenFunctionTable& table, const cQuenContextStated& context, const std::string& name,
                        const std::vector<uint32_t>& parameter_types, cQuenFunction::tKeptBody body);

// Gives the "." operator from `type` by String a keyed read (the operator must be bound).
void quen_set_keyed_read(cQuenContextStated& context, uint32_t type, cQuenFunction::tKeyedRead read);

// A body written in script code: its token list, run by the statement executor.
class _cQuenFunctionInternalFunctorScript : public cQuenFunction::InternalFunctor {
 public:
  _cQuenFunctionInternalFunctorScript();  // empty, for reading from a stream
  _cQuenFunctionInternalFunctorScript(uint32_t return_type,
                                      std::vector<cQuenFunctionParameterDescriptor> descriptors,
                                      std::vector<cDovValue> body);
  // A body that is the tokens from `begin` to `end` of a list shared with the code
  // that defined it: no copy of them is made.
  _cQuenFunctionInternalFunctorScript(uint32_t return_type,
                                      std::vector<cQuenFunctionParameterDescriptor> descriptors,
                                      std::shared_ptr<const std::vector<cDovValue>> tokens, uint32_t begin,
                                      uint32_t end);
  ~_cQuenFunctionInternalFunctorScript() override;

  tQuenVarPtr call(cQuenContextStated& context, tQuenArgs arguments) override;
  // The call in the state just pushed for it, whose host is given: none reads it
  // off that state once the parameters are bound.
  tQuenVarPtr run(cQuenContextStated& context, tQuenArgs arguments, const tQuenVarPtr* host);
  void serialize(cQuenContextStated& context, std::ostream& stream) override;
  void deserialize(cQuenContextStated& context, std::istream& stream) override;
  std::string get_body_text() const override;
  bool reads_only_host() const override { return true; }

  uint32_t get_return_type() const { return _return_type; }
  std::span<const cDovValue> get_body() const;
  // The list that holds the body tokens, as the compiled code shares it (no copy per
  // compile), and where the body lies in it.
  const std::shared_ptr<const std::vector<cDovValue>>& get_shared_body() const { return _body; }
  uint32_t body_begin() const { return _body_begin; }
  uint32_t body_end() const { return _body_end; }
  // The body as one token-list value (error texts name it), made on first use.
  const cDovValue& get_body_list() const;
  // A slot for the executor's compiled form of the body, built on first use.
  std::shared_ptr<const void>& get_executor_cache() { return _executor_cache; }
  // The frame form of the body for this reset epoch, or null.
  const cQuenFrameCode* get_frame(uint64_t epoch) const {
    return quen_caches_enabled() ? _frame.get(epoch) : nullptr;
  }
  // Frames of this body running now.
  uint32_t& frame_level() { return _frame_level; }
  // The frame form of the body run with a host of this type, for this reset epoch, or null.
  const cQuenFrameCode* get_host_frame(uint64_t epoch, uint32_t host_type) const;

 private:
  struct cParameterSymbols;
  struct cHostFrames;
  void try_build_host_frame(cQuenContextStated& context, uint32_t host_type);
  tQuenVarPtr run_hosted_frame(cQuenContextStated& context, const cQuenFrameCode& frame, tQuenArgs arguments);
  void rebuild_list();
  void bind_parameters(cQuenContextStated& context, tQuenArgs arguments);
  tQuenVarPtr run_as_frame(cQuenContextStated& context, const cQuenFrameCode& frame, tQuenArgs arguments);
  void try_build_frame(cQuenContextStated& context);
  void release_first_code(uint64_t epoch);
  std::vector<std::string> parameter_names() const;

  uint32_t _return_type = quen_type_wildcard;
  std::shared_ptr<const std::vector<cDovValue>> _body;
  uint32_t _body_begin = 0;
  uint32_t _body_end = 0;
  // The body as one token-list value, made when first asked for: most functions of
  // a loaded script never need it.
  mutable std::unique_ptr<cDovValue> _body_list;
  std::shared_ptr<const void> _executor_cache;
  std::unique_ptr<cParameterSymbols> _parameter_symbols;  // made on the first call with the caches on
  // The frame form of the body, tried once its expressions are parsed. A body run
  // once (most of a loading script's functions) is not worth a frame: it is built
  // from the second run on.
  cQuenBuiltFrame _frame{16, 2};
  uint32_t _frame_level = 0;  // frames of this body running
  bool _code_kept = false;  // the compiled form made from now on is kept (release_first_code)
  std::unique_ptr<cHostFrames> _host_frames;  // made on the first run with a host
};

std::shared_ptr<cQuenFunction> create_script_function(
    const cQuenContextStated& context, uint32_t return_type, const std::string& name,
    std::vector<cQuenFunctionParameter> parameters, std::vector<cQuenFunctionParameterDescriptor> descriptors,
    std::vector<cDovValue> body);
// The same with a body that is the tokens from `begin` to `end` of a shared list.
std::shared_ptr<cQuenFunction> create_script_function(
    const cQuenContextStated& context, uint32_t return_type, const std::string& name,
    std::vector<cQuenFunctionParameter> parameters, std::vector<cQuenFunctionParameterDescriptor> descriptors,
    std::shared_ptr<const std::vector<cDovValue>> tokens, uint32_t begin, uint32_t end);

}  // namespace Ivra
