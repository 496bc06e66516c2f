// Configuration module: start-up merge of the settings and their write-back at exit.
#include "ivracfg_module_config.h"

#include <algorithm>
#include <set>
#include <sstream>
#include <stdexcept>

#include <glog/logging.h>

#include "dov_aggregate.h"
#include "dov_formatter.h"
#include "dov_reader.h"
#include "ivracfg_setting_shape.h"
#include "util/files.h"
#include "util/strings.h"

namespace Ivra {

namespace {
// Read only when the program's own file does not exist. The write at exit still goes to the
// program's own path, so this file is never changed here.
const char* const fallback_user_file = "local/UserDefaults.dov";

// Stands in for a user document that is absent or unusable: it has neither an api nor an app part,
// so the merge falls through to the defaults.
cDovValue empty_object() { return cDovAggregate(cDovValue::OBJECT).to_value(nullptr); }
}  // namespace

// The first argument is taken as the program's path, and its stem names the user file: a stem of
// "game" gives local/game.dov. With an empty definitions_path, _user_file_path stays empty, which
// init() and _write_user_file() both take to mean that there is no user file.
cModuleConfig::cModuleConfig(cApplication& application, const std::vector<std::string>& arguments,
                             const std::string& definitions_path)
    : iModule(application),
      _program_name(arguments.empty() ? "IvraProject" : get_file_stem(arguments.front())),
      _arguments(arguments) {
    if (definitions_path.empty()) return;
    _definitions = dov_read_file(definitions_path);
    _user_file_path = "local/" + _program_name + ".dov";
}

cModuleConfig::~cModuleConfig() {
    // An exception leaving a destructor would end the program, so a failed write is only logged.
    try {
        _write_user_file();
    } catch (const std::exception& error) {
        LOG(WARNING) << "Could not write the user settings file '" << _user_file_path << "': " << error.what();
    }
}

// The defaults are read only in _merge_user_file(), so they have no effect when the module was
// built without a definitions path.
void cModuleConfig::load_app_defaults(const std::string& path) { _app_defaults = dov_read_file(path); }

// Builds two results: _document, which is saved at exit, and _values, which this run uses.
// Command-line overrides go only into _values, so they do not reach the user file.
void cModuleConfig::init() {
    cDovAggregate api_saved(cDovValue::OBJECT);
    cDovAggregate app_saved(cDovValue::OBJECT);
    cDovAggregate values(cDovValue::OBJECT);

    // Without a user file the built-in settings go into _values alone, and the command line is not
    // searched for overrides.
    if (_user_file_path.empty()) {
        values.insert({cDovValue("resolution"), cDovValue{1024, 768}});
        values.insert({cDovValue("fullscreen"), cDovValue(false)});
        values.insert({cDovValue("bitmapfont"), cDovValue("data/+ivra/font/garamondExport.png")});
        values.insert({cDovValue("webpemfile"), cDovValue("data/+ivra/qzCA.pem")});
    } else {
        _merge_user_file(api_saved, app_saved, values);
    }

    cDovAggregate document(cDovValue::OBJECT);
    // Both parts are inserted even when empty, because the app getters and set_app_value() look
    // them up with at().
    document.insert({cDovValue("api"), api_saved.to_value(nullptr)});
    document.insert({cDovValue("app"), app_saved.to_value(nullptr)});

    values.insert({cDovValue("executablename"), cDovValue(_program_name)});
    values.insert({cDovValue("programguid"), cDovValue(_program_guid)});
    for (const auto& [key, value] : _extra_values) values.insert({cDovValue(key), value});

    // Assigned only after everything above has succeeded. An exception earlier in start-up leaves
    // _document without an object, and _write_user_file() then skips the write.
    _document = document.to_value(nullptr);
    _values = values.to_value(nullptr);
}

// Command line (this run only) over the user file's saved value over the definition.
void cModuleConfig::_merge_user_file(cDovAggregate& api_saved, cDovAggregate& app_saved, cDovAggregate& values) {
    cDovValue user = empty_object();
    std::string read_path;
    if (file_exists(_user_file_path))
        read_path = _user_file_path;
    else if (file_exists(fallback_user_file))
        read_path = fallback_user_file;
    // Raised by an unreadable file, by an api or app part that is not an object, or by a refused
    // setting. It is never lowered again and is tested once, at the end.
    bool unusable = false;
    if (!read_path.empty()) user = _read_user_file(read_path, unusable);

    const cDovValue api_key("api");
    const bool has_api = _user_part(user, "api", read_path, unusable);
    const cDovValue user_api = has_api ? user.at(api_key) : cDovValue();

    // The union of defined and saved names, each once and in sorted order. A saved setting that
    // has no definition is therefore carried over to the next file instead of being dropped.
    std::set<std::string> api_keys;
    for (const auto& entry : _definitions) api_keys.insert(entry.first.to_string());
    if (has_api)
        for (const auto& entry : user_api) api_keys.insert(entry.first.to_string());

    for (const std::string& name : api_keys) {
        const cDovValue key(name);
        const bool defined = _definitions.has_key(key);
        cDovValue definition;
        if (has_api && user_api.has_key(key))
            definition = user_api.at(key);
        else if (defined)
            definition = _definitions.at(key);
        else
            throw std::runtime_error(
                "api config key identified that was neither in the existing local file or the CLI defs");
        // Only a saved value that also has a definition can be checked, since the definition is
        // the model. With a default of 60, a saved "abc" is not a number and a saved -5 is below
        // 0, so both fall back to 60.
        if (defined && has_api && user_api.has_key(key)) {
            const std::string refusal = setting_shape_refusal(definition, _definitions.at(key));
            if (!refusal.empty()) {
                LOG(ERROR) << "The settings file '" << read_path << "' gives the setting " << name
                           << " a value it cannot take (" << refusal << "); the default " << _definitions.at(key)
                           << " is used";
                // Replaced before the two inserts below, so the refused value reaches neither this
                // run nor the saved document.
                definition = _definitions.at(key);
                unusable = true;
            }
        }
        // With a default of 60, a saved 75 and 90 on the command line, values gets 90 and
        // api_saved keeps 75. A setting without a definition uses its saved value as its own
        // model.
        values.insert({key, _command_line_value(name, definition, defined ? _definitions.at(key) : definition)});
        api_saved.insert({key, definition});
    }

    const cDovValue app_key("app");
    const bool has_app = _user_part(user, "app", read_path, unusable);
    const cDovValue user_app = has_app ? user.at(app_key) : cDovValue();
    // False until load_app_defaults() has stored an object or a list; the loops below must not
    // walk the unset value.
    const bool has_defaults = _app_defaults.is_aggregate();

    std::set<std::string> app_keys;
    if (has_defaults)
        for (const auto& entry : _app_defaults) app_keys.insert(entry.first.to_string());
    if (has_app)
        for (const auto& entry : user_app) app_keys.insert(entry.first.to_string());

    // App settings are the saved value or else the default, with no shape check and no
    // command-line override. They go only into the document, where the app getters read them.
    for (const std::string& name : app_keys) {
        const cDovValue key(name);
        if (has_app && user_app.has_key(key))
            app_saved.insert({key, user_app.at(key)});
        else if (has_defaults && _app_defaults.has_key(key))
            app_saved.insert({key, _app_defaults.at(key)});
    }
    // Must wait until both parts are merged, since either can raise the flag. The fallback file is
    // left where it is because the write at exit does not replace it.
    if (unusable && read_path == _user_file_path) _keep_user_file_aside();
}

// The command line's value of a setting, typed by `definition` and shaped as `model` (its
// default); a parameter of another type or shape is logged and the setting keeps definition.
cDovValue cModuleConfig::_command_line_value(const std::string& name, const cDovValue& definition,
                                             const cDovValue& model) const {
    // The whole argument has to match and the first match wins: "--fps=90" does not set fps.
    auto flag = std::find(_arguments.cbegin(), _arguments.cend(), "--" + name);
    if (flag == _arguments.cend()) return definition;
    // This may be the end of the arguments; the parser checks for that before it reads.
    cArgumentIterator position = flag + 1;
    std::string refusal;
    try {
        // Only exCommandLineValue is caught below. A flag with no parameter throws a plain
        // runtime_error, which passes through and ends init().
        cDovValue value = _parse_command_line(position, definition, _arguments.cend());
        // The parser checks the type but not the sign, so -5 for a default of 60 parses and is
        // refused here.
        refusal = setting_shape_refusal(value, model);
        if (refusal.empty()) return value;
    } catch (const exCommandLineValue& error) {
        refusal = error.what();
    }
    LOG(ERROR) << "The command line's --" << name << " is ignored: " << refusal << "; the setting keeps "
               << definition;
    return definition;
}

// Whether the user document holds `part` as an object; another value there is logged and
// makes the file unusable.
bool cModuleConfig::_user_part(const cDovValue& user, const char* part, const std::string& path, bool& unusable) {
    const cDovValue key(part);
    // A missing part is normal and does not make the file unusable.
    if (!user.has_key(key)) return false;
    if (user.at(key).get_type() == cDovValue::OBJECT) return true;
    LOG(ERROR) << "The settings file '" << path << "' gives " << part << " " << user.at(key)
               << ", which is not an object of settings; the defaults are used";
    unusable = true;
    return false;
}

// A file that does not read is logged and the run starts from the defaults.
cDovValue cModuleConfig::_read_user_file(const std::string& path, bool& unusable) {
    std::string reason;
    try {
        cDovValue user = dov_read_file(path);
        // A file can parse and still hold something else at the top, such as a list; that counts
        // as unreadable too.
        if (user.get_type() == cDovValue::OBJECT) return user;
        reason = "it holds no settings object";
    } catch (const std::exception& error) {
        reason = error.what();
    }
    LOG(ERROR) << "The settings file '" << path << "' could not be read (" << reason
               << "); the run starts from the defaults";
    unusable = true;
    return empty_object();
}

// Our own file is kept aside before the write at exit replaces what the user may want back.
void cModuleConfig::_keep_user_file_aside() const {
    std::string error;
    // An empty result means failure, with the reason in error. That is only logged, and the write
    // at exit still takes place.
    const std::string aside = keep_file_aside(_user_file_path, error);
    if (aside.empty())
        LOG(ERROR) << "Could not keep the settings file '" << _user_file_path << "' aside: " << error;
    else
        LOG(WARNING) << "The unusable settings file '" << _user_file_path << "' is kept as '" << aside << "'";
}

// Only a document that init() completed is written, so a failed start-up leaves the file alone.
void cModuleConfig::_write_user_file() const {
    if (_user_file_path.empty() || _document.get_type() != cDovValue::OBJECT) return;
    const std::string folder = get_folder(_user_file_path);
    if (folder != _user_file_path) create_directory(folder);

    // The text is completed in memory first, so an exception while formatting leaves the existing
    // file untouched.
    std::ostringstream text;
    cDovFormatter().write(text, _document);
    if (!write_file_atomic(_user_file_path, text.str()))
        LOG(WARNING) << "Could not write the user settings file '" << _user_file_path << "'";
}

// The reference points into _document, which set_app_value() replaces, so do not hold it across
// that call.
const cDovValue& cModuleConfig::get_app_values() const { return _document.at(cDovValue("app")); }

bool cModuleConfig::app_value_exists(const std::string& key) const {
    return _document.at(cDovValue("app")).has_key(cDovValue(key));
}

// Shared by the typed getters below. It tests for the key first, so a missing name gives this
// error; callers unsure of a name can ask app_value_exists().
const cDovValue& cModuleConfig::_get_app_value(const std::string& key) const {
    const cDovValue& app = _document.at(cDovValue("app"));
    const cDovValue name(key);
    if (!app.has_key(name)) throw std::runtime_error("Attempt to read a non-existant app config value");
    return app.at(name);
}

cDovValue cModuleConfig::get_app_value(const std::string& key) const { return _get_app_value(key); }
std::string cModuleConfig::get_app_string(const std::string& key) const { return _get_app_value(key).to_string(); }
int cModuleConfig::get_app_int(const std::string& key) const { return _get_app_value(key).to_int(); }
float cModuleConfig::get_app_float(const std::string& key) const { return _get_app_value(key).to_float(); }
bool cModuleConfig::get_app_bool(const std::string& key) const { return _get_app_value(key).to_bool(); }

// Rebuilds the document with one app entry changed, and the new value is saved at exit. It needs
// the document that init() builds, and it does not check the value against a default.
void cModuleConfig::set_app_value(const std::string& key, const cDovValue& value) {
    const cDovValue name(key);
    cDovAggregate app(cDovValue::OBJECT);
    // The old entry is left out so that the name occurs once, with the new value.
    for (const auto& entry : _document.at(cDovValue("app")))
        if (entry.first != name) app.insert(entry);
    app.insert({name, value});

    cDovAggregate document(cDovValue::OBJECT);
    document.insert({cDovValue("api"), _document.at(cDovValue("api"))});
    document.insert({cDovValue("app"), app.to_value(nullptr)});
    // Replaced last, because the api part, the other app entries and possibly value itself are
    // still read from the old document above.
    _document = document.to_value(nullptr);
}

}  // namespace Ivra
