// iDynamicLibrary and chDynamicLibrary: one loaded plug-in library and its entry points.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "abi/hobbin_abi.h"

namespace Ivra {

class iDynamicLibrary {
public:
    virtual ~iDynamicLibrary() = default;
    virtual std::string get_name() const = 0;
    virtual bool implements_tag(const std::string& tag) const = 0;
    virtual std::vector<std::string> get_prereqs() const = 0;
    // The library's own exported entry point of that name, or null.
    virtual void* get_function(const std::string& name) const = 0;

    // Calls the entry point `name` as a Signature; throws std::runtime_error when it is missing.
    template <class Signature, class... A>
    auto call(const std::string& name, A&&... arguments) {
        void* const function = get_function(name);
        if (function == nullptr)
            throw std::runtime_error("Missing entry point " + name + " in library " + get_name());
        return reinterpret_cast<std::add_pointer_t<Signature>>(function)(std::forward<A>(arguments)...);
    }
};

class chDynamicLibrary : public iDynamicLibrary {
public:
    // Opens folder/file_name and finds the five entry points, then runs `initialize` and
    // logs the loading. Null, after logging why, when it cannot be opened or lacks one.
    static std::unique_ptr<chDynamicLibrary> open(const std::string& folder, const std::string& file_name);
    // Logs the unloading, runs `shutdown` and closes the library.
    ~chDynamicLibrary() override;

    std::string get_name() const override;
    bool implements_tag(const std::string& tag) const override;
    std::vector<std::string> get_prereqs() const override;
    void* get_function(const std::string& name) const override;
    const std::string& get_file_name() const { return _file_name; }

private:
    struct cEntries {
        tInitializeEntry initialize = nullptr;
        tShutdownEntry shutdown = nullptr;
        tGetLibraryNameEntry get_library_name = nullptr;
        tImplementsTagEntry implements_tag = nullptr;
        tGetPrereqsEntry get_prereqs = nullptr;
    };
    chDynamicLibrary(const std::string& file_name, void* handle, const cEntries& entries);

    std::string _file_name;
    void* _handle;
    cEntries _entries;
};

}  // namespace Ivra
