// Stand-in for the scene manager and the scene base: the registry and stack the harness
// drives, with no update or drawing. Replaced when those land.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/module.h"
#include "context/quen_context.h"

namespace Ivra {

// Scenes are built by factories, owned by name in the manager's map, and opened and closed as they
// go on and off a stack. The stack holds plain pointers into that map, so a scene must stay
// registered while it is stacked. The stack also decides, through update(), whether the manager
// reports that it still has work.
class cSceneBase {
public:
    cSceneBase(cApplication& application, std::string name) : _application(application), _name(std::move(name)) {}
    virtual ~cSceneBase() = default;
    const std::string& get_name() const { return _name; }
    virtual void open() {}
    virtual void close() {}
    cApplication& get_application() { return _application; }

private:
    cApplication& _application;
    std::string _name;
};

class cModuleSceneManager : public iModule, public iQuenContextModuleRef {
public:
    IVRA_MODULE_ID("Scene Manager Module")
    using tFactory = std::function<std::unique_ptr<cSceneBase>(cApplication&)>;
    explicit cModuleSceneManager(cApplication& application) : iModule(application) {}
    int get_priority() const override { return 5000; }
    void pre_init() override {}
    void init() override {}
    // With the default flag an empty stack gives false; with the flag off the result is true
    // whatever the stack holds.
    bool update() override { return !_exit_on_empty || !_stack.empty(); }
    void set_exit_on_empty(const bool& exit_on_empty) { _exit_on_empty = exit_on_empty; }
    bool get_exit_on_empty() const { return _exit_on_empty; }

    void add_scene(const tFactory& factory, bool push) {
        std::unique_ptr<cSceneBase> scene = factory(get_application());
        const std::string name = scene->get_name();
        // emplace() keeps the scene already held under a name, so with a duplicate name the push
        // below opens the earlier scene.
        _scenes.emplace(name, std::move(scene));
        if (push) push_scene(name);
    }
    void push_scene(const std::string& name) {
        cSceneBase* scene = get_scene(name);
        if (!scene) throw std::runtime_error("Attempt to push an unknown scene key");
        // Stacked before open(), so get_top_scene() already returns this scene while it opens.
        _stack.push_back(scene);
        scene->open();
    }
    bool pop_scene() {
        if (_stack.empty()) return false;
        cSceneBase* scene = _stack.back();
        // close() runs with the scene still on top. Popping does not destroy it: the map keeps it,
        // and it can be pushed again by name.
        scene->close();
        _stack.pop_back();
        return true;
    }
    cSceneBase* get_top_scene() const { return _stack.empty() ? nullptr : _stack.back(); }
    cSceneBase* get_scene(const std::string& name) const {
        const auto found = _scenes.find(name);
        return found == _scenes.end() ? nullptr : found->second.get();
    }
    bool has_scene(const std::string& name) const { return _scenes.count(name) != 0; }
    std::vector<std::string> list_scene_names() const {
        std::vector<std::string> names;
        for (const auto& entry : _scenes) names.push_back(entry.first);
        return names;
    }
    void clear() {
        // The stack goes first, since its pointers refer to scenes the map is about to destroy.
        _stack.clear();
        _scenes.clear();
    }

private:
    bool _exit_on_empty = true;
    std::map<std::string, std::unique_ptr<cSceneBase>> _scenes;
    std::vector<cSceneBase*> _stack;
};

}  // namespace Ivra
