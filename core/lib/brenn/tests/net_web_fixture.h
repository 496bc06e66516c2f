// Test support of the lobby modules: cLobbyWebTest, an application in a folder of its own with
// the configuration module, the headless plug-in's web service (its store stands in for the
// lobby, its journal shows each request), and, when asked, the fake network table's service.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/application.h"
#include "brenn_test_support.h"
#include "ivracfg_module_config.h"
#include "module/module_hobbin.h"
#include "services/api_web.h"

namespace Ivra::test {

class cLobbyWebTest : public ::testing::Test {
protected:
    void TearDown() override;

    // The platform module started with the web service (and the fake network's when with_network);
    // headless_options are the plug-in's options besides its journal.
    void start(const std::string& headless_options = "", bool with_network = false);
    cModuleConfig& config() { return application->get_module<cModuleConfig>(); }
    cApiWeb& web() { return hobbin->get_api<cApiWeb>(); }
    void set_app(const std::string& key, const cDovValue& value) { config().set_app_value(key, value); }
    // Journal lines that contain text.
    std::vector<std::string> journalled(const std::string& text) const;

    cTempFolder folder;
    std::unique_ptr<cApplication> application;
    cModuleHobbin* hobbin = nullptr;

private:
    std::string _previous;
};

}  // namespace Ivra::test
