// Call-stack text from backtrace, dladdr and the C++ demangler. Programs link with -rdynamic
// so that their own functions have names.
#include "app/call_stack.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <sstream>

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>

namespace Ivra
{
namespace
{
std::string demangle(const char* symbol)
{
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(symbol, nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(symbol);
}

// A frame without a symbol is named by its module and offset, so no line is ever blank.
std::string frame_name(void* address)
{
    Dl_info info{};
    if (::dladdr(address, &info) == 0)
        return "??";
    if (info.dli_sname != nullptr)
        return demangle(info.dli_sname);
    std::ostringstream text;
    text << (info.dli_fname != nullptr ? info.dli_fname : "??") << "+0x" << std::hex
         << (reinterpret_cast<std::uintptr_t>(address) - reinterpret_cast<std::uintptr_t>(info.dli_fbase));
    return text.str();
}
}  // namespace

__attribute__((noinline)) std::string get_call_stack()
{
    void* frames[128];
    const int count = ::backtrace(frames, 128);
    // Interposed backtrace (sanitizers) adds frames of its own; start at this function.
    int first = 0;
    for (int i = 0; i < count; ++i)
    {
        Dl_info info{};
        if (::dladdr(frames[i], &info) != 0 && info.dli_saddr == reinterpret_cast<void*>(&get_call_stack))
        {
            first = i;
            break;
        }
    }
    std::string text;
    for (int i = first; i < count; ++i)
        text += frame_name(frames[i]) + "\n";
    return text;
}
}  // namespace Ivra
