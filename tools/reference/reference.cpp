// ivraquen_reference: writes docs/reference.md from what the program itself registers. It runs
// the program's modules headless on an empty project for one frame, then lists the script
// context's functions and types, the widget events, the input and colour names and the settings
// of data/+ivra/defaultCli.dov. `--check FILE` compares instead of writing (exit code 1 when the
// file differs), which keeps the committed file from drifting.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/application.h"
#include "classes/color.h"
#include "context/quen_context.h"
#include "context/quen_function.h"
#include "dov_reader.h"
#include "harness/module_quen_harness.h"
#include "input/input_names.h"
#include "program_frames.h"
#include "values/quen_types.h"
#include "values/quen_var_function.h"

namespace {

namespace fs = std::filesystem;
using namespace Ivra;

// "(Type, ...)": what a Function parameter is called with, "" where that is nothing or unknown.
std::string called_with(const cQuenContextStated& context, const cQuenFunctionParameterDescriptor& parameter) {
    if (parameter.called_with.empty()) return {};
    std::string text = "(";
    for (const std::uint32_t type : parameter.called_with)
        text += (text.size() > 1 ? ", " : "") + context.get_type_name(type);
    return text + ")";
}

// The unit of an angle parameter, by its name, where the number is an angle: degrees, but for
// the few below that take radians or turns.
std::string angle_unit(const std::string& function, const std::string& parameter, std::uint32_t type) {
    if (type != quen_type_real && type != quen_type_integer)
        return function == "math.euler" && parameter == "Angle" ? "radians (x pitch, y yaw, z roll)" : "";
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
        {"math.degrees_to_radians", "radians"}, {"math.radians_to_degrees", "degrees"}, {"spot_cutoff", "degrees"}};
    const auto found = units.find(function);
    return found == units.end() ? "" : found->second;
}

// name(Type Parameter, ...) -> Result, as a script calls it, what its Function parameters are
// called with, and the units of its angles.
std::string signature(const cQuenContextStated& context, const std::string& name, const cQuenFunction& function) {
    std::string text = "`" + name + "(";
    for (size_t i = 0; i < function.get_parameter_count(); ++i) {
        const cQuenFunctionParameter& parameter = function.get_parameter(i);
        if (i) text += ", ";
        text += quen_mode_text(parameter.descriptor.mode) + context.get_type_name(parameter.type_id);
        if (!parameter.descriptor.name.empty()) text += " " + parameter.descriptor.name;
    }
    text += ")";
    if (function.get_return_type() != quen_type_nil) text += " -> " + context.get_type_name(function.get_return_type());
    std::string notes;
    for (size_t i = 0; i < function.get_parameter_count(); ++i) {
        const cQuenFunctionParameterDescriptor& parameter = function.get_parameter(i).descriptor;
        if (!parameter.called_with.empty())
            notes += (notes.empty() ? ": " : "; ") + parameter.name + " is called with " + called_with(context, parameter);
    }
    // "Pitch, Yaw and Roll in degrees": the parameters of one unit together, in their order.
    std::vector<std::pair<std::string, std::vector<std::string>>> units;
    for (size_t i = 0; i < function.get_parameter_count(); ++i) {
        const cQuenFunctionParameter& parameter = function.get_parameter(i);
        const std::string unit = angle_unit(name, parameter.descriptor.name, parameter.type_id);
        if (unit.empty()) continue;
        auto same = std::find_if(units.begin(), units.end(), [&](const auto& entry) { return entry.first == unit; });
        if (same == units.end()) same = units.insert(units.end(), {unit, {}});
        same->second.push_back(parameter.descriptor.name);
    }
    for (const auto& [unit, names] : units) {
        std::string list;
        for (size_t i = 0; i < names.size(); ++i)
            list += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
        notes += (notes.empty() ? ": " : "; ") + list + " in " + unit;
    }
    if (const std::string unit = result_unit(name); !unit.empty())
        notes += (notes.empty() ? ": " : "; ") + std::string("the result in ") + unit;
    return text + "`" + notes;
}

// The overloads of a function value, sorted by their text.
std::vector<std::string> overloads(const cQuenContextStated& context, const std::string& name, cQuenVar& value) {
    std::vector<std::string> lines;
    if (value.get_type_id() == quen_type_function_group) {
        const auto* table = static_cast<cQuenVarFunctionGroup&>(value).get_value_or_null();
        if (table)
            for (const auto& [id, function] : *table)
                if (function) lines.push_back(signature(context, name, *function));
    } else if (value.get_type_id() == quen_type_function) {
        if (const auto& function = static_cast<cQuenVarFunction&>(value).get_pointer_ref())
            lines.push_back(signature(context, name, *function));
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

// Every function reachable from the root, dictionaries (graphics, input, ...) by dotted name.
void collect_functions(cQuenContextStated& context, const std::map<std::string, cQuenVar*>& values,
                       const std::string& prefix, std::map<std::string, std::vector<std::string>>& found) {
    for (const auto& [name, value] : values) {
        if (!value || name.empty() || name[0] == '_') continue;
        const std::string path = prefix + name;
        if (value->get_type_id() == quen_type_dictionary)
            collect_functions(context, value->get_named_children(), path + ".", found);
        else if (std::vector<std::string> lines = overloads(context, path, *value); !lines.empty())
            found[path] = std::move(lines);
    }
}

void write_functions(std::ostream& out, cQuenContextStated& context) {
    std::map<std::string, cQuenVar*> roots;
    const std::map<std::string, tQuenVarPtr> all = context.get_all_variables();
    for (const auto& [name, value] : all) roots[name] = value.get();
    std::map<std::string, std::vector<std::string>> found;
    collect_functions(context, roots, "", found);
    out << "## Functions\n\nEvery function a script can call, with its overloads (`mutable` marks a parameter that\n"
           "must be a mutable variable; `[mutable]` one that may be).\n\n";
    for (const auto& [name, lines] : found)
        for (const std::string& line : lines) out << "- " << line << "\n";
    out << "\n";
}

bool is_widget_type(const std::string& name) { return name.rfind("UI", 0) == 0; }

void write_types(std::ostream& out, cQuenContextStated& context) {
    out << "## Types\n\nEach type with its properties and members (`_Ctor` is the constructor, called as the\n"
           "type's name).\n";
    std::map<std::string, const cQuenContextStated::VariableTypeEntry*> types;
    for (const auto& [id, type] : context.get_types())
        if (type) types[type->name] = type.get();
    for (const auto& [name, type] : types) {
        out << "\n### " << name << "\n\n";
        for (const auto& [member, definition] : type->properties)
            out << "- property `" << (definition.writable ? "mutable " : "")
                << context.get_type_name(definition.type_id) << " " << member << "`"
                << (name == "Transform2D" && member == "r" ? ": the rotation in radians" : "") << "\n";
        std::vector<std::string> lines;
        for (const auto& [id, method] : type->methods)
            if (method) lines.push_back(signature(context, method->get_name(), *method));
        std::sort(lines.begin(), lines.end());
        for (const std::string& line : lines) out << "- " << line << "\n";
        if (type->properties.empty() && lines.empty()) out << "(no members)\n";
    }
    out << "\n## Widget events\n\nThe members of each widget type that attach a script function to an event, each with\n"
           "the types the function is called with (none shown: it is called with nothing).\n\n";
    for (const auto& [name, type] : types) {
        if (!is_widget_type(name)) continue;
        std::vector<std::string> events;
        for (const auto& [id, method] : type->methods) {
            const std::string& member = method ? method->get_name() : std::string();
            if (member.rfind("add_", 0) != 0 || member.size() <= 13 || !member.ends_with("_callback")) continue;
            const std::string parameters =
                method->get_parameter_count() == 1 ? called_with(context, method->get_parameter(0).descriptor) : "";
            events.push_back("`" + member + "`" + (parameters.empty() ? "" : " " + parameters));
        }
        std::sort(events.begin(), events.end());
        events.erase(std::unique(events.begin(), events.end()), events.end());
        if (events.empty()) continue;
        out << "- " << name << ":";
        for (size_t i = 0; i < events.size(); ++i) out << (i ? ", " : " ") << events[i];
        out << "\n";
    }
    out << "\n";
}

template <size_t N>
void write_names(std::ostream& out, const std::array<std::string, N>& names) {
    bool first = true;
    for (const std::string& name : names) {
        if (name.empty()) continue;
        out << (first ? "" : ", ") << '"' << name << '"';
        first = false;
    }
    out << "\n\n";
}

void write_tables(std::ostream& out) {
    out << "## Input names\n\nThe names `input.hold`, `input.press`, `input.release` and the others take (case ignored).\n\n"
           "Digital inputs: ";
    write_names(out, INPUT_DIGITAL_NAMES);
    out << "Analog inputs (`input.analog`, `input.analog_delta`): ";
    write_names(out, INPUT_ANALOG_NAMES);
    out << "## Colour names\n\nA colour is one of these names (case ignored) or six hex digits without \"#\".\n\n";
    const std::vector<std::string> colours = cColor::get_names();
    for (size_t i = 0; i < colours.size(); ++i) out << (i ? ", " : "") << '"' << colours[i] << '"';
    out << "\n\n";
}

// A default as the definitions file writes it: a list in angle brackets, "" for an empty text.
std::string default_text(const cDovValue& value) {
    if (value.is_aggregate()) {
        std::string text = "<";
        for (const cDovValue& element : value.values()) text += " " + default_text(element);
        return text + " >";
    }
    if (value.is_type(cDovValue::BOOLEAN)) return value.to_bool() ? "true" : "false";
    const std::string text = value.to_string();
    return text.empty() ? "\"\"" : text;
}

void write_settings(std::ostream& out, const std::string& definitions) {
    out << "## Settings\n\nThe settings of `data/+ivra/defaultCli.dov` with their defaults; `--name` followed by\n"
           "parameters of the default's type sets one for a run.\n\n| setting | default |\n|---|---|\n";
    const cDovValue settings = dov_read_file(definitions);
    for (const auto& [key, value] : settings) out << "| `" << key.to_string() << "` | `" << default_text(value) << "` |\n";
}

std::string generate(const fs::path& run_dir) {
    const fs::path folder = fs::temp_directory_path() / ("ivraquen_reference_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder / "project");
    std::ostringstream out;
    out << "# Reference\n\nGenerated by `tools/reference` from the program's own tables: do not edit by hand. The\n"
           "guides are [quen.md](quen.md) and [engine.md](engine.md).\n\n";
    run_program_frames({folder.string(), run_dir.string(), (folder / "project").string(), {"--prefermodules", "headless"},
                        [](int) { return false; },
                        [&](cApplication& application) {
                            cQuenContextStated& context = application.get_module<cModuleQuenHarness>().get_context();
                            write_functions(out, context);
                            write_types(out, context);
                        }});
    fs::remove_all(folder);
    write_tables(out);
    write_settings(out, (run_dir / "data" / "+ivra" / "defaultCli.dov").string());
    return out.str();
}

}  // namespace

// ivraquen_reference RUN_DIR OUTPUT, or ivraquen_reference RUN_DIR --check FILE.
int main(int argc, char** argv) {
    const bool check = argc == 4 && std::string(argv[2]) == "--check";
    if (argc != 3 && !check) {
        std::cerr << "usage: " << argv[0] << " RUN_DIR OUTPUT | RUN_DIR --check FILE\n";
        return 2;
    }
    const fs::path target = fs::absolute(argv[argc - 1]);
    const std::string text = generate(fs::absolute(argv[1]));
    if (check) {
        std::ifstream in(target, std::ios::binary);
        std::ostringstream committed;
        committed << in.rdbuf();
        if (committed.str() == text) return 0;
        std::cerr << target.string() << " differs from a fresh generation: build the target reference_doc\n";
        return 1;
    }
    std::ofstream(target, std::ios::binary) << text;
    return 0;
}
