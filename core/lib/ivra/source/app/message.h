// cMessage: a coded message with an untyped payload and its sender.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace Ivra {

// Carries a 64-bit id, an untyped payload and a sender address as one copyable value. Copies are
// shallow: the raw payload pointers are duplicated as addresses, while _kept_payload shares
// ownership, so a payload held there lives until the last copy is gone.
class cMessage {
public:
    cMessage(std::uint64_t id, const void* sender, const void* payload);
    cMessage(std::uint64_t id, const void* sender, void* payload);
    cMessage(std::uint64_t id, const void* sender, std::shared_ptr<void> payload);
    cMessage(const std::string& name, const void* sender, const void* payload);
    cMessage(const std::string& name, const void* sender, void* payload);
    cMessage(const std::string& name, const void* sender, std::shared_ptr<void> payload);
    cMessage(const cMessage& other) = default;
    cMessage& operator=(const cMessage& other) = default;
    virtual ~cMessage() = default;

    // Must leave by throwing or ending the program; returning from a [[noreturn]] function is
    // undefined behaviour.
    [[noreturn]] void deep_copy(const cMessage& other) const;

    std::uint64_t get_id() const { return _id; }
    const void* get_payload() const { return _payload; }
    void* get_mutable_payload() const { return _mutable_payload; }
    const void* get_sender() const { return _sender; }

private:
    std::uint64_t _id;
    void* _mutable_payload;
    const void* _payload;
    const void* _sender;
    std::shared_ptr<void> _kept_payload;
};

}  // namespace Ivra
