// Reads schema documents: "object NAME { required|optional FIELD type T [default V] ... }".
#include "dov_schema_reader.h"

#include <utility>
#include <vector>

#include "dov_reader.h"

namespace Ivra {

namespace {

// Walks one aggregate's entries in file order; the context names what is being read for messages.
class cSchemaCursor {
public:
    // The entries are copied into a vector that does not change afterwards, so references from
    // key() and value() hold for the cursor's life, even after move_on().
    cSchemaCursor(const cDovValue& aggregate, std::shared_ptr<cValidatorMap> map) : _map(std::move(map)) {
        for (const auto& entry : aggregate) _entries.push_back(entry);
    }

    bool at_end() const { return _position >= _entries.size(); }
    void move_on() { ++_position; }
    // Neither key() nor value() checks the position: callers must know that at_end() is false,
    // usually through expect().
    const cDovValue& key() const { return _entries[_position].first; }
    const cDovValue& value() const { return _entries[_position].second; }

    // Only looks at the current entry and does not step past it, so value() afterwards gives what
    // belongs to the expected key. Running out of entries throws the same error as a wrong key.
    void expect(const std::string& key_text) const {
        if (at_end() || key().to_string() != key_text)
            throw exMalformedSchema("Expecting `" + key_text + "` next in definition of: " + context);
    }

    std::shared_ptr<cObjectValidator> read_object();

    // Set by the callers before they read, and used in error messages only.
    std::string context;

private:
    void _read_field(cObjectValidator::cFieldType& field, const cDovValue& name);
    std::shared_ptr<cValidator> _read_type();
    std::shared_ptr<cValidator> _named_type(const std::string& name) const;

    std::shared_ptr<cValidatorMap> _map;
    std::vector<std::pair<cDovValue, cDovValue>> _entries;
    size_t _position = 0;
};

std::shared_ptr<cValidator> cSchemaCursor::_named_type(const std::string& name) const {
    if (name == "string") return std::make_shared<cTypeValidator>(cDovValue::STRING);
    if (name == "int") return std::make_shared<cTypeValidator>(cDovValue::INTEGER);
    if (name == "float") return std::make_shared<cTypeValidator>(cDovValue::FLOAT);
    if (name == "boolean") return std::make_shared<cTypeValidator>(cDovValue::BOOLEAN);
    if (name == "script") return std::make_shared<cTypeValidator>(cDovValue::TOKEN_LIST);
    // Any other name is kept with the shared map instead of being looked up here, so an object may
    // name one defined later in the document, or itself. The built-in names above are matched
    // first, so a type called "int" always means the integer.
    return std::make_shared<detail::cDeferredValidator>(_map, name);
}

// Leaves the cursor on the `type` entry; the caller moves on. List elements must be plain names,
// so a list within a list is refused.
std::shared_ptr<cValidator> cSchemaCursor::_read_type() {
    expect("type");
    const cDovValue& type = value();
    if (type.is_type(cDovValue::STRING)) return _named_type(type.as_string());
    if (type.get_type() != cDovValue::LIST)
        throw exMalformedSchema("Expected list or string in definition of `type` for: " + context);
    auto list = std::make_shared<cListValidator>();
    for (const auto& element : type) {
        if (!element.second.is_type(cDovValue::STRING))
            throw exMalformedSchema("Expected list inner type to be a string in definition of: " + context);
        list->add(_named_type(element.second.as_string()));
    }
    return list;
}

// Starts on the `required` or `optional` entry and ends on the last entry of the field, since the
// loop in read_object makes the final step. For "optional w type int default 3" at entries 0 to 2
// it returns on entry 2, and the loop goes on at 3.
void cSchemaCursor::_read_field(cObjectValidator::cFieldType& field, const cDovValue& name) {
    context = name.to_string();
    move_on();
    if (at_end()) throw exMalformedSchema("Incomplete field definition: " + context + " in definition of: " + context);
    std::shared_ptr<cValidator> type = _read_type();
    // An optional field must have a `default` entry right after its type; without one, expect()
    // throws. The default validator wraps the type's validator, so the field gets a single
    // validator either way.
    if (!field.is_required()) {
        move_on();
        expect("default");
        auto with_default = std::make_shared<cDefaultValueValidator>(value());
        with_default->set_inner(std::move(type));
        type = std::move(with_default);
    }
    field.add(std::move(type));
}

std::shared_ptr<cObjectValidator> cSchemaCursor::read_object() {
    auto object = std::make_shared<cObjectValidator>();
    // Entries are walked in order, not looked up by key, because `required` and `optional` repeat
    // and each owns the entries that follow it. Words other than the three handled here are passed
    // over with their value.
    for (; !at_end(); move_on()) {
        const std::string word = key().to_string();
        if (word == "required") {
            cDovValue name = value();
            _read_field(object->add_field(name), name);
        } else if (word == "optional") {
            cDovValue name = value();
            _read_field(object->add_optional_field(name), name);
        } else if (word == "option") {
            const cDovValue& option = value();
            if (option.is_type(cDovValue::STRING) && option.as_string() == "allow_undefined_fields")
                object->set_allow_undefined_fields(true);
        }
    }
    return object;
}

}  // namespace

std::shared_ptr<cValidatorMap> dov_schema_from_value(const cDovValue& document, std::shared_ptr<cValidatorMap> map) {
    // A map given by the caller is extended in place and returned; with none, a new one is made.
    if (!map) map = std::make_shared<cValidatorMap>();
    cSchemaCursor cursor(document, map);
    for (long long definition = 0; !cursor.at_end(); ++definition) {
        cursor.context = "<new object#" + std::to_string(definition) + ">";
        cursor.expect("object");
        const std::string name = cursor.value().to_string();
        cursor.context = "<object " + name + ">";
        cursor.move_on();
        // A body has no name of its own, so it is expected under its running number: "object a
        // {...} object b {...}" is walked as object, 0, object, 1. The counter therefore rises
        // once per definition, not per entry.
        cursor.expect(std::to_string(definition));
        cSchemaCursor body(cursor.value(), map);
        // The body is read in full before its name is entered, so an error in it leaves that name
        // unadded, while definitions read earlier stay in the map.
        map->emplace(name, body.read_object());
        cursor.move_on();
    }
    return map;
}

std::shared_ptr<cValidatorMap> dov_schema_from_string(const std::string& text, std::shared_ptr<cValidatorMap> map) {
    return dov_schema_from_value(dov_parse_string(text, "anonymous-string"), std::move(map));
}

std::shared_ptr<cValidatorMap> dov_schema_from_file(const std::string& path, std::shared_ptr<cValidatorMap> map) {
    // A file that cannot be opened reads as an empty object, so the map comes back with nothing
    // added and no error.
    return dov_schema_from_value(dov_read_file(path), std::move(map));
}

}  // namespace Ivra
