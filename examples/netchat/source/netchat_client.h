// cNetchatClient: "netchat join": joins as a name, waits for the welcome, sends its text as
// chat and asks for a Roll; prints each chat line without colour codes, and ends the run soon
// after its roll came back, or when the run gives up. It draws the chat every frame, which a
// window shows when the sdl plug-in is preferred.
#pragma once

#include <cstdint>
#include <string>

#include "app/module.h"
#include "util/strings.h"

namespace netchat {

class cNetchatClient : public Ivra::iModule {
public:
    IVRA_MODULE_ID("Netchat Client")
    // Seconds after the roll came back before leaving, and that the whole run may take.
    static constexpr float after_roll = 2.0f;
    static constexpr float longest = 30.0f;

    cNetchatClient(Ivra::cApplication& application, std::string address, std::string name, std::string text);
    // Before the chat module, so that its handler sees each line first.
    int get_priority() const override { return 3500; }
    void pre_init() override {}
    void init() override;
    bool update() override;
    bool saw_roll() const { return _saw_roll; }

private:
    void on_welcome();
    void show(const std::string& line);
    void draw();

    std::string _address;
    std::string _name;
    std::string _text;
    bool _joined = false;
    bool _welcomed = false;
    bool _saw_roll = false;
    float _running = 0;
    float _since_roll = 0;
};

}  // namespace netchat
