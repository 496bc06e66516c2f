// cIndustry: the industry repository, every substance, reaction and product the simulation
// knows, loaded from the industry files of a repository folder; and its global instance.
#pragma once

#include <string>

#include "product_registry.h"
#include "reaction_registry.h"
#include "substance_registry.h"

namespace Ivra::Vessik {

class cIndustry {
public:
    // The ".txt" files of folder + "/industry/", or those named in the ";"-separated list (exact
    // names with extension; an empty list takes all), in the folder listing's order. All or
    // nothing: a file that does not read, or an item that does not, leaves the three registries
    // empty and propagates (a cDovException with the file's path added).
    void load(const std::string& folder, const std::string& fileList);

    cSubstanceRegistry substances;
    cReactionRegistry reactions;
    cProductRegistry products;

private:
    void _load_industry_files(const std::string& folder, const std::string& fileList);
    void _clear();
};

// Made before main runs, filled by the simulation module at start-up.
extern cIndustry industry_repository;

}  // namespace Ivra::Vessik
