// The library's reports: a failed check or an oddity is logged at the caller's file and line,
// and the operation goes on (nothing stops a run on them).
#pragma once

#include <glog/logging.h>

#include "util/strings.h"

// Logs "ASSERT: " and the texts joined when the condition fails; the texts are not joined
// when errors are not logged at all (glog drops a message under its minimum level).
#define VESSIK_ASSERT(condition, ...)                                                     \
    do {                                                                                  \
        if (!(condition) && FLAGS_minloglevel <= google::GLOG_ERROR)                      \
            LOG(ERROR) << "ASSERT: " << ::Ivra::build_string(__VA_ARGS__);                \
    } while (0)

#define VESSIK_WARNING(...) LOG(WARNING) << "WARNING: " << ::Ivra::build_string(__VA_ARGS__)
