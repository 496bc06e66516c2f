// cNetObjectSerializer: writes and reads the members of objects of one type through a list of
// value bindings, built once from the first object it meets.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "simulation/net_value_binding.h"

namespace Ivra {

class cNetPacket;

class cNetObjectSerializer {
public:
    cNetObjectSerializer() = default;
    virtual ~cNetObjectSerializer() = default;
    cNetObjectSerializer(const cNetObjectSerializer&) = delete;
    cNetObjectSerializer& operator=(const cNetObjectSerializer&) = delete;

    // Writes every bound member of object in list order.
    void serialize(cNetPacket& output, const void* object);
    // Reads them back in the same order. False when the type has no bindings or a read ran
    // short: that read stops the rest, and the object, partly read, is to be dropped.
    bool deserialize(cNetPacket& input, void* object);

protected:
    // Appends one binding per member sent; both peers must append the same list. Called once,
    // with the first object serialised or deserialised.
    virtual void _create_bindings(const void* object) = 0;

    template <class Object, class Member>
    void bind(const Object& object, Member Object::* member) {
        _bindings.push_back(std::make_shared<cNetValueBinding<Object, Member>>(object, member));
    }

    // The wire order.
    std::vector<std::shared_ptr<_cNetValueBindingBase>> _bindings;

private:
    // False, after an error log, when the hook bound nothing.
    bool ready(const void* object);

    // Built under it once; read without a lock afterwards.
    std::once_flag _built;
};

}  // namespace Ivra
