// cAsset: states over frames, requests, the unload timer, hard loads, failures and threads.
#include "brenn_test_support.h"

#include <system_error>

#include "util/strings.h"
#include "values/quen_var_nil.h"

namespace Ivra::test {
namespace {

using cAssetBaseTest = cAssetTest;

// Drives a fresh asset with one request to Active: queued, started, loaded on its thread,
// finished by the update.
void make_active(cTestAsset& asset, float delta = 0.5f) {
    // Needs a request already placed and the gate open: without a request the first update leaves
    // the asset Unloaded. The assertions return only from this helper, so the calling test runs on
    // after a failure.
    asset.update(delta);
    ASSERT_EQ(asset.get_state(), HRS_QUEUED);
    asset.start_load();
    ASSERT_TRUE(wait_until([&] { return asset.get_state() == HRS_LOADED; }));
    asset.update(delta);
    ASSERT_EQ(asset.get_state(), HRS_ACTIVE);
}

// One leading slash is dropped and one closing slash is added where none stands. Repeated slashes
// are not collapsed, so "data/ui//" stays as it is, and both "" and "/" give an empty folder.
TEST_F(cAssetBaseTest, FolderIsNormalised) {
    struct Case {
        std::string given, expected;
    };
    for (const Case& c : {Case{"data/ui", "data/ui/"}, Case{"/gfx/", "gfx/"}, Case{"", ""}, Case{"/", ""},
                          Case{"data/ui//", "data/ui//"}})
        EXPECT_EQ(make_test_asset("a", c.given)->get_path(), c.expected) << c.given;
    // An absolute folder that exists keeps its root: a project folder on Linux.
    cTempFolder folder;
    EXPECT_EQ(make_test_asset("a", folder.path())->get_path(), folder.path() + "/");
}

TEST_F(cAssetBaseTest, RequestQueuesOnTheNextUpdateAndLoadFinishesInOneUpdate) {
    auto asset = make_test_asset("a");
    for (int i = 0; i < 3; ++i)
        asset->update(0.5f);
    EXPECT_EQ(asset->get_state(), HRS_UNLOADED);

    asset->add_request(1024, 2);
    // add_request only records the request; the state moves in update, so there is no change until
    // the next frame.
    EXPECT_EQ(asset->get_state(), HRS_UNLOADED);
    asset->update(0.5f);
    EXPECT_EQ(asset->get_state(), HRS_QUEUED);

    // The gate closes before the load starts, otherwise the thread could be through before the
    // busy checks below.
    test_gate().close();
    asset->start_load();
    EXPECT_TRUE(asset->is_busy());
    asset->update(0.5f);  // the load is held at the gate: nothing to finish yet
    // Which of the two states shows depends on how far the load thread has come, so both are
    // accepted.
    EXPECT_TRUE(asset->get_state() == HRS_DOWNLOADING || asset->get_state() == HRS_LOADING);
    test_gate().let_pass();
    ASSERT_TRUE(wait_until([&] { return asset->get_state() == HRS_LOADED; }));
    // Loaded means only that the thread's part is over. The completion waits for an update on the
    // main thread, hence no finish so far.
    EXPECT_EQ(asset->finishes, 0);

    // Released before the finishing update, so that this update already counts towards the unload.
    asset->release_request();
    asset->update(0.5f);
    EXPECT_EQ(asset->get_state(), HRS_ACTIVE);
    EXPECT_EQ(asset->finishes, 1);
    EXPECT_EQ(asset->value, 42);
    // The timer counts down from 15 while no request is held: the finishing update alone takes its
    // 0.5, which leaves 14.5. The updates made under the request took nothing.
    EXPECT_DOUBLE_EQ(asset->get_unload_timer(), 14.5);
}

TEST_F(cAssetBaseTest, RequestsRaiseOrderAndDetailAndReleasesReset) {
    auto asset = make_test_asset("a");
    // Order and detail each keep their own maximum: after (1024, 2) and (2000, 1) they are 2000
    // and 2. The first release leaves both, as one request remains; the last one resets them to
    // 1024 and 0. One release too many leaves the count at 0 instead of going negative.
    struct Step {
        bool add;
        std::uint16_t order, detail;
        int count;
        std::uint16_t expected_order, expected_detail;
    };
    for (const Step& s : {Step{true, 1024, 2, 1, 1024, 2}, Step{true, 2000, 1, 2, 2000, 2},
                          Step{false, 0, 0, 1, 2000, 2}, Step{false, 0, 0, 0, 1024, 0},
                          Step{false, 0, 0, 0, 1024, 0}}) {
        if (s.add)
            asset->add_request(s.order, s.detail);
        else
            asset->release_request();
        EXPECT_EQ(asset->get_request_count(), s.count);
        EXPECT_EQ(asset->get_load_order(), s.expected_order);
        EXPECT_EQ(asset->get_wanted_detail(), s.expected_detail);
    }
}

TEST_F(cAssetBaseTest, UnloadStartsWhenTheSummedDeltasReachFifteenSeconds) {
    auto asset = make_test_asset("a");
    test_gate().close();
    // The unload will stop at the gate as well. let_pass lets one piece of work through and the
    // gate stays closed, so the load and the unload each need a call of their own.
    asset->gate_unload = true;
    asset->add_request(1024, 2);
    asset->update(0.5f);
    asset->start_load();
    test_gate().let_pass();
    ASSERT_TRUE(wait_until([&] { return asset->get_state() == HRS_LOADED; }));
    asset->release_request();

    int updates = 0;
    // Loaded belongs in the condition because the first pass is the update that finishes the load
    // and makes the asset Active.
    while (asset->get_state() == HRS_LOADED || asset->get_state() == HRS_ACTIVE) {
        asset->update(0.5f);
        ++updates;
        // Ends the loop if the timer never runs out. The step of 0.5 is exact in binary, so the
        // sum reaches 15.0 without rounding.
        ASSERT_LE(updates, 100);
    }
    EXPECT_EQ(updates, 30);  // the finishing update counts: 30 × 0.5 = 15.0
    // Can be observed reliably only because the unload thread is held at the gate until the next
    // let_pass.
    EXPECT_EQ(asset->get_state(), HRS_UNLOADING);
    test_gate().let_pass();
    ASSERT_TRUE(wait_until([&] { return asset->get_state() == HRS_UNLOADED; }));
    asset->update(0.5f);
    EXPECT_EQ(asset->unloads, 1);
    EXPECT_EQ(asset->releases, 2);  // on the main thread, then at the start of the unload
    EXPECT_EQ(asset->value, -1);
}

// Two separate reasons keep an asset loaded: a request count above zero, and the load order 0 that
// a hard load sets without any request. The 100 updates of one second go far beyond the
// fifteen-second limit.
TEST_F(cAssetBaseTest, HeldRequestOrLoadOrderZeroKeepsTheAssetLoaded) {
    auto held = make_test_asset("held");
    held->add_request(1024, 2);
    make_active(*held);

    auto hard = make_test_asset("hard");
    hard->hard_load();
    EXPECT_EQ(hard->get_state(), HRS_ACTIVE);
    EXPECT_EQ(hard->get_load_order(), 0);

    for (int i = 0; i < 100; ++i) {
        held->update(1.0f);
        hard->update(1.0f);
    }
    EXPECT_EQ(held->get_state(), HRS_ACTIVE);
    EXPECT_EQ(hard->get_state(), HRS_ACTIVE);

    // A request and its release put the order back to 1024: the timer runs again.
    hard->add_request(5, 0);
    // This update runs under the held request and takes nothing from the timer. After the release,
    // 14 updates of 1.0 leave one second, and the fifteenth starts the unload.
    hard->update(1.0f);
    hard->release_request();
    for (int i = 0; i < 14; ++i)
        hard->update(1.0f);
    EXPECT_EQ(hard->get_state(), HRS_ACTIVE);
    hard->update(1.0f);
    ASSERT_TRUE(wait_until([&] { return hard->get_state() == HRS_UNLOADED; }));
}

// A hard load is refused with a warning while a load is in flight, and does nothing on an Active
// asset. In both cases the load order must stay as it was.
TEST_F(cAssetBaseTest, HardLoadIsRefusedWhileBusyAndIdleWhenActive) {
    auto asset = make_test_asset("a");
    asset->add_request(1024, 2);
    asset->update(0.5f);
    test_gate().close();
    asset->start_load();
    {
        cDovLogCapture log;
        asset->hard_load();
        EXPECT_TRUE(log.contains("WARNING: Can only hard-load an asset when it is not loading"));
    }
    EXPECT_TRUE(asset->is_busy());
    // A refused hard load must not leave the order at 0, or the asset would stay loaded after its
    // requests are released.
    EXPECT_EQ(asset->get_load_order(), 1024);
    test_gate().open();
    ASSERT_TRUE(wait_until([&] { return asset->get_state() == HRS_LOADED; }));
    asset->update(0.5f);

    asset->hard_load();
    // Still one load and one finish, both from the threaded load: the hard load on an Active asset
    // repeats neither.
    EXPECT_EQ(asset->loads, 1);
    EXPECT_EQ(asset->finishes, 1);
    EXPECT_EQ(asset->get_load_order(), 1024);
}

TEST_F(cAssetBaseTest, InvalidStateIsReported) {
    auto asset = make_test_asset("a");
    // The number of states is one past the last valid value, so update finds no state to handle
    // and reports it.
    asset->force_state(NUM_HOBBIN_ASSET_STATES);
    cDovLogCapture log;
    asset->update(0.5f);
    EXPECT_TRUE(log.contains("ASSERT: invalid hobbin resource state"));
    // Puts a real state back before the asset is destroyed, so that its destructor does not start
    // from the invalid one.
    asset->force_state(HRS_UNLOADED);
}

// A load failing on its thread, in its main-thread completion, or on the main thread altogether.
TEST_F(cAssetBaseTest, FailedLoadReturnsToUnloadedOnceAndIsNotQueuedAgain) {
    // The three cases differ in where the exception arises: on the loader thread, in the
    // completion that update runs, or inside start_load itself when the asset asks for the main
    // thread. All must end in the same state with the same kind of log line.
    struct Case {
        const char* name;
        bool fail_load, fail_finish, main_thread;
        const char* text;
    };
    for (const Case& c : {Case{"thread", true, false, false, "test load failure of a"},
                          Case{"finish", false, true, false, "test finish failure of a"},
                          Case{"main", true, false, true, "test load failure of a"}}) {
        SCOPED_TRACE(c.name);
        auto asset = make_test_asset("a");
        asset->fail_load = c.fail_load;
        asset->fail_finish = c.fail_finish;
        asset->main_thread = c.main_thread;
        asset->add_request(1024, 2);
        asset->update(0.5f);
        cDovLogCapture log;
        asset->start_load();
        // Both states end the wait because the finish case gets as far as Loaded and fails only in
        // the first update below.
        ASSERT_TRUE(wait_until([&] { return asset->get_state() == HRS_LOADED || asset->get_state() == HRS_UNLOADED; }));
        // The request made above was never released. If it still counted after the failure, one of
        // these five updates would queue the asset again and the state would not be Unloaded.
        for (int i = 0; i < 5; ++i)
            asset->update(0.5f);
        EXPECT_EQ(asset->get_state(), HRS_UNLOADED);
        EXPECT_FALSE(asset->is_busy());
        EXPECT_EQ(asset->value, -1);
        int errors = 0;
        for (const auto& line : log.lines())
            if (line.find(c.text) != std::string::npos) {
                ++errors;
                EXPECT_NE(line.find("Could not load asset a"), std::string::npos) << line;
            }
        // One line for each failed load, not one for each update that follows it.
        EXPECT_EQ(errors, 1);

        // A new request tries again.
        asset->fail_load = false;
        asset->fail_finish = false;
        asset->add_request(1024, 2);
        asset->update(0.5f);
        EXPECT_EQ(asset->get_state(), HRS_QUEUED);
    }
}

// Unlike a load begun with start_load, whose failure is only logged, a hard load passes the
// exception on to its caller, after the asset has been put back to Unloaded.
TEST_F(cAssetBaseTest, FailedHardLoadEndsUnloadedAndRethrows) {
    auto asset = make_test_asset("a");
    asset->fail_load = true;
    EXPECT_THROW(asset->hard_load(), exBrennResourceException);
    EXPECT_EQ(asset->get_state(), HRS_UNLOADED);
    EXPECT_EQ(asset->value, -1);
}

TEST_F(cAssetBaseTest, AtMostEightLoaderThreadsAndTheRestRetryNextUpdate) {
    std::vector<std::shared_ptr<cTestAsset>> assets;
    for (int i = 0; i < 11; ++i) {
        assets.push_back(make_test_asset("a" + std::to_string(i)));
        assets.back()->add_request(1024, 2);
        assets.back()->update(0.5f);
    }
    // With the gate closed no thread can end and free its place while the others start; otherwise
    // the counts below would depend on timing.
    test_gate().close();
    for (auto& asset : assets)
        asset->start_load();
    EXPECT_EQ(cAsset::live_loader_threads(), cAsset::max_loader_threads);
    int queued = 0;
    for (auto& asset : assets)
        queued += asset->get_state() == HRS_QUEUED;
    // 11 assets less the 8 that got a thread. A start_load that finds no free place leaves the
    // asset Queued and reports no error.
    EXPECT_EQ(queued, 3);

    test_gate().open();
    ASSERT_TRUE(wait_until([] { return cAsset::live_loader_threads() == 0; }));
    // The eight loaded assets become Active here, while the three left over are still Queued and
    // now find free threads.
    for (auto& asset : assets) {
        asset->update(0.5f);
        if (asset->get_state() == HRS_QUEUED)
            asset->start_load();
    }
    ASSERT_TRUE(wait_until([] { return cAsset::live_loader_threads() == 0; }));
    for (auto& asset : assets) {
        asset->update(0.5f);
        EXPECT_EQ(asset->get_state(), HRS_ACTIVE) << asset->id();
    }
}

TEST_F(cAssetBaseTest, ReleasedTogetherTheUnloadsShareTheThreadCap) {
    std::vector<std::shared_ptr<cTestAsset>> assets;
    for (int i = 0; i < 20; ++i) {
        assets.push_back(make_test_asset("a" + std::to_string(i)));
        // The hard load sets the order to 0, which would block the unload. The request and its
        // release put it back to 1024, so that the timer can run.
        assets.back()->hard_load();
        assets.back()->add_request(1024, 0);
        assets.back()->release_request();
        assets.back()->gate_unload = true;
    }
    test_gate().close();
    // One update of 15.0 uses up the whole timer, so all twenty want to unload in the same frame.
    // Eight get a thread and twelve have to wait.
    for (auto& asset : assets)
        asset->update(15.0f);
    int unloading = 0;
    for (auto& asset : assets)
        unloading += asset->get_state() == HRS_UNLOADING;
    EXPECT_EQ(unloading, cAsset::max_loader_threads);
    EXPECT_EQ(cAsset::live_loader_threads(), cAsset::max_loader_threads);

    test_gate().open();
    // Twenty unloads at eight a time take three rounds (8, 8 and 4), the first already under way,
    // so ten frames are ample. The steps of 0.1 add up to about one second: the waiting assets
    // unload on the time already spent, not on a new countdown.
    for (int frame = 0; frame < 10; ++frame) {
        ASSERT_TRUE(wait_until([] { return cAsset::live_loader_threads() == 0; }));
        for (auto& asset : assets)
            asset->update(0.1f);
    }
    ASSERT_TRUE(wait_until([] { return cAsset::live_loader_threads() == 0; }));
    for (auto& asset : assets) {
        asset->update(0.1f);
        EXPECT_EQ(asset->get_state(), HRS_UNLOADED) << asset->id();
        EXPECT_EQ(asset->unloads, 1) << asset->id();
    }
}

TEST_F(cAssetBaseTest, ThreadThatCannotStartWorksOnTheMainThreadWithOneWarning) {
    // Throws what the std::thread constructor throws when the system has no thread to give.
    cAsset::set_thread_starter([](std::function<void()>) -> std::thread {
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    });
    auto asset = make_test_asset("a");
    asset->add_request(1024, 2);
    asset->update(0.5f);
    cDovLogCapture log;
    asset->start_load();
    // Checked without waiting, because the load ran to its end inside start_load. The completion
    // is still left to the next update.
    EXPECT_EQ(asset->get_state(), HRS_LOADED);
    // The place reserved for the thread that failed to start must be given back, or the cap would
    // shrink with each failure.
    EXPECT_EQ(cAsset::live_loader_threads(), 0);
    int warnings = 0;
    for (const auto& line : log.lines())
        warnings += line.find("WARNING: Could not start a loader thread for a") != std::string::npos;
    EXPECT_EQ(warnings, 1);
    asset->update(0.5f);
    EXPECT_EQ(asset->get_state(), HRS_ACTIVE);
}

TEST_F(cAssetBaseTest, JoinLoaderLeavesNothingLoaded) {
    auto loaded = make_test_asset("loaded");
    loaded->add_request(1024, 2);
    loaded->update(0.5f);
    loaded->start_load();
    ASSERT_TRUE(wait_until([&] { return loaded->get_state() == HRS_LOADED; }));
    // The asset is Loaded but not finished, so join_loader first runs the completion and then
    // unloads: one finish and one unload.
    loaded->join_loader();
    EXPECT_EQ(loaded->finishes, 1);
    EXPECT_EQ(loaded->unloads, 1);
    EXPECT_EQ(loaded->get_state(), HRS_UNLOADED);

    auto active = make_test_asset("active");
    active->hard_load();
    active->join_loader();
    EXPECT_EQ(active->releases, 1);
    EXPECT_EQ(active->value, -1);

    // Destroyed with its load in flight: the destructor waits for the thread.
    auto in_flight = make_test_asset("in_flight");
    in_flight->add_request(1024, 2);
    in_flight->update(0.5f);
    test_gate().close();
    in_flight->start_load();
    // The gate has to be opened from another thread, since the reset below blocks this one until
    // the load is through.
    std::thread opener([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        test_gate().open();
    });
    in_flight.reset();
    opener.join();
}

TEST_F(cAssetBaseTest, ReloadKeepsTheStateAndFailureUnloads) {
    auto asset = make_test_asset("a");
    asset->hard_load();
    // Loads a second time and stays Active, so users of the asset see no change of state.
    asset->reload();
    EXPECT_EQ(asset->get_state(), HRS_ACTIVE);
    EXPECT_EQ(asset->loads, 2);
    EXPECT_EQ(asset->value, 42);

    asset->fail_load = true;
    cDovLogCapture log;
    // A failed reload is logged and not thrown, unlike a failed hard load. The old content is not
    // kept: the asset ends Unloaded.
    asset->reload();
    EXPECT_EQ(asset->get_state(), HRS_UNLOADED);
    EXPECT_TRUE(log.contains("Could not load asset a: test load failure of a"));
}

// A value class that only remembers its asset.
class cTestAssetValue : public cQuenVarNil {
public:
    explicit cTestAssetValue(const std::shared_ptr<cAsset>& asset) : asset(asset) {}
    std::shared_ptr<cAsset> asset;
};

TEST_F(cAssetBaseTest, ScriptValueComesFromTheFactoryOfTheTypeHash) {
    auto asset = make_test_asset("hero");
    try {
        asset->create_script_variable();
        FAIL() << "no factory yet";
    } catch (const exBrennResourceException& error) {
        EXPECT_EQ(std::string(error.what()),
                  build_string("Could not wrap a variable for the type hero of typeHash ", cTestAsset::type_hash()));
    }
    // Constructing the factory registers it under the type hash, so it has to exist before the
    // next call.
    const cFactory<cQuenVar, cTestAssetValue, std::shared_ptr<cAsset>> factory(cTestAsset::type_hash());
    auto value = asset->create_script_variable();
    ASSERT_TRUE(value);
    EXPECT_EQ(static_cast<cTestAssetValue&>(*value).asset, asset);
}

TEST_F(cAssetBaseTest, RegistryRefusesASecondKeyAndAnswersUnknownKeys) {
    const std::uint64_t key = hash64("FILE:ZTA");
    try {
        // The registration happens in the constructor, so the refusal is an exception from there
        // and the second factory never comes to exist.
        cFactory<cAsset, cTestAsset, cAsset::AssetParam> second(key);
        FAIL() << "registered twice";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()), "Factory with this key is already registered " + std::to_string(key));
    }
    EXPECT_TRUE(tAssetFactory::has_factory(key));  // the first one stays

    const std::uint64_t unknown = hash64("FILE:NOPE");
    const cDovValue nil;
    const std::string text = "x";
    try {
        // An unknown key throws rather than giving a null pointer, so callers that are unsure ask
        // has_factory first.
        tAssetFactory::create_from(unknown, cAsset::AssetParam{nullptr, nil, nullptr, text, text, text});
        FAIL() << "created from an unknown key";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()), "No factory registered with this key " + std::to_string(unknown));
    }
}

}  // namespace
}  // namespace Ivra::test
