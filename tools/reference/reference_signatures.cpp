// Folding a function's overloads into the reference's lines, and the notes each line carries.
#include "reference_signatures.h"

#include <algorithm>
#include <map>
#include <set>

#include "context/quen_context.h"
#include "context/quen_function.h"
#include "values/quen_types.h"

namespace Ivra {

namespace {

// The types that fold together: the first is written, the second is the one that may stand
// in its place. A colour folds with a String only where the parameter is a colour.
struct cFamily {
    const char* written;
    const char* other;
    // The wording of the second type in a note, as in "AmbientColor: Color or a colour name
    // (String)"; for the other families it is the plain type name.
    const char* other_text;
};
// The order matters: family_of returns a position in this table, its loop takes the first three
// rows, and type_notes walks all four.
const cFamily families[] = {
    {"Real", "Integer", "Integer"},
    {"Vector2D", "IntegerVector2D", "IntegerVector2D"},
    {"Vector3D", "IntegerVector3D", "IntegerVector3D"},
    {"Color", "String", "a colour name (String)"},
};

// The row of the family a type belongs to, or -1 for a type that never folds.
int family_of(const std::string& type, const std::string& parameter) {
    for (int i = 0; i < 3; ++i)
        if (type == families[i].written || type == families[i].other) return i;
    // The parameter's name decides here: a String AmbientColor is in family 3, while a String Name
    // gives -1 and keeps its own type. A result is asked about with an empty name, so a Color
    // result never folds with a String one.
    if ((type == "Color" || type == "String") && parameter.ends_with("Color")) return 3;
    return -1;
}

// One position of an overload: a parameter, or the result as the last slot.
struct cSlot {
    std::string mode, type, name;
    // Type ids, turned into names only when add_called_with writes the note; empty for the result.
    std::vector<uint32_t> called_with;
};

// An overload's parameters then its result (named "").
std::vector<cSlot> slots_of(const cQuenContextStated& context, const cQuenFunction& function) {
    std::vector<cSlot> slots;
    for (size_t i = 0; i < function.get_parameter_count(); ++i) {
        const cQuenFunctionParameter& parameter = function.get_parameter(i);
        slots.push_back({quen_mode_text(parameter.descriptor.mode), context.get_type_name(parameter.type_id),
                         parameter.descriptor.name, parameter.descriptor.called_with});
    }
    const uint32_t result = function.get_return_type();
    // A nil result gets an empty type, which line() takes as the sign to write no arrow.
    slots.push_back({"", result == quen_type_nil ? "" : context.get_type_name(result), "", {}});
    return slots;
}

// The text that decides which overloads share a line. A folding type is replaced by its family
// number, so "Real X" and "Integer X" both give "#0 X,". Modes, parameter names, their order and
// the result count too, so overloads of one shape have the same number of slots with the same
// names.
std::string shape_of(const std::vector<cSlot>& slots) {
    std::string shape;
    for (const cSlot& slot : slots) {
        const int family = family_of(slot.type, slot.name);
        shape += slot.mode + (family < 0 ? slot.type : "#" + std::to_string(family)) + " " + slot.name + ",";
    }
    return shape;
}

// "A", "A and B", "A, B and C".
std::string listed(const std::vector<std::string>& names) {
    std::string text;
    for (size_t i = 0; i < names.size(); ++i)
        text += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
    return text;
}

// The unit of an angle parameter, by its name, where the number is an angle: degrees, but for
// the few below that take radians or turns.
std::string angle_unit(const std::string& function, const std::string& parameter, const std::string& type) {
    // The type passed in is the one written on the line, so a parameter folded from Real and
    // Integer arrives as Real. Of the other types only the Angle of math.euler has a unit.
    if (type != "Real" && type != "Integer")
        return function == "math.euler" && parameter == "Angle" ? "radians (x pitch, y yaw, z roll)" : "";
    // This has to come before the list below, which also holds "Angle" and would answer degrees.
    if (parameter == "Angle" && function == "math.radians_to_degrees") return "radians";
    if (parameter == "Hue") return "turns, 0 to 1";
    static const char* const in_degrees[] = {"Angle", "Rotation", "Pitch", "Yaw", "Roll", "SpotCutoff", "SpotlightCutoff"};
    for (const char* name : in_degrees)
        if (parameter == name) return "degrees";
    return "";
}

// The unit of an angle a function returns.
std::string result_unit(const std::string& function) {
    static const std::map<std::string, std::string> units = {
        {"math.arccos", "degrees"}, {"math.arcsin", "degrees"},       {"math.arctan", "degrees"},
        {"math.degrees_to_radians", "radians"}, {"math.radians_to_degrees", "degrees"}, {"spot_cutoff", "degrees"},
        {"get_angle_between", "radians"}};
    const auto found = units.find(function);
    return found == units.end() ? "" : found->second;
}

// One group of overloads with the same shape, written as a single line. The group must not be
// empty: the first member supplies names, modes and the types that do not vary.
class cFolded {
public:
    cFolded(const cQuenContextStated& context, const std::string& name, std::vector<std::vector<cSlot>> members)
        : _context(context), _name(name), _members(std::move(members)) {
        // Collects the slots where some member's type differs from the first one's. The break
        // enters each slot once, so the positions rise and the result, when it varies, comes last.
        const std::vector<cSlot>& first = _members.front();
        for (size_t i = 0; i < first.size(); ++i)
            for (const auto& member : _members)
                if (member[i].type != first[i].type) {
                    _varying.push_back(i);
                    break;
                }
    }

    cReferenceLine line() const {
        const std::vector<cSlot>& first = _members.front();
        const size_t count = first.size() - 1;
        std::string text = "`" + _name + "(";
        // The key takes the names alone, without modes and types: "`f(Real A, Real B) -> Real`"
        // has the key "f(A, B)".
        std::string key = _name + "(";
        for (size_t i = 0; i < count; ++i) {
            // The mode is joined to the type with nothing between them, so any space has to be
            // part of the mode's text.
            text += (i ? ", " : "") + first[i].mode + written(i) + (first[i].name.empty() ? "" : " " + first[i].name);
            key += (i ? ", " : "") + first[i].name;
        }
        text += ")";
        if (!first[count].type.empty()) text += " -> " + written(count);
        std::vector<std::string> notes = type_notes();
        add_called_with(notes);
        add_units(notes);
        return {text + "`", listed_notes(notes), key + ")"};
    }

private:
    bool varies(size_t slot) const { return std::find(_varying.begin(), _varying.end(), slot) != _varying.end(); }
    std::string written(size_t slot) const {
        const cSlot& first = _members.front()[slot];
        // The lookup cannot give -1 here: types that differ within one shape must belong to the
        // same family. The first member may hold either type, so the family's written one is used.
        return varies(slot) ? families[family_of(first.type, first.name)].written : first.type;
    }

    std::vector<size_t> varying_parameters() const {
        std::vector<size_t> parameters;
        // Leaves out the result, which is the last slot and gets a note of its own.
        for (const size_t slot : _varying)
            if (slot + 1 < _members.front().size()) parameters.push_back(slot);
        return parameters;
    }

    std::vector<std::string> type_notes() const {
        const std::vector<size_t> parameters = varying_parameters();
        std::vector<std::string> notes;
        // A set, so overloads with the same types in the varying parameters count once.
        std::set<std::vector<std::string>> combinations;
        for (const auto& member : _members) {
            std::vector<std::string> combination;
            for (const size_t slot : parameters) combination.push_back(member[slot].type);
            combinations.insert(combination);
        }
        // Each varying parameter has two types, so n of them allow 2^n combinations, and reaching
        // that number means they are independent. With A and B, four combinations give "A and B:
        // Real or Integer". With nothing varying, the one empty combination equals 2^0 and no note
        // is added.
        if (combinations.size() == (size_t(1) << parameters.size())) {
            for (int family = 0; family < 4; ++family) {
                std::vector<std::string> names;
                for (const size_t slot : parameters)
                    if (family_of(_members.front()[slot].type, _members.front()[slot].name) == family)
                        names.push_back(_members.front()[slot].name);
                if (!names.empty())
                    notes.push_back(listed(names) + ": " + families[family].written + " or " + families[family].other_text);
            }
        } else {
            // Some combinations do not exist, so those that do are spelled out, as in "(A and B)
            // one of (Integer, Integer) or (Real, Real)". This takes at least two varying
            // parameters, since a single one always shows both its types.
            std::vector<std::string> names, tuples;
            for (const size_t slot : parameters) names.push_back(_members.front()[slot].name);
            for (const auto& combination : combinations) {
                std::string tuple;
                for (const std::string& type : combination) tuple += (tuple.empty() ? "" : ", ") + type;
                tuples.push_back("(" + tuple + ")");
            }
            std::string choices = listed(tuples);
            // listed() joins the last two tuples with " and "; its five characters become " or "
            // because these are alternatives.
            if (const size_t last = choices.rfind(" and "); last != std::string::npos) choices.replace(last, 5, " or ");
            notes.push_back("(" + listed(names) + ") one of " + choices);
        }
        if (varies(_members.front().size() - 1)) notes.push_back(result_note(parameters));
        return notes;
    }

    // How the result's type follows the arguments' types.
    std::string result_note(const std::vector<size_t>& parameters) const {
        const size_t result = _members.front().size() - 1;
        const int family = family_of(_members.front()[result].type, "");
        const std::string other = families[family].other;
        for (const size_t slot : parameters) {
            // The parameter's type must equal the result's in every member; the first such
            // parameter is named.
            const bool same = std::all_of(_members.begin(), _members.end(),
                                          [&](const auto& member) { return member[slot].type == member[result].type; });
            if (same) return "the result " + other + " when " + _members.front()[slot].name + " is";
        }
        std::vector<std::string> names;
        for (const size_t slot : parameters)
            if (family_of(_members.front()[slot].type, _members.front()[slot].name) == family)
                names.push_back(_members.front()[slot].name);
        // Tests whether the result is the second type exactly when every parameter of its family
        // is. If Integer comes only from (Integer, Integer), the note is "the result Integer when
        // A and B all are". Parameters of other families are passed over. With none of this family
        // the inner test is true for every member, which a varying result cannot match, so the
        // list of names is never empty below.
        const bool when_all = std::all_of(_members.begin(), _members.end(), [&](const auto& member) {
            const bool all = std::all_of(parameters.begin(), parameters.end(), [&](size_t slot) {
                return family_of(member[slot].type, member[slot].name) != family || member[slot].type == other;
            });
            return all == (member[result].type == other);
        });
        if (when_all) return "the result " + other + " when " + listed(names) + (names.size() > 1 ? " all are" : " is");
        // Reached, for example, when Vector2D arguments give a Real and IntegerVector2D ones an
        // Integer: the types change together but belong to different families.
        return std::string("the result ") + families[family].written + " or " + other + " by the arguments";
    }

    void add_called_with(std::vector<std::string>& notes) const {
        for (const cSlot& slot : _members.front()) {
            if (slot.called_with.empty()) continue;
            std::string types;
            for (const uint32_t type : slot.called_with) types += (types.empty() ? "" : ", ") + _context.get_type_name(type);
            notes.push_back(slot.name + " is called with (" + types + ")");
        }
    }

    // "Pitch, Yaw and Roll in degrees": the parameters of one unit together, in their order.
    void add_units(std::vector<std::string>& notes) const {
        // A vector of pairs rather than a map, so the units appear in the order their first
        // parameters do.
        std::vector<std::pair<std::string, std::vector<std::string>>> units;
        const std::vector<cSlot>& first = _members.front();
        for (size_t i = 0; i + 1 < first.size(); ++i) {
            const std::string unit = angle_unit(_name, first[i].name, written(i));
            if (unit.empty()) continue;
            auto same = std::find_if(units.begin(), units.end(), [&](const auto& entry) { return entry.first == unit; });
            // insert returns an iterator to the new entry, so it stays good even if the vector had
            // to grow.
            if (same == units.end()) same = units.insert(units.end(), {unit, {}});
            same->second.push_back(first[i].name);
        }
        for (const auto& [unit, names] : units) notes.push_back(listed(names) + " in " + unit);
        if (const std::string unit = result_unit(_name); !unit.empty()) notes.push_back("the result in " + unit);
    }

    static std::string listed_notes(const std::vector<std::string>& notes) {
        std::string text;
        for (const std::string& note : notes) text += (text.empty() ? "" : "; ") + note;
        return text;
    }

    // Held by reference, so the context must outlive this object; reference_lines uses each one
    // only within a single statement.
    const cQuenContextStated& _context;
    std::string _name;
    std::vector<std::vector<cSlot>> _members;
    std::vector<size_t> _varying;
};

}  // namespace

std::vector<cReferenceLine> reference_lines(const cQuenContextStated& context, const std::string& name,
                                            const std::vector<const cQuenFunction*>& overloads) {
    std::map<std::string, std::vector<std::vector<cSlot>>> groups;
    for (const cQuenFunction* function : overloads) {
        std::vector<cSlot> slots = slots_of(context, *function);
        // The shape is worked out before push_back moves the slots away.
        groups[shape_of(slots)].push_back(std::move(slots));
    }
    std::vector<cReferenceLine> lines;
    for (auto& [shape, members] : groups) lines.push_back(cFolded(context, name, std::move(members)).line());
    // The map is ordered by shape, where a folded type reads "#0" and not "Real", so the lines are
    // sorted again by the text the reader sees.
    std::sort(lines.begin(), lines.end(),
              [](const cReferenceLine& a, const cReferenceLine& b) { return a.signature < b.signature; });
    return lines;
}

std::string number_blind(const std::string& text) {
    std::string blind = text;
    // The search goes on from the replacement, and every occurrence is changed, also inside a
    // longer name: IntegerVector2D becomes RealVector2D, which still differs from Vector2D.
    for (size_t at = blind.find("Integer"); at != std::string::npos; at = blind.find("Integer", at))
        blind.replace(at, 7, "Real");
    return blind;
}

}  // namespace Ivra
