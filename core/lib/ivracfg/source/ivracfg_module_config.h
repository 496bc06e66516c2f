// The configuration module: merges command-line definitions, the user file and the command line.
#pragma once

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "dov_value.h"
#include "app/module.h"

namespace Ivra {

class cApplication;

// A command-line parameter that is not a value of its setting's type.
class exCommandLineValue : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class cModuleConfig : public iModule {
public:
    using cArgumentIterator = std::vector<std::string>::const_iterator;

    // definitions_path empty: no user file, built-in defaults only.
    IVRA_MODULE_ID("Config Module")
    cModuleConfig(cApplication& application, const std::vector<std::string>& arguments,
                  const std::string& definitions_path);
    ~cModuleConfig() override;

    int get_priority() const override { return 1000; }
    void pre_init() override {}
    void init() override;
    bool update() override { return true; }

    const cDovValue& get_values() const { return _values; }
    const cDovValue& get_app_values() const;
    bool app_value_exists(const std::string& key) const;
    cDovValue get_app_value(const std::string& key) const;
    std::string get_app_string(const std::string& key) const;
    int get_app_int(const std::string& key) const;
    float get_app_float(const std::string& key) const;
    bool get_app_bool(const std::string& key) const;
    void set_app_value(const std::string& key, const cDovValue& value);

    // Only effective before init().
    void set_program_guid(const std::string& guid) { _program_guid = guid; }
    void load_app_defaults(const std::string& path);

    const std::string& get_program_name() const { return _program_name; }
    const std::string& get_user_file_path() const { return _user_file_path; }
    const cDovValue& get_document() const { return _document; }

    // The parameters after one "--name" argument, shaped and typed like the definition.
    // Leaves position unchanged for scalars, and after the list's parameters for lists.
    // Numbers are read whole (exCommandLineValue otherwise); where a number is expected a
    // parameter such as "-5" is a value, not the next "--name".
    static cDovValue _parse_command_line(cArgumentIterator& position, cDovValue definition, cArgumentIterator end);

private:
    const cDovValue& _get_app_value(const std::string& key) const;
    void _merge_user_file(cDovAggregate& api_saved, cDovAggregate& app_saved, cDovAggregate& values);
    cDovValue _command_line_value(const std::string& name, const cDovValue& definition, const cDovValue& model) const;
    static bool _user_part(const cDovValue& user, const char* part, const std::string& path, bool& unusable);
    static cDovValue _read_user_file(const std::string& path, bool& unusable);
    void _keep_user_file_aside() const;
    void _write_user_file() const;

    std::string _program_name;
    std::string _program_guid;
    std::map<std::string, cDovValue> _extra_values;
    std::vector<std::string> _arguments;
    std::string _user_file_path;
    cDovValue _definitions;
    cDovValue _document;
    cDovValue _values;
    cDovValue _app_defaults;
};

}  // namespace Ivra
