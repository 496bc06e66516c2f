// cApiAssetManager: load slots and order, manifests in order, requests, clearing, the service.
#include "brenn_test_support.h"

#include "dov_aggregate.h"
#include "util/files.h"

namespace Ivra::test {
namespace {

using cAssetManagerTest = cManagerTest;

// Drives the asset manager frame by frame with test assets whose loader threads can be held at a
// shared gate, so a test can freeze work in flight and look at the states. The slot tests fill
// manifests, add requests, close the gate and call update; the clearing tests open the gate from a
// second thread while the manager waits. started() reads the outcome: it gives the ids whose state
// is neither queued nor unloaded, so an asset that has finished loading still counts.
std::vector<std::string> started(const std::vector<std::shared_ptr<cTestAsset>>& assets) {
    std::vector<std::string> ids;
    for (const auto& asset : assets)
        if (asset->get_state() != HRS_QUEUED && asset->get_state() != HRS_UNLOADED)
            ids.push_back(asset->id());
    return ids;
}

TEST_F(cAssetManagerTest, FourLoadsStartLowestOrderFirstAndTheRestAsSlotsFree) {
    auto& manifest = *manager.add_dynamic_manifest();
    // By order these are b 1024, f 1100, d 1500, e 2000, a 3000, c 5000: the first four fill the
    // slots, and a and c wait.
    const std::pair<const char*, std::uint16_t> requests[] = {{"a", 3000}, {"b", 1024}, {"c", 5000},
                                                              {"d", 1500}, {"e", 2000}, {"f", 1100}};
    std::vector<std::shared_ptr<cTestAsset>> assets;
    for (const auto& [id, order] : requests) {
        assets.push_back(add_test_file(manifest, std::string(id) + ".zta"));
        manager.request_asset(id, order, 2);
    }
    // The gate is closed before the update, so the loads that start stay in flight and keep their
    // slots.
    test_gate().close();
    manager.update(0.1f);
    auto first = started(assets);
    // What counts is which ids started, not their order among each other.
    std::sort(first.begin(), first.end());
    EXPECT_EQ(first, (std::vector<std::string>{"b", "d", "e", "f"}));

    test_gate().open();
    // The threads must have ended before the next update, which can then start a and c; the four
    // finished assets still count, hence six.
    ASSERT_TRUE(wait_until([] { return cAsset::live_loader_threads() == 0; }));
    manager.update(0.1f);
    EXPECT_EQ(started(assets).size(), 6u);
}

TEST_F(cAssetManagerTest, FreeSlotsAreFourMinusTheBusy) {
    auto& manifest = *manager.add_dynamic_manifest();
    std::vector<std::shared_ptr<cTestAsset>> assets;
    for (int i = 0; i < 6; ++i)
        assets.push_back(add_test_file(manifest, "a" + std::to_string(i) + ".zta"));
    test_gate().close();
    // Requests for three of the six assets leave one of the four slots free.
    for (int i = 0; i < 3; ++i)
        assets[i]->add_request(1024, 2);
    manager.update(0.1f);
    EXPECT_EQ(started(assets).size(), 3u);
    for (int i = 3; i < 6; ++i)
        assets[i]->add_request(1024, 2);
    manager.update(0.1f);
    EXPECT_EQ(started(assets).size(), 4u);  // 3 busy: one starts
    manager.update(0.1f);
    EXPECT_EQ(started(assets).size(), 4u);  // 4 busy: none
}

TEST_F(cAssetManagerTest, EqualOrdersStartInManifestThenHashOrder) {
    auto& first = *manager.add_dynamic_manifest();
    auto& second = *manager.add_dynamic_manifest();
    std::vector<std::shared_ptr<cTestAsset>> in_first, in_second;
    // Five candidates for four slots: one asset of the first manifest must stay queued, and
    // nothing is left for the second.
    for (const char* id : {"k", "m", "p", "q", "z"})
        in_first.push_back(add_test_file(first, std::string(id) + ".zta"));
    for (const char* id : {"b", "c"})
        in_second.push_back(add_test_file(second, std::string(id) + ".zta"));
    // All seven requests have the order 1024, so it can't decide between them.
    for (auto* list : {&in_first, &in_second})
        for (auto& asset : *list)
            asset->add_request(1024, 2);
    test_gate().close();
    manager.update(0.1f);
    // All four slots go to the first manifest, to its four lowest id hashes.
    std::vector<std::uint64_t> hashes;
    for (auto& asset : in_first)
        hashes.push_back(hash64(asset->id()));
    std::sort(hashes.begin(), hashes.end());
    // hashes[4] is the highest of the five, so the asset that has it is the one expected to be
    // still queued.
    for (auto& asset : in_first)
        EXPECT_EQ(asset->get_state() != HRS_QUEUED, hash64(asset->id()) < hashes[4]) << asset->id();
    EXPECT_TRUE(started(in_second).empty());
}

TEST_F(cAssetManagerTest, LookUpsAskTheManifestsInTheirOrder) {
    auto& first = *manager.add_dynamic_manifest();
    auto& second = *manager.add_dynamic_manifest();
    const auto menu = add_test_file(first, "menu.zta");
    // The same id in both manifests: a look-up must give the first manifest's asset, while the
    // list of all assets below keeps both.
    add_test_file(second, "menu.zta");
    const auto only = add_test_file(second, "only.zta");
    EXPECT_EQ(manager.get_resource("menu"), menu);
    EXPECT_EQ(manager.get_resource("only"), only);
    EXPECT_FALSE(manager.get_resource("none"));
    EXPECT_EQ(manager.get_all_assets().size(), 3u);

    // An unknown id answers 0 instead of failing; a known one answers its request count, here 1, 2
    // and, after a release, 1.
    EXPECT_EQ(manager.request_asset("none", 1024, 2), 0);
    EXPECT_EQ(manager.release_asset("none"), 0);
    EXPECT_EQ(manager.request_asset("menu", 1024, 2), 1);
    EXPECT_EQ(manager.request_asset("menu", 1024, 2), 2);
    EXPECT_EQ(manager.release_asset("menu"), 1);
}

TEST_F(cAssetManagerTest, ManifestFileFolderIsNormalisedAndAMissingFileIsLogged) {
    cTempFolder folder;
    folder.write("data/ui/ui.man", "menu { type zta }\n");
    const std::string before = get_working_directory();
    // "/data/ui" is read as data/ui below the working directory, so the test moves into the
    // temporary folder and moves back at the end.
    set_working_directory(folder.path());
    manager.add_manifest_file("/data/ui", "ui.man");
    EXPECT_TRUE(manager.get_resource("menu"));
    {
        cDovLogCapture log;
        manager.add_manifest_file("/data/ui", "missing.man");
        EXPECT_TRUE(log.contains("ASSERT: filed not found data/ui/missing.man"));
    }
    set_working_directory(before);
    // The missing file has added no manifest.
    EXPECT_EQ(manager.get_manifests().size(), 1u);
}

TEST_F(cAssetManagerTest, ClearManifestsWithLoadsInFlight) {
    auto& manifest = *manager.add_dynamic_manifest();
    // Weak pointers keep no asset alive, so expired() shows that clearing let go of each one.
    std::vector<std::weak_ptr<cTestAsset>> assets;
    for (int i = 0; i < 6; ++i) {
        auto asset = add_test_file(manifest, "a" + std::to_string(i) + ".zta");
        asset->add_request(1024, 2);
        assets.push_back(asset);
    }
    test_gate().close();
    manager.update(0.1f);
    // clear_manifests doesn't return while the threads are held, so the gate has to be opened from
    // another thread.
    std::thread opener([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        test_gate().open();
    });
    manager.clear_manifests();
    opener.join();
    EXPECT_TRUE(manager.get_manifests().empty());
    EXPECT_FALSE(manager.get_resource("a0"));
    for (const auto& asset : assets)
        EXPECT_TRUE(asset.expired());
    EXPECT_EQ(cAsset::live_loader_threads(), 0);
}

// A load and an unload held on their threads: frames, forced look-ups and requests go on, the
// first frame after the threads finish completes both, and clearing waits for held threads.
TEST_F(cAssetManagerTest, FramesGoOnWhileLoaderThreadsAreHeld) {
    auto& manifest = *manager.add_dynamic_manifest();
    auto slow = add_test_file(manifest, "slow.zta");
    auto leaving = add_test_file(manifest, "leaving.zta");
    // Loaded up front, so that once its request is gone there is something to unload.
    leaving->hard_load();
    leaving->add_request(1024, 0);
    leaving->release_request();  // load order back to 1024: the timer runs
    slow->gate_unload = leaving->gate_unload = true;
    slow->add_request(1024, 2);
    test_gate().close();

    // Only this guard opens the gate, and late: a frame that waited on a thread lets work pass.
    std::atomic<bool> frames_done{false};
    std::thread guard([&] {
        // At least 5000 × 1 ms, so five seconds, unless frames_done ends it sooner. A frame that
        // blocks then ends in a failed check instead of a hang.
        for (int i = 0; i < 5000 && !frames_done; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        test_gate().open();
    });
    {
        cDovLogCapture log;
        for (int frame = 0; frame < 20; ++frame) {
            // Each frame counts as a full second, so 20 frames run out the unload timer of leaving
            // in little real time.
            manager.update(1.0f);
            EXPECT_EQ(manager.get_resource("slow", true), slow);  // busy: refused, not waited for
            // The pair leaves the request count as it was, so slow stays wanted.
            manager.request_asset("slow", 1024, 2);
            manager.release_asset("slow");
        }
    }
    // Its thread may not have begun the load yet.
    EXPECT_TRUE(slow->get_state() == HRS_DOWNLOADING || slow->get_state() == HRS_LOADING);
    EXPECT_EQ(leaving->get_state(), HRS_UNLOADING);
    // Nothing has passed the gate yet, which shows that no frame waited for a thread.
    EXPECT_EQ(slow->loads + leaving->unloads, 0);
    frames_done = true;
    guard.join();
    ASSERT_TRUE(wait_until([] { return cAsset::live_loader_threads() == 0; }));
    manager.update(0.1f);
    EXPECT_EQ(slow->get_state(), HRS_ACTIVE);
    EXPECT_EQ(slow->finishes, 1);
    EXPECT_EQ(leaving->get_state(), HRS_UNLOADED);

    // Project unload with an unload and a load held.
    test_gate().close();
    slow->release_request();
    leaving->add_request(1024, 2);
    // The 15-second frame runs out the timer of slow; after the short one slow is unloading and
    // leaving is busy, both held at the gate.
    manager.update(15.0f);
    manager.update(0.1f);
    ASSERT_EQ(slow->get_state(), HRS_UNLOADING);
    ASSERT_TRUE(leaving->is_busy());
    const std::weak_ptr<cTestAsset> slow_left = slow, leaving_left = leaving;
    // The test's own pointers must go first, or the assets could not expire.
    slow.reset();
    leaving.reset();
    std::thread opener([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        test_gate().open();
    });
    manager.clear_manifests();
    opener.join();
    EXPECT_TRUE(slow_left.expired());
    EXPECT_TRUE(leaving_left.expired());
    EXPECT_EQ(cAsset::live_loader_threads(), 0);
}

TEST_F(cAssetManagerTest, IsTheResourceServiceOfThePlatformModule) {
    hobbin.add_api<cApiAssetManager>();
    auto& service = hobbin.get_api<cApiAssetManager>();
    EXPECT_EQ(service.get_api_tag(), "Resource");
    EXPECT_EQ(service.query(), 0);
    // Without a setting the language is english; a given one is stored in lower case.
    EXPECT_TRUE(service.initialize(cDovValue()));
    EXPECT_EQ(service.get_language(), "english");
    cDovAggregate settings;
    settings.insert("language", "FRENCH");
    EXPECT_TRUE(service.initialize(settings.to_value()));
    EXPECT_EQ(service.get_language(), "french");
    service.add_dynamic_manifest();
    service.shutdown();
    EXPECT_TRUE(service.get_manifests().empty());
}

}  // namespace
}  // namespace Ivra::test
