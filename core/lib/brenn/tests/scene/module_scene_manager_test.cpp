// The scene manager: registration, the stack, queued changes, erasing and shutdown, as one
// table of cases over logging scenes; and the frame step's flag and end of the run.
#include <gtest/gtest.h>

#include <stdexcept>

#include "scene/module_scene_manager.h"
#include "scene/scene_fixture.h"

namespace Ivra::test {
namespace {

// Public: the table's cases reach the fixture's helpers.
class SceneManager : public cSceneTest {
public:
    // The manager is constructed over *application, so the fixture's start() has to run before it.
    void SetUp() override {
        start();
        manager_module = std::make_unique<cModuleSceneManager>(*application);
    }
    void TearDown() override {
        // Destroying the manager can still close and destroy scenes that were built with the
        // application, so it goes before the base fixture is torn down.
        manager_module.reset();
        cSceneTest::TearDown();
    }

    // The returned lambda holds its own copy of the name because a factory queued before init()
    // runs long after this call returns. It still captures the fixture by pointer and must not
    // outlive it.
    cModuleSceneManager::SceneFactory factory(const std::string& name) {
        return [this, name](cApplication& app) {
            auto* scene = new cLogScene(app, name, log);
            made.push_back(scene);
            return scene;
        };
    }
    // What a call threw, logged as "error <text>".
    void attempt(const std::function<void()>& call) {
        // Only std::runtime_error is turned into a log line; another exception type leaves the
        // helper and fails the running test.
        try {
            call();
        } catch (const std::runtime_error& error) {
            log.push_back(std::string("error ") + error.what());
        }
    }
    // The cast is unchecked and the look-up result is dereferenced at once, so the name must
    // already be registered through factory().
    cLogScene& scene(const std::string& name) { return static_cast<cLogScene&>(*manager_module->get_scene(name)); }

    // Members are destroyed in reverse order, so the log would go before this manager whose scenes
    // write to it. The reset in TearDown() prevents that.
    std::unique_ptr<cModuleSceneManager> manager_module;
    std::vector<std::string> log;
    // Scenes in order of creation, including those the manager discards. The pointers own nothing
    // and dangle once a scene is destroyed, so compare them and use the count, but don't follow an
    // old entry.
    std::vector<cLogScene*> made;
};

// The log must equal the expected lines exactly and in order once run returns; what the manager
// logs when destroyed later is not part of it.
struct cManagerCase {
    const char* name;
    std::function<void(SceneManager&, cModuleSceneManager&)> run;
    std::vector<std::string> expected;
};

TEST_F(SceneManager, EdgeCasesOfRegistrationStackAndShutdown) {
    const std::vector<cManagerCase> cases = {
        {"a registration with push before init waits for init",
         [](SceneManager& t, cModuleSceneManager& m) {
             m.add_scene(t.factory("menu"), true);
             t.log.push_back(m.has_scene("menu") ? "registered" : "queued");
             m.init();
         },
         {"queued", "open menu"}},
        {"a push before init is not queued: an unknown name fails at once",
         [](SceneManager& t, cModuleSceneManager& m) { t.attempt([&] { m.push_scene("menu"); }); },
         {"error Attempt to push an unknown scene key menu onto the scene stack"}},
        {"pushes asked for inside a frame follow the registrations of that frame",
         [](SceneManager& t, cModuleSceneManager& m) {
             m.init();
             m.add_scene(t.factory("a"), true);
             m.add_scene(t.factory("c"), false);
             // Both requests arrive during update(), so both wait. The registration of b, with its
             // push, is applied before the earlier request for c, which gives a, b, c. Neither new
             // scene is updated in this frame.
             t.scene("a").on_update = [&] {
                 m.push_scene("c");
                 m.add_scene(t.factory("b"), true);
             };
             EXPECT_TRUE(m.update());
             EXPECT_EQ(m.get_stack(), (std::vector<std::string>{"a", "b", "c"}));
         },
         {"open a", "update a", "open b", "open c"}},
        {"a duplicate name discards the new scene and pushes the registered one",
         [](SceneManager& t, cModuleSceneManager& m) {
             m.init();
             m.add_scene(t.factory("a"), false);
             m.add_scene(t.factory("a"), true);
             // The factory ran for the duplicate too, so two scenes were made, but the look-up
             // still finds the first.
             EXPECT_EQ(t.made.size(), 2u);
             EXPECT_EQ(m.get_scene("a"), t.made[0]);
             // This third scene is also made and destroyed before the push fails, hence the second
             // "destroy a" ahead of the error.
             t.attempt([&] { m.add_scene(t.factory("a"), true); });
         },
         {"destroy a", "open a", "destroy a", "error Attempt to push scene that is already in the scene stack; ID: a"}},
        {"names come in byte order",
         [](SceneManager& t, cModuleSceneManager& m) {
             m.init();
             // Capitals have lower byte values than small letters, so Zed sorts before alpha
             // whatever the order of registration.
             for (const char* name : {"beta", "Zed", "alpha", "Alpha"}) m.add_scene(t.factory(name), false);
             for (const auto& name : m.get_scene_names()) t.log.push_back(name);
         },
         {"Alpha", "Zed", "alpha", "beta"}},
        {"erasing an unknown or a stacked scene fails; a popped scene can go",
         [](SceneManager& t, cModuleSceneManager& m) {
             m.init();
             m.add_scene(t.factory("a"), true);
             t.attempt([&] { m.erase_scene("nope"); });
             t.attempt([&] { m.erase_scene("a"); });
             EXPECT_TRUE(m.has_scene("a"));
             // Popping closes the scene but leaves it registered; the erase after it is what
             // destroys it.
             EXPECT_TRUE(m.pop_scene());
             m.erase_scene("a");
             EXPECT_FALSE(m.pop_scene());
         },
         {"open a", "error Attempt to erase scene with nonexistant ID: nope",
          "error Attempt to erase a scene that still exists in the scene stack with ID: a", "close a", "destroy a"}},
        {"a scene that ends is closed and popped; the empty stack ends the run",
         [](SceneManager& t, cModuleSceneManager& m) {
             m.init();
             m.add_scene(t.factory("a"), true);
             // The scene now ends at its first update. It is closed and popped but stays
             // registered, so no "destroy a" appears, and the second update() finds an empty
             // stack.
             t.scene("a").keep = false;
             t.log.push_back(m.update() ? "runs" : "ends");
             t.log.push_back(m.update() ? "runs" : "ends");
         },
         {"open a", "update a", "close a", "ends", "ends"}},
        {"a close that asks for a push keeps the run going",
         [](SceneManager& t, cModuleSceneManager& m) {
             m.init();
             m.add_scene(t.factory("b"), false);
             m.add_scene(t.factory("a"), true);
             t.scene("a").keep = false;
             // The push is queued during the close and applied before the manager decides whether
             // the stack is empty, so b opens and update() returns true.
             t.scene("a").on_closing = [&] { m.push_scene("b"); };
             t.log.push_back(m.update() ? "runs" : "ends");
         },
         {"open a", "update a", "close a", "open b", "runs"}},
        {"shutdown closes the stack bottom to top before any scene goes",
         [](SceneManager& t, cModuleSceneManager& m) {
             m.init();
             for (const char* name : {"c", "a", "b"}) m.add_scene(t.factory(name), true);
             // Closing follows the stack, c, a, b, while destruction follows the names, a, b, c.
             // The reference m is dead after this line.
             t.manager_module.reset();
         },
         {"open c", "open a", "open b", "close c", "close a", "close b", "destroy a", "destroy b", "destroy c"}},
        {"clear closes nothing",
         [](SceneManager& t, cModuleSceneManager& m) {
             m.init();
             m.add_scene(t.factory("a"), true);
             m.clear();
             EXPECT_EQ(m.get_top_scene(), nullptr);
         },
         {"open a", "destroy a"}},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        // The previous manager logs its closes and destroys here, so it must go before the log is
        // cleared or those lines would leak into the next case.
        manager_module.reset();
        log.clear();
        made.clear();
        manager_module = std::make_unique<cModuleSceneManager>(*application);
        entry.run(*this, *manager_module);
        EXPECT_EQ(log, entry.expected);
    }
}

TEST_F(SceneManager, AThrowingSceneLeavesTheManagerOutOfItsFrame) {
    cModuleSceneManager& m = *manager_module;
    m.init();
    m.add_scene(factory("a"), true);
    m.add_scene(factory("b"), false);
    // The exception passes through update() to the caller. If the manager still counted as
    // updating afterwards, the later push of b would only be queued and a would stay on top.
    scene("a").on_update = [] { throw std::runtime_error("scene fault"); };
    EXPECT_THROW(m.update(), std::runtime_error);
    // Not updating any more: a push acts at once instead of waiting in the queue.
    m.push_scene("b");
    EXPECT_EQ(m.get_top_scene(), manager_module->get_scene("b"));
}

TEST_F(SceneManager, WithExitOnEmptyOffAnEmptyStackKeepsRunning) {
    cModuleSceneManager& m = *manager_module;
    m.init();
    // Ending the run on an empty stack is the default, so the first update() returns false until
    // the setting is switched off.
    EXPECT_FALSE(m.update());
    m.set_exit_on_empty(false);
    EXPECT_TRUE(m.update());
    EXPECT_TRUE(log.empty());
}

}  // namespace
}  // namespace Ivra::test
