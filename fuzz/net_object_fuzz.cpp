// libFuzzer target: received bytes read as one packet by a network object serializer whose
// type binds each member kind (numbers, a bool, an enum, a string, a vector). A read must never
// crash or leave a member torn; one that succeeds must consume exactly what writing the object
// back produces, and reading that again must give the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include <glog/logging.h>

#include "classes/vector.h"
#include "network/net_packet.h"
#include "simulation/net_object_serializer.h"

namespace {

using namespace Ivra;

enum class eKind : std::uint8_t { none, some };

struct tRecord {
    std::int8_t small = 0;
    std::uint16_t medium = 0;
    std::int32_t word = 0;
    double real = 0;
    bool flag = false;
    eKind kind = eKind::none;
    std::string text;
    cVector3D<long long> cell;
};

class cRecordSerializer : public cNetObjectSerializer {
protected:
    void _create_bindings(const void* object) override {
        const tRecord& record = *static_cast<const tRecord*>(object);
        bind(record, &tRecord::small);
        bind(record, &tRecord::medium);
        bind(record, &tRecord::word);
        bind(record, &tRecord::real);
        bind(record, &tRecord::flag);
        bind(record, &tRecord::kind);
        bind(record, &tRecord::text);
        bind(record, &tRecord::cell);
    }
};

std::string written(cRecordSerializer& serializer, const tRecord& record) {
    cNetPacket packet(std::uint64_t{1});
    serializer.serialize(packet, &record);
    return packet.get_payload();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        FLAGS_minloglevel = 3;
        return true;
    }();
    (void)quiet;
    static cRecordSerializer serializer;
    cNetPacket packet(std::uint64_t{1}, data, size);
    tRecord record;
    try {
        if (!serializer.deserialize(packet, &record)) return 0;
    } catch (const std::runtime_error&) {
        return 0;  // a string length at the packet's limit
    }
    const std::string again = written(serializer, record);
    if (again.size() != packet.tell_read()) std::abort();
    cNetPacket echo(std::uint64_t{1}, again.data(), again.size());
    tRecord copy;
    if (!serializer.deserialize(echo, &copy) || written(serializer, copy) != again) std::abort();
    return 0;
}
