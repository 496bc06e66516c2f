// cSceneTest: scenes over the headless platform with the interface module and the shader
// service; frames step the platform, then the scene. cLogScene is a scene that logs what the
// scene manager does to it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "scene/scene_base.h"
#include "ui_fixture.h"

namespace Ivra::test {

class cSceneTest : public cUITest {
protected:
    // One platform frame, then the scene's update; answers the update.
    bool frame(cSceneBase& scene);
    long long frames() const { return _frames; }
    // Commands of the last frame with one of the prefixes.
    std::vector<std::string> last_frame(std::initializer_list<const char*> prefixes = {}) const {
        return frame_journal(_frames, prefixes);
    }
    // Journal commands (without their frame) since the last mark, only those with one of the
    // prefixes when any are given.
    void mark() { _mark = journal().size(); }
    std::vector<std::string> since_mark(std::initializer_list<const char*> prefixes = {}) const;
    cSceneBase::RenderConfig interface_only() { return cSceneBase::config_interface_only(*application); }

private:
    long long _frames = 0;
    std::size_t _mark = 0;
};

// Writes "open N", "close N", "update N" and "destroy N" to the shared log; its update runs
// on_update first (when set) and answers `keep`.
class cLogScene : public cSceneBase {
public:
    cLogScene(cApplication& application, const std::string& name, std::vector<std::string>& log);
    ~cLogScene() override;
    bool update() override;
    void on_open() override { _log.push_back("open " + get_name()); }
    void on_close() override;

    bool keep = true;
    std::function<void()> on_update;
    std::function<void()> on_closing;

private:
    std::vector<std::string>& _log;
};

}  // namespace Ivra::test
