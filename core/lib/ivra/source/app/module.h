// iModule: the interface of every engine module, and the macro that gives a module its id.
#pragma once

#include <cstdint>

#include "util/strings.h"

namespace Ivra {

class cApplication;

class iModule {
public:
    explicit iModule(cApplication& application) : _application(application) {}
    virtual ~iModule() = default;
    iModule(const iModule&) = delete;
    iModule& operator=(const iModule&) = delete;

    virtual int get_priority() const = 0;
    // May run several times: once per registration pass while modules keep being added.
    virtual void pre_init() {}
    virtual void init() {}
    // Returning false ends the application's frame loop.
    virtual bool update() { return true; }

    cApplication& get_application() const { return _application; }

private:
    cApplication& _application;
};

}  // namespace Ivra

// Gives a module class its display name and its id, the hash64 of that name, computed once.
#define IVRA_MODULE_ID(display_name)                                       \
    static const char* get_display_name() { return display_name; }        \
    static std::uint64_t get_module_id() {                                 \
        static const std::uint64_t id = ::Ivra::hash64(display_name);      \
        return id;                                                         \
    }
