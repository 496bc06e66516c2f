// ivraquen_reference: writes docs/reference.md from what the program itself registers. It runs
// the program's modules headless for one frame on a project of one empty file per extension
// asked about, then lists the files the reader bound, the script context's functions, values
// and types, each with its line from meanings.txt, the widget events, the constructors' names,
// the input and colour names and the settings of data/+ivra/defaultCli.dov. `--check FILE`
// compares instead of writing (exit code 1 when the file differs), which keeps the committed
// file from drifting; a binding without its line fails both, naming the line to add.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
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
#include "module/module_hobbin.h"
#include "program_frames.h"
#include "reference_meanings.h"
#include "reference_signatures.h"
#include "reference_tables.h"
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

// The overloads of a function value.
std::vector<const cQuenFunction*> overloads(cQuenVar& value) {
    std::vector<const cQuenFunction*> functions;
    if (value.get_type_id() == quen_type_function_group) {
        if (const auto* table = static_cast<cQuenVarFunctionGroup&>(value).get_value_or_null())
            for (const auto& [id, function] : *table)
                if (function) functions.push_back(function.get());
    } else if (value.get_type_id() == quen_type_function) {
        if (const auto& function = static_cast<cQuenVarFunction&>(value).get_pointer_ref()) functions.push_back(function.get());
    }
    return functions;
}

struct cFound {
    std::map<std::string, std::vector<const cQuenFunction*>> functions;
    std::map<std::string, cQuenVar*> values;  // the members that are not functions
};

// Every function and value reachable from the root, dictionaries (graphics, input, ...) by dotted name.
void collect(const std::map<std::string, cQuenVar*>& values, const std::string& prefix, cFound& found) {
    for (const auto& [name, value] : values) {
        if (!value || name.empty() || name[0] == '_') continue;
        const std::string path = prefix + name;
        if (value->get_type_id() == quen_type_dictionary)
            collect(value->get_named_children(), path + ".", found);
        else if (std::vector<const cQuenFunction*> functions = overloads(*value); !functions.empty())
            found.functions[path] = std::move(functions);
        else if (value->get_type_id() != quen_type_function && value->get_type_id() != quen_type_function_group)
            found.values[path] = value;
    }
}

// A sentence: its first letter a capital, a full stop after it; "" stays "".
std::string sentence(std::string text) {
    if (text.empty()) return text;
    if (text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text.back() == '.' ? text : text + ".";
}

std::string joined(const std::string& a, const std::string& b) { return a.empty() ? b : b.empty() ? a : a + " " + b; }

// One entry: a name of one form on one line, a name of several forms as its line then one
// line per form.
void write_entry(std::ostream& out, cReferenceMeanings& meanings, const std::string& type, const std::string& shown,
                 const std::string& name, const std::vector<cReferenceLine>& lines, const std::string& prefix = "") {
    std::vector<std::string> forms;
    for (const cReferenceLine& line : lines) forms.push_back(line.form_key);
    const cReferenceMeanings::cMeaning meaning = meanings.meaning_of(type, name, forms);
    if (lines.size() == 1) {
        out << "- " << prefix << lines[0].signature << ": " << joined(sentence(meaning.name), sentence(lines[0].notes)) << "\n";
        return;
    }
    out << "- " << prefix << "`" << shown << "`" << (meaning.name.empty() ? "" : ": " + sentence(meaning.name)) << "\n";
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string text = joined(sentence(meaning.forms[i]), sentence(lines[i].notes));
        out << "  - " << lines[i].signature << (text.empty() ? "" : ": " + text) << "\n";
    }
}

// Every line written, by its text with Integer read as Real: no two may meet.
class cFoldCheck {
public:
    void add(const std::string& where, const std::vector<cReferenceLine>& lines) {
        for (const cReferenceLine& line : lines)
            if (!_seen.insert(where + number_blind(line.signature)).second)
                _problems += "two lines differ only by Integer and Real: " + where + line.signature + "\n";
    }
    const std::string& problems() const { return _problems; }

private:
    std::set<std::string> _seen;
    std::string _problems;
};

void write_functions(std::ostream& out, cQuenContextStated& context, const cFound& found, cReferenceMeanings& meanings,
                     cFoldCheck& check) {
    out << "## Functions\n\nEvery function a script can call, with its forms (`mutable` marks a parameter that must be\n"
           "a mutable variable; `[mutable]` one that may be). Where a form takes Real, an Integer may stand\n"
           "in its place only where the line says so.\n\n";
    for (const auto& [name, functions] : found.functions) {
        const std::vector<cReferenceLine> lines = reference_lines(context, name, functions);
        check.add("", lines);
        write_entry(out, meanings, "", name, name, lines);
    }
    out << "\n";
}

// The value as its text form writes it, where that shows it ("[Shader]" does not).
std::string value_text(cQuenVar& value) {
    std::string text = value.to_string();
    while (!text.empty() && text.front() == ' ') text.erase(0, 1);
    return text.empty() || text.front() == '[' ? std::string() : " = `" + text + "`";
}

void write_values(std::ostream& out, const cFound& found, cReferenceMeanings& meanings) {
    out << "## Values\n\nThe members of the libraries that are values, not functions (read them; they cannot be\n"
           "assigned).\n\n";
    for (const auto& [name, value] : found.values) {
        const std::string meaning = meanings.meaning_of("", name).name;
        out << "- `" << name << "` " << value->get_type_name() << value_text(*value) << ": " << sentence(meaning) << "\n";
    }
    out << "\n";
}

bool is_widget_type(const std::string& name) { return name.rfind("UI", 0) == 0; }

void write_types(std::ostream& out, cQuenContextStated& context, cReferenceMeanings& meanings, cFoldCheck& check) {
    out << "## Types\n\nEach type with what it is, its properties and its members (`_Ctor` is the constructor,\n"
           "called as the type's name).\n";
    std::map<std::string, const cQuenContextStated::VariableTypeEntry*> types;
    for (const auto& [id, type] : context.get_types())
        if (type) types[type->name] = type.get();
    for (const auto& [name, type] : types) {
        out << "\n### " << name << "\n\n" << sentence(meanings.meaning_of("", name).name) << "\n\n";
        for (const auto& [member, definition] : type->properties)
            out << "- property `" << (definition.writable ? "mutable " : "")
                << context.get_type_name(definition.type_id) << " " << member << "`: "
                << sentence(meanings.meaning_of(name, member).name) << "\n";
        std::map<std::string, std::vector<const cQuenFunction*>> members;
        for (const auto& [id, method] : type->methods)
            if (method) members[method->get_name()].push_back(method.get());
        for (const auto& [member, functions] : members) {
            const std::vector<cReferenceLine> lines = reference_lines(context, member, functions);
            check.add(name + ".", lines);
            write_entry(out, meanings, name, member, member, lines);
        }
        if (type->properties.empty() && members.empty()) out << "(no members)\n";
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

// The prose of the reference, written by hand beside the generator, inserted as it is.
std::string read_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The reference, and in `problems` what keeps it from being written.
std::string generate(const fs::path& run_dir, const fs::path& tables, std::string& problems) {
    const fs::path folder = fs::temp_directory_path() / ("ivraquen_reference_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder / "project");
    fs::create_directories(folder / "probes");
    write_probe_files(folder / "probes");
    cReferenceMeanings meanings((tables / "meanings.txt").string());
    cFoldCheck check;
    std::ostringstream out, bindings, names;
    std::map<std::string, std::string> probed;
    out << "# Reference\n\nGenerated by `tools/reference` from the program's own tables and the lines of\n"
           "`tools/reference/meanings.txt`: do not edit by hand. The guides are [quen.md](quen.md) and\n"
           "[engine.md](engine.md).\n\n";
    run_program_frames({folder.string(), run_dir.string(), (folder / "project").string(), {"--prefermodules", "headless"},
                        [](int) { return false; },
                        [&](cApplication& application) {
                            cQuenContextStated& context = application.get_module<cModuleQuenHarness>().get_context();
                            probed = probed_types(application.get_module<cModuleHobbin>(), folder / "probes");
                            cFound found;
                            std::map<std::string, cQuenVar*> roots;
                            for (const auto& [name, value] : context.get_all_variables())
                                roots[name] = value.get();
                            collect(roots, "", found);
                            write_functions(bindings, context, found, meanings, check);
                            write_values(bindings, found, meanings);
                            write_types(bindings, context, meanings, check);
                            write_constructor_names(names, context);
                        }});
    fs::remove_all(folder);
    out << read_text(tables / "conventions.md") << "\n";
    write_project_files(out, probed);
    out << bindings.str() << names.str();
    write_tables(out);
    write_settings(out, (run_dir / "data" / "+ivra" / "defaultCli.dov").string());
    problems = meanings.problems() + check.problems();
    return out.str();
}

}  // namespace

// ivraquen_reference RUN_DIR TABLES OUTPUT, or ivraquen_reference RUN_DIR TABLES --check FILE;
// TABLES is the folder of meanings.txt and conventions.md.
int main(int argc, char** argv) {
    const bool check = argc == 5 && std::string(argv[3]) == "--check";
    if (argc != 4 && !check) {
        std::cerr << "usage: " << argv[0] << " RUN_DIR TABLES OUTPUT | RUN_DIR TABLES --check FILE\n";
        return 2;
    }
    const fs::path target = fs::absolute(argv[argc - 1]);
    std::string problems;
    const std::string text = generate(fs::absolute(argv[1]), fs::absolute(argv[2]), problems);
    // Written even so, to show where the lines are missing; the check fails until they are there.
    if (!problems.empty()) std::cerr << problems;
    if (check) {
        std::ifstream in(target, std::ios::binary);
        std::ostringstream committed;
        committed << in.rdbuf();
        if (committed.str() == text) return problems.empty() ? 0 : 1;
        std::cerr << target.string() << " differs from a fresh generation: build the target reference_doc\n";
        return 1;
    }
    std::ofstream(target, std::ios::binary) << text;
    return problems.empty() ? 0 : 1;
}
