// cWebsiteQuen: the state snapshot site, one page "index" that lists a script context's
// types, dictionaries, global functions and global variables, each entry folding open.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "site/website.h"

namespace Ivra {

class cQuenContextStated;
class cQuenVar;

class cWebsiteQuen : public cWebsite {
public:
    // Builds the whole page; throws what the context's value hooks throw.
    cWebsiteQuen(std::string name, cQuenContextStated* context);
    const std::string& get_name() const { return _name; }

private:
    using tDiv = std::shared_ptr<cWebpage::ContentDiv>;
    using tNamedValues = std::map<std::string, cQuenVar*>;

    tDiv add_section(const tDiv& top, const std::string& title);
    void list_types(const tDiv& list);
    void list_variables(const tDiv& list, const tNamedValues& values, const std::string& prefix, int depth);
    void list_elements(const tDiv& list, const std::vector<cQuenVar*>& values, const std::string& prefix,
                       int depth);
    void add_entry(const tDiv& list, cQuenVar* value, const std::string* name, const std::string& prefix,
                   int depth);
    void add_details(cQuenVar* value, const tDiv& entry, const tDiv& list, const std::string& prefix, int depth);

    std::string _name;
    cQuenContextStated* _context;
};

// An id prefix made safe for attributes and script texts: every byte other than an ASCII
// letter, digit or blank becomes '_' and two hex digits.
std::string web_id_text(const std::string& name);

}  // namespace Ivra
