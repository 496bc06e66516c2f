// iSceneControllerBase: what a scene asks once per frame, before anything is drawn, whether it
// goes on; and the controller around a callable.
#pragma once

#include <functional>

namespace Ivra {

class cApiInput;
class cApplication;
class cModuleHobbin;
class cSceneBase;

class iSceneControllerBase {
public:
    struct ControllerParams {
        cApplication* application = nullptr;
        cModuleHobbin* platform = nullptr;
        cApiInput* input = nullptr;
        cSceneBase* scene = nullptr;
    };

    virtual ~iSceneControllerBase() = default;
    // False asks the scene to end.
    virtual bool update(const ControllerParams& params) = 0;
};

class cSceneControllerBaseFreestandingFunctor : public iSceneControllerBase {
public:
    using tUpdate = std::function<bool(const ControllerParams&)>;
    explicit cSceneControllerBaseFreestandingFunctor(tUpdate update) : _update(std::move(update)) {}
    bool update(const ControllerParams& params) override { return _update(params); }

private:
    tUpdate _update;
};

}  // namespace Ivra
