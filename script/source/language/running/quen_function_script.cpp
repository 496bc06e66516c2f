// The body of a function written in script code: its call, body text and stream form.

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "util/binary_stream.h"
#include "dov_aggregate.h"
#include "dov_value.h"
#include "context/quen_context.h"
#include "context/quen_context_guards.h"
#include "values/quen_exception.h"
#include "context/quen_execution.h"
#include "language/running/quen_executor.h"
#include "language/running/quen_statements.h"
#include "language/frames/quen_frame.h"
#include "language/frames/quen_frame_few.h"
#include "language/frames/quen_host_frames.h"
#include "context/quen_function.h"
#include "values/quen_stream_io.h"
#include "values/quen_var_nil.h"

namespace Ivra {

// The context's symbols of the parameter names, for one reset epoch; none for a
// reserved word, which goes by name to get its refusal.
struct _cQuenFunctionInternalFunctorScript::cParameterSymbols {
  uint64_t epoch = 0;
  std::vector<const cQuenContextStated::Symbol*> symbols;
};

_cQuenFunctionInternalFunctorScript::_cQuenFunctionInternalFunctorScript()
    : _body(std::make_shared<const std::vector<cDovValue>>()) {
  rebuild_list();
}

// A body of its own: the whole list (UINT32_MAX ends the range at the list's end).
_cQuenFunctionInternalFunctorScript::_cQuenFunctionInternalFunctorScript(
    uint32_t return_type, std::vector<cQuenFunctionParameterDescriptor> descriptors, std::vector<cDovValue> body)
    : _cQuenFunctionInternalFunctorScript(return_type, std::move(descriptors),
                                          std::make_shared<const std::vector<cDovValue>>(std::move(body)), 0,
                                          UINT32_MAX) {}

_cQuenFunctionInternalFunctorScript::_cQuenFunctionInternalFunctorScript(
    uint32_t return_type, std::vector<cQuenFunctionParameterDescriptor> descriptors,
    std::shared_ptr<const std::vector<cDovValue>> tokens, uint32_t begin, uint32_t end)
    : InternalFunctor(std::move(descriptors)),
      _return_type(return_type),
      _body(std::move(tokens)),
      _body_begin(begin),
      _body_end(static_cast<uint32_t>(std::min<size_t>(end, _body->size()))) {
  if (_body_begin > _body_end) throw std::out_of_range("a function body starts past its end");
  rebuild_list();
}

_cQuenFunctionInternalFunctorScript::~_cQuenFunctionInternalFunctorScript() = default;

std::span<const cDovValue> _cQuenFunctionInternalFunctorScript::get_body() const {
  return std::span<const cDovValue>(_body->data() + _body_begin, _body_end - _body_begin);
}

const cDovValue& _cQuenFunctionInternalFunctorScript::get_body_list() const {
  if (!_body_list) _body_list = std::make_unique<cDovValue>(cDovAggregate::list_of(get_body(), cDovValue::TOKEN_LIST));
  return *_body_list;
}

void _cQuenFunctionInternalFunctorScript::rebuild_list() {
  _body_list.reset();
  _executor_cache.reset();
  _parameter_symbols.reset();
  _frame.clear();
  _host_frames.reset();
  _code_kept = false;
}

inline void _cQuenFunctionInternalFunctorScript::bind_parameters(cQuenContextStated& context, tQuenArgs arguments) {
  const size_t count = std::min(arguments.size(), _descriptors.size());
  if (!quen_caches_enabled()) {
    for (size_t i = 0; i < count; ++i) context.define_variable(_descriptors[i].name, arguments[i]);
    return;
  }
  if (!_parameter_symbols) _parameter_symbols = std::make_unique<cParameterSymbols>();
  auto& cache = *_parameter_symbols;
  if (cache.epoch != context.get_reset_epoch()) {
    cache.symbols.clear();
    for (const auto& descriptor : _descriptors) {
      const bool reserved = cQuenContextStated::is_reserved_word(descriptor.name);
      cache.symbols.push_back(reserved ? nullptr : &context.get_symbol(descriptor.name));
    }
    cache.epoch = context.get_reset_epoch();
  }
  for (size_t i = 0; i < count; ++i) {
    if (const auto* symbol = cache.symbols[i]) {
      context.define_variable(*symbol, arguments[i]);
    } else {
      context.define_variable(_descriptors[i].name, arguments[i]);
    }
  }
}

tQuenVarPtr _cQuenFunctionInternalFunctorScript::call(cQuenContextStated& context, tQuenArgs arguments) {
  return run(context, arguments, nullptr);
}

tQuenVarPtr _cQuenFunctionInternalFunctorScript::run(cQuenContextStated& context, tQuenArgs arguments,
                                                     const tQuenVarPtr* host) {
  const auto given = [](const tQuenVarPtr& argument) { return argument != nullptr; };
  const cQuenFrameCode* frame = get_frame(context.get_reset_epoch());
  if (frame && !frame->stale && (!frame->declined || quen_frame_retries(*frame)) && !(host && *host) &&
      arguments.size() == _descriptors.size() &&
      std::all_of(arguments.begin(), arguments.end(), given)) {
    const auto& state = context.get_call_state();
    if (!state.get_host() && !state.get_lvalue() && !state.get_function_hunter() && !state.get_property_mode()) {
      return run_as_frame(context, *frame, arguments);
    }
  }
  const tQuenVarPtr& state_host = context.get_call_state().get_host();
  const bool hosted = state_host != nullptr;
  const uint32_t host_type = hosted ? state_host->get_type_id() : 0;
  if (hosted && _host_frames && arguments.size() == _descriptors.size() &&
      std::all_of(arguments.begin(), arguments.end(), given)) {
    const cQuenFrameCode* host_frame = get_host_frame(context.get_reset_epoch(), host_type);
    if (host_frame && !host_frame->stale && !host_frame->declined) return run_hosted_frame(context, *host_frame, arguments);
  }
  const bool compiles = !_executor_cache;
  // The scope is popped on every way out; as with the scope guard, a _Dtor failing
  // while an error leaves is logged and the error goes on.
  context.push_scope();
  tQuenVarPtr result;
  try {
    bind_parameters(context, arguments);
    if (host) {
      result = execute_function_body(context, *this, *host);
    } else {
      const tQuenVarPtr own_host = context.get_call_state().get_host();
      result = execute_function_body(context, *this, own_host);
    }
    if (!result) result = get_shared_nil();
    if (result->get_type_id() != _return_type && _return_type != quen_type_wildcard) {
      quen_throw_body_result(context, _return_type, *result, get_body_list());
    }
  } catch (...) {
    quen_pop_scope_unwinding(context);
    throw;
  }
  context.pop_scope();
  if (quen_caches_enabled()) {
    const cQuenFrameCode* built = get_frame(context.get_reset_epoch());
    if (!built || built->stale) try_build_frame(context);
    if (hosted) try_build_host_frame(context, host_type);
    if (compiles) release_first_code(context.get_reset_epoch());
  }
  return result;
}

// The compiled form of a body whose first run is over, and which no frame was built
// from, is let go: most functions of a loading script run once, and their statements
// and solvers take several times the bytes of their tokens. The next run compiles the
// body again, and that form is kept.
void _cQuenFunctionInternalFunctorScript::release_first_code(uint64_t epoch) {
  if (!_code_kept && _frame_level == 0 && !_frame.get(epoch) && !_host_frames) _executor_cache.reset();
  _code_kept = true;
}

// Tried after general runs, since a frame needs every expression parsed; a body
// that cannot be one stops the tries. A first run whose loops ran long enough to
// become loop frames shows a body worth its frame from the next call on.
void _cQuenFunctionInternalFunctorScript::try_build_frame(cQuenContextStated& context) {
  if (_frame_level > 0 || !_executor_cache) return;  // a frame of another context runs this code
  const auto code = std::static_pointer_cast<const cQuenCompiledCode>(_executor_cache);
  const uint64_t epoch = context.get_reset_epoch();
  const bool early = _frame.tries.waiting() && quen_ran_loop_frame(code->root, epoch);
  quen_build_in_slot(
      _frame, epoch, [&](bool& retry) { return quen_build_frame(context, code, parameter_names(), retry); }, early);
}

std::vector<std::string> _cQuenFunctionInternalFunctorScript::parameter_names() const {
  std::vector<std::string> names;
  for (const auto& descriptor : _descriptors) names.push_back(descriptor.name);
  return names;
}

// The general arguments, checked and passed by the call, run as frame operands.
tQuenVarPtr _cQuenFunctionInternalFunctorScript::run_as_frame(cQuenContextStated& context, const cQuenFrameCode& frame,
                                                              tQuenArgs arguments) {
  cQuenFew<cQuenFrameOperand, quen_frame_max_parameters> operands(static_cast<uint32_t>(arguments.size()));
  for (uint32_t i = 0; i < operands.size(); ++i) {
    operands[i].object = arguments[i].get();
    operands[i].shared = &arguments[i];
  }
  cQuenFrameOperand result;
  const cQuenFrameCall call{&frame, nullptr, _return_type, this};
  {
    const cQuenFrameCount running(_frame_level);
    quen_call_frame(context, call, operands.all(), result);
  }
  return result.held ? std::move(result.held) : result.to_value(context);
}

std::string _cQuenFunctionInternalFunctorScript::get_body_text() const {
  std::string text = " { ";
  for (const auto& token : get_body()) {
    text += quen_token_text(token);
    text += ' ';
  }
  return text + "}";
}

// Body tokens are written one by one as their kind and payload; only the scalar
// kinds a token list holds can be written. A string literal has a kind of its own
// past the value kinds, so that it reads back as a text and not as a name.
constexpr int32_t quoted_token_kind = cDovValue::TOKEN + 1;

void _cQuenFunctionInternalFunctorScript::serialize(cQuenContextStated& context, std::ostream& stream) {
  write_binary<uint32_t>(stream, _return_type);
  quen_write_count(context, stream, _descriptors.size());
  for (const auto& descriptor : _descriptors) quen_write_descriptor(stream, descriptor);
  quen_write_count(context, stream, get_body().size());
  for (const auto& token : get_body()) {
    const auto kind = token.get_type();
    if (token.is_quoted()) {
      write_binary<int32_t>(stream, quoted_token_kind);
      write_string(stream, token.as_string());
      continue;
    }
    write_binary<int32_t>(stream, static_cast<int32_t>(kind));
    switch (kind) {
      case cDovValue::NIL: break;
      case cDovValue::STRING:
      case cDovValue::TOKEN: write_string(stream, token.as_string()); break;
      case cDovValue::BOOLEAN: write_binary<uint8_t>(stream, token.as_bool() ? 1 : 0); break;
      case cDovValue::INTEGER: write_binary<long long>(stream, token.as_integer()); break;
      case cDovValue::FLOAT: write_binary<double>(stream, token.to_double()); break;
      default: throw exQuenSerializeParse(context, "A function body holds a token that has no stream form");
    }
  }
}

void _cQuenFunctionInternalFunctorScript::deserialize(cQuenContextStated& context, std::istream& stream) {
  quen_read(context, stream, _return_type);
  const uint32_t descriptor_count = quen_read_count(context, stream);
  _descriptors.clear();
  for (uint32_t i = 0; i < descriptor_count; ++i) _descriptors.push_back(quen_read_descriptor(context, stream));
  const uint32_t token_count = quen_read_count(context, stream);
  auto body = std::make_shared<std::vector<cDovValue>>();
  for (uint32_t i = 0; i < token_count; ++i) {
    int32_t kind = 0;
    quen_read(context, stream, kind);
    if (kind == quoted_token_kind) {
      std::string text;
      quen_read_string(context, stream, text);
      body->push_back(cDovValue::quoted(std::move(text)));
      continue;
    }
    switch (kind) {
      case cDovValue::NIL: body->emplace_back(); break;
      case cDovValue::STRING:
      case cDovValue::TOKEN: {
        std::string text;
        quen_read_string(context, stream, text);
        body->push_back(kind == cDovValue::TOKEN ? make_token(cDovValue(text)) : cDovValue(text));
        break;
      }
      case cDovValue::BOOLEAN: {
        uint8_t flag = 0;
        quen_read(context, stream, flag);
        body->emplace_back(flag != 0);
        break;
      }
      case cDovValue::INTEGER: {
        long long number = 0;
        quen_read(context, stream, number);
        body->emplace_back(number);
        break;
      }
      case cDovValue::FLOAT: {
        double number = 0;
        quen_read(context, stream, number);
        body->emplace_back(number);
        break;
      }
      default: throw exQuenDeserializeParse(context, "Unknown token kind in a function body");
    }
  }
  _body = std::move(body);
  _body_begin = 0;
  _body_end = static_cast<uint32_t>(_body->size());
  rebuild_list();
}

std::shared_ptr<cQuenFunction> create_script_function(
    const cQuenContextStated& context, uint32_t return_type, const std::string& name,
    std::vector<cQuenFunctionParameter> parameters, std::vector<cQuenFunctionParameterDescriptor> descriptors,
    std::vector<cDovValue> body) {
  return create_script_function(context, return_type, name, std::move(parameters), std::move(descriptors),
                                std::make_shared<const std::vector<cDovValue>>(std::move(body)), 0, UINT32_MAX);
}

std::shared_ptr<cQuenFunction> create_script_function(
    const cQuenContextStated& context, uint32_t return_type, const std::string& name,
    std::vector<cQuenFunctionParameter> parameters, std::vector<cQuenFunctionParameterDescriptor> descriptors,
    std::shared_ptr<const std::vector<cDovValue>> tokens, uint32_t begin, uint32_t end) {
  auto functor = std::make_unique<_cQuenFunctionInternalFunctorScript>(return_type, std::move(descriptors),
                                                                        std::move(tokens), begin, end);
  return std::make_shared<cQuenFunction>(context, name, return_type, std::move(parameters), std::move(functor));
}

}  // namespace Ivra
