// crPortalMapModel: a world of portal cubes joined face to face over one shared vertex list:
// construction and topology editing, surface fills, collision, ray casts, meshes and the binary form.
#pragma once

#include <array>
#include <cstdint>
#include <iosfwd>
#include <map>
#include <memory>
#include <vector>

#include "mesh/mesh.h"
#include "object/object.h"
#include "portal/portal_cube.h"
#include "portal/portal_face.h"

namespace Ivra::Ruvo {

class crPortalMapModel : public crObject {
public:
    struct Params {
        std::shared_ptr<crPortalFaceFactory> faceFactory;
        double size = 1.0;
        int texture = -1;
        bool generateMeshes = true;
    };
    // Cube id, face index.
    using tFaceRef = std::array<unsigned, 2>;

    crPortalMapModel(cApplication* application, std::int32_t owner_tag, const Params& params);
    // Reads the map (its stored flag replaces generateMeshes); a malformed map throws cxSerialize.
    crPortalMapModel(cApplication* application, std::int32_t owner_tag, std::istream& in,
                     std::shared_ptr<crPortalFaceFactory> factory, bool generateMeshes);
    ~crPortalMapModel() override;

    // One cube of edge size centred on the origin, all faces given the texture.
    void reset(double size, int texture);
    bool get_generate_meshes() const { return _generateMeshes; }
    std::shared_ptr<crPortalCube>& get_cube(unsigned id) { return _cubes.at(id); }
    const std::shared_ptr<crPortalCube>& get_cube(unsigned id) const { return _cubes.at(id); }
    std::size_t get_cube_count() const { return _cubes.size(); }
    cVector3D<double>& get_vertex(unsigned id) { return _vertices.at(id); }
    std::size_t get_vertex_count() const { return _vertices.size(); }
    const std::vector<cVector3D<double>>& get_vertices() const { return _vertices; }
    std::shared_ptr<crPortalFaceFactory>& get_face_factory() { return _faceFactory; }
    bool is_face_solid(unsigned cube, unsigned face) const;

    // Topology (portal_map_model.cpp).
    unsigned extrude_cube(unsigned cube, unsigned face, const cVector3D<double>& size);
    unsigned extrude_cube_by_offset(unsigned cube, unsigned face, const cVector3D<double>& offset);
    unsigned extrude_cube_by_distance(unsigned cube, unsigned face, double distance);
    bool link_cubes(unsigned SourceCube, unsigned face1, unsigned DestCube, unsigned face2);
    void link_touching_faces(float tolerance);
    bool remove_cube(unsigned id);
    void remove_unused_vertices();
    // A placeholder that only logs "LPE".
    void log_lpe() const;

    // Surface fills (portal_map_fill.cpp); none regenerates the meshes.
    int find_adjacent_face(unsigned cubeA, unsigned faceA, unsigned cubeB) const;
    std::vector<tFaceRef> get_edge_neighbours(unsigned cube, unsigned face) const;
    void flood_textures(unsigned cube, unsigned face, const int* ids, unsigned count);
    void flood_uvs(unsigned cube, unsigned face);

    // Collision, ray cast and meshes (portal_map_collision.cpp).
    int find_cube_containing(const cVector3D<double>& p, double tolerance) const;
    // The cube holding the centre (else the first within radius of it) when one of its solid
    // faces is nearer the centre than the radius; -1 otherwise.
    int find_cube_for_sphere(const cVector3D<double>& centre, double radius) const;
    bool intersects(const tPtr& other, const cVector3D<double>& offset) override;
    // Pushes the sphere out of the walls, at most 8 rounds; true when it moved.
    bool resolve_collision(const tPtr& other, const cVector3D<double>& offset) override;
    cRaycastResult raycast(const cRay& ray) const override;
    void generate_meshes();
    std::shared_ptr<crMesh> build_draw_mesh(const std::vector<const crPortalFace*>& faces) const;
    const std::shared_ptr<crMesh>& get_collide_mesh() const { return _collideMesh; }
    const std::map<int, std::shared_ptr<crMesh>>& get_meshes() const { return _meshes; }

    // The binary form (portal_map_io.cpp). Reading checks every field, vertex id and link, builds
    // the map aside and swaps it in only when whole: a malformed map throws cxSerialize naming
    // its record and byte, the model unchanged.
    void serialize(std::ostream& out) const override;
    void deserialize(std::istream& in) override;

private:
    void _attach(unsigned source_cube, unsigned source_face, unsigned new_cube);
    unsigned _add_cube(const unsigned slots[8]);

    bool _generateMeshes;
    std::shared_ptr<crPortalFaceFactory> _faceFactory;
    std::vector<cVector3D<double>> _vertices;
    std::vector<std::shared_ptr<crPortalCube>> _cubes;
    std::shared_ptr<crMesh> _collideMesh;
    std::map<int, std::shared_ptr<crMesh>> _meshes;
};

}  // namespace Ivra::Ruvo
