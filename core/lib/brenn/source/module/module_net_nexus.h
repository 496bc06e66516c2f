// cModuleNetNexus: the "NetNexus Module", the network hub. Owns the program's one connection,
// the packet handlers and the user table; admits joining clients and dispatches every packet.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/module.h"
#include "network/net_packet_types.h"
#include "scene/user_base.h"

namespace Ivra {

class cApiNetwork;
class cModuleHobbin;
class cNetConnectionClient;
class cNetConnectionServer;
class cNetPacket;
class cRPC;
class iNetConnection;
class iNetIO;

class cModuleNetNexus : public iModule {
public:
    IVRA_MODULE_ID("NetNexus Module")
    using tUserFactory = std::function<std::unique_ptr<cUserBase>()>;
    using tUserTable = std::map<std::uint64_t, std::unique_ptr<cUserBase>>;
    using tPacketHandler = std::function<BRENN_PACKET_RESULT(cNetPacket&, std::uint64_t)>;
    using tPacketOnlyHandler = std::function<BRENN_PACKET_RESULT(cNetPacket&)>;

    // A JOIN's user name may be at most this long.
    static constexpr std::size_t max_user_name = 64;
    // Booted users are kept for a rejoin, the oldest dropped past this many.
    static constexpr std::size_t max_departed = 1024;
    // The roster's count is one byte.
    static constexpr std::size_t max_roster = 255;
    // Seconds of frame time a socket may stay without joining, unless "netjointimeout" says.
    static constexpr float default_join_timeout = 10.0f;
    // Bytes a socket may have waiting before its JOIN, unless "netjoinbytes" says: a JOIN needs
    // its header, an id and a short name, and a game's few fields.
    static constexpr std::size_t default_join_bytes = 4096;

    explicit cModuleNetNexus(cApplication& application, tUserFactory user_factory = &make_default_user);
    ~cModuleNetNexus() override;

    int get_priority() const override { return 3000; }
    void pre_init() override;
    void init() override;
    // False ends the run: a client whose dispatch failed.
    bool update() override;

    bool host(std::int32_t maximum, bool accepting);
    bool join(const std::string& address, cNetPacket& packet);
    void close();

    bool has_connection() const { return _connection != nullptr; }
    bool is_client() const;
    bool is_server() const;
    cNetConnectionClient* get_client_connection() const;
    cNetConnectionServer* get_server_connection() const;
    bool post_packet(cNetPacket& packet);

    void add_packet_handler(std::uint64_t type, tPacketHandler handler);
    void add_packet_handler(std::uint64_t type, tPacketOnlyHandler handler);
    bool dispatch_packet(cNetPacket& packet, std::uint64_t user);

    std::uint64_t get_my_user_id() const { return _my_user_id; }
    const tUserTable& get_users() const { return *_users; }
    // The modules that keep the table in step change it: a new connection's clear, a roster.
    tUserTable& get_users() { return *_users; }
    // A new record from the game's user factory; null when there is none.
    std::unique_ptr<cUserBase> make_user() const { return _user_factory ? _user_factory() : nullptr; }
    cUserBase* find_user(std::uint64_t user) const;

    void request_event(const std::shared_ptr<cRPC>& event);
    bool broadcast_roster(std::uint64_t user);
    std::shared_ptr<cNetPacket> build_roster_packet();
    void reject_user(std::uint64_t user);

    float get_join_timeout() const { return _join_timeout; }
    std::size_t get_join_bytes() const { return _join_bytes; }
    static std::unique_ptr<cUserBase> make_default_user() { return std::make_unique<cUserBase>(); }

private:
    void subscribe();
    bool dispatch_event(cNetPacket& packet, std::uint64_t user);
    // Catches what cutting or dispatching one packet throws: a failed dispatch.
    bool dispatch_safely(cNetPacket& packet, std::uint64_t user);
    bool update_server();
    bool update_client();
    void update_user(std::uint64_t user, std::uint64_t generation);
    void update_unjoined(std::uint64_t generation);
    void expire_unjoined();
    void close_overfull_unjoined();
    // Rejects the users a send could not reach, and those a send to the others then could not.
    void reject_unsendable(std::uint64_t generation);
    // True when the packets after it are the new user's.
    bool handle_join(cNetPacket& packet, std::uint32_t socket, std::uint64_t& joined);
    bool admit(cNetPacket& packet, std::uint32_t socket, std::uint64_t& joined);
    void refuse_socket(const std::string& name, std::uint32_t socket);
    void boot_failed_user(std::uint64_t user);
    void note_departed(std::uint64_t user);
    bool arrives_wrong_way(const cNetPacket& packet, std::uint64_t user) const;
    bool is_current(std::uint64_t generation) const { return _connection && _generation == generation; }
    void set_connection(std::unique_ptr<iNetConnection> connection);

    std::uint64_t _my_user_id = 0;
    std::unique_ptr<tUserTable> _users;
    cModuleHobbin* _platform = nullptr;
    cApiNetwork* _network = nullptr;
    std::unique_ptr<iNetIO> _io;
    std::unique_ptr<iNetConnection> _connection;
    std::map<std::uint64_t, std::vector<tPacketHandler>> _handlers;
    tUserFactory _user_factory;
    // Changes with every connection made or dropped, so a loop can tell its own has gone.
    std::uint64_t _generation = 0;
    float _join_timeout = default_join_timeout;
    std::size_t _join_bytes = default_join_bytes;
    // Frame time each socket without a link has waited.
    std::map<std::uint32_t, float> _unjoined_age;
    std::deque<std::uint64_t> _departed;
};

}  // namespace Ivra
