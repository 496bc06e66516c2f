// The meanings table of the reference: one line of what each function, member, value and type
// does, read from tools/reference/meanings.txt. Every binding the generator lists asks the
// table for its line; the ones that find none are gathered for one report naming each line
// to add, and lines no binding asked for are reported as stale.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

namespace Ivra {

class cReferenceMeanings {
public:
    // Reads "key: meaning" lines; "#" starts a comment line. A key is a function or value
    // ("abs", "math.pi"), a type ("Light"), a type's member ("Light.intensity"), or one form
    // of either by its parameter names ("Light._Ctor(AmbientColor)"). A type may be a prefix
    // followed by "*" ("UI*.get_parent", "*.id"): the line of every type it matches.
    explicit cReferenceMeanings(const std::string& path);

    struct cMeaning {
        std::string name;                // the line of the name, or ""
        std::vector<std::string> forms;  // each form's own line, or ""
    };
    // The lines of a type's member (type empty for a function, value or type) and of its forms
    // (their keys "name(A, B)"). When the name has no line and a form has none either, the
    // name's key is recorded as missing.
    cMeaning meaning_of(const std::string& type, const std::string& name, const std::vector<std::string>& forms = {});

    // The report of missing and unused lines, "" when there are none.
    std::string problems() const;

private:
    std::string lookup(const std::string& type, const std::string& key);

    std::string _path;
    std::map<std::string, std::string> _lines;
    std::map<std::string, int> _line_numbers;
    std::set<std::string> _used;
    std::vector<std::string> _missing;
    std::vector<std::string> _errors;
};

}  // namespace Ivra
