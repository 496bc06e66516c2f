// cNetchatClient: the join, the welcome, the text and the Roll, the printed lines, the end.
#include "netchat_client.h"

#include <glog/logging.h>

#include <iostream>
#include <memory>

#include "app/application.h"
#include "graphics/api_graphics.h"
#include "module/module_hobbin.h"
#include "module/module_chat.h"
#include "module/module_client.h"
#include "module/module_net_nexus.h"
#include "netchat_game.h"
#include "network/net_packet.h"
#include "network/rpc.h"

namespace netchat {

using namespace Ivra;

namespace {

// Plays one chat visit from join to exit. init() registers the packet handlers and sends the join;
// the welcome triggers the text and this roll request, which carries no data beyond its event and
// user. Chat lines that come back are printed and searched for the client's own roll, and update()
// ends the run some time after that roll or at an overall limit.
class cRollRequest : public cRPC {
public:
    explicit cRollRequest(std::uint64_t user) : cRPC(roll_event(), user) {}
    void run(cApplication&) override {}
    void write(cNetPacket&) const override {}
    void read(cNetPacket&) override {}
};

}  // namespace

cNetchatClient::cNetchatClient(cApplication& application, std::string address, std::string name, std::string text)
    : iModule(application), _address(std::move(address)), _name(std::move(name)), _text(std::move(text)) {}

void cNetchatClient::init() {
    cApplication& application = get_application();
    cModuleNetNexus& hub = application.get_module<cModuleNetNexus>();
    // Both handlers are registered before the join goes out, so a quick answer finds them in
    // place.
    hub.add_packet_handler(welcome_packet, cModuleNetNexus::tPacketOnlyHandler([this](cNetPacket& packet) {
        std::uint64_t user = 0, value = 0;
        packet >> user >> value;
        if (packet.read_failed()) return BRENN_PACKET_FAILED;
        // The client module takes in the welcome first, since on_welcome() goes on to ask the hub
        // for this client's user id.
        get_application().get_module<cModuleClient>()._on_welcome(user, value);
        on_welcome();
        return BRENN_PACKET_HANDLED;
    }));
    // Seen before the chat module takes the line; the read position is put back for it.
    hub.add_packet_handler(BRENN_PACKET_CHAT, cModuleNetNexus::tPacketOnlyHandler([this](cNetPacket& packet) {
        const std::size_t start = packet.tell_read();
        std::string line;
        packet >> line;
        if (!packet.read_failed()) show(line);
        packet.seek_read(start);
        // Reported as unhandled even after printing, so that the packet goes on to the chat
        // module.
        return BRENN_PACKET_UNHANDLED;
    }));
    cNetPacket join(static_cast<std::uint64_t>(BRENN_PACKET_JOIN));
    join << user_id_of(_name) << _name;
    _joined = application.get_module<cModuleClient>().join(_address, join);
}

void cNetchatClient::on_welcome() {
    // A repeated welcome must not send the text and the roll a second time.
    if (_welcomed) return;
    _welcomed = true;
    cModuleNetNexus& hub = get_application().get_module<cModuleNetNexus>();
    cNetPacket chat = cModuleChat::make_chat_packet(_text);
    if (!hub.post_packet(chat)) LOG(WARNING) << "netchat: could not send the text";
    hub.request_event(std::make_shared<cRollRequest>(hub.get_my_user_id()));
}

void cNetchatClient::show(const std::string& line) {
    const std::string plain = without_codes(line);
    std::cout << plain << std::endl;
    // The expected roll is computed here from the name, not taken from the line: if roll_of gives
    // 4 for Ann, only "Ann: rolled 4" counts.
    if (plain == _name + ": rolled " + std::to_string(roll_of(_name))) _saw_roll = true;
}

// The lines above the bottom middle of the screen; in a window (the sdl plug-in) they show.
void cNetchatClient::draw() {
    cApplication& application = get_application();
    const cApiGraphics& graphics = application.get_module<cModuleHobbin>().get_api<cApiGraphics>();
    application.get_module<cModuleChat>().draw(cVector2D<long long>(graphics.get_width() / 2, graphics.get_height() - 24));
}

bool cNetchatClient::update() {
    // A join that failed in init() ends the run at the first update.
    if (!_joined) return false;
    draw();
    const float elapsed = get_application().get_elapsed();
    _running += elapsed;
    if (_saw_roll) _since_roll += elapsed;
    // _since_roll stays at 0 until the roll is seen, so without a roll only the overall limit can
    // end the run.
    if (_since_roll > after_roll || _running > longest) {
        cModuleClient& client = get_application().get_module<cModuleClient>();
        if (get_application().get_module<cModuleNetNexus>().is_client()) client.disconnect();
        return false;
    }
    return true;
}

}  // namespace netchat
