// cModuleSceneManager: the scene registry, the stack, the frame step and the queued changes.
#include "scene/module_scene_manager.h"

#include <algorithm>
#include <stdexcept>

#include "api/api_shader_generator.h"
#include "app/application.h"
#include "graphics/api_graphics.h"
#include "module/module_hobbin.h"
#include "scene/scene_base.h"
#include "services/api_input.h"
#include "ui/module/module_ui.h"

namespace Ivra {

namespace {

// Clears the flag on every exit of the frame step, a throwing scene included.
class cUpdatingScope {
public:
    explicit cUpdatingScope(bool& flag) : _flag(flag) { _flag = true; }
    ~cUpdatingScope() { _flag = false; }
    // A copy would clear the flag when it was destroyed, while the frame step was still running.
    cUpdatingScope(const cUpdatingScope&) = delete;
    cUpdatingScope& operator=(const cUpdatingScope&) = delete;

private:
    bool& _flag;
};

}  // namespace

// Nothing is registered or started here; init() is what ends the queueing of add_scene calls.
cModuleSceneManager::cModuleSceneManager(cApplication& application) : iModule(application) {}

cModuleSceneManager::~cModuleSceneManager() {
    // Every stacked scene closes, bottom to top, before any scene goes.
    for (const std::string& name : _stack) {
        const auto found = _scenes.find(name);
        if (found != _scenes.end()) found->second->on_close();
    }
    // The stack is emptied before the scenes go, so a scene destructor that asks for the top scene
    // gets null.
    _stack.clear();
    // In name order, one at a time: a scene's destructor may still ask the manager for others.
    while (!_scenes.empty()) _scenes.erase(_scenes.begin());
    // Registrations and pushes still waiting are dropped without being run.
    _deferred_ops.clear();
    _deferred_pushes.clear();
}

void cModuleSceneManager::pre_init() {
    cApplication& application = get_application();
    application.require_module<cModuleUI>();
    auto& platform = application.require_module<cModuleHobbin>();
    platform.add_api<cApiGraphics>();
    platform.add_api<cApiInput>();
    platform.add_api<cApiShaderGenerator>();
}

void cModuleSceneManager::init() {
    // Set before the queue runs, so an add_scene call made from inside a queued registration acts
    // at once.
    _initialised = true;
    _apply_deferred();
}

bool cModuleSceneManager::update() {
    {
        // The inner block ends before _apply_deferred(), so the flag is already down when queued
        // scenes open, and what their on_open() adds or pushes takes effect immediately.
        const cUpdatingScope updating(_updating);
        if (!_stack.empty()) {
            const std::string& top = _stack.back();
            const auto found = _scenes.find(top);
            if (found == _scenes.end())
                throw std::runtime_error("update attempt on scene stack index (" + std::to_string(_stack.size() - 1) +
                                         ") with unrecognized ID: " + top);
            // A false result pops whatever is on top at that moment. A scene ends itself either by
            // this result or by calling pop_scene(), since doing both would also close the scene
            // beneath it.
            if (!found->second->update()) pop_scene();
        }
    }
    _apply_deferred();
    // Tested after the queue has run: if the last scene queues a push and returns false, the stack
    // is empty for a moment, then holds the new scene, and the run goes on.
    return !_stack.empty() || !_end_run_when_empty;
}

// The factory itself is kept, not a scene, so a queued scene is not constructed until the queue
// runs. The push inside the closure bypasses _deferred_pushes and directly follows its own
// registration.
void cModuleSceneManager::add_scene(SceneFactory factory, bool push) {
    auto deferred = [this, factory = std::move(factory), push] {
        const std::string name = _add_now(factory);
        if (push) _push_now(name);
    };
    if (!_initialised || _updating)
        _deferred_ops.emplace_back(std::move(deferred));
    else
        deferred();
}

void cModuleSceneManager::push_scene(const std::string& name) {
    // Only a running frame queues a push. At other times it happens now, so the scene must already
    // be registered or _push_now() throws.
    if (_updating)
        _deferred_pushes.push_back(name);
    else
        _push_now(name);
}

// Takes effect at once, even inside a frame. The scene is still on the stack during its
// on_close(), and it stays registered afterwards, so it can be pushed again.
bool cModuleSceneManager::pop_scene() {
    if (_stack.empty()) return false;
    const auto found = _scenes.find(_stack.back());
    if (found != _scenes.end()) found->second->on_close();
    _stack.pop_back();
    return true;
}

cSceneBase* cModuleSceneManager::get_top_scene() const {
    if (_stack.empty()) return nullptr;
    const auto found = _scenes.find(_stack.back());
    if (found == _scenes.end())
        throw std::runtime_error("Requesting top scene, which has the unrecognized ID: " + _stack.back());
    return found->second.get();
}

cSceneBase* cModuleSceneManager::get_scene(const std::string& name) const {
    const auto found = _scenes.find(name);
    return found == _scenes.end() ? nullptr : found->second.get();
}

bool cModuleSceneManager::has_scene(const std::string& name) const { return _scenes.count(name) != 0; }

std::vector<std::string> cModuleSceneManager::get_scene_names() const {
    std::vector<std::string> names;
    names.reserve(_scenes.size());
    for (const auto& entry : _scenes) names.push_back(entry.first);
    return names;
}

bool cModuleSceneManager::on_stack(const std::string& name) const {
    return std::find(_stack.begin(), _stack.end(), name) != _stack.end();
}

// Destroys the scene immediately, without queueing. Refusing stacked names keeps the rule that
// each name on the stack has a registered scene, which update() and get_top_scene() depend on.
void cModuleSceneManager::erase_scene(const std::string& name) {
    const auto found = _scenes.find(name);
    if (found == _scenes.end()) throw std::runtime_error("Attempt to erase scene with nonexistant ID: " + name);
    if (on_stack(name))
        throw std::runtime_error("Attempt to erase a scene that still exists in the scene stack with ID: " + name);
    _scenes.erase(found);
}

void cModuleSceneManager::clear() {
    _stack.clear();
    _scenes.clear();
    _deferred_ops.clear();
    _deferred_pushes.clear();
}

std::string cModuleSceneManager::_add_now(const SceneFactory& factory) {
    // Owned from the moment it is returned, so it is freed if get_name() throws. The factory must
    // not return null, because the name is read without a test.
    std::unique_ptr<cSceneBase> scene(factory(get_application()));
    std::string name = scene->get_name();
    // A taken name keeps the registered scene; the new one goes with `scene`.
    _scenes.try_emplace(name, std::move(scene));
    return name;
}

void cModuleSceneManager::_push_now(const std::string& name) {
    const auto found = _scenes.find(name);
    if (found == _scenes.end())
        throw std::runtime_error("Attempt to push an unknown scene key " + name + " onto the scene stack");
    // A name is on the stack at most once, so the destructor closes each scene a single time.
    if (on_stack(name)) throw std::runtime_error("Attempt to push scene that is already in the scene stack; ID: " + name);
    // Pushed before on_open(), so the opening scene already sees itself as the top, and a scene it
    // pushes lands above it.
    _stack.push_back(name);
    found->second->on_open();
}

void cModuleSceneManager::_apply_deferred() {
    // Taken out first: a registration or an open may queue more, which waits for the next pass.
    std::vector<std::function<void()>> ops;
    ops.swap(_deferred_ops);
    // Registrations run before the plain pushes, so a frame may call push_scene("b") first and add
    // the scene "b" afterwards. If one throws, the rest of the list taken out is lost, while the
    // queued pushes stay for the next pass.
    for (auto& op : ops) op();
    std::vector<std::string> pushes;
    pushes.swap(_deferred_pushes);
    for (const auto& name : pushes) _push_now(name);
}

}  // namespace Ivra
