// Loading the industry repository: every substance and function of every file first, then the
// reactions and products, then the caches.
#include "industry.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "dov_exception.h"
#include "dov_reader.h"
#include "util/files.h"
#include "util/strings.h"

namespace Ivra::Vessik {

cIndustry industry_repository;

void cIndustry::_clear() {
    substances.clear_substances();
    reactions.clear_reactions();
    products.clear_products();
}

void cIndustry::load(const std::string& folder, const std::string& fileList) {
    // Clearing first makes a second load replace the repository instead of adding to it.
    _clear();
    try {
        _load_industry_files(folder, fileList);
    } catch (...) {
        // Items registered before the failure are dropped too, so no half-filled registry remains.
        _clear();
        throw;
    }
}

void cIndustry::_load_industry_files(const std::string& folder, const std::string& fileList) {
    std::vector<std::string> wanted;
    split(wanted, fileList, ";");
    const std::string industryFolder = folder + "/industry/";
    std::vector<std::string> files = get_files_in_folder(industryFolder, ".txt");
    // Without this test an empty list would match no name and erase every file. Filtering the
    // listing keeps its order, whatever the order of the list, and a listed name that matches no
    // file has no effect.
    if (!fileList.empty())
        std::erase_if(files, [&](const std::string& name) {
            return std::find(wanted.begin(), wanted.end(), name) == wanted.end();
        });
    // Every file is read before anything is registered, and the documents stay here for both
    // passes below.
    std::map<std::string, cDovValue> documents;
    for (const std::string& name : files) {
        const std::string path = industryFolder + name;
        try {
            documents[name] = dov_read_file(path);
        } catch (const cDovException& error) {
            // The path goes in front of the message; line and column are carried over unchanged.
            throw cDovException(path + ": " + error.message(), error.line(), error.column());
        }
    }
    for (const std::string& name : files) {
        const cDovValue& document = documents.at(name);
        // The file's stem is passed along as the group, so substances from "metals.txt" get
        // "metals".
        if (document.has_key("Substances")) substances.load_substances(document.at("Substances"), get_file_stem(name));
        if (document.has_key("Functions")) products.load_functions(document.at("Functions"));
    }
    // A second pass, so that a reaction in the first file is loaded after the substances of the
    // last.
    for (const std::string& name : files) {
        const cDovValue& document = documents.at(name);
        if (document.has_key("Reactions")) reactions.load_reactions(document.at("Reactions"), get_file_stem(name));
        if (document.has_key("Products")) products.load_products(document.at("Products"), get_file_stem(name));
    }
    // The caches come last, when all three registries are complete; a failed load never gets here.
    substances.build_caches();
    reactions.build_caches();
    products.build_caches();
}

}  // namespace Ivra::Vessik
