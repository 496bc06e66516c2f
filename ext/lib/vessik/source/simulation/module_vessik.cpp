// cModuleVessik: the module phases, the repository check and the start-up that fills the stores.
#include "simulation/module_vessik.h"

#include <stdexcept>

#include "app/application.h"
#include "color_palettes.h"
#include "graphics/api_graphics.h"
#include "ivracfg_module_config.h"
#include "module/module_hobbin.h"
#include "ships/ship_designs.h"
#include "ships/ship_pattern_table.h"
#include "util/files.h"
#include "util/strings.h"

namespace Ivra {

using namespace Vessik;

void cModuleVessik::pre_init() {
    if (!get_application().has_module<cModuleConfig>())
        throw std::runtime_error("Cannot run the vessik module without the config module");
}

bool cModuleVessik::repository_exists(const std::string& folder) {
    for (const char* path : {"/words.txt", "/headshot", "/ship", "/station", "/industry"})
        if (!file_exists(folder + path))
            return false;
    return true;
}

void cModuleVessik::init() {
    cApplication& application = get_application();
    const cDovValue& settings = application.get_module<cModuleConfig>().get_values();
    _repository = settings.get("vessikrepo", cDovValue("data/+vessik")).to_string();
    if (!repository_exists(_repository))
        throw std::runtime_error(build_string("Repository not found at ", _repository));

    // Every store starts empty, so that a second application in one process holds one repository.
    words = cWordLists();
    unv = cUniverse();
    colorPalettes = cColorPaletteSet();
    shipPatterns.clear();
    shipDesigns.clear();

    const std::string word_file = _repository + "/words.txt";
    if (file_exists(word_file)) {
        words.load(word_file);
        // Names would come out empty or "ERROR": refused as a missing repository is.
        if (!words.get_empty_part().empty())
            throw std::runtime_error(
                build_string("Words file ", word_file, ": the part ", words.get_empty_part(), " holds no words"));
    }
    unv.load(_repository);
    industry_repository.load(_repository, settings.get("vessikindustryfiles", cDovValue("")).to_string());
    colorPalettes.load(_repository + "/colors.txt");
    if (application.has_module<cModuleHobbin>()) {
        const cModuleHobbin& hobbin = application.get_module<cModuleHobbin>();
        if (hobbin.has_api<cApiGraphics>())
            shipPatterns.load(hobbin.get_api<cApiGraphics>(), _repository);
    }
    load_ship_designs(_repository);
}

}  // namespace Ivra
