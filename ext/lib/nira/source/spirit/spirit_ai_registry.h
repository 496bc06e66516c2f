// cnSpiritAiRegistry: the behaviour kinds an object definition can name, by the hash of the name.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

namespace Ivra {
class cDovValue;
class cModuleHobbin;
}  // namespace Ivra

namespace Ivra::Nira {

class cnSpirit;
class cnSpiritAi;

// Makes a behaviour for a spirit (null for prototypes) from its definition.
using cnSpiritAiFactory = std::function<std::shared_ptr<cnSpiritAi>(cnSpirit*, const cDovValue&)>;

class cnSpiritAiRegistry {
public:
    // Replaces a factory stored before under the key.
    void add(std::uint64_t key, cnSpiritAiFactory factory) { _kinds[key] = std::move(factory); }
    bool has(std::uint64_t key) const { return _kinds.count(key) != 0; }
    // The stored factory, or the default when the key is absent.
    const cnSpiritAiFactory& find(std::uint64_t key, const cnSpiritAiFactory& fallback) const;
    std::size_t size() const { return _kinds.size(); }
    void clear() { _kinds.clear(); }

    // Adds kind T under the hash of its name; the platform module is asked for at each call.
    template <class T>
    void add_kind(std::function<cModuleHobbin*()> platform);

private:
    static std::uint64_t key_of(const char* name);

    std::map<std::uint64_t, cnSpiritAiFactory> _kinds;
};

template <class T>
void cnSpiritAiRegistry::add_kind(std::function<cModuleHobbin*()> platform) {
    add(key_of(T::kind_name), [platform = std::move(platform)](cnSpirit* spirit, const cDovValue& definition) {
        return std::shared_ptr<cnSpiritAi>(std::make_shared<T>(platform(), spirit, definition));
    });
}

}  // namespace Ivra::Nira
