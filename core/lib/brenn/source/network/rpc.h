// cRPC: a remote event, an action a client asks the server to run; its factories by event id.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

namespace Ivra {

class cApplication;
class cNetPacket;

class cRPC {
public:
    // Makes the events of one kind; registered under the kind's event id.
    class Factory {
    public:
        virtual ~Factory() = default;
        virtual std::shared_ptr<cRPC> create(std::uint64_t user) = 0;
    };

    cRPC(std::uint64_t event, std::uint64_t user) : _event(event), _user(user) {}
    virtual ~cRPC() = default;

    virtual void run(cApplication& application) = 0;
    // The event's own fields, after the two ids; read back in the same order. A read that runs
    // short shows as the packet's read_failed.
    virtual void write(cNetPacket& packet) const = 0;
    virtual void read(cNetPacket& packet) = 0;

    std::uint64_t get_packet_type() const;
    std::uint64_t get_event_id() const { return _event; }
    std::uint64_t get_user_id() const { return _user; }

    // Does not own the factories; each kind registers its own before its events arrive.
    static std::map<std::uint64_t, Factory*>& factoryMap();
    // Null, after an error log, when no factory has the id: nothing a peer sends picks code.
    static std::shared_ptr<cRPC> make(std::uint64_t event, std::uint64_t user);

private:
    std::uint64_t _event;
    std::uint64_t _user;
};

}  // namespace Ivra
