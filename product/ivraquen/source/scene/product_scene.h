// cScene: the product's scene. Stand-in until the scripted scene lands: a named scene.
#pragma once

#include <string>

#include "standins/standin_modules.h"

namespace Ivra {

class cScene : public cSceneBase {
public:
    cScene(cApplication& application, const std::string& name) : cSceneBase(application, name) {}
};

}  // namespace Ivra
