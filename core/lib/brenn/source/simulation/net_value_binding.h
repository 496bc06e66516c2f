// _cNetValueBindingBase and cNetValueBinding: one member of an object type, found by its byte
// offset, written to and read from a packet in the packet's own encodings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

#include "network/net_packet.h"

namespace Ivra {

class _cNetValueBindingBase {
public:
    // Keeps member minus object. A member that does not lie wholly inside the object throws
    // std::out_of_range: no binding may reach past its object.
    _cNetValueBindingBase(const void* object, std::size_t object_size, const void* member, std::size_t member_size);
    virtual ~_cNetValueBindingBase() = default;

    virtual void write(cNetPacket& output, const void* object) const = 0;
    // False when the packet ran short (read_failed); the member then keeps its value.
    virtual bool read(cNetPacket& input, void* object) const = 0;

    std::int32_t get_offset() const { return _offset; }
    void* get_member(void* object) const { return static_cast<char*>(object) + _offset; }
    const void* get_member(const void* object) const { return static_cast<const char*>(object) + _offset; }

private:
    std::int32_t _offset;
};

// The member kinds a peer may fill: numbers and enums (raw little-endian), strings (32-bit
// length and bytes) and serialisable values. Pointers, functions, other objects and const
// members are refused.
template <class Member>
concept cNetBindable = !std::is_const_v<Member> &&
                       (std::is_arithmetic_v<Member> || std::is_enum_v<Member> ||
                        std::is_same_v<Member, std::string> || std::is_base_of_v<iSerializeable, Member>);

template <class Object, class Member>
class cNetValueBinding final : public _cNetValueBindingBase {
    static_assert(cNetBindable<Member>, "a network binding takes numbers, enums, strings or iSerializeable members");

public:
    cNetValueBinding(const Object& object, Member Object::* member)
        : _cNetValueBindingBase(&object, sizeof(Object), &(object.*member), sizeof(Member)) {}

    void write(cNetPacket& output, const void* object) const override {
        const Member& value = *static_cast<const Member*>(get_member(object));
        if constexpr (std::is_same_v<Member, bool>)
            output << static_cast<std::uint8_t>(value ? 1 : 0);
        else if constexpr (std::is_enum_v<Member>)
            output << static_cast<std::underlying_type_t<Member>>(value);
        else
            output << value;
    }

    bool read(cNetPacket& input, void* object) const override {
        Member& target = *static_cast<Member*>(get_member(object));
        if constexpr (std::is_same_v<Member, bool>) {
            // Any byte but 0 is true: a peer's byte never becomes an invalid bool.
            std::uint8_t byte = 0;
            if (!(input >> byte).read_failed()) target = byte != 0;
        } else if constexpr (std::is_enum_v<Member>) {
            std::underlying_type_t<Member> raw{};
            if (!(input >> raw).read_failed()) target = static_cast<Member>(raw);
        } else if constexpr (std::is_arithmetic_v<Member> || std::is_same_v<Member, std::string>) {
            // The packet appends to a string: read whole into a fresh one, then take it.
            Member value{};
            if (!(input >> value).read_failed()) target = std::move(value);
        } else if constexpr (std::is_copy_constructible_v<Member> && std::is_copy_assignable_v<Member>) {
            // A value cut short would be left half-read: read into a copy.
            Member value = target;
            if (!(input >> value).read_failed()) target = value;
        } else {
            input >> target;
        }
        return !input.read_failed();
    }
};

}  // namespace Ivra
