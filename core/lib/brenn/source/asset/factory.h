// iFactory and cFactory: registries of factories keyed by 64-bit hashes, one per base class.
#pragma once

#include <cstdint>
#include <map>
#include <stdexcept>

#include "util/strings.h"

namespace Ivra {

template <class Base, class Param>
class iFactory {
public:
    using tRegistry = std::map<std::uint64_t, iFactory*>;

    virtual ~iFactory() = default;
    // A new object that the caller owns.
    virtual Base* create(const Param& param) const = 0;

    // Built on first use, so that factories in any translation unit find it at static init.
    static tRegistry& registry() {
        static tRegistry factories;
        return factories;
    }
    static void register_factory(iFactory* factory, std::uint64_t key) {
        if (!registry().emplace(key, factory).second)
            throw std::runtime_error(build_string("Factory with this key is already registered ", key));
    }
    static bool has_factory(std::uint64_t key) { return registry().count(key) != 0; }
    static Base* create_from(std::uint64_t key, const Param& param) {
        auto found = registry().find(key);
        if (found == registry().end())
            throw std::runtime_error(build_string("No factory registered with this key ", key));
        return found->second->create(param);
    }
};

// Registers itself under key on construction; lives as a global for the whole run.
template <class Base, class Derived, class Param>
class cFactory : public iFactory<Base, Param> {
public:
    explicit cFactory(std::uint64_t key) : _key(key) { iFactory<Base, Param>::register_factory(this, key); }
    // Globals outlive every lookup; a factory of narrower life (a test's) takes its key back.
    ~cFactory() override {
        auto& factories = iFactory<Base, Param>::registry();
        auto found = factories.find(_key);
        if (found != factories.end() && found->second == this)
            factories.erase(found);
    }
    Base* create(const Param& param) const override { return new Derived(param); }

private:
    std::uint64_t _key;
};

}  // namespace Ivra
