// Code execution: evaluate and execute token lists, and the same from text.
#include "dov_aggregate.h"
#include "dov_reader.h"
#include "dov_value.h"
#include "context/quen_context.h"
#include "context/quen_context_guards.h"
#include "context/quen_execution.h"
#include "values/quen_exception.h"
#include "language/running/quen_executor.h"
#include "language/solvers/quen_expression_solver.h"
#include "language/reading/quen_refusal.h"
#include "language/reading/quen_refusal_excise.h"
#include "language/running/quen_statements.h"

namespace Ivra {

namespace {

// The code as a token list: the text is wrapped as the document "x (" code ")".
// The closing parenthesis goes on a line of its own so that a comment on the last
// line cannot swallow it.
// A quiet read logs nothing when the text does not read.
std::string wrapped_code(const std::string& code) {
  size_t length = code.size();
  while (length > 0 && (code[length - 1] == ' ' || code[length - 1] == '\t' || code[length - 1] == '\r' ||
                        code[length - 1] == '\n')) {
    --length;
  }
  // One copy of the text, made at its full size.
  std::string wrapped;
  wrapped.reserve(length + 5);
  wrapped += "x (";
  wrapped.append(code, 0, length);
  wrapped += "\n)";
  return wrapped;
}

[[noreturn]] void throw_unbalanced(cQuenContextStated& context, const cDovValue& tokens) {
  throw exQuenExecuteParse(context, "Unbalanced \")\" in script code", static_cast<int64_t>(tokens.size()), tokens);
}

cDovValue code_tokens(cQuenContextStated& context, const std::string& code, bool quiet = false) {
  const std::string wrapped = wrapped_code(code);
  const cDovValue document =
      quiet ? dov_parse_string_quietly(wrapped, "anonymous-string") : dov_parse_string(wrapped, "anonymous-string");
  const cDovValue tokens = document.at(cDovValue("x"));
  if (document.size() != 1) throw_unbalanced(context, tokens);
  return tokens;
}

// The same tokens read straight into the vector the statements are compiled from,
// with no list laid out to copy them from.
tQuenSharedTokens code_token_vector(cQuenContextStated& context, const std::string& code) {
  auto read = std::make_shared<tDovTokenRead>(dov_parse_string_tokens(wrapped_code(code), "anonymous-string"));
  if (read->document.size() != 1) {
    throw_unbalanced(context, cDovAggregate::list_of(read->tokens, cDovValue::TOKEN_LIST));
  }
  return tQuenSharedTokens(read, &read->tokens);
}

// The tokens of a cut text, or null when reading it fails: the full text then
// gives (and logs) its own error, so the cut read logs nothing.
std::optional<cDovValue> excised_tokens(cQuenContextStated& context, const std::string& code, eQuenRunAs run_as) {
  const auto cut = quen_excise_too_deep(context, code, run_as);
  if (!cut) return std::nullopt;
  try {
    return code_tokens(context, *cut, true);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace

tQuenVarPtr cQuenContextStated::evaluate(const cDovValue& expression, const tQuenVarPtr& host, uint32_t expected_type) {
  const auto solver = parse_expression(*this, expression, host);
  if (!solver) throw exQuenEvalParse(*this, "Could not parse the expression", expression);
  cQuenContextStatedCallStatePush call_state(*this, host, nullptr, nullptr, false);
  cQuenContextTemporaryImmutablesPush immutables(*this);
  tQuenVarPtr result = solver->solve(*this, immutables.get_id());
  if (!result) throw exQuenEvalParse(*this, "The expression gave no value", expression);
  if (result->get_type_id() == expected_type || expected_type == quen_type_wildcard ||
      expected_type == quen_type_nil) {
    return result;
  }
  throw exQuenEvalBadReturnType(*this, result->get_type_name(), get_type_name(expected_type), expression);
}

tQuenVarPtr cQuenContextStated::execute(const cDovValue& body, const tQuenVarPtr& host, uint32_t expected_type) {
  return execute_script(*this, body, host, expected_type);
}

tQuenVarPtr cQuenContextStated::execute_string(const std::string& code, const tQuenVarPtr& host,
                                               uint32_t expected_type) {
  return run_string(code, host, expected_type, false);
}

tQuenVarPtr cQuenContextStated::load_string(const std::string& code, const tQuenVarPtr& host, uint32_t expected_type) {
  return run_string(code, host, expected_type, true);
}

tQuenVarPtr cQuenContextStated::run_string(const std::string& code, const tQuenVarPtr& host, uint32_t expected_type,
                                           bool once) {
  if (quen_text_too_deep(*this, code, eQuenRunAs::statements)) quen_throw_too_deep(*this);
  if (const auto cut = excised_tokens(*this, code, eQuenRunAs::statements)) {
    if (auto result = quen_execute_excised(*this, *cut, host, expected_type)) return *result;
  }
  const auto tokens = code_token_vector(*this, code);
  // The text a result of the wrong type quotes is made only where a type is expected.
  const bool typed = expected_type != quen_type_wildcard && expected_type != quen_type_nil;
  const cDovValue body = typed ? cDovAggregate::list_of(*tokens, cDovValue::TOKEN_LIST) : cDovValue();
  if (once) return quen_run_once(*this, tokens, host, expected_type, body);
  const auto compiled = quen_compile_statements(tokens, quen_execution_settings().max_nesting, 1);
  return quen_run_compiled(*this, *compiled, host, expected_type, body);
}

tQuenVarPtr cQuenContextStated::evaluate_string(const std::string& code, const tQuenVarPtr& host,
                                                uint32_t expected_type) {
  if (quen_text_too_deep(*this, code, eQuenRunAs::expression)) quen_throw_too_deep(*this);
  if (const auto cut = excised_tokens(*this, code, eQuenRunAs::expression)) {
    if (quen_evaluate_excised_too_deep(*this, *cut)) quen_throw_too_deep(*this);
  }
  return evaluate(code_tokens(*this, code), host, expected_type);
}

}  // namespace Ivra
