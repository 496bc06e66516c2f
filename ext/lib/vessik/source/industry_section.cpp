// for_each_industry_member: a failed item names where it was written.
#include "industry_section.h"

#include <stdexcept>

#include "dov_value.h"
#include "util/strings.h"

namespace Ivra::Vessik {

// Turns a section into calls of make, stopping at the first failure and rethrowing it with the
// member's place in the file.
void for_each_industry_member(const cDovValue& section,
                              const std::function<void(const std::string&, const cDovValue&)>& make) {
    for (const auto& [key, definition] : section) {
        // Declared outside the try so that the handler can name the item; it is still empty if
        // key.to_string() itself throws.
        std::string text;
        try {
            text = key.to_string();
            make(text, definition);
        } catch (const std::exception& error) {
            throw std::runtime_error(build_string(key.source_info(), ": item \"", text, "\": ", error.what()));
        }
    }
}

}  // namespace Ivra::Vessik
