// The host's side of the plug-in tables: the warning for an entry a plug-in left empty.
#include "abi/hobbin_abi.h"

#include <glog/logging.h>

namespace Ivra::abi_detail {

void report_empty_entry(const char* tag, int position, const char* name) {
    LOG(WARNING) << "The " << tag << " plug-in left entry " << position << " (" << name
                 << ") empty; calls to it are skipped";
}

}  // namespace Ivra::abi_detail
