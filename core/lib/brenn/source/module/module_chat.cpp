// cModuleChat: the input line, the lines' lives, forwarding on the server and the drawing.
#include "module/module_chat.h"

#include <glog/logging.h>

#include <algorithm>
#include <cstdlib>

#include "app/application.h"
#include "app/message.h"
#include "graphics/api_graphics.h"
#include "graphics/graphics_groups.h"
#include "graphics/graphics_records.h"
#include "module/module_hobbin.h"
#include "module/module_net_nexus.h"
#include "network/api_network.h"
#include "network/net_messages.h"
#include "network/net_packet.h"
#include "services/api_input.h"

namespace Ivra {

namespace {

// Digital input ids.
constexpr std::int32_t key_escape = 1;
constexpr std::int32_t key_enter = 4;
constexpr long long chat_glyph_size = 16;
constexpr long long chat_glyph_advance = 12;

}  // namespace

cModuleChat::cModuleChat(cApplication& application, std::int32_t max_entries, std::int32_t line_offset,
                         const cVector2D<long long>& box_size)
    : iModule(application), _box_size(box_size), _line_offset(line_offset), _max_entries(max_entries) {
    // The callback holds this, so the subscription must not outlive the module; the destructor
    // removes it by the same key.
    application.get_message_router().subscribe(this, [this](const cMessage&) { _on_disconnected(); },
                                               netmsg_disconnected);
}

cModuleChat::~cModuleChat() { get_application().get_message_router().unsubscribe(this); }

void cModuleChat::pre_init() {
    cApplication& application = get_application();
    application.require_module<cModuleNetNexus>();
    // The platform module has to exist before the two APIs can be requested from it, and init,
    // update and draw then look these modules up without adding them.
    cModuleHobbin& platform = application.require_module<cModuleHobbin>();
    platform.add_api<cApiGraphics>();
    platform.add_api<cApiInput>();
}

void cModuleChat::init() {
    get_application().get_module<cModuleNetNexus>().add_packet_handler(
        BRENN_PACKET_CHAT,
        cModuleNetNexus::tPacketHandler([this](cNetPacket& p, std::uint64_t u) { return _on_chat_packet(p, u); }));
}

bool cModuleChat::update() {
    const float elapsed = get_application().get_elapsed();
    // Lives are counted down before this frame's input is read, so a line added by this update
    // starts with its full time.
    for (_Entry& entry : _entries) entry.time_left -= elapsed;
    std::erase_if(_entries, [](const _Entry& entry) { return entry.time_left <= 0; });
    const std::string line = read_input();
    // An empty line means nothing to send and counts as success; otherwise the result of send_line
    // becomes the result of update.
    return line.empty() || send_line(line);
}

std::string cModuleChat::read_input() {
    auto* input = static_cast<cApiInput*>(get_application().get_module<cModuleHobbin>().find_api(cApiInput::get_tag(), true));
    // Without an input API the chat goes on showing and ageing lines, and only typing is off.
    if (input == nullptr) return {};
    if (!_typing) {
        _typing = input->is_pressed(key_enter);
        // Returns at once so that the Enter press that opens the box is not also taken, in the
        // same call, as the one that sends.
        return {};
    }
    // Checked before the text is edited and before Enter, so cancelling wins when both keys are
    // down in one frame.
    if (input->is_pressed(key_escape)) {
        _on_disconnected();
        return {};
    }
    input->edit_text(_input, max_input, 0);
    if (!input->is_pressed(key_enter)) return {};
    std::string line;
    // The swap hands over the text and leaves _input empty for the next line. Enter on an empty
    // box therefore closes it and returns an empty string, which update does not send.
    line.swap(_input);
    _typing = false;
    return line;
}

// A server shows its own line whatever the post gives; a client whose post fails ends its run.
bool cModuleChat::send_line(const std::string& line) {
    cModuleNetNexus& nexus = get_application().get_module<cModuleNetNexus>();
    if (nexus.is_server()) {
        forward_chat(line, nexus.get_my_user_id());
        return true;
    }
    // With no connection the typed line is dropped, and true keeps the run going.
    if (!nexus.is_client()) return true;
    cNetPacket packet = make_chat_packet(line);
    return nexus.post_packet(packet);
}

void cModuleChat::add_entry(const std::string& text) {
    // Needed for the loop below: with a limit of 0 its condition would hold even for an empty list
    // and pop from nothing, and a negative limit would turn into a huge unsigned one.
    if (_max_entries <= 0) return;
    while (_entries.size() >= static_cast<std::size_t>(_max_entries)) _entries.pop_back();
    // New lines enter at the front, so the loop above drops the oldest from the back. With a limit
    // of 3 and three lines held, one goes before this one comes in.
    _entries.push_front({text, entry_life});
}

std::string cModuleChat::format_line(const std::string& name, const std::string& text) {
    // The name "Ann" with the text "hi" gives "#C6668Ann#C4448: #C8888hi".
    return "#C6668" + name + "#C4448: #C8888" + text;
}

bool cModuleChat::forward_chat(const std::string& text, std::uint64_t user) {
    cModuleNetNexus& nexus = get_application().get_module<cModuleNetNexus>();
    if (!nexus.is_server()) {
        if (!nexus.is_client()) return false;
        // The text is shown unchanged, because the server has already put the name and colour
        // codes in it.
        add_entry(text);
        return true;
    }
    std::string name;
    // The user table is asked first, so a record for the server's own id takes precedence over the
    // local name.
    if (const cUserBase* record = nexus.find_user(user)) {
        name = record->get_name();
    } else if (user == nexus.get_my_user_id()) {
        // The server's own line, when it keeps no record of itself.
        name = get_application().get_module<cModuleHobbin>().get_api<cApiNetwork>().get_local_name();
    } else {
        LOG(ERROR) << "ASSERT: " << "Could not find user hash that sent chat packet";
        return false;
    }
    // The cut applies to the bare text: 200 bytes become 127, and the name and colour codes come
    // on top, so the finished line can be longer than max_input.
    const std::string line = format_line(name, text.substr(0, max_input));
    // Added before posting, so the server shows the line even if the post fails and this returns
    // false.
    add_entry(line);
    LOG(INFO) << "forwarding chat: " << line;
    cNetPacket packet = make_chat_packet(line);
    return nexus.post_packet(packet);
}

cNetPacket cModuleChat::make_chat_packet(const std::string& text) {
    cNetPacket packet(static_cast<std::uint64_t>(BRENN_PACKET_CHAT));
    packet << text;
    return packet;
}

BRENN_PACKET_RESULT cModuleChat::_on_chat_packet(cNetPacket& packet, std::uint64_t user) {
    std::string text;
    packet >> text;
    if (packet.read_failed()) {
        LOG(WARNING) << "Dropping a chat packet from user " << user << ": its text does not read";
        // An unreadable text is dropped but still reported as handled, so one bad packet does not
        // fail the dispatch. A line that cannot be forwarded is treated the same way below.
        return BRENN_PACKET_HANDLED;
    }
    if (!forward_chat(text, user))
        LOG(WARNING) << "Error forwarding chat message " << text << " from user " << user;
    return BRENN_PACKET_HANDLED;
}

void cModuleChat::_on_disconnected() {
    // Also used by read_input for Escape. Only the unfinished input goes; lines already shown stay
    // until their time is up.
    _input.clear();
    _typing = false;
}

void cModuleChat::draw(const cVector2D<long long>& origin) {
    const cApiGraphics& graphics = get_application().get_module<cModuleHobbin>().get_api<cApiGraphics>();
    const long long sign = _line_offset < 0 ? -1 : 1;
    // Widened before taking the absolute value, since the lowest 32-bit number has no positive
    // counterpart in 32 bits.
    const long long offset = std::llabs(static_cast<long long>(_line_offset));
    long long i = 0;
    for (const _Entry& entry : _entries) {
        // Full strength until one second is left, then equal to the time left: 5 s gives 1, 0.25 s
        // gives 0.25.
        const float alpha = std::min(entry.time_left / 1.0f, 1.0f);
        // With an offset of -20 and an origin at y = 400, the lines land at 380, 364 and 348,
        // newest nearest the origin. An offset of 20 gives 420, 436 and 452.
        const cVector2D<long long> at(origin.x, origin.y + (i++ * chat_glyph_size + offset) * sign);
        graphics.draw2d->draw_text(at, chat_glyph_size, chat_glyph_advance, entry.text, cColor::white(alpha),
                                   cTextStyle::centred(), static_cast<std::uint16_t>(-1));
    }
    if (!_typing) return;
    const cTextureClip blank(0, -1, 0);
    const cColor box(0.27f, 0.27f, 0.27f, 1.0f);
    graphics.draw2d->draw_clip_ex(origin, _box_size, blank, box, cDrawOptions::centred());
    // The same centred box, 2 smaller each way and at half brightness, leaves a lighter border of
    // 1 on each side.
    graphics.draw2d->draw_clip_ex(origin, _box_size - cVector2D<long long>(2, 2), blank,
                                  cColor(box.r / 2, box.g / 2, box.b / 2, box.a), cDrawOptions::centred());
    static const cTextStyle plain(0, 0, 0, 0, 0, 0);
    // The box is centred on the origin, so half its width to the left is its left edge, and 8 is
    // half the glyph size, which centres the text vertically.
    graphics.draw2d->draw_text(cVector2D<long long>(origin.x - _box_size.x / 2, origin.y - 8), chat_glyph_size,
                               chat_glyph_advance, _input, cColor(1, 1, 1, 1), plain, static_cast<std::uint16_t>(_input.size()));
}

}  // namespace Ivra
