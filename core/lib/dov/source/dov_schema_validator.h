// Schema validators for Dov values: the result type, the validator base and the simple checks.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dov_value.h"

namespace Ivra {

// Either the accepted (possibly rewritten) value, or a failure message.
class cValidationResult {
public:
    static cValidationResult accept(cDovValue value);
    static cValidationResult refuse(std::string message);

    std::optional<cDovValue> value;
    std::string message;
    bool success = false;
};

class cValidator {
public:
    virtual ~cValidator() = default;
    virtual cValidationResult validate(cDovValue value) = 0;
    virtual void reset() {}
};

class cTypeValidator : public cValidator {
public:
    explicit cTypeValidator(cDovValue::VType expected);
    cValidationResult validate(cDovValue value) override;
    cDovValue::VType get_expected_type() const { return _expected; }

private:
    cDovValue::VType _expected;
};

class cValueValidator : public cValidator {
public:
    explicit cValueValidator(cDovValue expected);
    cValidationResult validate(cDovValue value) override;

private:
    cDovValue _expected;
};

// Falls back to a default whenever the inner validator refuses.
class cDefaultValueValidator : public cValidator {
public:
    explicit cDefaultValueValidator(cDovValue default_value);
    cDefaultValueValidator& set_inner(std::shared_ptr<cValidator> inner);
    cValidationResult validate(cDovValue value) override;
    void reset() override;

private:
    cDovValue _default;
    std::shared_ptr<cValidator> _inner;
};

class cLengthValidator : public cValidator {
public:
    cLengthValidator() = default;
    cLengthValidator(uint32_t minimum, uint32_t maximum);
    cValidationResult validate(cDovValue value) override;
    uint32_t get_minimum() const { return _minimum; }
    uint32_t get_maximum() const { return _maximum; }

private:
    uint32_t _minimum = 0;
    uint32_t _maximum = UINT32_MAX;
};

// Counts appearances across calls until reset().
class cRepetitionValidator : public cValidator {
public:
    cRepetitionValidator() = default;
    cRepetitionValidator(uint32_t minimum, uint32_t maximum);
    cValidationResult validate(cDovValue value) override;
    void reset() override { _count = 0; }
    uint32_t get_minimum() const { return _minimum; }
    uint32_t get_maximum() const { return _maximum; }

private:
    uint32_t _count = 0;
    uint32_t _minimum = 0;
    uint32_t _maximum = UINT32_MAX;
};

class cPassValidator : public cValidator {
public:
    cValidationResult validate(cDovValue value) override;
};

class cFailValidator : public cValidator {
public:
    cValidationResult validate(cDovValue value) override;
};

// Base of validators made of child validators; add() returns the derived class for chaining.
template <class T>
class cCompositeValidator : public cValidator {
public:
    T& add(std::shared_ptr<cValidator> child) {
        _children.push_back(std::move(child));
        return static_cast<T&>(*this);
    }
    void reset() override {
        for (auto& child : _children) child->reset();
    }
    const std::vector<std::shared_ptr<cValidator>>& get_children() const { return _children; }

protected:
    std::vector<std::shared_ptr<cValidator>> _children;
};

class cAllOfValidator : public cCompositeValidator<cAllOfValidator> {
public:
    cValidationResult validate(cDovValue value) override;
};

class cAnyOfValidator : public cCompositeValidator<cAnyOfValidator> {
public:
    cAnyOfValidator& add_value(cDovValue allowed);
    cValidationResult validate(cDovValue value) override;
};

namespace detail {
// The value as messages show it: strings quoted, aggregates spelled out.
std::string dov_message_text(const cDovValue& value);
}  // namespace detail

}  // namespace Ivra
