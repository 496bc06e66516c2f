// Tests of the render cache (allocation, filling, tangents, accessor errors) and of the batch map.
#include "graphics/render_cache.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "graphics/batched_render_cache_map.h"

namespace Ivra {
namespace {

using tVec3 = cVector3D<double>;
using tVec2 = cVector2D<double>;

// Presence flags in the order in which the cache takes its own array arguments.
struct cArraySet {
    bool uvs, normals, tangents, colours;
};

// Which arrays the cache holds, as the plug-in would see them.
cArraySet arrays_of(const cGraphicsRenderCache& cache) {
    return {cache.get_uvs() != nullptr, cache.get_normals() != nullptr, cache.get_tangents() != nullptr,
            cache.get_colors() != nullptr};
}

// Runs the call and compares the whole message, not a part of it. Only std::runtime_error is
// caught here, so an exception of another family, such as std::out_of_range, passes through and
// fails the test by itself.
void expect_throws(const std::function<void()>& call, const std::string& message) {
    try {
        call();
        // Reached only when the call returned normally; without it a missing exception would pass
        // unnoticed.
        ADD_FAILURE() << "expected: " << message;
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(error.what(), message);
    }
}

TEST(RenderCache, AllocateKeepsArraysThatFitAndReplacesADifferentSet) {
    // The arguments of the second allocate, followed by what must hold after it.
    struct cStep {
        unsigned primitives;
        bool uvs;
        bool normals;
        bool replaced;  // the position array moves
        // Counted in vertices, not primitives: 20 primitives of 3 vertices make 60.
        int capacity;
        int primitive_count;
    };
    // Each case starts from allocate(10, 3, uvs only) with vertex 0 of primitive 4 written.
    const std::vector<std::pair<const char*, cStep>> cases = {
        {"smaller, same set", {5, true, false, false, 30, 5}},
        {"larger, same set", {20, true, false, true, 60, 20}},
        {"same size, uvs dropped", {10, false, false, true, 30, 10}},
        {"same size, normals added", {10, true, true, true, 30, 10}},
        {"no primitives", {0, false, true, false, 30, 0}},
    };
    for (const auto& [name, step] : cases) {
        SCOPED_TRACE(name);
        cGraphicsRenderCache cache;
        // The flags after the vertex count stand for uvs, normals, tangents and colours, in that
        // order.
        cache.allocate(10, 3, true, false, false, false);
        ASSERT_EQ(cache.get_capacity(), 30);
        // Kept for comparing addresses only. The second allocate may release this array, so the
        // pointer must not be read through afterwards.
        const float* positions = cache.get_positions();
        cache.write_vertex(4, 0, tVec3(1, 2, 3));
        cache.write_uv(4, 0, tVec2(0.5, 0.25));

        // Five primitives need 15 of the 30 vertices, so the arrays stay and just the primitive
        // count drops. Twenty need 60 and force new ones. A changed set of arrays forces new ones
        // even when the size still fits.
        cache.allocate(step.primitives, 3, step.uvs, step.normals, false, false);
        EXPECT_EQ(cache.get_positions() != positions, step.replaced);
        EXPECT_EQ(cache.get_capacity(), step.capacity);
        EXPECT_EQ(cache.get_primitive_count(), step.primitive_count);
        EXPECT_EQ(cache.get_vertices_per_primitive(), 3);
        // Arrays that stayed or were rebuilt keep the vertices that were in use.
        if (step.primitives >= 5) {
            // Primitive 4 is the fifth, so it is in use only when at least five primitives were
            // requested; the case with none has nothing to compare.
            EXPECT_EQ(cache.read_vertex(4, 0), tVec3(1, 2, 3));
            if (step.uvs) {
                EXPECT_EQ(cache.read_uv(4, 0), tVec2(0.5, 0.25));
            }
        }
        const cArraySet set = arrays_of(cache);
        // When nothing was replaced, the uvs of the first allocate are still there, even if the
        // second did not ask for them. The case with no primitives shows this: it passes false for
        // uvs and yet keeps them.
        EXPECT_EQ(set.uvs, step.replaced ? step.uvs : true);
        EXPECT_FALSE(set.tangents);
    }
}

TEST(RenderCache, EmptyCacheHasNoArraysAndZeroCounts) {
    cGraphicsRenderCache cache;
    // Zero in either factor means no vertices, so neither call creates arrays, although both ask
    // for the full set.
    cache.allocate(0, 3, true, true, true, true);
    cache.allocate(4, 0, true, true, true, true);
    EXPECT_EQ(cache.get_arrays(), nullptr);
    EXPECT_EQ(cache.get_capacity(), 0);
    EXPECT_EQ(cache.get_polys(), 0);
    EXPECT_EQ(cache.get_stride(), 0);
    EXPECT_EQ(cache.get_positions(), nullptr);
    // An empty cache reports the missing data as a runtime error instead of reading through a null
    // array.
    expect_throws([&] { cache.read_vertex(0, 0); }, "No data loaded on render cache");
}

TEST(RenderCache, ArraysHoldFloatsAtTheFlatIndex) {
    cGraphicsRenderCache cache(2, 4, true, true, true, true);
    const cGraphicsRenderCache::Buffers* arrays = cache.get_arrays();
    ASSERT_NE(arrays, nullptr);
    EXPECT_EQ(arrays->primitive_count, 2);
    EXPECT_EQ(arrays->vertices_per_primitive, 4);
    // Primitive 1, corner 2 is vertex 6.
    cache.write(1, 2, tVec3(1.5, -2, 3), tVec2(0.25, 0.75), tVec3(0, 0, 1), cColor(0.1f, 0.2f, 0.3f, 0.4f));
    cache.write_tangent(6, tVec3(0, 1, 0));
    // Vertex 6 starts at 6 * 3 = 18 in the three-float arrays, so 18 to 20 are x, y and z. Its uvs
    // start at 6 * 2 = 12, which puts v at 13, and its colour starts at 6 * 4 = 24, which puts
    // alpha at 27.
    EXPECT_FLOAT_EQ(arrays->positions[18], 1.5f);
    EXPECT_FLOAT_EQ(arrays->positions[19], -2.f);
    EXPECT_FLOAT_EQ(arrays->positions[20], 3.f);
    EXPECT_FLOAT_EQ(arrays->uvs[13], 0.75f);
    EXPECT_FLOAT_EQ(arrays->normals[20], 1.f);
    EXPECT_FLOAT_EQ(arrays->tangents[19], 1.f);
    EXPECT_FLOAT_EQ(arrays->colours[27], 0.4f);
    // The flat accessors take vertex 6 directly and must reach what was written as primitive 1,
    // corner 2.
    EXPECT_EQ(cache.get_uv(6), tVec2(0.25f, 0.75f));
    EXPECT_EQ(cache.get_color(6), cColor(0.1f, 0.2f, 0.3f, 0.4f));
    // Two primitives make 1 the last valid index. This error is a std::out_of_range, which is a
    // logic error, so expect_throws could not catch it.
    EXPECT_THROW(cache.write_vertex(2, 0, tVec3()), std::out_of_range);
}

TEST(RenderCache, AccessorsOfAMissingArrayThrow) {
    // Positions are allocated, so each message below comes from the check on the optional array
    // and not from the one for an empty cache.
    cGraphicsRenderCache cache(1, 3, false, false, false, false);
    const std::vector<std::pair<std::function<void()>, std::string>> cases = {
        {[&] { cache.read_uv(0, 1); }, "Attempt to read a uv on renderCache with no uvs"},
        {[&] { cache.write_uv(0, 1, tVec2()); }, "Attempt to write a uv on renderCache with no uvs"},
        {[&] { cache.read_normal(0, 0); }, "Attempt to read a normal on renderCache with no normals"},
        {[&] { cache.write_normal(0, 0, tVec3()); }, "Attempt to write a normal on renderCache with no normals"},
        {[&] { cache.read_tangent(0, 0); }, "Attempt to read a tangent on renderCache with no tangents"},
        {[&] { cache.write_tangent(0, tVec3()); }, "Attempt to write a tangent on renderCache with no tangents"},
        {[&] { cache.read_color(0, 0); }, "Attempt to read a color on renderCache with no colors"},
        {[&] { cache.write_color(0, cColor(1, 1, 1, 1)); }, "Attempt to write a color on renderCache with no colors"},
    };
    // The lambdas hold the cache by reference, so they have to run while it is still in scope.
    for (const auto& [call, message] : cases) expect_throws(call, message);
}

TEST(RenderCache, FillChecksEveryArrayBeforeWriting) {
    const tVec3 positions[3] = {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
    const tVec3 normals[3] = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    const tVec2 uvs[3] = {{0, 0}, {1, 0}, {0, 1}};
    const cColor white(1, 1, 1, 1);
    const cColor colours[3] = {white, white, white};

    cGraphicsRenderCache cache(1, 3, false, false, false, false);
    // A marker that differs from every position passed to fill, so that a partial write would
    // show.
    cache.write_vertex(0, 0, tVec3(9, 9, 9));
    expect_throws([&] { cache.fill(positions, nullptr, normals, nullptr, false); },
                  "Cannot modify norms without normal memory");
    // The refused fill had valid positions. Finding the marker intact shows that the normals were
    // checked before any position was copied.
    EXPECT_EQ(cache.read_vertex(0, 0), tVec3(9, 9, 9));
    expect_throws([&] { cache.fill(positions, uvs, nullptr, nullptr, false); }, "Cannot modify uvs without uv memory");
    expect_throws([&] { cache.fill(positions, nullptr, nullptr, colours, false); },
                  "Cannot modify colors without color memory");
    // With no vertex memory at all, the call is refused even though every source pointer is null.
    expect_throws([] { cGraphicsRenderCache().fill(nullptr, nullptr, nullptr, nullptr, false); },
                  "Cannot modify without vertex memory");

    // The same positions go in once no array is passed that the cache lacks.
    cache.fill(positions, nullptr, nullptr, nullptr, false);
    EXPECT_EQ(cache.read_vertex(0, 2), tVec3(3, 0, 0));
}

TEST(RenderCache, ModifyTakesEachCornerThroughItsTable) {
    const tVec3 positions[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    const tVec2 uvs[2] = {{0, 0}, {1, 1}};
    // Entry primitive * 3 + corner picks the source element. Two triangles share the corners 0 and
    // 2, so four positions serve six vertices, and the uvs go through a table of their own.
    const uint32_t position_index[6] = {0, 1, 2, 0, 2, 3};
    const uint32_t uv_index[6] = {1, 0, 1, 0, 0, 1};
    cGraphicsRenderCache cache(positions, uvs, nullptr, nullptr, position_index, uv_index, nullptr, nullptr, 2, 3,
                               false);
    // Primitive 1, corner 2 is entry 5, which holds 3 and so selects (0, 1, 0). For the uvs, entry
    // 0 holds 1 and gives (1, 1), while entry 3 holds 0 and gives (0, 0).
    EXPECT_EQ(cache.read_vertex(1, 2), tVec3(0, 1, 0));
    EXPECT_EQ(cache.read_vertex(1, 1), tVec3(1, 1, 0));
    EXPECT_EQ(cache.read_uv(0, 0), tVec2(1, 1));
    EXPECT_EQ(cache.read_uv(1, 0), tVec2(0, 0));

    // Deducing needs tangent memory here, unlike fill.
    expect_throws([&] { cache.modify(positions, uvs, nullptr, nullptr, position_index, uv_index, nullptr, nullptr, true); },
                  "Cannot autocalc tangents without tangent memory allocated");
    // Two primitives of three corners need six elements in each flat source array, since fill has
    // no index tables.
    const std::vector<tVec3> flat_positions(6);
    const std::vector<tVec2> flat_uvs(6);
    EXPECT_NO_THROW(cache.fill(flat_positions.data(), flat_uvs.data(), nullptr, nullptr, true));
}

TEST(RenderCache, TangentsFollowTheUvs) {
    // The edges from corner 0 run along x and y, so the direction in which u grows lies exactly on
    // an axis and can be compared without a tolerance.
    const tVec3 positions[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const std::vector<std::pair<std::vector<tVec2>, tVec3>> cases = {
        {{{0.5, 0.5}, {0.5, 0.5}, {0.5, 0.5}}, {1, 0, 0}},  // degenerate uvs
        {{{0, 0}, {1, 0}, {0, 1}}, {1, 0, 0}},
        {{{0, 0}, {0, 1}, {1, 0}}, {0, 1, 0}},
        {{{0, 0}, {2, 0}, {0, 2}}, {1, 0, 0}},  // the result is a unit vector
    };
    // In the third case u grows along the second edge, which gives (0, 1, 0). In the last one the
    // uvs are twice as large, which would halve the tangent if it were not normalised. Equal uvs
    // have no direction at all and fall back to the x axis.
    for (const auto& [uvs, tangent] : cases) {
        // The final true makes the constructor deduce the tangents from the data it has just
        // copied. All corners of the triangle share the result.
        cGraphicsRenderCache cache(positions, uvs.data(), nullptr, nullptr, 1, 3, true);
        for (int c = 0; c < 3; ++c) EXPECT_EQ(cache.read_tangent(0, c), tangent) << c;
    }
}

TEST(RenderCache, DeducingTangentsChecksAndSkipsShortPrimitives) {
    // This cache lacks vertices, uvs and tangents alike, so the message also shows that vertices
    // are checked first. The next two each lack one thing: uvs with tangents present, then
    // tangents with uvs present.
    expect_throws([] { cGraphicsRenderCache().deduce_tangents(); }, "Cannot deduce tangents without verteces");
    expect_throws([] { cGraphicsRenderCache(1, 3, false, false, true, false).deduce_tangents(); },
                  "Cannot deduce tangents without uvs");
    expect_throws([] { cGraphicsRenderCache(1, 3, true, false, false, false).deduce_tangents(); },
                  "Cannot autocalc tangents without tangent memory allocated");

    // Lines have no third corner: their tangents stay as written.
    cGraphicsRenderCache lines(2, 2, true, false, true, false);
    // A marker that a deduced tangent or the x axis fallback would overwrite.
    lines.write_tangent(1, 1, tVec3(0, 0, 1));
    lines.deduce_tangents();
    EXPECT_EQ(lines.read_tangent(1, 1), tVec3(0, 0, 1));
}

TEST(RenderCache, CopiesAreDeepAndAnEmptySourceGivesAnEmptyCache) {
    cGraphicsRenderCache source(2, 3, false, true, false, true);
    // The last vertex is the one written, so a copy that stops short of the full six vertices is
    // noticed.
    source.write_normal(1, 2, tVec3(0, 1, 0));
    source.write_color(1, 2, cColor(1, 0, 0, 1));

    cGraphicsRenderCache copy(source);
    // Different addresses mean that the copy owns its arrays; sharing them would tie both caches
    // to one lifetime.
    EXPECT_NE(copy.get_positions(), source.get_positions());
    EXPECT_EQ(copy.read_normal(1, 2), tVec3(0, 1, 0));
    EXPECT_EQ(copy.read_color(1, 2), cColor(1, 0, 0, 1));
    // An array missing from the source stays missing in the copy.
    EXPECT_EQ(copy.get_uvs(), nullptr);
    EXPECT_EQ(copy.get_capacity(), 6);

    const cGraphicsRenderCache& same = copy;
    // Self-assignment through a reference: the contents must survive, which they would not if the
    // old arrays were released before the source was read.
    copy = same;
    EXPECT_EQ(copy.read_normal(1, 2), tVec3(0, 1, 0));
    // Assigning an empty cache drops the arrays already held, and does not merely set the counts
    // to zero.
    copy = cGraphicsRenderCache();
    EXPECT_EQ(copy.get_arrays(), nullptr);
    EXPECT_EQ(copy.get_capacity(), 0);
}

TEST(BatchedRenderCacheMap, TheSeventeenthQuadDoublesItsBatch) {
    // Four vertices per primitive, with uvs and colours but no normals or tangents. Every append
    // must pass null for exactly the arrays that are off.
    cGraphicsBatchedRenderCacheMap map(4, true, false, false, true);
    const cColor tint(1, 1, 1, 1);
    const cColor colours[4] = {tint, tint, tint, tint};
    const tVec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int q = 0; q < 17; ++q) {
        // x carries the quad number and y the corner, so a vertex that lands in the wrong place
        // after growth can be recognised.
        const tVec3 corners[4] = {{double(q), 0, 0}, {double(q), 1, 0}, {double(q), 2, 0}, {double(q), 3, 0}};
        map.append(7, corners, uvs, nullptr, nullptr, colours);
        // After the sixteenth quad the batch is exactly full and has not grown yet. The primitive
        // count of its cache is the room allocated, while the count of the batch is the number of
        // quads appended.
        if (q == 15) {
            EXPECT_EQ(map.get_containers().at(7)->cache->get_primitive_count(), 16);
        }
    }
    // The temporary vector lives until the end of this statement, which covers the whole append.
    // Key 2 opens a second batch with a count of its own.
    map.append(2, std::vector<tVec3>(4).data(), uvs, nullptr, nullptr, colours);

    const auto& batch = *map.get_containers().at(7);
    EXPECT_EQ(batch.count, 17u);
    EXPECT_EQ(batch.cache->get_primitive_count(), 32);
    // Growing from 16 to 32 primitives has to carry over the earlier sixteen quads as well as
    // store the new one.
    for (int q = 0; q < 17; ++q) EXPECT_EQ(batch.cache->read_vertex(q, 3), tVec3(q, 3, 0)) << q;
    EXPECT_EQ(batch.cache->read_uv(16, 2), tVec2(1, 1));
    EXPECT_EQ(map.get_containers().at(2)->count, 1u);

    const int capacity = batch.cache->get_capacity();
    // Reset sets the counts to zero but keeps the batches and their memory, so the reference taken
    // above stays usable and refilling needs no new allocation.
    map.reset();
    EXPECT_EQ(batch.count, 0u);
    EXPECT_EQ(map.get_containers().at(2)->count, 0u);
    EXPECT_EQ(batch.cache->get_capacity(), capacity);
}

TEST(BatchedRenderCacheMap, ArraysMustLineUpWithTheMap) {
    // This map holds normals only, so the one valid call passes positions and normals and null for
    // the rest.
    cGraphicsBatchedRenderCacheMap map(4, false, true, false, false);
    const std::vector<tVec3> v3(4);
    const std::vector<tVec2> v2(4);
    const std::vector<cColor> colours(4, cColor(1, 1, 1, 1));
    // Each case departs from that valid call in one array: no positions, extra uvs, missing
    // normals, extra tangents, extra colours. An array too many is refused just like one too few.
    const std::vector<std::pair<std::function<void()>, std::string>> cases = {
        {[&] { map.append(1, nullptr, nullptr, v3.data(), nullptr, nullptr); }, "Cannot append without vertex data"},
        {[&] { map.append(1, v3.data(), v2.data(), v3.data(), nullptr, nullptr); },
         "UV existance does not line up with BRCM"},
        {[&] { map.append(1, v3.data(), nullptr, nullptr, nullptr, nullptr); },
         "Norm existance does not line up with BRCM"},
        {[&] { map.append(1, v3.data(), nullptr, v3.data(), v3.data(), nullptr); },
         "Tan existance does not line up with BRCM"},
        {[&] { map.append(1, v3.data(), nullptr, v3.data(), nullptr, colours.data()); },
         "Color existance does not line up with BRCM"},
    };
    for (const auto& [call, message] : cases) expect_throws(call, message);
    // A refused append adds no batch.
    EXPECT_TRUE(map.get_containers().empty());
}

}  // namespace
}  // namespace Ivra
