// Support of the widget-kind tests: the interface's messages as they arrive, and texture
// assets whose creation the headless graphics reports at once.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "asset/asset_texture.h"
#include "ui_fixture.h"

namespace Ivra::test {

// Subscribes to the named messages of iUI::message_router while it lives.
class cUIEventLog {
public:
    struct tEvent {
        std::string name;
        const void* sender;
        const void* payload;
    };

    explicit cUIEventLog(std::initializer_list<const char*> names);
    ~cUIEventLog();
    cUIEventLog(const cUIEventLog&) = delete;
    cUIEventLog& operator=(const cUIEventLog&) = delete;

    std::vector<std::string> names() const;
    std::vector<tEvent> events;
    // A hook run at each event, after it is logged.
    std::function<void(const tEvent&)> on_event;
};

// The interface test with texture assets that load: the plug-in's creation reports come at once.
class cUIKindsTest : public cUITest {
protected:
    void start(const std::string& input = "", const std::string& settings = "");
    // A 4 x 4 texture asset of the project from gfx/<name>.png, id "gfx.<name>".
    std::shared_ptr<cAssetTexture> texture_asset(const std::string& name);
    // The first child of the first frame of dov, as T.
    template <class T>
    std::shared_ptr<T> build(const std::string& children) {
        auto frame = add_frame("Name top Children { " + children + " }");
        return std::dynamic_pointer_cast<T>(frame->get_children().begin()->second);
    }
};

}  // namespace Ivra::test
