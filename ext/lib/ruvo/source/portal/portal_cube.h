// crPortalCube: one six-sided cell of a portal map over eight shared vertices: its centre,
// containment, sphere push-out, the ray walk through linked cubes and the face reshaping.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "classes/ray.h"
#include "classes/vector.h"
#include "object/object.h"
#include "portal/portal_face.h"

namespace Ivra::Ruvo {

class crPortalMapModel;

class crPortalCube : public iSerializeable {
public:
    // Vertex slots of the corners 0 to 3 of each face.
    static const std::array<std::array<unsigned, 4>, 6> FACE_SLOTS;

    crPortalCube(crPortalMapModel* model, unsigned id, const unsigned vertexIds[8]);
    ~crPortalCube() override = default;

    const std::shared_ptr<crPortalFace>& get_face(unsigned i) const { return _faces.at(i); }
    crPortalMapModel* get_model() const { return _model; }
    unsigned get_id() const { return _id; }
    cVector3D<double> get_center() const;

    void rotate_face(unsigned f, const cVector3D<double>& angles);
    void rotate_face_a(unsigned f, float angle);
    void rotate_face_b(unsigned f, float angle);
    void spin_face(unsigned f, float angle) { get_face(f)->spin(angle); }
    void resize_face(unsigned f, const cVector3D<double>& d) { get_face(f)->resize(d); }
    void grow_face(unsigned f, float amount) { get_face(f)->grow(amount); }

    void on_vertex_removed(unsigned id);
    void on_cube_removed(unsigned id);
    int find_face_linked_to(int cubeId) const;

    // Every face plane has p on its inner side, or within tolerance outside it.
    bool contains(const cVector3D<double>& p, double tolerance) const;
    // Keeps the sphere at least its radius inside each solid face; the mask of faces that moved it.
    unsigned push_out(const crObject::tPtr& object, const cVector3D<double>& offset) const;
    // The same for a sphere given by its centre, which moves.
    unsigned push_out(cVector3D<double>& centre, double radius) const;
    // The first solid face met along the chain of linked cubes, id 6 x cube + face; a chain longer
    // than six hops a cube misses.
    cRaycastResult raycast(const cRay& ray) const;

    void serialize(std::ostream& out) const override;
    void deserialize(std::istream& in) override;
    void read_record(cPortalRecordReader& reader);

private:
    void _rotate_face(unsigned f, unsigned axis_face, float angle);
    // This cube's own hit, or the face it leaves through into a linked cube (next set).
    cRaycastResult _cast_faces(const cRay& ray, int& next) const;

    unsigned _id;
    crPortalMapModel* _model;
    std::array<std::shared_ptr<crPortalFace>, 6> _faces;
};

// A ray cast that met nothing: no hit, zero point and normal.
cRaycastResult portal_miss();

}  // namespace Ivra::Ruvo
