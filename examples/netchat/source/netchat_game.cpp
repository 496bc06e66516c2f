// netchat's shared pieces: the Roll event, names to numbers, colour codes, the common modules.
#include "netchat_game.h"

#include <cctype>
#include <memory>

#include "app/application.h"
#include "ivracfg_module_config.h"
#include "module/module_chat.h"
#include "module/module_connectivity.h"
#include "module/module_hobbin.h"
#include "module/module_net_nexus.h"
#include "network/net_packet.h"
#include "network/rpc.h"
#include "util/strings.h"

namespace netchat {

using namespace Ivra;

namespace {

// Run on the server: the roll goes to everyone as the user's chat line.
class cRoll : public cRPC {
public:
    explicit cRoll(std::uint64_t user) : cRPC(roll_event(), user) {}
    void run(cApplication& application) override {
        const cUserBase* user = application.get_module<cModuleNetNexus>().find_user(get_user_id());
        if (user == nullptr) return;
        application.get_module<cModuleChat>().forward_chat("rolled " + std::to_string(roll_of(user->get_name())),
                                                           get_user_id());
    }
    void write(cNetPacket&) const override {}
    void read(cNetPacket&) override {}
};

struct cRollFactory : cRPC::Factory {
    std::shared_ptr<cRPC> create(std::uint64_t user) override { return std::make_shared<cRoll>(user); }
};

}  // namespace

std::uint64_t roll_event() { return hash64("Roll"); }

int roll_of(const std::string& name) {
    unsigned sum = 0;
    for (const unsigned char c : name) sum += c;
    return static_cast<int>(sum % 6) + 1;
}

std::uint64_t user_id_of(const std::string& name) { return hash64("netchat user " + name) | 1; }

std::string without_codes(const std::string& line) {
    std::string plain;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const bool code = line.compare(i, 2, "#C") == 0 && i + 6 <= line.size() &&
                          std::isdigit(static_cast<unsigned char>(line[i + 2])) &&
                          std::isdigit(static_cast<unsigned char>(line[i + 3])) &&
                          std::isdigit(static_cast<unsigned char>(line[i + 4])) &&
                          std::isdigit(static_cast<unsigned char>(line[i + 5]));
        if (code) {
            i += 5;
            continue;
        }
        plain += line[i];
    }
    return plain;
}

void add_common_modules(cApplication& application, const std::vector<std::string>& settings) {
    static cRollFactory factory;
    cRPC::factoryMap()[roll_event()] = &factory;
    // The run's settings first: the first of a name counts. Preferred libraries come first and
    // the rest by name: net takes the network, and headless (before sdl) the graphics and input
    // the chat asks for, so no window opens unless the run prefers sdl; web asks the lobby.
    std::vector<std::string> arguments{"netchat"};
    arguments.insert(arguments.end(), settings.begin(), settings.end());
    arguments.insert(arguments.end(), {"--prefermodules", "net", "web"});
    application.add_module<cModuleConfig>(arguments, std::string("data/+ivra/defaultCli.dov"));
    application.add_module<cModuleHobbin>();
    application.add_module<cModuleNetNexus>();
    // A heartbeat a second; five silent seconds lose a peer; a join sent at most five times.
    application.add_module<cModuleConnectivity>(4, 5.0f, 1.0f);
    application.add_module<cModuleChat>(16, -20, cVector2D<long long>(400, 20));
}

}  // namespace netchat
