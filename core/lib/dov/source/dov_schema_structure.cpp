// List, object and deferred schema validators.
#include "dov_schema_structure.h"

#include <algorithm>

#include "dov_aggregate.h"
#include "dov_schema_error.h"

namespace Ivra {

// Checks lists and objects by handing each entry to child validators and rebuilding the aggregate
// from the accepted results, so a value rewritten deep inside reaches the caller. The first
// refusal ends the walk, and its message gains an index or field name at each level on the way
// out. Objects make a second pass over the fields the input lacked. Deferred validators find their
// target by name in a shared map at call time, which lets schemas refer to each other or to
// themselves.
cValidationResult cListValidator::validate(cDovValue value) {
    // The type is already known to differ, so this call can only refuse; it is made for the type
    // validator's message.
    if (value.get_type() != cDovValue::LIST) return cTypeValidator(cDovValue::LIST).validate(std::move(value));
    // Without children any list passes unchanged, and the modulo below never divides by zero.
    if (_children.empty()) return cValidationResult::accept(std::move(value));

    cDovAggregate rebuilt(cDovValue::LIST);
    size_t index = 0;
    for (const auto& entry : value) {
        cValidationResult element = _children[index % _children.size()]->validate(entry.second);
        if (!element.success) return cValidationResult::refuse(element.message + " at index " + std::to_string(index));
        rebuilt.insert({entry.first, *element.value});
        ++index;
    }
    return cValidationResult::accept(rebuilt.to_value(nullptr));
}

cObjectValidator::cObjectValidator() : cTypeValidator(cDovValue::OBJECT) {}

cObjectValidator::cFieldType* cObjectValidator::_find_field(const cDovValue& key) const {
    for (const auto& field : _fields)
        if (key == field.first) return field.second.get();
    return nullptr;
}

// The returned reference survives later additions: the vector may move its pairs, but each field
// stays where its shared pointer holds it.
cObjectValidator::cFieldType& cObjectValidator::add_field(const cDovValue& name) {
    for (const auto& field : _fields)
        if (name == field.first) throw exDuplicateField("Duplicate field: " + name.to_string());
    _fields.emplace_back(name, std::make_shared<cFieldType>(this));
    return *_fields.back().second;
}

cObjectValidator::cFieldType& cObjectValidator::add_optional_field(const cDovValue& name) {
    cFieldType& field = add_field(name);
    field.set_required(false);
    return field;
}

cObjectValidator& cObjectValidator::set_allow_undefined_fields(bool allow) {
    _allow_undefined_fields = allow;
    return *this;
}

void cObjectValidator::reset() {
    for (auto& field : _fields) field.second->reset();
}

cValidationResult cObjectValidator::validate(cDovValue value) {
    // Passes a copy, since the loops below still read `value`.
    cValidationResult typed = cTypeValidator::validate(value);
    if (!typed.success) return typed;

    std::vector<const cFieldType*> seen;
    cDovAggregate rebuilt(cDovValue::OBJECT);
    for (const auto& entry : value) {
        // Null means the schema doesn't name this key: the entry is then refused or, if undefined
        // fields are allowed, copied over unchecked.
        cFieldType* field = _find_field(entry.first);
        if (!field) {
            if (!_allow_undefined_fields)
                return cValidationResult::refuse("Unexpected, undefined field `" + entry.first.to_string() + "`");
            rebuilt.insert(entry);
            continue;
        }
        seen.push_back(field);
        cValidationResult result = field->validate(entry.second);
        if (!result.success)
            return cValidationResult::refuse("Field `" + detail::dov_message_text(entry.first) + "` " + result.message);
        rebuilt.insert({entry.first, *result.value});
    }

    for (const auto& [name, field] : _fields) {
        // Compares field addresses, so keys aren't matched a second time.
        if (std::find(seen.begin(), seen.end(), field.get()) != seen.end()) continue;
        if (field->is_required())
            return cValidationResult::refuse("Missing required field `" + detail::dov_message_text(name) + "`");
        // An absent optional field still runs its chain, on a default-constructed value. A
        // cDefaultValueValidator there can supply the value to insert, while a refusal fails the
        // whole object.
        cValidationResult result = field->validate(cDovValue());
        if (!result.success)
            return cValidationResult::refuse("Field `" + detail::dov_message_text(name) + "` " + result.message);
        rebuilt.insert({name, *result.value});
    }
    return cValidationResult::accept(rebuilt.to_value(nullptr));
}

namespace detail {

cDeferredValidator::cDeferredValidator(std::shared_ptr<cValidatorMap> map, std::string name)
    : _map(std::move(map)), _name(std::move(name)) {}

// An expired map, an unknown name and a null entry all end in the same refusal.
cValidationResult cDeferredValidator::validate(cDovValue value) {
    if (auto map = _map.lock()) {
        auto found = map->find(_name);
        if (found != map->end() && found->second) return found->second->validate(std::move(value));
    }
    return cValidationResult::refuse("Unknown DOV type: " + _name);
}

void cDeferredValidator::reset() {
    // Schemas may be recursive (a Node holding a list of Node): stop at the first repeat.
    if (_resetting) return;
    _resetting = true;
    if (auto map = _map.lock()) {
        auto found = map->find(_name);
        if (found != map->end() && found->second) found->second->reset();
    }
    // Cleared once the walk is done, so that the next reset goes through again.
    _resetting = false;
}

}  // namespace detail

}  // namespace Ivra
