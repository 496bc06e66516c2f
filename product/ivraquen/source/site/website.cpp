// Writing of a cWebsite: one file per page, each replaced atomically.
#include "site/website.h"

#include <sstream>

#include "util/files.h"

namespace Ivra {

bool cWebsite::write(const std::string& folder) const {
    bool all_written = true;
    for (const auto& [name, page] : _pages) {
        if (!page) continue;
        std::ostringstream text;
        page->write(text);
        // A half-written page must never replace the previous one.
        if (!write_file_atomic(folder + name + ".html", text.str())) all_written = false;
    }
    return all_written;
}

}  // namespace Ivra
