// The typed literals of the core containers ("{" after Array, Set and Dictionary)
// and the Function literal ("(" after Function): each reads its tokens from the
// position after the opening token and leaves the position on its last token.
#include <optional>
#include <sstream>
#include <utility>

#include "dov_value.h"
#include "context/quen_context.h"
#include "context/quen_context_guards.h"
#include "values/quen_exception.h"
#include "language/solvers/quen_expression_solver.h"
#include "language/solvers/quen_literal_elements.h"
#include "context/quen_execution.h"
#include "context/quen_function.h"
#include "language/reading/quen_parser.h"
#include "language/reading/quen_parser_groups.h"
#include "language/solvers/quen_solvers.h"
#include "values/quen_var_array.h"
#include "values/quen_var_container.h"
#include "values/quen_var_dictionary.h"
#include "values/quen_var_function.h"
#include "values/quen_var_set.h"

namespace Ivra {

namespace {
thread_local cQuenLiteralElementsScope* literal_scope = nullptr;
}  // namespace

cQuenLiteralElementsScope::cQuenLiteralElementsScope(cQuenContextStated& context, cQuenLiteralElements* memo,
                                                     std::span<const cDovValue> tokens, int offset, const tHeld* held)
    : _memo(quen_caches_enabled() ? memo : nullptr),
      _tokens(tokens.data()),
      _offset(offset),
      _outer(std::exchange(literal_scope, this)),
      _held(held && *held ? held : nullptr) {
  if (_memo && _memo->epoch != quen_reset_epoch(context)) {
    _memo->elements.clear();
    _memo->epoch = quen_reset_epoch(context);
  }
}

cQuenLiteralElementsScope::~cQuenLiteralElementsScope() { literal_scope = _outer; }

cQuenLiteralElementsScope* cQuenLiteralElementsScope::current() { return literal_scope; }

const cQuenLiteralElementsScope::tHeld* cQuenLiteralElementsScope::held(std::span<const cDovValue> tokens) const {
  if (!_held) return nullptr;
  return quen_tokens_within(**_held, tokens) ? _held : nullptr;
}

const cQuenLiteralElement* cQuenLiteralElementsScope::next(const cDovValue* tokens, int position) {
  if (!_memo || tokens != _tokens) {
    _memo = nullptr;  // another reading in the literal's place: it learns nothing
    return nullptr;
  }
  _taken = no_element;
  if (_cursor >= _memo->elements.size()) return nullptr;
  const cQuenLiteralElement& element = _memo->elements[_cursor];
  if (element.begin != position - _offset) {
    _memo = nullptr;  // read otherwise than it was learned: no more guesses
    return nullptr;
  }
  _taken = _cursor++;
  return &element;
}

void cQuenLiteralElementsScope::keep(tQuenVarPtr value) {
  if (_memo && _taken < _memo->elements.size()) _memo->elements[_taken].value = std::move(value);
}

void cQuenLiteralElementsScope::learn(int begin, int end, std::shared_ptr<const cQuenExpressionSolver> solver) {
  _taken = no_element;
  if (!_memo || _cursor != _memo->elements.size()) return;
  // Most literals hold a few elements: room for them is made once, not grown to.
  constexpr size_t first_room = 8;
  if (_memo->elements.capacity() == 0) _memo->elements.reserve(first_room);
  _memo->elements.push_back({begin - _offset, end - _offset, std::move(solver), nullptr});
  _taken = _cursor++;
}

[[noreturn]] void quen_literal_refuse(cQuenContextStated& context, const std::string& message) {
  throw exQuenBadInitialization(context, message);
}

std::span<const cDovValue> quen_literal_element_tokens(cQuenContextStated& context, int& position,
                                                       std::span<const cDovValue> tokens, bool colon_ends) {
  const int first = position;
  int parens = 0;
  int braces = 0;
  for (; quen_literal_inside(tokens, position); ++position) {
    // Each token is looked at once, as the one character it may be.
    const char mark = quen_char_of(tokens[position]);
    if (mark == 0) continue;
    if (parens == 0 && braces == 0 && (mark == ',' || (colon_ends && mark == ':') || mark == '}')) break;
    if (mark == '(') {
      ++parens;
    } else if (mark == ')' && --parens < 0) {
      quen_literal_refuse(context, "Paren depth dropped below 0 in pre-comma parser in arbitrary initializer");
    } else if (mark == '{') {
      ++braces;
    } else if (mark == '}' && --braces < 0) {
      quen_literal_refuse(context, "Brace depth dropped below 0 in pre-comma parser in arbitrary initializer");
    }
  }
  if (position == first) quen_literal_refuse(context, "pre-comma parser in arbitrary initializer could not detect a value");
  return tokens.subspan(first, position - first);
}

namespace {

using tTokens = std::vector<cDovValue>;
using tTokenSpan = std::span<const cDovValue>;

bool text_at(tTokenSpan tokens, int position, std::string_view text) {
  return quen_literal_inside(tokens, position) && quen_text_is(tokens[position], text);
}

// A later read of a literal takes its elements' solvers from what the first learned:
// the same tokens give the same solvers, and they were read without a refusal.
// `known`: the element learned before, when it was.
tQuenSolverPtr element_solver(cQuenContextStated& context, int& position, tTokenSpan tokens, tTokenSpan& run,
                              const cQuenLiteralElement*& known) {
  cQuenLiteralElementsScope* scope = cQuenLiteralElementsScope::current();
  const int first = position;
  known = scope ? scope->next(tokens.data(), first) : nullptr;
  if (known) {
    position = known->end + scope->offset();
    run = tokens.subspan(first, position - first);
    return known->solver;
  }
  run = quen_literal_element_tokens(context, position, tokens);
  tQuenSolverPtr solver = quen_parse_tokens(context, run);
  if (scope) scope->learn(first, position, solver);
  return solver;
}

tQuenVarPtr solve_element(cQuenContextStated& context, const cQuenExpressionSolver& solver) {
  cQuenContextStatedCallStatePush state(context, nullptr, nullptr, nullptr, false);
  cQuenContextTemporaryImmutablesPush guard(context);
  return solver.solve(context, guard.get_id());
}

// One element: the tokens up to a top-level ",", ":" or "}", solved and checked
// against the expected type. An element whose every solve gives an equal value is
// solved once; later reads of the literal take the value it gave.
tQuenVarPtr parse_pre_comma_value(cQuenContextStated& context, uint32_t expected, int& position, tTokenSpan tokens) {
  tTokenSpan run;
  const cQuenLiteralElement* known = nullptr;
  const tQuenSolverPtr solver = element_solver(context, position, tokens, run, known);
  tQuenVarPtr value = known && known->value ? known->value : solve_element(context, *solver);
  if (value->get_type_id() != expected && expected != quen_type_wildcard && expected != quen_type_nil) {
    throw exQuenEvalBadReturnType(context, value->get_type_name(), context.get_type_name(expected), quen_make_list(run));
  }
  // Kept only once its guard has frozen it: a value nothing can change in place.
  cQuenLiteralElementsScope* scope = cQuenLiteralElementsScope::current();
  if (scope && !(known && known->value) && !value->is_mutable() && quen_solves_alike(context, *solver)) {
    scope->keep(value);
  }
  return value;
}

// After an element: true when the literal ends (its "}" or the end of the tokens),
// else the position steps over the separator.
bool element_ends(tTokenSpan tokens, int& position) {
  if (!quen_literal_inside(tokens, position) || quen_text_is(tokens[position], "}")) return true;
  ++position;
  return false;
}

uint32_t literal_flags(bool is_mutable) { return is_mutable ? VF_MUTABLE : VF_NONE; }

// A value of a built-in scalar type: dropping it runs nothing, whenever it happens.
bool is_plain_scalar(const cQuenVar& value) {
  const uint32_t type = value.get_type_id();
  return type == quen_type_integer || type == quen_type_real || type == quen_type_boolean || type == quen_type_string;
}

// The parser's scan drops the container it builds: while every value is one that
// runs nothing when dropped, nothing is added to it (nothing dropped later could
// run anything before the container goes).
bool builds(bool& building, bool scan_only, const cQuenVar& value) {
  return building = building || !scan_only || !is_plain_scalar(value);
}

// A container literal's value, made at once for a reading and on its first kept
// element for the parser's scan, which mostly keeps none.
template <class C>
class cMadeOnUse {
 public:
  cMadeOnUse(cQuenContextStated& context, bool is_mutable, const tQuenConstraints& constraints, bool scan_only)
      : _context(context), _is_mutable(is_mutable), _constraints(constraints) {
    if (!scan_only) made();
  }
  C& made() {
    if (!_made) _made = C::init_from_value(_context, {}, -1, literal_flags(_is_mutable), _constraints);
    return *_made;
  }
  tQuenVarPtr made_or_null() const { return _made; }

 private:
  cQuenContextStated& _context;
  bool _is_mutable;
  const tQuenConstraints& _constraints;
  std::shared_ptr<C> _made;
};

tQuenVarPtr array_literal(cQuenContextStated& context, int& position, tTokenSpan tokens, bool is_mutable,
                          bool is_ref, const tQuenConstraints& constraints, bool scan_only) {
  if (is_ref) quen_literal_refuse(context, "Array arbitrary initializer < TYPENAME > { DATA } does not support ref modifier");
  cMadeOnUse<cQuenVarArray> array(context, is_mutable, constraints, scan_only);
  const uint32_t restriction = quen_element_restriction(constraints);
  bool building = false;
  while (quen_literal_inside(tokens, position) && !quen_text_is(tokens[position], "}")) {
    tQuenVarPtr value = parse_pre_comma_value(context, restriction, position, tokens);
    if (builds(building, scan_only, *value)) array.made().get_value(context)->push_back(std::move(value));
    if (element_ends(tokens, position)) break;
  }
  return array.made_or_null();
}

tQuenVarPtr set_literal(cQuenContextStated& context, int& position, tTokenSpan tokens, bool is_mutable,
                        bool is_ref, const tQuenConstraints& constraints, bool) {
  if (is_ref) quen_literal_refuse(context, "Set arbitrary initializer < TYPENAME > { DATA } does not support ref modifier");
  auto set = cQuenVarSet::create(context, {}, -1, literal_flags(is_mutable), constraints);
  auto& elements = *set->get_value(context);
  while (quen_literal_inside(tokens, position) && !quen_text_is(tokens[position], "}")) {
    tQuenVarPtr value = parse_pre_comma_value(context, set->get_restriction(), position, tokens);
    for (const auto& element : elements) {
      if (element->equals(value)) {
        quen_literal_refuse(context, "Set arbitrary initializer < TYPENAME > { DATA } is attempting to add the same value twice");
      }
    }
    elements.insert(std::move(value));
    if (element_ends(tokens, position)) break;
  }
  return set;
}

tQuenVarPtr dictionary_literal(cQuenContextStated& context, int& position, tTokenSpan tokens, bool is_mutable,
                               bool is_ref, const tQuenConstraints& constraints, bool scan_only) {
  static const std::string form = "Dictionary arbitrary initializer < TYPENAME > { KEY : DATA, ... } ";
  if (is_ref) quen_literal_refuse(context, form + "does not support ref modifier");
  // The scan makes its keys' Dov form, too, only once it has a value to keep.
  cMadeOnUse<cQuenVarDictionary> dictionary(context, is_mutable, constraints, scan_only);
  const uint32_t restriction = quen_element_restriction(constraints);
  bool building = false;
  while (quen_literal_inside(tokens, position) && !quen_text_is(tokens[position], "}")) {
    const tQuenVarPtr key = parse_pre_comma_value(context, quen_type_wildcard, position, tokens);
    const uint32_t type = key->get_type_id();
    if (type != quen_type_integer && type != quen_type_real && type != quen_type_string) {
      quen_literal_refuse(context, form + "expects either a Real, Integer, or String for each key");
    }
    if (key->is_null()) quen_literal_refuse(context, form + "key resolved to a null reference");
    // The key as it reads now: the element's solve may change a mutable key.
    std::optional<cDovValue> data_key;
    if (!scan_only || building || key->is_mutable()) data_key = key->to_dov();
    if (!text_at(tokens, position, ":")) quen_literal_refuse(context, form + "expects \":\" after each key");
    ++position;
    tQuenVarPtr element = parse_pre_comma_value(context, restriction, position, tokens);
    if (builds(building, scan_only, *element)) {
      dictionary.made().get_value(context)->insert_or_assign(data_key ? std::move(*data_key) : key->to_dov(), std::move(element));
    }
    if (!quen_literal_inside(tokens, position) ||
        (tokens[position].get_type() == cDovValue::STRING && quen_text_is(tokens[position], "}"))) {
      break;
    }
    ++position;
  }
  return dictionary.made_or_null();
}

// The parameters are refused as they are read; they are kept only when `keep` (the
// parser's scan asks for the refusals alone).
void read_parameters(cQuenContextStated& context, int& position, tTokenSpan tokens,
                     std::vector<cQuenFunctionParameter>& parameters,
                     std::vector<cQuenFunctionParameterDescriptor>& descriptors, bool keep) {
  static const std::string form = "Function arbitrary initializer < TYPENAME > ( ParamType ParamName, ... ) { CODE } ";
  while (quen_literal_inside(tokens, position) && !quen_text_is(tokens[position], ")")) {
    bool is_mutable = false;
    uint32_t type = 0;
    for (;;) {
      if (!quen_literal_inside(tokens, position) || text_at(tokens, position, ")") || text_at(tokens, position, ",")) {
        quen_literal_refuse(context, form + "encountered ( or , before properly defining a parameter type");
      }
      std::string spelled;
      const std::string_view text = quen_word_in(tokens[position], spelled);
      if (text == "ref") quen_literal_refuse(context, form + "encountered ref modifier - which is redundant for parameter type declarations");
      ++position;
      if (text == "mutable") {
        if (is_mutable) quen_literal_refuse(context, form + "encountered duplicate mutable modifiers");
        is_mutable = true;
        continue;
      }
      type = context.find_type_id(text);
      if (type == quen_type_nil) quen_literal_refuse(context, form + "recieved an undefined type or \"Nil\" as one of its parameter types");
      break;
    }
    if (!quen_literal_inside(tokens, position)) quen_literal_refuse(context, form + "expects \",\" after each param type");
    if (keep) {
      cQuenFunctionParameterDescriptor descriptor(quen_text_of(tokens[position]), is_mutable ? QUEN_MODE_MUTABLE : QUEN_MODE_VALUE);
      parameters.emplace_back(type, descriptor);
      descriptors.push_back(std::move(descriptor));
    }
    ++position;
    if (text_at(tokens, position, ")")) break;
    if (!text_at(tokens, position, ",")) quen_literal_refuse(context, form + "expects \",\" after each param type");
    ++position;
  }
}

// The parameters a list from `position` (past its "(") declares, as its commas up to the
// ")" count them. A list that does not read gets its refusal from read_parameters: the
// count stops at a brace or ";" too, so that an unclosed list is not scanned to the end.
size_t declared_parameters(tTokenSpan tokens, int position) {
  if (!quen_literal_inside(tokens, position) || text_at(tokens, position, ")")) return 0;
  size_t commas = 0;
  for (int at = position; quen_literal_inside(tokens, at); ++at) {
    const char mark = quen_char_of(tokens[at]);
    if (mark == ')' || mark == '{' || mark == '}' || mark == ';') break;
    if (mark == ',') ++commas;
  }
  return commas + 1;
}

// The body: tokens up to a top-level ",", "}" or ")"; the position ends on that token.
int body_end(cQuenContextStated& context, int position, tTokenSpan tokens) {
  int parens = 0;
  int braces = 0;
  const int size = static_cast<int>(tokens.size());
  if (position < 0) return position;
  for (; position < size; ++position) {
    // Bodies are long: each token is looked at once, as the one character it may be,
    // and only brackets and separators go further.
    switch (quen_char_of(tokens[position])) {
      case '(':
        ++parens;
        break;
      case '{':
        ++braces;
        break;
      case ')':
        if (parens == 0 && braces == 0) return position;
        if (--parens < 0) quen_literal_refuse(context, "Paren depth dropped below 0 in pre-comma parser in arbitrary initializer");
        break;
      case '}':
        if (parens == 0 && braces == 0) return position;
        if (--braces < 0) quen_literal_refuse(context, "Brace depth dropped below 0 in pre-comma parser in arbitrary initializer");
        break;
      case ',':
        if (parens == 0 && braces == 0) return position;
        break;
      default:
        break;
    }
  }
  return position;
}

std::string function_name(tTokenSpan tokens, int opening) {
  int at = opening - 1;
  if (text_at(tokens, at, ">")) {
    while (at > 0 && !text_at(tokens, at + 1, "<")) --at;
  }
  if (at <= 0 || !quen_literal_inside(tokens, at)) return "LAMBDA";
  std::string name;
  if (tokens[at].get_type() == cDovValue::STRING) {
    // As the value prints: a word between quotes (no stream made per function).
    const std::string& word = tokens[at].as_string();
    name.reserve(word.size() + 2);
    name += '"';
    name += word;
    name += '"';
  } else {
    std::ostringstream text;
    text << tokens[at];
    name = text.str();
  }
  return name == "Function" || name == "\"Function\"" ? std::string() : name;
}

tQuenVarPtr function_literal(cQuenContextStated& context, int& position, tTokenSpan tokens, bool is_mutable,
                             bool is_ref, const tQuenConstraints& constraints, bool scan_only) {
  const int opening = position - 1;
  if (is_ref) quen_literal_refuse(context, "Function arbitrary initializer ( ParamType ParamName, ... ) { CODE } does not support ref modifier");
  std::vector<cQuenFunctionParameter> parameters;
  std::vector<cQuenFunctionParameterDescriptor> descriptors;
  // Room for the parameters the commas tell of, made once: the function keeps the
  // vectors as they are, for as long as it lives.
  if (!scan_only) {
    const size_t declared = declared_parameters(tokens, position);
    parameters.reserve(declared);
    descriptors.reserve(declared);
  }
  read_parameters(context, position, tokens, parameters, descriptors, !scan_only);
  ++position;
  if (!text_at(tokens, position, "{")) {
    quen_literal_refuse(context, "Function arbitrary initializer ( ParamType ParamName, ... ) { CODE }  expected \"(\" after parameter declaration");
  }
  ++position;
  const int first = position;
  // A later read of the literal takes the body's end as the first found it, with no refusal.
  cQuenLiteralElementsScope* scope = cQuenLiteralElementsScope::current();
  if (const cQuenLiteralElement* known = scope ? scope->next(tokens.data(), first) : nullptr) {
    position = known->end + scope->offset();
  } else {
    position = body_end(context, position, tokens);
    if (scope) scope->learn(first, position, nullptr);
  }
  // The parser's scan has what it asked for: the end and the refusals.
  if (scan_only) return nullptr;
  const uint32_t return_type = constraints.empty() ? quen_type_wildcard : constraints[0];
  const std::string name = function_name(tokens, opening);
  auto value = std::make_shared<cQuenVarFunction>(context, -1, literal_flags(is_mutable), constraints);
  // The body keeps a share of the tokens that hold it where there is one, else a copy.
  if (const auto* held = scope ? scope->held(tokens) : nullptr) {
    const auto begin = static_cast<uint32_t>(tokens.data() + first - (*held)->data());
    value->set_ref(create_script_function(context, return_type, name, std::move(parameters), std::move(descriptors),
                                          *held, begin, begin + static_cast<uint32_t>(position - first)));
    return value;
  }
  tTokens body(tokens.begin() + first, tokens.begin() + position);
  value->set_ref(create_script_function(context, return_type, name, std::move(parameters), std::move(descriptors),
                                        std::move(body)));
  return value;
}

}  // namespace

std::map<std::string, tQuenInitializer, std::less<>> cQuenVarArray::register_arbitrary_initializers(cQuenContextStated&) {
  return {{"{", &array_literal}};
}

std::map<std::string, tQuenInitializer, std::less<>> cQuenVarSet::register_arbitrary_initializers(cQuenContextStated&) {
  return {{"{", &set_literal}};
}

std::map<std::string, tQuenInitializer, std::less<>> cQuenVarDictionary::register_arbitrary_initializers(
    cQuenContextStated&) {
  return {{"{", &dictionary_literal}};
}

std::map<std::string, tQuenInitializer, std::less<>> cQuenVarFunction::register_arbitrary_initializers(
    cQuenContextStated&) {
  return {{"(", &function_literal}};
}

}  // namespace Ivra
