// Binary forms of the cameras.
#include "classes/camera.h"

namespace Ivra {

// Writes and reads the cameras field by field without tags or a version; each reader depends on
// its writer's order, so the two must change together.
void cCamera2D::serialize(std::ostream& out) const {
    _position.serialize(out);
    write_pod(out, _zoom);
}

void cCamera2D::deserialize(std::istream& in) {
    _position.deserialize(in);
    read_pod(in, _zoom);
}

void cCamera3D::serialize(std::ostream& out) const {
    _position.serialize(out);
    _orientation.serialize(out);
}

void cCamera3D::deserialize(std::istream& in) {
    _position.deserialize(in);
    _orientation.deserialize(in);
}

}  // namespace Ivra
