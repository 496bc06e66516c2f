// crObject: the 3D scene object, a placed bounding sphere with child objects, its sphere
// collisions, its ray cast and its binary form.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "app/spirit.h"
#include "classes/ray.h"
#include "classes/transform.h"
#include "util/binary_stream.h"

namespace Ivra::Ruvo {

// A child's position is relative to its parent's; orientations take part in no test.
class crObject : public iSpirit,
                 public cTransform3D,
                 public cRaycastable,
                 public iSerializeable,
                 public std::enable_shared_from_this<crObject> {
public:
    using tPtr = std::shared_ptr<crObject>;

    crObject(cApplication* application, std::int32_t owner_tag);
    ~crObject() override;

    virtual void set_id(std::uint64_t id) { this->id = id; }
    // offset: the other's frame seen from this one (its centre here is other.position + offset).
    virtual bool intersects(const tPtr& other, const cVector3D<double>& offset);
    virtual bool resolve_collision(const tPtr& other, const cVector3D<double>& offset);
    virtual void update(float step) { (void)step; }
    virtual bool intersects_children(const tPtr& other, const cVector3D<double>& offset);
    virtual bool resolve_children(const tPtr& other, const cVector3D<double>& offset);

    cRaycastResult raycast(const cRay& ray) const override;
    // The nearest hit among the children, its distance measured from this ray's origin.
    cRaycastResult raycast_children(const cRay& ray) const;

    // Copies the transform, radius and id; never the children nor the entity values.
    crObject& operator=(const crObject& other);

    // Position, orientation (four floats), id, radius: 52 bytes.
    void serialize(std::ostream& out) const override;
    // A short stream throws std::runtime_error and leaves the object as it was.
    void deserialize(std::istream& in) override;

    std::uint64_t id = 0;
    std::vector<tPtr> children;
    float radius = 0.0f;

protected:
    crObject(const crObject& other);
    // The base fields read as one step; the caller stores them once its own fields also arrived.
    struct cBaseFields {
        cVector3D<double> position;
        cQuaternion orientation;
        std::uint64_t id = 0;
        float radius = 0.0f;
    };
    static cBaseFields read_base_fields(std::istream& in);
    void store_base_fields(const cBaseFields& fields);
};

// Throws std::runtime_error naming what when the stream has failed.
void require_stream(const std::istream& in, const char* what);

}  // namespace Ivra::Ruvo
