// cUserBase: the record of one user of a networked game (id, name, assigned), and its form in
// packets; games derive their own users from it.
#pragma once

#include <cstdint>
#include <string>

namespace Ivra {

class cNetPacket;

class cUserBase {
public:
    cUserBase() = default;
    cUserBase(const cUserBase&) = default;
    cUserBase& operator=(const cUserBase&) = default;
    virtual ~cUserBase() = default;

    // Reads assigned (2 bytes), id (8) and the name (32-bit length and bytes). A read that
    // fails leaves the record as it was: false for a payload that ends early, and the
    // packet's error for a corrupted name length passes through.
    virtual bool deserialize(cNetPacket& packet);
    virtual void serialize(cNetPacket& packet) const;

    // Stores both and marks the record assigned.
    void set(std::uint64_t id, const std::string& name);

    std::uint64_t get_id() const { return _id; }
    const std::string& get_name() const { return _name; }
    // 0 for a fresh record, 1 once set has run (or as read from a packet).
    std::uint16_t get_assigned() const { return _assigned; }

protected:
    std::uint64_t _id = 0;
    std::string _name;
    std::uint16_t _assigned = 0;
};

}  // namespace Ivra
