// libFuzzer target: a manifest with its companion files through the asset manager. The input is
// cut at "\n--\n" into the manifest m.man and the files a.dov, b.png, c.lcl (below english/), d.cso,
// e.frag and the mesh file f.pqm (the 3D extension's "MDL" kind, linked in when it is built);
// every asset it names is requested, which loads it on a loader thread, and the
// manager is updated until none is busy, then cleared.
#include <glog/logging.h>

#include <chrono>
#include <exception>
#include <filesystem>
#include <thread>

#include "asset/asset.h"
#include "platform_fuzz_support.h"

using namespace Ivra;

namespace {

const char* const companions[] = {"a.dov", "b.png", "english/c.lcl", "d.cso", "e.frag", "f.pqm"};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FLAGS_minloglevel = google::GLOG_FATAL;
    fuzz::cPlatform& platform = fuzz::platform();
    std::filesystem::create_directories(platform.folder / "english");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::cPlatform& platform = fuzz::platform();
    const std::vector<std::string> parts = fuzz::split_input(data, size, 1 + std::size(companions));
    platform.write("m.man", parts[0]);
    for (std::size_t i = 0; i < std::size(companions); ++i) platform.write(companions[i], parts[i + 1]);
    cApiAssetManager& assets = platform.assets();
    try {
        assets.add_manifest_file(platform.folder.string(), "m.man");
    } catch (const std::exception&) {
    }
    for (const auto& asset : assets.get_all_assets()) {
        try {
            assets.request_asset(asset->id(), 0, 2);
        } catch (const std::exception&) {
        }
    }
    // Bounded: a load that never ends is a finding of its own (the run's timeout).
    for (int round = 0; round < 2000; ++round) {
        bool busy = false;
        try {
            assets.update(1.0f / 60);
        } catch (const std::exception&) {
        }
        for (const auto& asset : assets.get_all_assets()) busy = busy || asset->is_busy();
        if (!busy) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    assets.clear_manifests();
    return 0;
}
