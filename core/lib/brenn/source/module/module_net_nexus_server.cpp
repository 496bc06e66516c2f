// cModuleNetNexus on a server: each frame's packets of the users, joins of new sockets, their
// time-out, rejection and the roster. Handlers may boot, reject or close while these run.
#include <glog/logging.h>

#include <algorithm>
#include <stdexcept>

#include "app/application.h"
#include "app/message.h"
#include "module/module_net_nexus.h"
#include "network/net_connection_server.h"
#include "network/net_io.h"
#include "network/net_messages.h"
#include "network/net_packet.h"

namespace Ivra {

// Runs the server's frame: it rejects users that could not be sent to, handles the packets of
// joined users, then those of sockets without a link, and closes sockets that hold too much or
// wait too long. A JOIN goes through handle_join to admit, which makes or reuses the user's
// record, links the socket and dispatches the packet. Handlers can close the hub at almost any
// step, so the generation is taken at the start and compared again before the connection is
// touched. The result is true even when a user fails, so one bad client costs only its own link.
bool cModuleNetNexus::update_server() {
    const std::uint64_t generation = _generation;
    // A copy: handlers may boot users while it is walked.
    reject_unsendable(generation);
    if (!is_current(generation)) return true;
    const std::vector<std::uint64_t> users = get_server_connection()->get_user_ids();
    for (const std::uint64_t user : users) {
        if (!is_current(generation)) return true;
        update_user(user, generation);
    }
    if (!is_current(generation)) return true;
    update_unjoined(generation);
    if (is_current(generation)) close_overfull_unjoined();
    if (is_current(generation)) expire_unjoined();
    reject_unsendable(generation);
    return true;
}

void cModuleNetNexus::reject_unsendable(std::uint64_t generation) {
    // Rejecting a user broadcasts a new roster, and that send can fail for further users, so the
    // list is taken again until it comes back empty.
    for (;;) {
        if (!is_current(generation)) return;
        const std::vector<std::uint64_t> users = get_server_connection()->take_unsendable();
        if (users.empty()) return;
        for (const std::uint64_t user : users) {
            if (!is_current(generation)) return;
            reject_user(user);
        }
    }
}

// Before its JOIN a socket holds no more than a JOIN needs; a claim of a larger packet closes it.
void cModuleNetNexus::close_overfull_unjoined() {
    cNetConnectionServer* server = get_server_connection();
    for (const std::uint32_t socket : _io->get_sockets()) {
        if (server->is_linked(socket)) continue;
        const cNetPacketManager* manager = server->find_unjoined(socket);
        // Exactly _join_bytes may wait; one byte more closes the socket. This runs after
        // update_unjoined, so the packets read this frame have already been handled.
        if (manager == nullptr || manager->get_pending_size() <= _join_bytes) continue;
        LOG(WARNING) << "Closing socket " << socket << ": " << manager->get_pending_size()
                     << " bytes wait before its JOIN, over the limit of " << _join_bytes;
        _io->close_socket(socket);
    }
}

void cModuleNetNexus::update_user(std::uint64_t user, std::uint64_t generation) {
    cNetConnectionServer* server = get_server_connection();
    if (!server->has_user(user)) return;
    std::vector<std::shared_ptr<cNetPacket>> packets;
    bool failed = false;
    // An exception while reading is charged to this user alone: packets stays empty, failed is set
    // and the user is booted below, while the walk goes on to the next user.
    try {
        packets = server->read_packets_for_user(user);
    } catch (const std::exception& error) {
        LOG(ERROR) << "Reading the packets of user " << user << " failed: " << error.what();
        failed = true;
    }
    const cNetLink* link = server->get_user_link(user);
    // A corrupt stream counts as a failure even if some packets were cut from it: with failed set
    // the loop does not start, so those packets are dropped.
    if (link != nullptr && link->get_packet_manager().is_corrupt()) failed = true;
    for (std::size_t i = 0; i < packets.size() && !failed; ++i) {
        // The handlers of an earlier packet may have booted this user or closed the hub.
        if (!is_current(generation) || !get_server_connection()->has_user(user)) return;
        // A packet travelling in the wrong direction is skipped and is not a failure; the user
        // stays and the next packet is tried.
        if (arrives_wrong_way(*packets[i], user)) continue;
        failed = !dispatch_safely(*packets[i], user);
    }
    // A failing handler may also have closed the hub, and then there is no link left to boot.
    if (failed && is_current(generation)) boot_failed_user(user);
}

// Boots a user whose packet failed, without a message or a roster.
void cModuleNetNexus::boot_failed_user(std::uint64_t user) {
    cNetConnectionServer* server = get_server_connection();
    if (!server->has_user(user)) return;
    cNetPacket boot(static_cast<std::uint64_t>(BRENN_PACKET_BOOT));
    // The BOOT packet is posted before boot_user, while the user still has a link to carry it. A
    // failed post is only logged, since the link is dropped either way.
    if (!server->post_packet(boot, user))
        LOG(WARNING) << "Could not post boot packet to user " << user << " after failing to process their server packet";
    server->boot_user(user);
    note_departed(user);
}

void cModuleNetNexus::update_unjoined(std::uint64_t generation) {
    cNetConnectionServer* server = get_server_connection();
    std::map<std::uint32_t, std::vector<std::shared_ptr<cNetPacket>>> found;
    // If reading throws, found stays empty and no JOIN is handled this frame, but the check for
    // corrupt streams below still runs.
    try {
        found = server->read_unjoined_packets();
    } catch (const std::exception& error) {
        LOG(ERROR) << "Reading the packets of new sockets failed: " << error.what();
    }
    for (const std::uint32_t socket : _io->get_sockets()) {
        const cNetPacketManager* manager = server->find_unjoined(socket);
        if (manager != nullptr && manager->is_corrupt() && !server->is_linked(socket)) {
            LOG(WARNING) << "Closing socket " << socket << ": its packet stream is corrupt before joining";
            // Dropping the socket's packets with it keeps a JOIN cut before the corruption from
            // being admitted on a closed socket.
            found.erase(socket);
            _io->close_socket(socket);
        }
    }
    for (auto& [socket, packets] : found) {
        std::uint64_t joined = 0;
        for (const std::shared_ptr<cNetPacket>& packet : packets) {
            if (!is_current(generation)) return;
            // joined stays 0 until admit links the socket, and 0 is never a valid user id. Until
            // then packets go to handle_join, afterwards to the handlers under the new id.
            if (joined == 0) {
                if (!handle_join(*packet, socket, joined)) break;
                continue;
            }
            // The rest of the JOIN's batch is the new user's.
            if (!get_server_connection()->has_user(joined)) break;
            if (arrives_wrong_way(*packet, joined)) continue;
            if (!dispatch_safely(*packet, joined)) {
                if (is_current(generation)) boot_failed_user(joined);
                break;
            }
        }
    }
}

// A socket that has not joined within the time-out is closed.
void cModuleNetNexus::expire_unjoined() {
    cNetConnectionServer* server = get_server_connection();
    const float elapsed = get_application().get_elapsed();
    std::map<std::uint32_t, float> ages;
    for (const std::uint32_t socket : _io->get_sockets()) {
        if (server->is_linked(socket)) continue;
        const auto kept = _unjoined_age.find(socket);
        // A socket seen for the first time starts at 0, not at this frame's time. With a limit of
        // 10 and frames of 0.5 seconds it is closed on the 21st frame that sees it.
        const float age = (kept == _unjoined_age.end() ? 0.0f : kept->second + elapsed);
        if (age >= _join_timeout) {
            LOG(INFO) << "Closing socket " << socket << ": it did not join within " << _join_timeout << " seconds";
            _io->close_socket(socket);
            continue;
        }
        ages.emplace(socket, age);
    }
    // The map is rebuilt from the sockets still waiting, so joined and vanished ones drop out and
    // a number that turns up again later starts from 0.
    _unjoined_age = std::move(ages);
}

// False when the rest of the socket's batch is to be dropped.
bool cModuleNetNexus::handle_join(cNetPacket& packet, std::uint32_t socket, std::uint64_t& joined) {
    // Anything but a JOIN from a socket without a user is skipped without dispatch, and the rest
    // of the batch is still searched for a JOIN.
    if (packet.get_type() != BRENN_PACKET_JOIN) return true;
    LOG(INFO) << "Recieved Join packed from socketId " << socket;
    try {
        return admit(packet, socket, joined);
    } catch (const std::exception& error) {
        LOG(ERROR) << "Join from socket " << socket << " failed: " << error.what();
        // The throw may come after the hub was closed or the socket linked. Only a socket still
        // without a user is closed here; a linked one belongs to its user.
        if (is_server() && !get_server_connection()->is_linked(socket)) _io->close_socket(socket);
        return false;
    }
}

bool cModuleNetNexus::admit(cNetPacket& packet, std::uint32_t socket, std::uint64_t& joined) {
    cNetConnectionServer* server = get_server_connection();
    // The id and name are only peeked at: the read position is put back so that the JOIN's
    // handlers read the packet from the same place.
    const std::size_t start = packet.tell_read();
    std::uint64_t user = 0;
    std::string name;
    packet >> user >> name;
    const bool complete = !packet.read_failed();
    packet.seek_read(start);
    // Ids are claims: a game checks its own JOIN fields in a handler of its own.
    // The roster lists every link and the own user, at most max_roster.
    const std::size_t capacity = max_roster - (_my_user_id != 0 ? 1 : 0);
    // With an own user id the capacity is 254 links, which with the own entry fills the roster's
    // 255. Id 0 is refused because it means "no user" here and "everyone" in broadcast_roster.
    if (!complete || user == 0 || user == _my_user_id || name.size() > max_user_name ||
        !server->can_join(user, capacity)) {
        refuse_socket(name, socket);
        return false;
    }
    const auto kept = _users->find(user);
    const bool rejoin = kept != _users->end();
    // A new record is made before the socket is linked, so a factory that throws or returns null
    // leaves no linked user without a record. A rejoining user keeps the old record, including its
    // name.
    if (!rejoin) {
        std::unique_ptr<cUserBase> made;
        try {
            made = _user_factory ? _user_factory() : nullptr;
        } catch (const std::exception& error) {
            LOG(ERROR) << "The user factory failed for " << name << ": " << error.what();
        }
        if (!made) {
            refuse_socket(name, socket);
            return false;
        }
        made->set(user, name);
        (*_users)[user] = std::move(made);
    } else {
        // Off the departed list, the record can no longer be dropped as the oldest one.
        std::erase(_departed, user);
    }
    server->add_client(socket, user);
    joined = user;
    LOG(INFO) << name << (rejoin ? " rejoined with Id " : " joined with Id ") << user << " on socket " << socket;
    const std::uint64_t generation = _generation;
    // Sent once the record and the link both exist, so receivers can look the user up. The JOIN's
    // own handlers run after it.
    get_application().get_message_router().send(cMessage(netmsg_client_connected, this, &user));
    if (!is_current(generation)) return false;
    if (dispatch_safely(packet, user)) {
        if (!is_current(generation)) return false;
        LOG(INFO) << "Broadcasting roster to all players in wake of new user with socketId " << socket;
        broadcast_roster(0);
        // A handler may have booted the user during the JOIN; false then drops the rest of the
        // batch.
        return get_server_connection()->has_user(user);
    }
    if (!is_current(generation)) return false;
    cNetPacket boot(static_cast<std::uint64_t>(BRENN_PACKET_BOOT));
    if (!get_server_connection()->post_packet_to_socket(boot, socket))
        LOG(WARNING) << "could not properly send boot packet to prospective client";
    reject_user(user);
    return false;
}

void cModuleNetNexus::refuse_socket(const std::string& name, std::uint32_t socket) {
    LOG(INFO) << name << " rejected by server connection";
    cNetPacket boot(static_cast<std::uint64_t>(BRENN_PACKET_BOOT));
    if (!get_server_connection()->post_packet_to_socket(boot, socket))
        LOG(WARNING) << "could not properly send boot packet to prospective client";
    _io->close_socket(socket);
}

void cModuleNetNexus::note_departed(std::uint64_t user) {
    // Removing an earlier entry first lists each id once, at its latest departure. The 1025th
    // departed id pushes out the oldest, whose record is erased unless it is the own user or is
    // linked again.
    std::erase(_departed, user);
    _departed.push_back(user);
    while (_departed.size() > max_departed) {
        const std::uint64_t oldest = _departed.front();
        _departed.pop_front();
        if (oldest != _my_user_id && !(is_server() && get_server_connection()->has_user(oldest))) _users->erase(oldest);
    }
}

void cModuleNetNexus::reject_user(std::uint64_t user) {
    cNetConnectionServer* server = get_server_connection();
    if (server == nullptr) {
        LOG(ERROR) << "ASSERT: " << "Network Hub cannot reject clients without an active server connection";
        return;
    }
    if (!server->has_user(user)) return;
    const std::uint64_t generation = _generation;
    cNetPacket left(static_cast<std::uint64_t>(BRENN_PACKET_CLIENT_LEFT));
    // CLIENT_LEFT is dispatched locally while the user is still linked. Its result is ignored, so
    // a failing handler cannot keep the user from being removed.
    dispatch_safely(left, user);
    if (!is_current(generation)) return;
    get_application().get_message_router().send(cMessage(netmsg_client_disconnected, this, &user));
    if (!is_current(generation)) return;
    server = get_server_connection();
    if (server->has_user(user)) server->boot_user(user);
    note_departed(user);
    broadcast_roster(0);
}

std::shared_ptr<cNetPacket> cModuleNetNexus::build_roster_packet() {
    auto packet = std::make_shared<cNetPacket>(static_cast<std::uint64_t>(BRENN_PACKET_ROSTER));
    std::vector<std::uint64_t> ids;
    if (cNetConnectionServer* server = get_server_connection()) ids = server->get_user_ids();
    if (_my_user_id != 0) ids.push_back(_my_user_id);
    // Only ids with a record, and no more than the one-byte count holds.
    std::vector<const cUserBase*> listed;
    std::vector<std::uint64_t> listed_ids;
    // The ids are filtered before anything is written, because the count precedes the entries and
    // must match them. The own user comes last.
    for (const std::uint64_t id : ids) {
        const cUserBase* record = find_user(id);
        if (record == nullptr || listed.size() == max_roster) continue;
        listed.push_back(record);
        listed_ids.push_back(id);
    }
    *packet << static_cast<std::uint8_t>(listed.size());
    for (std::size_t i = 0; i < listed.size(); ++i) {
        *packet << listed_ids[i];
        listed[i]->serialize(*packet);
    }
    return packet;
}

bool cModuleNetNexus::broadcast_roster(std::uint64_t user) {
    cNetConnectionServer* server = get_server_connection();
    if (server == nullptr) {
        LOG(ERROR) << "ASSERT: " << "Network Hub cannot broadcast roster without an active server connection";
        return false;
    }
    const std::shared_ptr<cNetPacket> roster = build_roster_packet();
    // With no clients nothing is posted and the result is false, without a warning. A user of 0
    // posts to all clients, another id to that one.
    if (!server->has_clients()) return false;
    const bool posted = user == 0 ? server->post_packet(*roster) : server->post_packet(*roster, user);
    if (!posted) LOG(WARNING) << "Could not post broadcast roster packet";
    return posted;
}

}  // namespace Ivra
