// Fuzzes the formula and condition languages: the first byte picks the language (even:
// formula, odd: condition), the rest is parsed and, when it parses, evaluated against a fixed
// substance and a product of two ingredients of which only the first has a substance chosen.
// Bad text must end in logged "ASSERT: " lines and an empty result.
#include <glog/logging.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dov_reader.h"
#include "formulae.h"
#include "product.h"
#include "substance.h"

using namespace Ivra;
using namespace Ivra::Vessik;

namespace {

struct Fixture {
    cSubstance iron{"IRON",
                    dov_parse_string("name Iron tags < Synthetic Solid metal > generalProperties { density 7.5 }"
                                     " metalProperties { hardness 4 }",
                                     "fuzz.txt"),
                    "minerals"};
    cProduct product{"WIDG", dov_parse_string("name Widget", "fuzz.txt"), "tools",
                     {std::make_shared<cProduct::Ingredient>("frame", 0, "TRUE", nullptr),
                      std::make_shared<cProduct::Ingredient>("fuel", 2, "TRUE", nullptr)}};
    std::map<std::string, float> values{{"x", 2}, {"y", 0}};
    std::vector<std::shared_ptr<const cSubstance>> chosen{std::make_shared<cSubstance>(iron), nullptr};
};

const Fixture* fixture = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FLAGS_minloglevel = google::GLOG_FATAL;  // the logged faults are expected; writing them is slow
    fixture = new Fixture();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const Formulae::Context context{&fixture->iron, &fixture->product, fixture->values, fixture->chosen};
    if (data[0] % 2 == 0) {
        if (const auto solver = Formulae::parse_formula(text)) solver->evaluate(context);
    } else {
        if (const auto condition = Formulae::parse_condition(text)) condition->evaluate(context);
    }
    return 0;
}
