// cApiProfiler: the "Profile" service; a table of six entries of which the host calls the
// lifecycle three.
#pragma once

#include "module/api_table.h"

namespace Ivra {

class cApiProfiler : public _cApiTable<cProfileTable> {
public:
    static const char* get_tag() { return "Profile"; }
    static constexpr bool from_plugin = true;

    explicit cApiProfiler(cModuleHobbin& owner) : _cApiTable(owner) {}

    std::string get_api_tag() const override { return get_tag(); }
};

}  // namespace Ivra
