// Reading the meanings table and finding each binding's line in it.
#include "reference_meanings.h"

#include <algorithm>
#include <fstream>

namespace Ivra {

// Faults are gathered for problems() instead of thrown. An unreadable file leaves the table empty,
// so every later lookup misses.
cReferenceMeanings::cReferenceMeanings(const std::string& path) : _path(path) {
    std::ifstream in(path);
    if (!in) _errors.push_back(path + " cannot be read");
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (line.empty() || line[0] == '#') continue;
        // The first ": " splits the line, so a meaning may contain another but a key may not:
        // "a.b: x: y" gives key "a.b" and meaning "x: y".
        const size_t colon = line.find(": ");
        if (colon == std::string::npos || colon == 0 || colon + 2 >= line.size()) {
            _errors.push_back(path + ":" + std::to_string(number) + ": not \"key: meaning\": " + line);
            continue;
        }
        const std::string key = line.substr(0, colon);
        // emplace leaves an existing entry alone, so the first meaning of a repeated key stands.
        if (!_lines.emplace(key, line.substr(colon + 2)).second)
            _errors.push_back(path + ":" + std::to_string(number) + ": a second line for " + key);
        _line_numbers[key] = number;
    }
}

// The exact key of the type, then the patterns that match it, the longest prefix first.
std::string cReferenceMeanings::lookup(const std::string& type, const std::string& key) {
    std::vector<std::string> candidates{type.empty() ? key : type + "." + key};
    if (!type.empty()) {
        // For type "UIB" and key "f" the order is "UIB.f", "UI*.f", "U*.f", "*.f"; a value without
        // a type gets no patterns.
        for (size_t length = type.size(); length-- > 0;) candidates.push_back(type.substr(0, length) + "*." + key);
    }
    for (const std::string& candidate : candidates) {
        const auto found = _lines.find(candidate);
        if (found == _lines.end()) continue;
        // Only the candidate that wins is marked, so a pattern that longer keys always beat is
        // reported as unused.
        _used.insert(candidate);
        return found->second;
    }
    return {};
}

cReferenceMeanings::cMeaning cReferenceMeanings::meaning_of(const std::string& type, const std::string& name,
                                                            const std::vector<std::string>& forms) {
    cMeaning meaning{lookup(type, name), {}};
    bool every_form = !forms.empty();
    for (const std::string& form : forms) {
        // Pushed even when empty, to keep this list parallel to `forms`; write_entry indexes both
        // alike.
        meaning.forms.push_back(lookup(type, form));
        every_form = every_form && !meaning.forms.back().empty();
    }
    // A name of one form takes the form's line when it has none of its own.
    if (forms.size() == 1 && meaning.name.empty()) meaning.name = std::move(meaning.forms.front());
    // Also gives the moved-from string a definite empty value.
    if (forms.size() == 1) meaning.forms.front().clear();
    // Without a line for the name, each form needs its own; one of two is not enough. An empty
    // `forms` always needs the name's line.
    if (meaning.name.empty() && !every_form) _missing.push_back(type.empty() ? name : type + "." + name);
    return meaning;
}

std::string cReferenceMeanings::problems() const {
    std::string text;
    for (const std::string& error : _errors) text += error + "\n";
    if (!_missing.empty()) {
        text += _path + " has no line for " + std::to_string(_missing.size()) +
                " binding(s). Add one line each, \"key: what it does\" (units too), in its section:\n";
        for (const std::string& key : _missing) text += "  " + key + ": ...\n";
        text += "(A line may also go to one form only, \"key(ParameterNames): ...\", when every form has one.)\n";
    }
    // Meaningful only once every binding has gone through meaning_of, since lookups fill `_used`.
    for (const auto& [key, meaning] : _lines)
        if (_used.count(key) == 0)
            text += _path + ":" + std::to_string(_line_numbers.at(key)) + ": no binding has the key " + key +
                    ": remove the line or correct its key\n";
    return text;
}

}  // namespace Ivra
