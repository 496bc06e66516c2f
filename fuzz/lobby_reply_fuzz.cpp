// libFuzzer target: bytes read as a lobby's reply by the host list. Remote data must never
// crash or throw out of the reader, and whatever it adds is a remote host.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <glog/logging.h>

#include "app/application.h"
#include "dov_aggregate.h"
#include "module/module_host_list.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FLAGS_minloglevel = 3;  // the reader logs every reply
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace Ivra;
    cApplication application;
    cModuleHostList list(application);
    cDovAggregate local;
    local.insert("Name", cDovValue("Home"));
    local.insert("IP", cDovValue("127.0.0.1"));
    local.insert("Remote", cDovValue(false));
    list.add_host(local.to_value());
    try {
        list.read_lobby_reply(std::string(reinterpret_cast<const char*>(data), size));
    } catch (...) {
        std::abort();  // remote data must not reach the caller
    }
    if (list.get_host_count() == 0 || list.get_host(0)->name != "Home") std::abort();
    for (std::size_t i = 1; i < list.get_host_count(); ++i)
        if (!list.get_host(i)->remote) std::abort();
    return 0;
}
