// The persistence script functions: read_local and write_local over the module's table, and
// their registration with the remote pair.
#include <sstream>
#include <stdexcept>

#include "app/application.h"
#include "binding/quen_binding.h"
#include "ivracfg_module_config.h"
#include "module/module_hobbin.h"
#include "persistence/module_quen_data_persistence.h"
#include "services/api_web.h"
#include "util/binary_stream.h"
#include "values/quen_exception.h"
#include "values/quen_var_function.h"
#include "values/quen_var_nil.h"

namespace Ivra {

// Serves the scripts' persistence calls from a table that maps a key to the serialized text of a
// value. A write serializes the value at once and marks the table dirty; a read parses the stored
// text again, so each successful read yields a newly built value rather than the one that was
// written. register_script_functions binds these two, and the remote pair beside them, as lambdas
// that capture the module. The module therefore has to outlive the functions it binds into the
// context.
tQuenVarPtr cModuleQuenDataPersistence::read_value(cQuenContextStated& context, const std::string& key,
                                                   const tQuenVarPtr& fallback) const {
    const auto entry = _data.find(key);
    // An absent key gives back the caller's fallback; an entry that is present but deserializes to
    // no value gives nil instead, not the fallback.
    if (entry == _data.end()) return fallback;
    std::istringstream in(entry->second);
    tQuenVarPtr value = context.deserialize_variable(in, eQuenStreamTrust::trusted);
    if (!value) return get_shared_nil();
    // A fresh result, like every value a function returns.
    value->get_scope_depth() = -1;
    return value;
}

// The checks and the serialization come before the table is touched, so a call that throws leaves
// the earlier entry and the dirty flag as they were.
void cModuleQuenDataPersistence::write_value(cQuenContextStated& context, const std::string& key,
                                             const tQuenVarPtr& value) {
    if (value->is_external()) {
        throw exDovScriptFunctionInvalidParamTypeInternal(1, "[Non external variable needed for persistence]",
                                                          value->get_type_name());
    }
    // The length check reports with a plain runtime_error; it is turned into a Quen exception that
    // carries the context and names the key as the cause.
    try {
        check_length(key.size());
    } catch (const std::runtime_error& error) {
        throw exQuenSerializeParse(context, std::string("The key is too long to be stored: ") + error.what());
    }
    // Written now, so that a value the file cannot hold is refused in the script's own call.
    std::ostringstream out;
    context.serialize_variable(out, value);
    // Assigned after serialization has finished, because indexing the map first would leave an
    // empty entry behind if serialization threw. An existing key is overwritten.
    _data[key] = out.str();
    _dirty = true;
}

void cModuleQuenDataPersistence::register_script_functions(cQuenContextStated& context) {
    cApplication& application = get_application();
    // Fetched once and captured by reference in the two remote functions, so the web service must
    // live as long as they can be called.
    cApiWeb& web = application.get_module<cModuleHobbin>().get_api<cApiWeb>();
    // The configuration module is optional. Without it, or without a "kvshost" setting in it,
    // _remote_host keeps the value it already had.
    if (application.has_module<cModuleConfig>()) {
        const cDovValue& settings = application.get_module<cModuleConfig>().get_values();
        _remote_host = settings.get("kvshost", cDovValue(_remote_host)).to_string();
    }
    bind_function(context, "read_local",
                  [this](cQuenContextStated& context, const std::string& key, const tQuenVarPtr& fallback) {
                      return read_value(context, key, fallback);
                  },
                  {{"Key"}, {"Default"}});
    bind_function(context, "write_local",
                  [this](cQuenContextStated& context, const std::string& key, const tQuenVarPtr& value) {
                      write_value(context, key, value);
                  },
                  {{"Key"}, {"Value"}});
    bind_function(context, "read_remote",
                  [this, &web](const std::string& key, const tQuenVarPtr& fallback,
                               const std::shared_ptr<cQuenVarFunction>& callback, double timeout) {
                      read_remote(web, key, fallback, callback, timeout);
                  },
                  {{"Key"}, {"Default"}, {"Callback"}, {"Timeout"}});
    bind_function(context, "write_remote",
                  [this, &web](cQuenContextStated& context, const std::string& key, const tQuenVarPtr& value,
                               const std::shared_ptr<cQuenVarFunction>& callback, double timeout) {
                      write_remote(context, web, key, value, callback, timeout);
                  },
                  {{"Key"}, {"Value"}, {"Callback"}, {"Timeout"}});
}

}  // namespace Ivra
