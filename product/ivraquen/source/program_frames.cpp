// Runs the program's modules in-process, a hook after each frame.
#include "program_frames.h"

#include <filesystem>

#include "app/application.h"
#include "app/module.h"
#include "ivraquen_program.h"
#include "module/module_hobbin.h"
#include "util/files.h"

namespace Ivra {

namespace {

namespace fs = std::filesystem;

// Updates after every other module and asks the hook whether the run goes on.
class cFrameHook : public iModule {
public:
    IVRA_MODULE_ID("Program Frame Hook")
    cFrameHook(cApplication& application, std::function<bool(int)> hook)
        : iModule(application), _hook(std::move(hook)) {}
    int get_priority() const override { return 9000; }
    void pre_init() override {}
    void init() override {}
    // The number is passed before it is incremented, so the first update hands the hook 0 and the
    // second 1.
    bool update() override { return _hook(_frame++); }

private:
    std::function<bool(int)> _hook;
    int _frame = 0;
};

}  // namespace

void run_program_frames(const cProgramFrames& run) {
    // The starting folder is read here, before set_working_directory changes it, so that the last
    // line can go back to it.
    const fs::path folder = run.folder, previous = fs::current_path();
    fs::create_directories(folder);
    // An entry that already exists is left alone, so a folder can be reused for a second run.
    // symlink_status looks at the link itself, so even a link whose target is gone counts as
    // existing and is not created twice.
    for (const char* part : {"data", "plugin"})
        if (!fs::exists(fs::symlink_status(folder / part)))
            fs::create_directory_symlink(fs::path(run.run_dir) / part, folder / part);
    {
        // The inner block destroys the application before the working folder is switched back, so
        // the modules are torn down while still in the run's folder.
        cApplication application;
        set_working_directory(folder.string());
        // The project keeps the second place even when it is empty, so the extra arguments start
        // at the third.
        std::vector<std::string> command_line = {"ivraquen", run.project};
        command_line.insert(command_line.end(), run.arguments.begin(), run.arguments.end());
        add_program_modules(application, command_line, run.project);
        application.get_module<cModuleHobbin>().set_plugin_folder((folder / "plugin" / "debug").string());
        application.add_module<cFrameHook>(run.frame);
        if (run.at_end) application.add_stop_hook(run.at_end);
        application.run();
    }
    fs::current_path(previous);
}

}  // namespace Ivra
