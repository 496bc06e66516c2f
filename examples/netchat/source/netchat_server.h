// cNetchatServer: "netchat serve": hosts, prints the port, welcomes each joining user, and ends
// the run 5 s after the last client left, or after 60 s in any case.
#pragma once

#include "app/module.h"
#include "util/strings.h"

namespace netchat {

class cNetchatServer : public Ivra::iModule {
public:
    IVRA_MODULE_ID("Netchat Server")
    static constexpr float linger = 5.0f;
    static constexpr float longest = 60.0f;

    using iModule::iModule;
    // After the networking modules.
    int get_priority() const override { return 4500; }
    void pre_init() override {}
    void init() override;
    bool update() override;
    bool is_hosting() const { return _hosting; }

private:
    bool _hosting = false;
    bool _had_clients = false;
    float _running = 0;
    float _alone = 0;
};

}  // namespace netchat
