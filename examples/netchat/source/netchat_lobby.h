// cNetchatLobby and cNetchatList: "--lobby URL" for a server, which registers with the lobby as
// "netchat", and "netchat list URL", which prints the host list the lobby gives.
#pragma once

#include <string>

#include "app/module.h"

namespace netchat {

// Names the lobby and the server in the run's settings, after the configuration and before the
// networking modules start.
class cNetchatLobby : public Ivra::iModule {
public:
    IVRA_MODULE_ID("Netchat Lobby")
    static constexpr const char* server_name = "netchat";
    static constexpr const char* game_version = "1.0";

    cNetchatLobby(Ivra::cApplication& application, std::string lobby)
        : iModule(application), _lobby(std::move(lobby)) {}
    int get_priority() const override { return 3000; }
    void pre_init() override {}
    void init() override;
    bool update() override { return true; }

private:
    std::string _lobby;
};

// Prints one line per host once the host list has read the lobby, and ends the run.
class cNetchatList : public Ivra::iModule {
public:
    IVRA_MODULE_ID("Netchat List")
    using iModule::iModule;
    int get_priority() const override { return 4500; }
    void pre_init() override {}
    void init() override;
    bool update() override { return false; }
};

}  // namespace netchat
