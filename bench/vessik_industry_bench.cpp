// The industry repository: cIndustry::load of a generated folder of 10 files (2,000
// substances, 500 reactions, 300 products of 6 components) against dov_read_file of the same
// files (target: at most 4 times), its growth from a tenth of the items (at most 15 times), and
// evaluate calls of the sample's largest product per 16.7 ms frame (at least 500).
#include <benchmark/benchmark.h>
#include <glog/logging.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "dov_reader.h"
#include "industry.h"
#include "product_choice.h"
#include "product_component.h"

namespace {

using namespace Ivra;
using namespace Ivra::Vessik;

// Writes i as three base-26 letters after the first character, the lowest digit last: 'S' and 30
// give SABE (0, 1, 4). Keys are distinct for i below 26 * 26 * 26 = 17,576 and repeat from there
// on.
std::string numbered_key(char first, int i) {
    std::string key(4, first);
    key[1] = static_cast<char>('A' + i / 676 % 26);
    key[2] = static_cast<char>('A' + i / 26 % 26);
    key[3] = static_cast<char>('A' + i % 26);
    return key;
}

// Read in parallel with the dimensions below by component number 0 to 5, so both arrays need an
// entry for each component and must keep the same order.
const char* const BENCH_SHAPES[] = {"Sphere", "Dome", "Capsule", "Cylinder", "Cone", "Cube"};
const char* const BENCH_DIMENSIONS[] = {"0.5 1", "0.5 1", "0.2 1 0.5 2", "0.2 1 0.5 2", "0.1 0.2 0.3 0.5 0.6 0.9",
                                        "1 1 1 2 2 2"};

// The counts are per file, and each file takes the next run of numbers: file 2 with 200 substances
// writes 400 to 599. No key therefore appears in two files.
std::string industry_file(int file, int substances, int reactions, int products) {
    std::string text = "Substances {\n";
    for (int i = file * substances; i < (file + 1) * substances; ++i)
        text += numbered_key('S', i) + " { name Substance" + std::to_string(i) + " tags < Synthetic Solid Metal > "
                "generalProperties { density " + std::to_string(1 + i % 17) + " } metalProperties { tensileStrength " +
                std::to_string(100 + i % 700) + " } }\n";
    text += "}\nFunctions {\n" + numbered_key('F', file) + " { name Function" + std::to_string(file) +
            " requiredPropertyFitness { weight < 1 > } }\n}\nReactions {\n";
    // Multiplying by 10 gives the substances of all ten files, so a reaction may refer to another
    // file's substance. With 200 per file, reaction 300 is in file 6, takes substance 300 from
    // file 1 and yields (2,100 + 3) % 2,000 = 103 from file 0. Changing the number of files means
    // changing this factor.
    for (int i = file * reactions; i < (file + 1) * reactions; ++i)
        text += numbered_key('R', i) + " { name \"Reaction " + std::to_string(i) + "\" enthalpy 1 inputs { " +
                numbered_key('S', i % (substances * 10)) + " 1 } outputs { " +
                numbered_key('S', (i * 7 + 3) % (substances * 10)) + " 1 } }\n";
    text += "}\nProducts {\n";
    for (int i = file * products; i < (file + 1) * products; ++i) {
        text += numbered_key('P', i) + " { name Product" + std::to_string(i) +
                " tags < Tool > ingredients { frame { tagCondition Metal } } components {";
        for (int c = 0; c < 6; ++c)
            text += " c" + std::to_string(c) + " { shape " + BENCH_SHAPES[c] + " dimensions < " + BENCH_DIMENSIONS[c] +
                    " > types < Exposed Structural > ingredientWeights { frame 1 } actions { forge < 1 2 > } }";
        // The first component has no host and empty lists. Each later one names the component
        // before it, so c3 gets host 2 and the six form a chain.
        text += " } assembly { c0 { rotate < > anchor < > offset < > }";
        for (int c = 1; c < 6; ++c)
            text += " c" + std::to_string(c) + " { host < " + std::to_string(c - 1) +
                    " 0 0 1 0.5 0.5 > rotate < 0 0 0.5 > anchor < 0 0.5 0.5 > offset < > }";
        text += " } exportProperties { weight mass grade \"frame.density ] 5 ? 2 : 1\" } }\n";
    }
    return text + "}\n";
}

// A folder of 10 files under the temporary folder, removed with the object.
struct cGeneratedFolder {
    std::filesystem::path root;
    std::vector<std::string> paths;
    // The totals are split by whole division over ten files, so they should be multiples of 10:
    // 200, 50 and 30 become 20, 5 and 3 a file.
    cGeneratedFolder(int substances, int reactions, int products) {
        // The process id keeps parallel runs apart, and the product count keeps apart the folders
        // of one run, so two living folders need different product counts.
        root = std::filesystem::temp_directory_path() /
               ("vessik_industry_bench_" + std::to_string(::getpid()) + "_" + std::to_string(products));
        std::filesystem::create_directories(root / "industry");
        for (int file = 0; file < 10; ++file) {
            paths.push_back((root / "industry" / ("file" + std::to_string(file) + ".txt")).string());
            // The stream is a temporary that closes at the end of the statement, so each file is
            // written out before anything reads it.
            std::ofstream(paths.back()) << industry_file(file, substances / 10, reactions / 10, products / 10);
        }
    }
    // The object owns its folder. Hand it on by reference, since the end of a copy would remove
    // the files as well.
    ~cGeneratedFolder() { std::filesystem::remove_all(root); }
};

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A fresh industry for each run, made before the clock starts and destroyed after it is read, so
// only load is timed.
double seconds_to_load(const cGeneratedFolder& folder) {
    cIndustry industry;
    const auto start = std::chrono::steady_clock::now();
    industry.load(folder.root.string(), "");
    return seconds_since(start);
}

// The baseline for load: the same files, parsed from paths already known. Each result is dropped
// within the loop, so freeing it is part of the time.
double seconds_to_read(const cGeneratedFolder& folder) {
    const auto start = std::chrono::steady_clock::now();
    for (const std::string& path : folder.paths) benchmark::DoNotOptimize(dov_read_file(path));
    return seconds_since(start);
}

// The shortest of ten runs each, the three taken in turn so that a busy spell of the machine
// (which only ever lengthens a run) falls on all of them alike.
void BM_vessik_industry_load(benchmark::State& state) {
    // Log messages below fatal are turned off, so their output does not lengthen the loads.
    FLAGS_minloglevel = google::GLOG_FATAL;
    // Both folders hold ten files; only the items differ, by a factor of ten, so growth compares
    // item counts rather than file counts.
    const cGeneratedFolder small(200, 50, 30), large(2000, 500, 300);
    double load = 1e9, read = 1e9, smallLoad = 1e9;
    for (auto _ : state) {
        for (int round = 0; round < 10; ++round) {
            read = std::min(read, seconds_to_read(large));
            load = std::min(load, seconds_to_load(large));
            smallLoad = std::min(smallLoad, seconds_to_load(small));
        }
    }
    state.counters["load_ms"] = load * 1e3;
    // A load of 60 ms against a read of 20 ms gives 3.
    state.counters["load_per_read"] = load / read;
    state.counters["growth"] = load / smallLoad;
}
// The ten rounds are inside the body, so one iteration is enough; more would repeat all of them.
BENCHMARK(BM_vessik_industry_load)->Unit(benchmark::kMillisecond)->Iterations(1);

// The sample product with the most components, each chosen at its minimum size.
void BM_vessik_product_evaluate(benchmark::State& state) {
    FLAGS_minloglevel = google::GLOG_FATAL;
    cIndustry industry;
    industry.load(VESSIK_REPOSITORY, "");
    std::shared_ptr<const cProduct> largest;
    // The strict comparison keeps the first product among equals. The repository must hold at
    // least one, since largest is dereferenced right after.
    for (const auto& product : industry.products.get_products())
        if (!largest || product->get_components().size() > largest->get_components().size()) largest = product;
    const auto substances = test::first_matching_substances(*largest, industry.substances);
    std::vector<std::shared_ptr<const cProduct::ComponentSize>> sizes;
    std::vector<float> thicknesses;
    // Sizes and thicknesses need one entry per component. All size entries point to one shared
    // object, which is enough as evaluate gets them as const.
    sizes.assign(largest->get_components().size(),
                 std::make_shared<cProduct::ComponentSize>(cProduct::ComponentSize{{1, 1, 1}}));
    thicknesses.assign(sizes.size(), 0.1f);
    // The mapped values are const, so each entry is placed whole and cannot be assigned later.
    std::map<std::string, const cProduct::ActionPerformance> performances;
    for (const std::string& name : largest->get_action_names())
        performances.emplace(name, cProduct::ActionPerformance{1.5f, 0.8f, 2});
    // Everything evaluate needs is prepared here once, leaving the loop to time the call alone.
    const cProduct::EvaluationParams params{substances, sizes, thicknesses, performances};
    for (auto _ : state) benchmark::DoNotOptimize(largest->evaluate(params));
    state.counters["components"] = static_cast<double>(largest->get_components().size());
    state.counters["elements"] = static_cast<double>(largest->get_assembly().size());
    // Turns calls per second into calls per frame: 60,000 calls in 2 s give 60,000 * 0.0167 / 2 =
    // 501.
    state.counters["per_frame"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 0.0167, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_vessik_product_evaluate)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
