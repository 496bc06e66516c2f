// cHeadlessPlatformTest: an application whose platform module runs the built headless plug-in
// (graphics and audio, journalled) with the asset manager, in a folder of the test's own.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "brenn_test_support.h"
#include "graphics/api_graphics.h"
#include "ivracfg_module_config.h"
#include "services/api_audio.h"

namespace Ivra::test {

class cHeadlessPlatformTest : public cAssetTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Options of the headless plug-in besides its journal; set before SetUp.
    std::string headless_options;

    cApiAssetManager& assets() { return hobbin->get_api<cApiAssetManager>(); }
    cApiGraphics& graphics() { return hobbin->get_api<cApiGraphics>(); }
    cApiAudio& audio() { return hobbin->get_api<cApiAudio>(); }
    std::vector<std::string> journal() const;
    // Journal lines that contain text.
    std::vector<std::string> journalled(const std::string& text) const;
    // A PNG of width × height in one colour (or as filled), written through the plug-in.
    std::string write_png(const std::string& relative, const cBitmap& image);

    cTempFolder folder;
    std::unique_ptr<cApplication> application;
    cModuleHobbin* hobbin = nullptr;
    cAssetManifestDynamic* project = nullptr;

private:
    std::string _previous;
};

}  // namespace Ivra::test
