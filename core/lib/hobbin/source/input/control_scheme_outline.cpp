// cControlSchemeOutline: the word reader of outline files.
#include "input/control_scheme_outline.h"

#include <fstream>

namespace Ivra {

namespace {

// The kind of a tag word, by its first character only; -1 for a word that is no tag.
int tag_kind(char first) {
    switch (first) {
        case 'A': case 'a': return 0;
        case 'D': case 'd': return 1;
        case 'T': case 't': return 2;
        case 'V': case 'v': return 3;
        default: return -1;
    }
}

}  // namespace

cControlSchemeOutline::cControlSchemeOutline(const std::string& name, const std::string& path)
    : cNamedObject(name) {
    read(path);
}

// Words separated by white space: heading, number, then tag and name pairs up to a "#" in tag
// position. Every stream failure ends the reading (an unopenable file, a number that is not one,
// the end of the file); a tag word that ends the file is not used, a name that does is.
void cControlSchemeOutline::read(const std::string& path) {
    std::ifstream file(path);
    if (!(file >> _heading) || !(file >> _heading_number)) return;
    std::string tag;
    while (file >> tag && !file.eof() && tag != "#") {
        const int kind = tag_kind(tag[0]);
        if (kind < 0) continue;
        Control control;
        if (!(file >> control.name)) return;
        control.lower_case = tag[0] >= 'a' && tag[0] <= 'z';
        control.kind = static_cast<std::int16_t>(kind);
        _controls.push_back(std::move(control));
    }
}

}  // namespace Ivra
