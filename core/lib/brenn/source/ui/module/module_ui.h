// cModuleUI: the interface module. It does no per-frame work: each scene's interface manager
// runs its widgets. Widgets find here the graphics, input, asset and shader services and the
// default interface textures.
#pragma once

#include <string>

#include "app/module.h"
#include "context/quen_context.h"
#include "ui/module/ui_default_store.h"

namespace Ivra {

class cApiAssetManager;
class cApiGraphics;
class cApiInput;
class cApiShaderGenerator;

// The graphics load switch on for a scope, and back as it was however the scope ends.
class cLoadFlagScope {
public:
    explicit cLoadFlagScope(cApiGraphics& graphics);
    ~cLoadFlagScope();
    cLoadFlagScope(const cLoadFlagScope&) = delete;
    cLoadFlagScope& operator=(const cLoadFlagScope&) = delete;

private:
    cApiGraphics& _graphics;
    bool _kept;
};

class cModuleUI : public iModule, public iQuenContextModuleRef {
public:
    IVRA_MODULE_ID("UI")
    static std::uint64_t type_hash() { return get_module_id(); }

    explicit cModuleUI(cApplication& application);
    ~cModuleUI() override;

    int get_priority() const override { return 3000; }
    // Needs the configuration module; asks the platform for the four services.
    void pre_init() override;
    // Takes the services, loads the default textures from "uipath" and registers the widget kinds.
    void init() override;
    bool update() override { return true; }

    cAssetsUIDefaultStore& get_store() { return _store; }
    const cAssetsUIDefaultStore& get_store() const { return _store; }
    cApiGraphics* get_graphics() const { return _graphics; }
    cApiInput* get_input() const { return _input; }
    cApiAssetManager* get_assets() const { return _assets; }
    cApiShaderGenerator* get_shaders() const { return _shaders; }
    // The folder init loaded from, with forward slashes and one trailing "/".
    const std::string& get_asset_folder() const { return _folder; }

    // Backslashes to slashes and a trailing "/"; an empty text is the default folder.
    static std::string normalise_folder(const std::string& path);
    static constexpr const char* default_folder = "data/+ivra/ui/assets";

private:
    cAssetsUIDefaultStore _store;
    cApiGraphics* _graphics = nullptr;
    cApiInput* _input = nullptr;
    cApiAssetManager* _assets = nullptr;
    cApiShaderGenerator* _shaders = nullptr;
    std::string _folder;
};

}  // namespace Ivra
