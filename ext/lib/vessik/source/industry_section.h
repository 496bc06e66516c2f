// Walking a section of an industry file: one item per member, errors naming the member.
#pragma once

#include <functional>
#include <string>

namespace Ivra {
class cDovValue;
}

namespace Ivra::Vessik {

// Calls make(key text, definition) for each member of the section object in file order. An
// exception of make leaves as std::runtime_error naming the member's file, line and column
// and its key, then the original text.
void for_each_industry_member(const cDovValue& section,
                              const std::function<void(const std::string&, const cDovValue&)>& make);

}  // namespace Ivra::Vessik
