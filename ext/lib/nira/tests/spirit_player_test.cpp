// The keyboard and camera decorators over the headless input script, and the player controllers'
// names and clones.
#include <gtest/gtest.h>

#include "dov_reader.h"
#include "module/module_hobbin.h"
#include "services/api_input.h"
#include "spirit/spirit_ai_player.h"
#include "tiled_fixture.h"

namespace Ivra::Nira::test {
namespace {

// Plays scripted key presses through the input service, frame by frame, and reads what the
// controllers make of them. Each test calls start first, since nothing is set up before that.
class PlayerControls : public cTiledWorldTest {
protected:
    // Left empty on purpose: the input script differs from test to test and has to be among the
    // options before the platform starts, so start does the work.
    void SetUp() override {}
    void add_services() override { hobbin->add_api<cApiInput>(); }
    // script: the headless input steps, one per frame.
    void start(const std::string& script) {
        // The nira fixture's own options, with the script.
        with_shaders = true;
        headless_options = "clipdetail true\ninput { script < " + script + " > }\n";
        // Called by its qualified name, so the set-up of the classes in between does not run; that
        // is why the options and the map are provided here by hand.
        Ivra::test::cHeadlessPlatformTest::SetUp();
        make_map({8, 8});
        context = cTiledContext(map.get(), &manager);
    }
    template <class T = cnStdAiPlayerT4D>
    T& make(const std::string& definition = "", const cVector2D<double>& at = {3.5, 3.5}) {
        auto made = std::make_shared<T>(hobbin, nullptr, dov_parse_string(definition));
        // Replaces the spirit of an earlier call and with it the behaviour, so an older reference
        // must not be used after this.
        spirit = std::make_unique<cnSpirit>(cnSpiritParams(nullptr, 0, 1, at, nullptr, made));
        return *made;
    }
    // The input bits after each of frames updates.
    std::vector<int> bits(cnStdAiPlayerT4D& ai, int frames) {
        std::vector<int> seen;
        for (int i = 0; i < frames; ++i) {
            // The order of a frame: set the elapsed time, let the services take the next script
            // step, then let the controller read the keys. Updating the controller first would
            // show the keys of the frame before.
            application->get_elapsed() = 1.0f / 60;
            hobbin->update();
            ai.update(&context, 1.0f / 60);
            seen.push_back(ai.get_input_flags());
        }
        return seen;
    }

    std::unique_ptr<cnSpirit> spirit;
};

TEST_F(PlayerControls, TheCameraFollowsTheSpirit) {
    start("");
    struct Row {
        const char* definition;
        cVector2D<double> spirit;
        float dt;
        cVector2D<double> camera;
    };
    // Without a slide speed the camera takes the spirit's place at once. At 0.5 one second covers
    // half the way, (4, 2) giving (2, 1), but a time of 0 jumps to the target. With a distance of
    // 10 set, the camera stays put at 9.9 and starts to move at exactly 10.
    const Row rows[] = {
        {"", {3.5, 3.5}, 0.5f, {3.5, 3.5}},
        {"CameraSlideSpeed 0.5", {4, 2}, 1, {2, 1}},
        {"CameraSlideSpeed 0.5", {4, 2}, 0, {4, 2}},
        {"CameraSlideSpeed 0.5 MaxCameraDistance 10", {9.9, 0}, 1, {0, 0}},
        {"CameraSlideSpeed 0.5 MaxCameraDistance 10", {10, 0}, 1, {5, 0}},
    };
    for (const Row& r : rows) {
        auto& ai = make(r.definition, r.spirit);
        cVector2D<double> camera(0, 0);
        // The behaviour writes through this pointer to a local variable, so it may only be used
        // while the variable lives.
        ai.set_camera_position(&camera);
        ai.follow_camera(r.dt);
        EXPECT_NEAR(camera.x, r.camera.x, 1e-6) << r.definition << " dt " << r.dt;
        EXPECT_NEAR(camera.y, r.camera.y, 1e-6) << r.definition << " dt " << r.dt;
    }
    // Without a camera nothing moves; the update follows before it reads the keys.
    auto& ai = make();
    ai.follow_camera(1);
    cVector2D<double> camera(0, 0);
    ai.set_camera_position(&camera);
    ai.update(&context, 0.1f);
    EXPECT_EQ(camera, cVector2D<double>(3.5, 3.5));
}

TEST_F(PlayerControls, KeysWriteTheInputBits) {
    start("{ update 1 down < W > } { update 3 down < A Right > } { update 4 up < W > } { update 5 up < A Right > }"
          "{ update 6 down < S > }");
    auto& ai = make("CanHoldUpKey false");
    // A held W counts in its first frame only; A and Right together set both bits.
    EXPECT_EQ(bits(ai, 6), std::vector<int>({4, 0, 3, 3, 0, 8}));
}

TEST_F(PlayerControls, HeldUpKeysAndFrozenBits) {
    start("{ update 1 down < Up > } { update 3 down < D > } { update 4 up < Up D > }");
    auto& ai = make();
    EXPECT_TRUE(ai.can_hold_up_key());
    // With no key given, holding the up key is allowed, so the bit stays set in the second frame,
    // where the test before this one reads 0.
    EXPECT_EQ(bits(ai, 2), std::vector<int>({4, 4}));
    ai.set_frozen(true);
    // The script runs on meanwhile: D goes down in frame 3 and both keys come up in frame 4, and
    // neither shows in the bits.
    EXPECT_EQ(bits(ai, 2), std::vector<int>({4, 4})) << "frozen keeps the bits read before";
    ai.set_frozen(false);
    // The first frame after the freeze reads the keys anew; all are up by then.
    EXPECT_EQ(bits(ai, 1), std::vector<int>({0}));
}

TEST_F(PlayerControls, ControllersCloneWithTheirCamera) {
    start("");
    cVector2D<double> camera(0, 0);
    auto& t4d = make("walkSpeed 3 MaxCameraDistance 2");
    t4d.set_camera_position(&camera);
    // clone returns the base type, and the cast also proves that the player class itself was
    // copied, not just its parent.
    auto clone = std::dynamic_pointer_cast<cnStdAiPlayerT4D>(t4d.clone());
    ASSERT_TRUE(clone);
    // The clone points to the same camera as the original, so both would move it, and it has to
    // outlive them both.
    EXPECT_EQ(clone->get_camera_position(), &camera);
    EXPECT_EQ(clone->get_max_camera_distance(), 2.0f);
    // No run speed is given; it comes out as twice the walk speed of 3.
    EXPECT_EQ(clone->get_speed_record().runSpeed, 6.0f);
    EXPECT_STREQ(clone->get_name(), "StdAiPlayerT4D");
    // Never attached to a spirit: setting the camera and cloning do not need one.
    auto platform = std::make_shared<cnStdAiPlayerPlatform>(hobbin, nullptr,
                                                            dov_parse_string("walkSpeed 4 CanHoldUpKey false"));
    platform->set_camera_position(&camera);
    auto platform_clone = std::dynamic_pointer_cast<cnStdAiPlayerPlatform>(platform->clone());
    ASSERT_TRUE(platform_clone);
    EXPECT_STREQ(platform_clone->get_name(), "StdAiPlayerPlatform");
    EXPECT_EQ(platform_clone->get_camera_position(), &camera);
    EXPECT_FALSE(platform_clone->can_hold_up_key());
    EXPECT_EQ(platform_clone->get_parameters().walkSpeed, 4.0f);
}

}  // namespace
}  // namespace Ivra::Nira::test
