// Fuzzes the simulation library's industry file reading: Dov text whose "Substances" and
// "Reactions" sections load into the registries, which then build their caches and answer
// queries, and the shared readers over every member. Bad input must end in an exception or a
// logged "ASSERT: " line.
#include <glog/logging.h>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string_view>

#include "dov_reader.h"
#include "dov_readers.h"
#include "reaction_registry.h"
#include "substance_registry.h"

using namespace Ivra;
using namespace Ivra::Vessik;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FLAGS_minloglevel = google::GLOG_FATAL;  // the logged faults are expected; writing them is slow
    return 0;
}

namespace {

// Each reader on its own: one that throws must not keep the others from running.
void read_members(const cDovValue& document) {
    for (const auto& [key, value] : document) {
        try {
            read_dov_string_list(value);
        } catch (const std::exception&) {
        }
        try {
            read_dov_color(value, 1, std::nullopt);
        } catch (const std::exception&) {
        }
        try {
            read_dov_vector3(value, 1);
        } catch (const std::exception&) {
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    cSubstanceRegistry substances;
    cReactionRegistry reactions;
    try {
        const cDovValue document =
            dov_parse_string_quietly(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.txt");
        read_members(document);
        if (document.has_key("Substances")) substances.load_substances(document.at("Substances"), "fuzz");
        if (document.has_key("Reactions")) reactions.load_reactions(document.at("Reactions"), "fuzz");
    } catch (const std::exception&) {
    }
    substances.build_caches();
    reactions.build_caches();
    for (const auto& substance : substances.get_loaded()) {
        substances.get_substances_by_tag(substance->get_first_name());
        substances.get_substances_by_property("*Hue");
    }
    for (const auto& reaction : reactions.get_loaded()) {
        reaction->is_in_range(20, 1);
        for (const auto& input : reaction->get_inputs()) reactions.get_reactions_by_substance(input->key);
    }
    return 0;
}
