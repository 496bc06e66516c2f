// Opening plug-in libraries with dlopen, and finding entry points that are their own.
#include "module/dynamic_library.h"

#include <dlfcn.h>
#include <link.h>

#include <glog/logging.h>

namespace Ivra {

namespace {

// Loads a plug-in library, accepts it only when it exports all five entry points itself, and then
// forwards calls to them. open does the loading and the checks, the constructor runs the library's
// initialize, and the destructor runs its shutdown before closing the handle it owns. Function
// pointers handed out by get_function must not be used after the object is gone.
std::string last_error() {
    // dlerror clears the error as it returns it, so it is called once and the result kept.
    const char* error = ::dlerror();
    return error ? error : "";
}

// dlsym also searches a library's dependencies (libc exports a `shutdown`), so a symbol
// counts only when it lies in the library itself.
void* own_symbol(void* handle, const char* name) {
    void* const symbol = ::dlsym(handle, name);
    if (symbol == nullptr) return nullptr;
    link_map* own = nullptr;
    if (::dlinfo(handle, RTLD_DI_LINKMAP, &own) != 0) return nullptr;
    Dl_info info;
    link_map* holder = nullptr;
    if (::dladdr1(symbol, &info, reinterpret_cast<void**>(&holder), RTLD_DL_LINKMAP) == 0) return nullptr;
    // Each loaded object has one link map, so equal pointers mean that the symbol lies in this
    // library and not in a dependency.
    return holder == own ? symbol : nullptr;
}

template <class F>
F own_entry(void* handle, const char* name) {
    return reinterpret_cast<F>(own_symbol(handle, name));
}

// A null text from a plug-in reads as empty.
std::string library_text_of(const char* text) { return text ? text : ""; }

}  // namespace

std::unique_ptr<chDynamicLibrary> chDynamicLibrary::open(const std::string& folder, const std::string& file_name) {
    const std::string path = folder + "/" + file_name;
    // RTLD_NOW makes unresolved functions fail here instead of at their first call, and RTLD_LOCAL
    // keeps the library's symbols from resolving those of libraries loaded later.
    void* const handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    cEntries entries;
    if (handle == nullptr) {
        LOG(ERROR) << "could not open " << path << ", System error: " << last_error();
    } else {
        entries.initialize = own_entry<tInitializeEntry>(handle, initialize_entry_name);
        entries.shutdown = own_entry<tShutdownEntry>(handle, shutdown_entry_name);
        entries.get_library_name = own_entry<tGetLibraryNameEntry>(handle, get_library_name_entry_name);
        entries.implements_tag = own_entry<tImplementsTagEntry>(handle, implements_tag_entry_name);
        entries.get_prereqs = own_entry<tGetPrereqsEntry>(handle, get_prereqs_entry_name);
    }
    // After a failed dlopen the entries are all still null, so both kinds of failure end here.
    // initialize has not run yet, so the handle is closed without shutdown.
    if (!entries.initialize || !entries.shutdown || !entries.get_library_name || !entries.implements_tag ||
        !entries.get_prereqs) {
        LOG(ERROR) << "Attempt to load module " << file_name << " failed";
        if (handle) ::dlclose(handle);
        return nullptr;
    }
    return std::unique_ptr<chDynamicLibrary>(new chDynamicLibrary(file_name, handle, entries));
}

chDynamicLibrary::chDynamicLibrary(const std::string& file_name, void* handle, const cEntries& entries)
    : _file_name(file_name), _handle(handle), _entries(entries) {
    _entries.initialize();
    LOG(INFO) << "loading dynamic library: " << get_name();
}

chDynamicLibrary::~chDynamicLibrary() {
    LOG(INFO) << "unloading dynamic library: " << get_name();
    // The code of shutdown lives in the library, so it must run before dlclose, as must the name
    // query above.
    _entries.shutdown();
    ::dlclose(_handle);
}

std::string chDynamicLibrary::get_name() const { return library_text_of(_entries.get_library_name()); }

bool chDynamicLibrary::implements_tag(const std::string& tag) const { return _entries.implements_tag(tag.c_str()); }

std::vector<std::string> chDynamicLibrary::get_prereqs() const {
    std::vector<std::string> prerequisites;
    // The library fills this vector through a pointer, so both sides must agree on its layout.
    _entries.get_prereqs(&prerequisites);
    return prerequisites;
}

void* chDynamicLibrary::get_function(const std::string& name) const { return own_symbol(_handle, name.c_str()); }

}  // namespace Ivra
