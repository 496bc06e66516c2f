// cModuleChat: the "Chat Module", a network game's text chat. Enter opens the input line and
// sends it, Escape cancels. A client sends its raw line to the server; the server puts the
// sender's name in colour codes before it, shows it and sends it to every client, which shows
// it as it comes. Lines fade in their last second and go after 8.5 s; the list keeps at most
// max entries, newest first. The game calls draw with the origin it wants.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "app/module.h"
#include "classes/vector.h"
#include "network/net_packet_types.h"

namespace Ivra {

class cModuleNetNexus;
class cNetPacket;

class cModuleChat : public iModule {
public:
    IVRA_MODULE_ID("Chat Module")

    struct _Entry {
        std::string text;
        // Seconds until the line goes.
        float time_left = 0;
    };

    // Seconds a new line lives; the longest line the input line or a client may send.
    static constexpr float entry_life = 8.5f;
    static constexpr std::int32_t max_input = 127;

    // line_offset: pixels from the origin to the newest line; negative grows the list upward.
    cModuleChat(cApplication& application, std::int32_t max_entries, std::int32_t line_offset,
                const cVector2D<long long>& box_size);
    ~cModuleChat() override;

    int get_priority() const override { return 4000; }
    // Adds the hub and the platform when the game has not, and asks for graphics and input.
    void pre_init() override;
    void init() override;
    // False when a client could not send its line.
    bool update() override;

    void add_entry(const std::string& text);
    // On a server: formats the line of the user, shows it and sends it to every client. On a
    // client: shows the line. False when it could not be sent, or there is no connection.
    bool forward_chat(const std::string& text, std::uint64_t user);
    static cNetPacket make_chat_packet(const std::string& text);
    static std::string format_line(const std::string& name, const std::string& text);
    void draw(const cVector2D<long long>& origin);
    void clear() { _entries.clear(); }

    const std::deque<_Entry>& get_entries() const { return _entries; }
    bool is_typing() const { return _typing; }
    const std::string& get_input() const { return _input; }

    BRENN_PACKET_RESULT _on_chat_packet(cNetPacket& packet, std::uint64_t user);

private:
    void _on_disconnected();
    // The line to send this frame, or empty.
    std::string read_input();
    bool send_line(const std::string& line);

    std::string _input;
    bool _typing = false;
    cVector2D<long long> _box_size;
    std::int32_t _line_offset;
    std::deque<_Entry> _entries;
    std::int32_t _max_entries;
};

}  // namespace Ivra
