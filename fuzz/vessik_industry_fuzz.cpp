// Fuzzes the simulation library's industry file reading: Dov text taken as one industry file,
// its "Substances" and "Functions" and then its "Reactions" and "Products" loaded into the
// registries, which build their caches and answer queries; every product evaluated with
// parameters drawn from the input; and the shared readers over every member. Bad input must end
// in an exception or a logged "ASSERT: " line.
#include <glog/logging.h>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string_view>

#include "dov_reader.h"
#include "dov_readers.h"
#include "product_component.h"
#include "product_registry.h"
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

// The input's bytes in turn, as small numbers for the evaluation's choices.
struct Draw {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    unsigned next() { return size == 0 ? 0 : data[at++ % size]; }
};

// Substances, sizes (possibly negative or zero), thicknesses and performances from the input,
// always as many as the product needs: evaluation must then never fail.
void evaluate(const cProduct& product, const cSubstanceRegistry& substances, Draw& draw) {
    std::vector<std::shared_ptr<const cSubstance>> chosen;
    for (std::size_t i = 0; i < product.get_ingredients().size(); ++i) {
        const unsigned pick = draw.next();
        const auto& all = substances.get_loaded();
        chosen.push_back(all.empty() || pick % 4 == 0 ? nullptr : all[pick % all.size()]);
    }
    std::vector<std::shared_ptr<const cProduct::ComponentSize>> sizes;
    std::vector<float> thicknesses;
    for (std::size_t i = 0; i < product.get_components().size(); ++i) {
        std::vector<float> d;
        for (int k = 0; k < 3; ++k) d.push_back((static_cast<float>(draw.next()) - 16) / 8);
        sizes.push_back(std::make_shared<cProduct::ComponentSize>(cProduct::ComponentSize{d}));
        thicknesses.push_back(static_cast<float>(draw.next() % 8) / 16);
    }
    std::map<std::string, const cProduct::ActionPerformance> performances;
    for (const std::string& name : product.get_action_names())
        if (draw.next() % 8 != 0)
            performances.emplace(name, cProduct::ActionPerformance{static_cast<float>(draw.next()) / 64,
                                                                  static_cast<float>(draw.next()) / 64, 2});
    product.evaluate({chosen, sizes, thicknesses, performances});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    cSubstanceRegistry substances;
    cReactionRegistry reactions;
    cProductRegistry products;
    try {
        const cDovValue document =
            dov_parse_string_quietly(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.txt");
        read_members(document);
        if (document.has_key("Substances")) substances.load_substances(document.at("Substances"), "fuzz");
        if (document.has_key("Functions")) products.load_functions(document.at("Functions"));
        if (document.has_key("Reactions")) reactions.load_reactions(document.at("Reactions"), "fuzz");
        if (document.has_key("Products")) products.load_products(document.at("Products"), "fuzz");
    } catch (const std::exception&) {
    }
    substances.build_caches();
    reactions.build_caches();
    products.build_caches();
    Draw draw{data, size};
    for (const auto& product : products.get_products()) {
        products.get_products_by_tag(product->get_first_name());
        evaluate(*product, substances, draw);
    }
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
