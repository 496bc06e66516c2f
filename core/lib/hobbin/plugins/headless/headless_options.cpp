// The headless options, read once per load of the plug-in.
#include "headless_options.h"

#include <glog/logging.h>

#include "dov_reader.h"
#include "headless_journal.h"
#include "util/files.h"

namespace Ivra::headless {

namespace {

// Keeps the plug-in's options in one static value behind a loaded flag. The first load_options()
// fills it and opens the journal, options() and refuses() read it, and reset_options() empties it
// so that the next load reads again.
bool loaded = false;

cDovValue& stored() {
    static cDovValue values;
    return values;
}

}  // namespace

void load_options(const cDovValue& settings) {
    if (loaded) return;
    // Set before the file is read, so a failed read is not repeated by the next service.
    loaded = true;
    const std::string path = settings.is_aggregate() ? settings.get("headless", cDovValue("")).to_string() : "";
    if (!path.empty() && !file_exists(path)) LOG(WARNING) << "headless: no options file " << path;
    stored() = path.empty() ? cDovValue() : dov_read_file(path);
    journal().open(stored().is_aggregate() ? stored().get("journal", cDovValue("")).to_string() : "");
}

void reset_options() {
    loaded = false;
    stored() = cDovValue();
    journal().close();
}

const cDovValue& options() { return stored(); }

// Tags must match exactly, including case; without options nothing is refused.
bool refuses(const std::string& tag) {
    if (!stored().is_aggregate() || !stored().has_key("refuse")) return false;
    for (const cDovValue& refused : stored().at("refuse").values())
        if (refused.to_string() == tag) return true;
    return false;
}

}  // namespace Ivra::headless
