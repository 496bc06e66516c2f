// cWebsite: named pages, each written into its own ".html" file of one folder.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "site/webpage.h"

namespace Ivra {

class cWebsite {
public:
    virtual ~cWebsite() = default;
    // The page under the name; a new name gets an entry holding no page, to be filled.
    std::shared_ptr<cWebpage>& get_page(const std::string& name) { return _pages[name]; }
    const std::map<std::string, std::shared_ptr<cWebpage>>& get_pages() const { return _pages; }
    // Writes folder + name + ".html" per page, in name order; the folder must exist and end
    // with a separator. A page that cannot be written does not stop the others: false then.
    virtual bool write(const std::string& folder) const;

private:
    std::map<std::string, std::shared_ptr<cWebpage>> _pages;
};

}  // namespace Ivra
