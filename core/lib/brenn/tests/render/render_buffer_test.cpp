// The render buffer over headless graphics: made once and lazily, its attachments and noise
// texture, the viewport-size refusal, drawing and release.
#include <gtest/gtest.h>

#include <stdexcept>

#include "render/render_buffer.h"
#include "render/shader_screen.h"
#include "scene/scene_fixture.h"

namespace Ivra::test {
namespace {

// Drives a render buffer over headless graphics and checks the exact graphics calls it makes and
// their order. SetUp() starts the platform and then sets a mark, so calls made during start-up are
// left out of the comparisons. Each test describes a viewport through params(), activates, draws
// or destroys the buffer, and compares the calls journalled since the mark.
class RenderBuffer : public cSceneTest {
protected:
    void SetUp() override {
        start();
        mark();
    }
    // Render parameters over the zone, through the portal when given.
    cViewBase::RenderParams params(const cZone2D<long long>& zone, const cRenderPortal* portal = nullptr) {
        // The parameters take the address of this member, so a later params() call also changes
        // the zone that earlier parameters point to.
        _zone = zone;
        return {application.get(), hobbin, &graphics(), 4000, &_zone, portal, nullptr};
    }
    std::vector<std::string> buffer_calls() {
        return since_mark({"graphics.create_render_buffer", "graphics.bind_render_buffer",
                                 "graphics.draw_render_buffer", "graphics.use_program", "graphics.create_texture",
                                 "graphics.bind_texture", "graphics.free"});
    }

private:
    cZone2D<long long> _zone;
};

TEST_F(RenderBuffer, WithoutAShaderItIsMadeOnceOnFirstUseAndDrawnWithoutAProgram) {
    {
        cRenderBuffer buffer(&graphics(), cRenderBuffer::Param(nullptr));
        EXPECT_TRUE(buffer_calls().empty());
        const auto whole = params({{0, 0}, {800, 600}});
        buffer.activate(whole, true);
        buffer.deactivate(whole);
        buffer.activate(whole, false);
        buffer.draw(whole);
        EXPECT_EQ(buffer.get_size(), cVector2D<long long>(800, 600));
    }
    // The second activate() only binds, since the buffer exists by then; the last bind argument
    // repeats the flag given to activate(), and -1 unbinds.
    EXPECT_EQ(buffer_calls(), (std::vector<std::string>{
                                  "graphics.create_render_buffer 800 600 true false false false false",
                                  "graphics.bind_render_buffer 1 true",
                                  "graphics.bind_render_buffer -1 true",
                                  "graphics.bind_render_buffer 1 false",
                                  "graphics.draw_render_buffer 1 0 0 800 600 1 1 1 1",
                                  "graphics.free_render_buffer 1",
                              }));
}

TEST_F(RenderBuffer, ANoiseShaderGivesANoiseTextureOfTheBufferSizeOnUnitFive) {
    auto shader = std::make_shared<cShaderScreen>(graphics(), 7, cShaderScreen::USE_NOISE | cShaderScreen::USE_DEPTH);
    cRenderBuffer buffer(&graphics(), cRenderBuffer::Param(shader));
    // The zone runs from 400,0 to 800,300, so the buffer and its noise texture are 400 by 300.
    const cRenderPortal portal{1, {{400, 0}, {800, 300}}};
    const auto through_portal = params(portal.zone, &portal);
    buffer.activate(through_portal, true);
    buffer.draw(through_portal);
    const auto calls = buffer_calls();
    ASSERT_EQ(calls.size(), 7u) << ::testing::PrintToString(calls);
    EXPECT_EQ(calls[0], "graphics.create_texture 400 300 0 0 0 -1 false");
    // Only the leading arguments are compared; the rest of the call is left open.
    EXPECT_EQ(calls[1].rfind("graphics.create_render_buffer 400 300 true true false false false", 0), 0u);
    EXPECT_EQ(calls[3], "graphics.use_program 7");
    EXPECT_EQ(calls[4].rfind("graphics.bind_texture ", 0), 0u);
    // The texture's id is not fixed here, only the unit at the end.
    EXPECT_EQ(calls[4].substr(calls[4].size() - 2), " 5");
    // The portal's size, from the buffer's origin.
    EXPECT_EQ(calls[5], "graphics.draw_render_buffer 1 0 0 400 300 1 1 1 1");
    // The noise unit is released after the draw, so nothing stays bound to unit 5.
    EXPECT_EQ(calls[6], "graphics.bind_texture -1 5");
}

TEST_F(RenderBuffer, RefusalsLeaveNothingBound) {
    cRenderBuffer buffer(&graphics(), cRenderBuffer::Param(nullptr));
    const auto whole = params({{0, 0}, {800, 600}});
    try {
        // No activate() came before, so there is no buffer yet and draw() must throw.
        buffer.draw(whole);
        ADD_FAILURE() << "drew a buffer that was never made";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Cannot draw framebuffer since none was generated");
    }
    buffer.activate(whole, true);
    try {
        // The buffer was made at 800 by 600 and is not resized: another viewport size is refused.
        buffer.activate(params({{0, 0}, {640, 480}}), true);
        ADD_FAILURE() << "activated for another size";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Activating a renderbuffer with the wrong viewport size, scene renderbuffers need to "
                                   "be rebuilt after viewport changes.");
    }
    // The single bind comes from the successful activation, which shows that the refused one threw
    // before binding.
    EXPECT_EQ(since_mark({"graphics.bind_render_buffer"}).size(), 1u);
    EXPECT_EQ(since_mark({"graphics.draw_render_buffer"}).size(), 0u);
}

}  // namespace
}  // namespace Ivra::test
