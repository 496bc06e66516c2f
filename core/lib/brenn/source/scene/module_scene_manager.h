// cModuleSceneManager: owns every scene by name and the stack of active scenes; only the top
// scene runs each frame. Changes asked for before init or from inside a frame are queued.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/module.h"
#include "context/quen_context.h"

namespace Ivra {

class cSceneBase;

class cModuleSceneManager : public iModule, public iQuenContextModuleRef {
public:
    IVRA_MODULE_ID("Scene Manager Module")
    // Returns a new scene; the manager owns it.
    using SceneFactory = std::function<cSceneBase*(cApplication&)>;

    explicit cModuleSceneManager(cApplication& application);
    ~cModuleSceneManager() override;

    int get_priority() const override { return 5000; }
    // Makes sure of the interface and platform modules and of the graphics, input and shader services.
    void pre_init() override;
    void init() override;
    // Runs the top scene; false ends the run when the stack is empty and exit-on-empty is on.
    bool update() override;

    void set_exit_on_empty(const bool& exit_on_empty) { _end_run_when_empty = exit_on_empty; }
    bool get_exit_on_empty() const { return _end_run_when_empty; }

    // A second scene under a taken name is discarded (the registered one is pushed when asked).
    void add_scene(SceneFactory factory, bool push);
    void push_scene(const std::string& name);
    bool pop_scene();
    cSceneBase* get_top_scene() const;
    cSceneBase* get_scene(const std::string& name) const;
    bool has_scene(const std::string& name) const;
    // In byte order of the names.
    std::vector<std::string> get_scene_names() const;
    std::vector<std::string> list_scene_names() const { return get_scene_names(); }
    const std::vector<std::string>& get_stack() const { return _stack; }
    void erase_scene(const std::string& name);
    // Drops every scene and queue without closing any scene.
    void clear();

private:
    std::string _add_now(const SceneFactory& factory);
    void _push_now(const std::string& name);
    void _apply_deferred();
    bool on_stack(const std::string& name) const;

    bool _end_run_when_empty = true;
    bool _initialised = false;
    bool _updating = false;
    std::vector<std::function<void()>> _deferred_ops;
    std::vector<std::string> _deferred_pushes;
    std::map<std::string, std::unique_ptr<cSceneBase>> _scenes;
    std::vector<std::string> _stack;
};

}  // namespace Ivra
