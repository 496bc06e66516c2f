// iApi: the interface of every service the platform module owns and finds by its tag.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace Ivra {

class cDovValue;
class cModuleHobbin;

// A shared pointer to a service that owns nothing: the service hands out weak copies and
// resets it at shutdown, so that what outlives the service can tell.
template <class T>
std::shared_ptr<T> make_service_handle(T* service) {
    return std::shared_ptr<T>(service, [](T*) {});
}

class iApi {
public:
    explicit iApi(cModuleHobbin& owner) : _owner(owner) {}
    virtual ~iApi() = default;
    iApi(const iApi&) = delete;
    iApi& operator=(const iApi&) = delete;

    // Every class answers its static get_tag().
    virtual std::string get_api_tag() const = 0;
    // The key of the initialisation order: higher first (0 in the base).
    virtual std::int32_t query() const { return 0; }
    // False makes the platform module's init fail.
    virtual bool initialize(const cDovValue& settings) {
        (void)settings;
        return true;
    }
    virtual void shutdown() {}
    virtual void update(float elapsed) { (void)elapsed; }
    // The table a plug-in's connector fills; null for services made in the process.
    virtual void** get_plugin_table() { return nullptr; }

    cModuleHobbin& get_owner() const { return _owner; }

protected:
    cModuleHobbin& _owner;
};

}  // namespace Ivra
