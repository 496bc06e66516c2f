// Test support of the asset tests: a gate-driven test asset, its factories, folders and waits.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "api/api_asset_manager.h"
#include "app/application.h"
#include "asset/asset.h"
#include "asset/brenn_resource_exception.h"
#include "dov_log_capture.h"
#include "module/module_hobbin.h"

namespace Ivra::test {

// Lets loader threads pass one at a time, or all once opened for good.
class cTestGate {
public:
    void let_pass(int count = 1) {
        std::lock_guard lock(_mutex);
        _permits += count;
        _changed.notify_all();
    }
    void open() {
        std::lock_guard lock(_mutex);
        _open = true;
        _changed.notify_all();
    }
    void close() {
        std::lock_guard lock(_mutex);
        _open = false;
    }
    void pass() {
        std::unique_lock lock(_mutex);
        _changed.wait(lock, [this] { return _open || _permits > 0; });
        if (!_open)
            --_permits;
    }

private:
    std::mutex _mutex;
    std::condition_variable _changed;
    int _permits = 0;
    bool _open = true;
};

// Every cTestAsset waits here in load (and in finish_unload when gate_unload is set).
cTestGate& test_gate();

// Type "ZTA", file keys "FILE:ZTA" and "FILE:ZTB". Its data is value: 42 loaded, -1 not.
class cTestAsset : public cAsset {
public:
    static std::uint64_t type_hash();

    explicit cTestAsset(const AssetParam& param) : cAsset(type_hash(), param) {}
    ~cTestAsset() override { join_loader(); }

    bool loads_on_main_thread() const override { return main_thread; }
    void load() override {
        test_gate().pass();
        ++loads;
        if (fail_load)
            throw exBrennResourceException("test load failure of " + id());
        value = 42;
    }
    void finish_load() override {
        ++finishes;
        if (fail_finish)
            throw exBrennResourceException("test finish failure of " + id());
    }
    void release() override { ++releases; }
    void finish_unload() override {
        if (gate_unload)
            test_gate().pass();
        ++unloads;
        value = -1;
    }

    void force_state(int state) { set_state(state); }

    bool main_thread = false;
    bool gate_unload = false;
    std::atomic<bool> fail_load{false};
    bool fail_finish = false;
    int value = -1;
    std::atomic<int> loads{0};
    std::atomic<int> unloads{0};
    int finishes = 0;
    std::atomic<int> releases{0};
};

std::shared_ptr<cTestAsset> make_test_asset(const std::string& id, const std::string& path = "");

// Polls until the condition holds, for at most two seconds.
bool wait_until(const std::function<bool()>& condition);

// A fresh folder below the system's temporary folder, removed with the object.
class cTempFolder {
public:
    cTempFolder();
    ~cTempFolder();
    const std::string& path() const { return _path; }
    // Writes a file below the folder (parents created) and answers its full path.
    std::string write(const std::string& relative, const std::string& content) const;

private:
    std::string _path;
};

// Opens the gate and restores the thread starter after every test.
class cAssetTest : public ::testing::Test {
protected:
    void SetUp() override { test_gate().open(); }
    void TearDown() override {
        test_gate().open();
        cAsset::set_thread_starter(nullptr);
    }
};

// An application with the platform module (no plug-ins loaded) and an asset manager of it.
class cManagerTest : public cAssetTest {
protected:
    cApplication application;
    cModuleHobbin& hobbin = application.add_module<cModuleHobbin>();
    cApiAssetManager manager{hobbin};

    // A test asset of the dynamic manifest from a file that need not exist.
    std::shared_ptr<cTestAsset> add_test_file(cAssetManifestDynamic& manifest, const std::string& path) {
        return std::static_pointer_cast<cTestAsset>(manifest.add_file(&hobbin, path));
    }
};

}  // namespace Ivra::test
