// The engine script interface's entry: what a context holds with each set of services, and
// how a registration fails without undoing what came before.
#include <gtest/gtest.h>

#include <algorithm>

#include "api/api_asset_manager.h"
#include "app/application.h"
#include "binding/quen_binding.h"
#include "context/quen_context.h"
#include "graphics/api_graphics.h"
#include "mathematics/quen_math_library.h"
#include "module/module_hobbin.h"
#include "script/engine_script_api.h"
#include "engine/quen_var_transform.h"
#include "script/quen_var_asset.h"
#include "services/api_audio.h"
#include "values/quen_exception.h"
#include "values/quen_var_dictionary.h"
#include "values/quen_var_function.h"

namespace Ivra::test {
namespace {

using tLines = std::vector<std::string>;

// Kept in type id order, because dump walks the ids upwards and does not sort its type lines. A
// new asset type belongs at the place its id gives it.
const tLines asset_types{"type Dov", "type ControlSchemeOutline", "type Localization", "type Music",
                         "type Shader", "type Sound", "type Texture"};
// Written in the order the entry binds them, which ARowTakenStopsTheEntryAndKeepsWhatCameBefore
// relies on when it takes the first 11 as the rows before graphics.box. The other uses sort a
// copy, so only that test notices a row moved here.
const tLines graphics_rows{
    "graphics.print(Transform2D Transform, String Text, Any Color) 0",
    "graphics.print(Any X, Any Y, String Text, Any Color) 0",
    "graphics.print_centered(Transform2D Transform, String Text, Any Color) 0",
    "graphics.print_centered(Any X, Any Y, String Text, Any Color) 0",
    "graphics.line(Any Origin, Any Target, Any Width, Any Color) 0",
    "graphics.line(Any Origin..., Any ..., Any ...Target, Any Width, Any Color) 0",
    "graphics.line(Any OriginX, Any OriginY, Any TargetX, Any TargetY, Any Width, Any Color) 0",
    "graphics.circle(Transform2D Transform, Any Color) 0",
    "graphics.circle_empty(Transform2D Transform, Any Color) 0",
    "graphics.polygon(Transform2D Transform, Integer Points, Any Color) 0",
    "graphics.polygon_empty(Transform2D Transform, Integer Points, Any Color) 0",
    "graphics.box(Transform2D Transform, Any Color) 0",
    "graphics.box_empty(Transform2D Transform, Any Color) 0",
    "graphics.box_centered(Transform2D Transform, Any Color) 0",
    "graphics.box_empty_centered(Transform2D Transform, Any Color) 0",
    "graphics.set_font_texture(Any Texture) 0",
};
// The sound and music groups both come with the audio service. The number that ends a row is the
// function's return type id as dump prints it.
const tLines audio_rows{
    "sound.play(Any Sound) 3211266",
    "sound.play(Any Sound, Any Volume) 3211266",
    "sound.play(Any Sound, Any Volume, Real Panning) 3211266",
    "sound.play_loop(Any Sound) 3211266",
    "sound.play_loop(Any Sound, Any Volume) 3211266",
    "sound.play_loop(Any Sound, Any Volume, Real Panning) 3211266",
    "music.play(Any Music) 0",
    "music.play(Any Music, Any Volume, Real FadeInDuration, Real StartTime) 0",
};

// The wildcard is answered here and is not looked up in the context, so an untyped parameter reads
// "Any" in the rows.
std::string type_word(const cQuenContextStated& context, uint32_t type) {
    return type == quen_type_wildcard ? "Any" : context.get_type_name(type);
}

// The asset keywords by id, then every function of the three groups as
// "dictionary.name(Type Parameter, ...) result-type-id", each parameter checked to be by value.
tLines dump(cQuenContextStated& context) {
    tLines lines;
    // Both ends of the id range are included. An id without an entry is passed over, so a context
    // without the asset types gives no type lines and raises no error.
    for (uint32_t id = quen_type_dov; id <= quen_type_texture; ++id)
        if (const auto* entry = context.find_type_entry(id))
            lines.push_back("type " + entry->name);
    // Collected apart from the types, so that the sort below leaves the type lines in id order.
    tLines functions;
    for (const char* root : {"graphics", "sound", "music"}) {
        // A group that was never registered has no variable, which makes its rows absent and not
        // an error.
        const tQuenVarPtr dictionary = context.find_variable(root);
        if (!dictionary)
            continue;
        // Two levels: the group's dictionary maps a key to a function group, and that maps each
        // prototype to one overload. The casts are unchecked, so these three variables may hold
        // nothing but dictionaries of function groups.
        for (const auto& [key, group] : *static_cast<cQuenVarDictionary&>(*dictionary).get_value(context)) {
            for (const auto& [prototype, function] : *static_cast<cQuenVarFunctionGroup&>(*group).get_value(context)) {
                std::string line = std::string(root) + "." + function->get_name() + "(";
                for (const auto& parameter : function->get_parameters()) {
                    EXPECT_EQ(parameter.descriptor.mode, 0) << line;
                    // A line still ending in "(" has no parameter yet, so the first one gets no
                    // comma before it: "graphics.box(" becomes "graphics.box(Transform2D
                    // Transform", and then ", Any Color" follows.
                    line += (line.back() == '(' ? "" : ", ") + type_word(context, parameter.type_id) + " " +
                            parameter.descriptor.name;
                }
                functions.push_back(line + ") " + std::to_string(function->get_return_type()));
            }
        }
    }
    // Sorted so that the comparison does not depend on the order in which the dictionaries and
    // groups are walked.
    std::sort(functions.begin(), functions.end());
    lines.insert(lines.end(), functions.begin(), functions.end());
    return lines;
}

// The functions hang on the asset manager as well as on their own service: expected(false, true,
// true) is an empty list, although graphics and audio are there.
tLines expected(bool assets, bool graphics, bool audio) {
    tLines lines = assets ? asset_types : tLines{};
    tLines functions;
    if (assets && graphics)
        functions.insert(functions.end(), graphics_rows.begin(), graphics_rows.end());
    if (assets && audio)
        functions.insert(functions.end(), audio_rows.begin(), audio_rows.end());
    // The same sort as in dump, since the two lists are compared element by element.
    std::sort(functions.begin(), functions.end());
    lines.insert(lines.end(), functions.begin(), functions.end());
    return lines;
}

// Holds one application and one context for the tests that register by hand. The context is
// declared last and so is destroyed before the application it was registered with.
class cRegistrationTest : public ::testing::Test {
protected:
    // A platform module with the services asked for; none is started.
    cModuleHobbin& platform(bool assets, bool graphics, bool audio) {
        cModuleHobbin& hobbin = application.add_module<cModuleHobbin>();
        if (assets)
            hobbin.add_api<cApiAssetManager>();
        if (graphics)
            hobbin.add_api<cApiGraphics>();
        if (audio)
            hobbin.add_api<cApiAudio>();
        return hobbin;
    }
    // The mathematics library goes in before a test binds anything, as the rows take Transform2D
    // parameters.
    void SetUp() override { register_math_library(context, application); }

    cApplication application;
    cQuenContextStated context;
};

TEST_F(cRegistrationTest, EachServiceBringsItsOwnRows) {
    // Without the platform module there is nothing to add services to, so the other three flags of
    // such a case have no effect on the application.
    struct tCase {
        const char* name;
        bool platform, assets, graphics, audio;
    };
    for (const tCase& c : {tCase{"all services", true, true, true, true},
                           tCase{"no platform module", false, true, true, true},
                           tCase{"no Resource", true, false, true, true},
                           tCase{"no Graphics", true, true, false, true},
                           tCase{"no Audio", true, true, true, false}}) {
        // A new pair for each case: a context that already had the entry would throw on the next
        // one, as the test below shows.
        cApplication app;
        cQuenContextStated fresh;
        register_math_library(fresh, app);
        if (c.platform) {
            cModuleHobbin& hobbin = app.add_module<cModuleHobbin>();
            if (c.assets)
                hobbin.add_api<cApiAssetManager>();
            if (c.graphics)
                hobbin.add_api<cApiGraphics>();
            if (c.audio)
                hobbin.add_api<cApiAudio>();
        }
        register_engine_script_api(fresh, app);
        // Only the asset flag is joined with the platform flag. That is enough, because expected
        // gives no functions without assets; "no platform module" therefore expects an empty list.
        EXPECT_EQ(dump(fresh), expected(c.platform && c.assets, c.graphics, c.audio)) << c.name;
    }
}

TEST_F(cRegistrationTest, ASecondEntryFailsAtTheFirstAssetType) {
    platform(true, true, true);
    register_engine_script_api(context, application);
    try {
        register_engine_script_api(context, application);
        // FAIL returns from the test and throws nothing, so the handler below cannot swallow it.
        FAIL() << "registered twice";
    } catch (const exQuenContextDuplicate& error) {
        // Dov has the lowest id of the asset types and is the first to clash.
        EXPECT_STREQ(error.what(), "Duplicate Variable TypeId 4194305 when trying to add type Dov on account of type Dov");
    }
    // The refused second call neither removed nor doubled a row of the first.
    EXPECT_EQ(dump(context), expected(true, true, true));
}

TEST_F(cRegistrationTest, ARowTakenStopsTheEntryAndKeepsWhatCameBefore) {
    platform(true, true, true);
    // Has the parameter types and names of the engine's own box row, so the entry meets an
    // overload with the same prototype when it gets there.
    bind_function(context, "graphics.box", [](const cQuenVarTransform2D&, const tQuenVarPtr&) {},
                  {{"Transform"}, {"Color"}});
    try {
        register_engine_script_api(context, application);
        FAIL() << "graphics.box registered twice";
    } catch (const exQuenBadFunctionDeclaration& error) {
        EXPECT_STREQ(error.what(), "Attempt to add function to variable graphics.box which could not recieve it");
    }
    // Nothing is rolled back: the types and the rows before the box stay, none after it came.
    tLines kept = asset_types;
    // The 11 rows run from the first print to polygon_empty. No audio row is expected either,
    // because the entry stops before it reaches that service.
    tLines rows(graphics_rows.begin(), graphics_rows.begin() + 11);
    // This is the row the test bound itself. It dumps exactly like the engine's.
    rows.push_back("graphics.box(Transform2D Transform, Any Color) 0");
    std::sort(rows.begin(), rows.end());
    kept.insert(kept.end(), rows.begin(), rows.end());
    EXPECT_EQ(dump(context), kept);
}

TEST_F(cRegistrationTest, ALineWithADescriptorShortIsRefused) {
    using tVar = const tQuenVarPtr&;
    try {
        // The counts are compared when the function is bound, so the mistake shows at registration
        // and not at the first call from a script.
        bind_function(context, "graphics.line", [](tVar, tVar, tVar, tVar, tVar, tVar) {},
                      {{"OriginX"}, {"OriginY"}, {"TargetX"}, {"TargetY"}, {"Width"}});
        FAIL() << "five descriptors for six parameters";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Attempt to create function with different param and paramDesc count");
    }
}

}  // namespace
}  // namespace Ivra::test
