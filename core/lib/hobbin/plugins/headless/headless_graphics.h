// The headless graphics' shared state and journal helpers, for its three source files:
// headless_graphics.cpp (lifecycle, screen, state, views), headless_graphics_resources.cpp
// (images, textures, shaders, vertex buffers, display lists, render buffers) and
// headless_graphics_drawing.cpp (transforms and drawing).
#pragma once

#include <map>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>

#include "abi/hobbin_abi.h"
#include "classes/color.h"
#include "classes/matrix.h"

namespace Ivra::headless {

using cGraphicsEntries = cGraphicsTable;

// Live ids of one kind, with a size for those that have one.
struct cHeadlessIds {
    std::map<int, std::pair<long long, long long>> live;
    int next = 1;

    bool has(int id) const { return live.count(id) != 0; }
    // A live id asked for stays (with the new size); anything else takes the next one.
    int take(int asked, long long width = 0, long long height = 0);
    void size_of(int id, long long* width, long long* height) const;
    void free(int id) { live.erase(id); }
};

struct cHeadlessGraphics {
    int width = 1024;
    int height = 768;
    bool fullscreen = false;
    bool offers[4] = {true, true, true, true};  // shaders, vertex buffers, display lists, render buffers
    std::string shading_version = "1.30";
    bool load_switch = false;
    double view[4] = {0, 0, 1024, 768};  // left, top, width, height of the last view set
    double range[2] = {0, 1};
    int transform_depth = 0;
    int state_depth = 0;
    cHeadlessIds textures, shaders, programs, vertex_buffers, display_lists, render_buffers;
    std::map<std::pair<int, std::string>, int> uniforms;
    // The options "glsl" (real compiles, headless_glsl.h), "failcompile" and "faillink" (the
    // n-th compile or link answers -1; 0 for none), and the counts so far.
    bool glsl = false;
    // The option "clipdetail": clip lines also carry texture, overlay, cell, grid and the three
    // draw option flags.
    bool clip_detail = false;
    int fail_compile = 0;
    int fail_link = 0;
    int compiles = 0;
    int links = 0;
    // The GL objects behind shader and program ids while "glsl" is on.
    std::map<int, unsigned> real_shaders, real_programs;
};

// Made anew by every initialize.
cHeadlessGraphics& graphics();

// Journal arguments are formatted only when a line is written: the journal is off in most
// runs, and a draw must then cost nothing (no text built per call).

// A record behind a pointer, its fields one space apart; "null" for a missing one.
template <class T>
struct cFlat {
    const T* value;
};
template <class T>
cFlat<T> flat(const T* value) {
    return {value};
}
void put_fields(std::ostream& out, const cColor& c);
void put_fields(std::ostream& out, const cVector2D<double>& v);
void put_fields(std::ostream& out, const cVector2D<long long>& v);
void put_fields(std::ostream& out, const cVector3D<double>& v);
void put_fields(std::ostream& out, const cMatrix3D& m);
void put_fields(std::ostream& out, const cGraphicsClipRequest& r);  // box and colour
void put_fields(std::ostream& out, const cGraphicsRenderCacheArrays& a);  // the two counts
template <class T>
std::ostream& operator<<(std::ostream& out, const cFlat<T>& f) {
    if (!f.value) return out << "null";
    put_fields(out, *f.value);
    return out;
}

// Values one space apart in one argument.
template <class... A>
struct cSpaced {
    std::tuple<A...> values;
};
template <class... A>
cSpaced<A...> spaced(const A&... values) {
    return {{values...}};
}
template <class... A>
std::ostream& operator<<(std::ostream& out, const cSpaced<A...>& s) {
    std::apply(
        [&out](const auto&... values) {
            const char* gap = "";
            ((out << gap << values, gap = " "), ...);
        },
        s.values);
    return out;
}

// A list of ints one space apart; "null" for a missing list.
struct cIntList {
    const std::int32_t* values;
    int count;
};
std::ostream& operator<<(std::ostream& out, const cIntList& list);

// The line "graphics.error <command> <what>".
void journal_error(const char* command, const char* what);

void connect_graphics_resources(void** table);
void connect_graphics_drawing(void** table);

}  // namespace Ivra::headless
