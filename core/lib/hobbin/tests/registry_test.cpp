// The service registry: tags wanted and active, lookups and their failures, and the order
// of initialisation, update and shutdown.
#include <gtest/gtest.h>

#include <stdexcept>

#include "graphics/api_graphics.h"
#include "hobbin_fixture.h"
#include "services/api_audio.h"
#include "services/api_input.h"
#include "services/api_profiler.h"
#include "services/api_web.h"

using namespace Ivra;
using namespace Ivra::test;

namespace {

// A service made in the process that records its lifecycle.
template <int Query, char Name>
class cLocalApi : public iApi {
public:
    // Each instantiation has its own terminated array, so the pointer get_tag returns stays valid
    // for the whole run.
    static constexpr char tag[2] = {Name, 0};
    static const char* get_tag() { return tag; }
    // With false here the tag becomes active without being wanted, which is why R, S and P are
    // missing from the wanted list below.
    static constexpr bool from_plugin = false;
    explicit cLocalApi(cModuleHobbin& owner) : iApi(owner) {}
    std::string get_api_tag() const override { return tag; }
    std::int32_t query() const override { return Query; }
    // record returns nothing, so the comma runs it first and then yields true as the result.
    bool initialize(const cDovValue&) override { return record("initialize"), true; }
    void shutdown() override { record("shutdown"); }
    void update(float) override { record("update"); }

private:
    void record(const char* what) { LOG(INFO) << "service " << what << " " << tag; }
};

using cResource = cLocalApi<0, 'R'>;
using cShader = cLocalApi<-1, 'S'>;
using cPrimitives = cLocalApi<-1, 'P'>;

using RegistryTest = cHobbinTest;

template <class F>
std::string error_of(F&& action) {
    // Only std::runtime_error becomes text. An exception of another type escapes and fails the
    // test.
    try {
        action();
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "no error";
}

TEST_F(RegistryTest, StartUpTagsAndLookupsBeforeInit) {
    cModuleHobbin& hobbin = make_hobbin();
    hobbin.add_api<cApiGraphics>();
    hobbin.add_api<cApiAudio>();
    hobbin.add_api<cApiInput>();
    hobbin.add_api<cApiWeb>();
    hobbin.add_api<cResource>();
    hobbin.add_api<cShader>();
    hobbin.add_api<cPrimitives>();
    hobbin.add_api<cApiInput>();  // asking again changes nothing

    // Both lists keep the order of adding, and the second request for Input adds no duplicate.
    EXPECT_EQ(hobbin.get_active_tags(),
              (std::vector<std::string>{"Graphics", "Audio", "Input", "Web", "R", "S", "P"}));
    EXPECT_EQ(hobbin.get_wanted_tags(), (std::vector<std::string>{"Graphics", "Audio", "Input", "Web"}));

    EXPECT_TRUE(hobbin.has_api<cApiGraphics>());
    // Before init the Graphics tag is active but has no service object behind it, so has_api says
    // true while get_api throws.
    EXPECT_EQ(error_of([&] { hobbin.get_api<cApiGraphics>(); }), "Could not find hobbin API with the tag: Graphics");
    EXPECT_FALSE(hobbin.has_api<cApiProfiler>());
    EXPECT_EQ(error_of([&] { hobbin.get_api<cApiProfiler>(); }), "Requesting an inactive or nonexistant api");
    // The second argument turns a failed lookup into a null result; without it the same tag
    // throws.
    EXPECT_EQ(hobbin.find_api("Profile", true), nullptr);
    EXPECT_EQ(error_of([&] { hobbin.find_api("Profile"); }), "Could not find hobbin API with the tag: Profile");
    // A local service exists as soon as it is added, so it can be fetched before init.
    EXPECT_EQ(&hobbin.get_api<cResource>(), hobbin.find_api("R"));

    // Activating and registering are refused separately, each with its own message, when the tag
    // is already taken.
    EXPECT_EQ(error_of([&] { hobbin.activate_api(std::make_unique<cResource>(hobbin)); }),
              "Attempt to activate an already active api tag");
    EXPECT_EQ(error_of([&] { hobbin.activate_api_tag("Graphics"); }), "Attempt to activate an already active api tag");
    EXPECT_EQ(error_of([&] { hobbin.register_api(std::make_unique<cResource>(hobbin)); }),
              "Already implementing an API with the tag: R");
    // A failed call leaves the lists as they were.
    EXPECT_EQ(hobbin.get_active_tags().size(), 7u);
    EXPECT_EQ(hobbin.get_wanted_tags().size(), 4u);
}

TEST_F(RegistryTest, HigherQueriesInitialiseFirstAndShutdownRunsInReverse) {
    add_plugin("services", "services.so");
    cModuleHobbin& hobbin = make_hobbin();
    hobbin.add_api<cShader>();
    hobbin.add_api<cApiInput>();
    hobbin.add_api<cResource>();
    hobbin.add_api<cPrimitives>();
    // The capture has to exist before init, or the initialisation lines would be missed.
    cLogCapture log;
    hobbin.init();
    hobbin.update();
    // Destroying the application is what runs the shutdowns. The hobbin reference dangles from
    // here on, so the rest of the test reads only the log.
    _application.reset();

    // Input starts first although it was added second, then R with query 0, then S and P, which
    // share -1 and keep their order of adding. Updates follow the same order and shutdowns the
    // reverse. The library is unloaded last, after the shutdown call that runs inside it.
    const std::vector<std::string> expected = {
        "plugin services: initialize Input", "service initialize R", "service initialize S", "service initialize P",
        "plugin services: update Input",     "service update R",     "service update S",     "service update P",
        "service shutdown P",                "service shutdown S",   "service shutdown R",
        "plugin services: shutdown Input",   "unloading dynamic library: services"};
    // Starting at -1 lets the first step sit at position 0. Each later step must come strictly
    // after the one before, with other log lines allowed in between.
    int previous = -1;
    for (const std::string& step : expected) {
        const int position = log.position(step);
        EXPECT_GT(position, previous) << step;
        previous = position;
    }
}

}  // namespace
