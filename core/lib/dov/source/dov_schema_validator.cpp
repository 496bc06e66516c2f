// The simple schema validators: type, value, default, length, repetition, pass/fail, all-of, any-of.
#include "dov_schema_validator.h"

#include <sstream>

namespace Ivra {

namespace detail {
// Implements the leaf checks and the two combinators that schemas are built from. Each validator
// takes a value and returns either an accepted value, which may differ from the input, or a
// refusal with a message. Most keep no state between calls; the repetition validator counts its
// calls, so reset() has to run before an unrelated document is checked.
std::string dov_message_text(const cDovValue& value) {
    std::ostringstream out;
    out << value;
    return out.str();
}
}  // namespace detail

cValidationResult cValidationResult::accept(cDovValue accepted) {
    cValidationResult result;
    result.value = std::move(accepted);
    result.success = true;
    return result;
}

// `value` stays empty and `success` false, so callers must test `success` before they dereference
// `value`.
cValidationResult cValidationResult::refuse(std::string text) {
    cValidationResult result;
    result.message = std::move(text);
    return result;
}

cTypeValidator::cTypeValidator(cDovValue::VType expected) : _expected(expected) {}

cValidationResult cTypeValidator::validate(cDovValue value) {
    // The exact code: a TOKEN is not a STRING here.
    if (value.get_type() == _expected) return cValidationResult::accept(std::move(value));
    return cValidationResult::refuse("Expected type " + std::to_string(static_cast<int>(_expected)) + " got type " +
                                     std::to_string(static_cast<int>(value.get_type())));
}

cValueValidator::cValueValidator(cDovValue expected) : _expected(std::move(expected)) {}

cValidationResult cValueValidator::validate(cDovValue value) {
    if (value == _expected) return cValidationResult::accept(std::move(value));
    return cValidationResult::refuse("Value [" + detail::dov_message_text(value) + "] isn't the expected [" +
                                     detail::dov_message_text(_expected) + "]");
}

cDefaultValueValidator::cDefaultValueValidator(cDovValue default_value) : _default(std::move(default_value)) {}

cDefaultValueValidator& cDefaultValueValidator::set_inner(std::shared_ptr<cValidator> inner) {
    _inner = std::move(inner);
    return *this;
}

// Never refuses: the inner validator's message is dropped and the default returned, itself
// unchecked. With no inner validator every input is replaced by the default.
cValidationResult cDefaultValueValidator::validate(cDovValue value) {
    if (_inner) {
        cValidationResult result = _inner->validate(std::move(value));
        if (result.success) return result;
    }
    return cValidationResult::accept(_default);
}

void cDefaultValueValidator::reset() {
    if (_inner) _inner->reset();
}

cLengthValidator::cLengthValidator(uint32_t minimum, uint32_t maximum) : _minimum(minimum), _maximum(maximum) {}

// Both bounds are inclusive: with 1 and 3, a list of three entries passes and one of four is
// refused. A minimum above the maximum refuses everything.
cValidationResult cLengthValidator::validate(cDovValue value) {
    uint64_t length = 0;
    switch (value.get_type()) {
        case cDovValue::STRING:
            length = value.as_string().size();
            break;
        case cDovValue::LIST:
        case cDovValue::OBJECT:
            length = value.size();
            break;
        default:
            return cValidationResult::refuse("Value of type " + std::to_string(static_cast<int>(value.get_type())) +
                                             " does not have a length");
    }
    if (_minimum <= length && length <= _maximum) return cValidationResult::accept(std::move(value));
    return cValidationResult::refuse("Value is not " + std::to_string(_minimum) + " <= " + std::to_string(length) +
                                     " <= " + std::to_string(_maximum));
}

cRepetitionValidator::cRepetitionValidator(uint32_t minimum, uint32_t maximum) : _minimum(minimum), _maximum(maximum) {}

cValidationResult cRepetitionValidator::validate(cDovValue value) {
    // Refused calls count too: with a maximum of 2, the third call since reset() brings the count
    // to 3 and is refused, as is each one after it. The count stops at UINT32_MAX, as wrapping to
    // 0 would let values through again.
    if (_count < UINT32_MAX) ++_count;
    if (_minimum <= _count && _count <= _maximum) return cValidationResult::accept(std::move(value));
    return cValidationResult::refuse("Field appears too many times");
}

cValidationResult cPassValidator::validate(cDovValue value) { return cValidationResult::accept(std::move(value)); }

cValidationResult cFailValidator::validate(cDovValue) { return cValidationResult::refuse("FailValidator"); }

// Every child sees the original value and that value is returned, so rewrites by children, such as
// defaults, are lost; cField::validate passes them on instead. With no children everything is
// accepted.
cValidationResult cAllOfValidator::validate(cDovValue value) {
    for (auto& child : _children) {
        cValidationResult result = child->validate(value);
        if (!result.success) return result;
    }
    return cValidationResult::accept(std::move(value));
}

cAnyOfValidator& cAnyOfValidator::add_value(cDovValue allowed) {
    return add(std::make_shared<cValueValidator>(std::move(allowed)));
}

// The first child to accept decides, and its result is returned with any rewriting, so the order
// of add() calls matters. Later children don't run, and a repetition validator among them doesn't
// count the value. With no children everything is refused.
cValidationResult cAnyOfValidator::validate(cDovValue value) {
    for (auto& child : _children) {
        // Passes a copy, as the next child and the final message still need the value.
        cValidationResult result = child->validate(value);
        if (result.success) return result;
    }
    return cValidationResult::refuse("Value [" + detail::dov_message_text(value) +
                                     "] did not conform to any validation");
}

}  // namespace Ivra
