// cSceneTest and cLogScene.
#include "scene/scene_fixture.h"

#include "module/module_hobbin.h"

namespace Ivra::test {

bool cSceneTest::frame(cSceneBase& scene) {
    application->get_elapsed() = 1.0f / 60;
    hobbin->update();
    // Counted before the scene runs, so when its update throws, last_frame() still reads the frame
    // that failed.
    ++_frames;
    return scene.update();
}

std::vector<std::string> cSceneTest::since_mark(std::initializer_list<const char*> prefixes) const {
    const std::vector<std::string> lines = journal();
    std::vector<std::string> found;
    for (std::size_t i = _mark; i < lines.size(); ++i) {
        // Drops the frame number before the first space. In a line without a space npos + 1 wraps
        // to 0, which keeps the whole line.
        const std::string command = lines[i].substr(lines[i].find(' ') + 1);
        bool wanted = prefixes.size() == 0;
        for (const char* prefix : prefixes) wanted = wanted || command.rfind(prefix, 0) == 0;
        if (wanted) found.push_back(command);
    }
    return found;
}

// The log is held by reference and must outlive the scene, since the destructor writes to it too.
cLogScene::cLogScene(cApplication& application, const std::string& name, std::vector<std::string>& log)
    : cSceneBase(name, config_interface_only(application), default_portal_layout()), _log(log) {}

cLogScene::~cLogScene() { _log.push_back("destroy " + get_name()); }

bool cLogScene::update() {
    _log.push_back("update " + get_name());
    if (on_update) on_update();
    // Read after the hook, so on_update can change the answer of the same update.
    return keep;
}

void cLogScene::on_close() {
    _log.push_back("close " + get_name());
    if (on_closing) on_closing();
}

}  // namespace Ivra::test
