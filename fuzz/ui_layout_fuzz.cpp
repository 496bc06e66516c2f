// libFuzzer target: any bytes as an interface layout, read as Dov, built by create_frame and
// run for three frames (update and draw) over the headless graphics.
#include <glog/logging.h>

#include <exception>

#include "dov_reader.h"
#include "platform_fuzz_support.h"
#include "ui/module/interface_manager.h"

using namespace Ivra;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FLAGS_minloglevel = google::GLOG_FATAL;
    fuzz::platform();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::cPlatform& platform = fuzz::platform();
    cDovValue layout;
    try {
        layout = dov_parse_string(std::string(reinterpret_cast<const char*>(data), size));
    } catch (const std::exception&) {
        return 0;
    }
    cInterfaceManager manager(platform.ui);
    try {
        manager.create_frame(layout);
    } catch (const std::exception&) {
        return 0;
    }
    const cVector2D<long long> cursor(40, 40);
    for (int frame = 0; frame < 3; ++frame) {
        try {
            manager.update(1.0f / 60, cursor, ui_pointer_inputs);
            manager.draw(cursor);
        } catch (const std::exception&) {
        }
    }
    return 0;
}
