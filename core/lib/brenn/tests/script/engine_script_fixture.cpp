// cEngineScriptTest: the context and the journal's new commands.
#include "script/engine_script_fixture.h"

#include "graphics/graphics_records.h"
#include "mathematics/quen_math_library.h"
#include "util/strings.h"
#include "script/engine_script_api.h"
#include "values/quen_exception.h"

namespace Ivra::test {
namespace {

using tClipEntry = void (*)(const cGraphicsClipRequest*);
using tShapeEntry = void (*)(const cGraphicsClipRequest*, std::uint16_t);
using tTrianglesEntry = void (*)(const cVector2D<double>*, const cVector2D<double>*, std::int32_t, std::int32_t,
                                 const cColor*);

// Shared by all tests in the program, because the spies are plain functions without a fixture to
// write to. SetUp empties it so that nothing is left from an earlier test.
std::vector<std::string> spied_draws;
// The plug-in's own entries, saved by SetUp. The spies call them, so they must be set before
// anything is drawn.
tClipEntry headless_clip = nullptr;
tShapeEntry headless_disc = nullptr;
tShapeEntry headless_ring = nullptr;
tTrianglesEntry headless_triangles = nullptr;

// Logs what the tests read from here: the texture, the overlay and whether the first option flag
// asks for a centred shape.
void spy(const char* what, const cGraphicsClipRequest* r) {
    spied_draws.push_back(build_string(what, " clip ", r->clip->texture, " ", r->clip->overlay, " ",
                                       r->options->flags[0] ? "centred" : "plain"));
}
void spy_clip(const cGraphicsClipRequest* r) {
    spy("draw_clip", r);
    // Passing the request on keeps the plug-in's journal complete.
    headless_clip(r);
}
void spy_disc(const cGraphicsClipRequest* r, std::uint16_t segments) {
    spy("draw_clip_disc", r);
    headless_disc(r, segments);
}
void spy_ring(const cGraphicsClipRequest* r, std::uint16_t segments) {
    spy("draw_clip_ring", r);
    headless_ring(r, segments);
}
// Logs only the first three points and two of their texture coordinates, so a call with several
// triangles would still give one line.
void spy_triangles(const cVector2D<double>* p, const cVector2D<double>* uv, std::int32_t a, std::int32_t b,
                   const cColor* colour) {
    spied_draws.push_back(build_string("triangle ", p[0].x, " ", p[0].y, " ", p[1].x, " ", p[1].y, " ", p[2].x, " ",
                                       p[2].y, " uv ", uv[0].x, " ", uv[0].y, " ", uv[1].x, " ", uv[1].y));
    headless_triangles(p, uv, a, b, colour);
}

// Puts the spy in the table and returns the old entry. The casts through void* are unchecked, so T
// must be the exact signature of that entry.
template <class T>
T swap_entry(void** table, int entry, T spy) {
    const T original = reinterpret_cast<T>(table[entry]);
    table[entry] = reinterpret_cast<void*>(spy);
    return original;
}

}  // namespace

void cEngineScriptTest::SetUp() {
    cHeadlessPlatformTest::SetUp();
    context = std::make_unique<cQuenContextStated>();
    register_math_library(*context, *application);
    context->add_module_ref(cApiAssetManager::get_tag(), &assets());
    register_engine_script_api(*context, *application);
    void** table = graphics().get_plugin_table();
    // The table comes from the graphics set up by the base class. Swap once per table: a second
    // swap would save the spy as the original, and it would then call itself without end.
    headless_clip = swap_entry(table, cGraphicsTable::draw_clip, &spy_clip);
    headless_disc = swap_entry(table, cGraphicsTable::draw_clip_disc, &spy_disc);
    headless_ring = swap_entry(table, cGraphicsTable::draw_clip_ring, &spy_ring);
    headless_triangles = swap_entry(table, cGraphicsTable::draw_triangle_list, &spy_triangles);
    spied();
    commands();
}

void cEngineScriptTest::TearDown() {
    // The context was given a pointer to the asset manager, so it goes before the platform is torn
    // down.
    context.reset();
    cHeadlessPlatformTest::TearDown();
}

// Gives the type name and the text, as in "Integer 0", or "ERROR " with the exception's name and
// message. Exceptions other than exQuen pass through to the test.
std::string cEngineScriptTest::run(const std::string& code) {
    try {
        const tQuenVarPtr result = context->execute_string(code, nullptr, quen_type_wildcard);
        return result->get_type_name() + " " + result->to_string();
    } catch (const exQuen& error) {
        return "ERROR " + error.get_name() + ": " + error.what();
    }
}

std::vector<std::string> cEngineScriptTest::spied() {
    std::vector<std::string> seen;
    // Swapping with an empty list returns the entries and clears them in one step.
    seen.swap(spied_draws);
    return seen;
}

// Returns only what was journalled since the last call; _seen is the number of lines already read.
std::vector<std::string> cEngineScriptTest::commands() {
    const std::vector<std::string> lines = journal();
    std::vector<std::string> found;
    for (std::size_t i = _seen; i < lines.size(); ++i) {
        // Drops the first word of the line. A line without a space is kept whole, since npos + 1
        // is 0.
        const std::string command = lines[i].substr(lines[i].find(' ') + 1);
        // Channel count queries are left out, so that sound tests can expect a single command.
        if (command.find("get_channel_count") == std::string::npos)
            found.push_back(command);
    }
    // Counts the skipped lines too, so they are not looked at again.
    _seen = lines.size();
    return found;
}

}  // namespace Ivra::test
