// Schema validators for aggregates: lists, object fields, objects, and names resolved late.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "dov_schema_validator.h"

namespace Ivra {

// Schema name -> validator, shared by the schema reader, deferred validators and the caller.
using cValidatorMap = std::map<std::string, std::shared_ptr<cValidator>>;

// Element validators repeat as a pattern: entry i is checked by validator i mod n.
class cListValidator : public cCompositeValidator<cListValidator> {
public:
    cValidationResult validate(cDovValue value) override;
};

// One named field of an object: its validators run as a chain, each on the previous result.
template <class T>
class cField : public cCompositeValidator<cField<T>> {
public:
    explicit cField(T* owner) : _owner(owner) {}
    cValidationResult validate(cDovValue value) override;
    bool is_required() const { return _required; }
    void set_required(bool required) { _required = required; }
    T* get_owner() const { return _owner; }

private:
    T* _owner;
    bool _required = true;
};

template <class T>
cValidationResult cField<T>::validate(cDovValue value) {
    cValidationResult result = cValidationResult::accept(std::move(value));
    for (auto& child : this->_children) {
        result = child->validate(*result.value);
        if (!result.success) break;
    }
    return result;
}

class cObjectValidator : public cTypeValidator {
public:
    using cFieldType = cField<cObjectValidator>;

    cObjectValidator();
    cValidationResult validate(cDovValue value) override;
    void reset() override;

    cFieldType& add_field(const cDovValue& name);
    cFieldType& add_optional_field(const cDovValue& name);
    cObjectValidator& set_allow_undefined_fields(bool allow);
    bool get_allow_undefined_fields() const { return _allow_undefined_fields; }

private:
    cFieldType* _find_field(const cDovValue& key) const;

    bool _allow_undefined_fields = false;
    std::vector<std::pair<cDovValue, std::shared_ptr<cFieldType>>> _fields;
};

namespace detail {
// Looks its name up in the map at every call, so a schema may name what is defined later.
class cDeferredValidator : public cValidator {
public:
    cDeferredValidator(std::shared_ptr<cValidatorMap> map, std::string name);
    cValidationResult validate(cDovValue value) override;
    void reset() override;

private:
    // Weak: the map owns validators that own this one, and a shared pointer would be a cycle.
    std::weak_ptr<cValidatorMap> _map;
    std::string _name;
    bool _resetting = false;
};
}  // namespace detail

}  // namespace Ivra
