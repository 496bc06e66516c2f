// The sample products' export properties for fixed parameters, against the golden file.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "component_shape.h"
#include "industry.h"
#include "product_choice.h"
#include "product_component.h"
#include "vessik_test_support.h"

namespace Ivra::Vessik {
namespace {

using test::count_lines;

// The expected text lies in the source tree, so a rewritten file shows up as a change there.
const char* const GOLDEN_PATH = VESSIK_TEST_DATA "/golden/products.txt";

// The first substance by name that each ingredient matches, each component's minimum
// dimensions (1 where its shape reads more than it declares) and thickness, and one
// performance for every action.
std::string golden_lines(const cIndustry& industry) {
    std::ostringstream out;
    for (const auto& product : industry.products.get_products()) {
        const auto substances = test::first_matching_substances(*product, industry.substances);
        std::vector<std::shared_ptr<const cProduct::ComponentSize>> sizes;
        std::vector<float> thicknesses;
        for (const auto& component : product->get_components()) {
            const cVector3D<double>& low = component->get_dimension_range().first;
            // All three values are passed whatever the shape. A cylinder declares two, so its z is
            // 0 here and becomes 1 below.
            std::vector<float> d{static_cast<float>(low.x), static_cast<float>(low.y), static_cast<float>(low.z)};
            for (float& value : d)
                if (value == 0) value = 1;
            sizes.push_back(std::make_shared<cProduct::ComponentSize>(cProduct::ComponentSize{d}));
            thicknesses.push_back(static_cast<float>(component->get_shell_thickness_range().x));
        }
        std::map<std::string, const cProduct::ActionPerformance> performances;
        for (const std::string& name : product->get_action_names())
            performances.emplace(name, cProduct::ActionPerformance{1.5f, 0.8f, 2});
        const cProduct::EvaluationParams params{substances, sizes, thicknesses, performances};
        // A line has room for 159 characters. A longer one would be cut and lose its line break,
        // joining it to the next.
        char line[160];
        for (const auto& [name, value] : product->evaluate(params)) {
            // Nine significant digits are enough to tell any two floats apart, so even the
            // smallest change of a value shows.
            std::snprintf(line, sizeof line, "%s %s %.9g\n", product->get_key_text().c_str(), name.c_str(), value);
            out << line;
        }
    }
    return out.str();
}

TEST(ProductGolden, SampleExportsForFixedParameters) {
    cDovLogCapture log;
    cIndustry industry;
    industry.load(VESSIK_REPOSITORY, "");
    EXPECT_EQ(count_lines(log, "ASSERT: "), 0);
    const std::string lines = golden_lines(industry);
    // Setting the variable, to whatever value, rewrites the file before it is read, so the
    // comparison then passes by construction. Look over the changed file before keeping it.
    // Without a golden file the text read is empty and the test fails.
    if (std::getenv("VESSIK_WRITE_GOLDEN")) std::ofstream(GOLDEN_PATH) << lines;
    std::ifstream in(GOLDEN_PATH);
    std::stringstream golden;
    golden << in.rdbuf();
    EXPECT_EQ(lines, golden.str());
}

}  // namespace
}  // namespace Ivra::Vessik
