// iSpirit: the engine-wide interface of a world entity; only who owns it.
#pragma once

#include <cstdint>

namespace Ivra {

class cApplication;

// The 2D spirits and the 3D scene objects derive from it.
class iSpirit {
public:
    iSpirit(cApplication* application, std::int32_t owner_tag) : _application(application), _ownerTag(owner_tag) {}
    virtual ~iSpirit() = default;

    cApplication* get_application() const { return _application; }
    std::int32_t get_owner_tag() const { return _ownerTag; }

protected:
    cApplication* _application;
    // Given by the creator; no entity reads it.
    std::int32_t _ownerTag;
};

}  // namespace Ivra
