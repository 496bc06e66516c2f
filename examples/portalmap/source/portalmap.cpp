// portalmap: writes the sample portal map, and prints what a portal-map file holds.
#include <glog/logging.h>

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "mesh/record_stream.h"
#include "portal/portal_map_model.h"
#include "util/files.h"
#include "util/strings.h"

using namespace Ivra;
using namespace Ivra::Ruvo;

namespace {

const char* const usage_text = "usage: portalmap OUT (a new file: writes the sample) | portalmap FILE (prints it)\n";

int usage() {
    std::cerr << usage_text;
    return 2;
}

// Builds the map in memory and writes it only when complete. Each extrusion that a later one grows
// from has its returned cube index kept, so the order of these calls matters.
int write_sample(const std::string& out) {
    crPortalMapModel::Params params{get_default_face_factory(), 4.0, 1, true};
    crPortalMapModel map(nullptr, 0, params);
    const unsigned corridor = map.extrude_cube_by_distance(0, 1, 4);
    map.extrude_cube_by_distance(corridor, 5, 4);
    const unsigned north = map.extrude_cube_by_distance(0, 4, 4);
    // The side room grows from the +x side of the north cube; its -z wall lies on the corridor's +z wall.
    map.extrude_cube_by_distance(north, 0, 4);
    // The side room and the corridor were not extruded from one another, so their common wall is
    // found here by position, within a tolerance of 0.01. This has to follow the last extrusion.
    map.link_touching_faces(0.01f);
    // flood_textures() takes a pointer and a count, so this single int is passed as an array of
    // one.
    const int floor = 2;
    map.flood_textures(0, 2, &floor, 1);
    map.flood_uvs(0, 2);
    map.generate_meshes();
    // Serialized to memory first, so that the file is replaced in one step by complete bytes.
    std::ostringstream bytes;
    map.serialize(bytes);
    if (!write_file_atomic(out, bytes.str())) {
        std::cerr << out << ": cannot be written\n";
        return 1;
    }
    return 0;
}

int print(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::cerr << file << ": cannot be opened\n";
        return 1;
    }
    // The constructor does the parsing, so the map has to live inside the try block along with
    // everything printed from it.
    try {
        crPortalMapModel map(nullptr, 0, in, get_default_face_factory(), true);
        std::cout << file << ": " << map.get_cube_count() << " cubes, " << map.get_vertex_count() << " vertices, meshes "
                  << (map.get_generate_meshes() ? "on" : "off") << "\n";
        for (unsigned c = 0; c < map.get_cube_count(); ++c) {
            const crPortalCube& cube = *map.get_cube(c);
            // The id is shown only where it differs from the index: cube 3 with id 7 prints "cube
            // 3: id 7, links", while cube 3 with id 3 prints "cube 3: links".
            std::cout << "cube " << c << ": " << (cube.get_id() != c ? build_string("id ", cube.get_id(), ", ") : "")
                      << "links";
            for (unsigned f = 0; f < 6; ++f)
                std::cout << " " << cube.get_face(f)->get_linked_cube();
            std::cout << "; textures";
            for (unsigned f = 0; f < 6; ++f)
                std::cout << " " << cube.get_face(f)->get_texture(0) << "/" << cube.get_face(f)->get_texture(1);
            std::cout << "\n";
        }
        for (const auto& [id, mesh] : map.get_meshes())
            std::cout << "texture " << id << ": " << mesh->get_primitive_count() << " quads\n";
    } catch (const cxSerialize& error) {
        std::cerr << file << ": " << error.what() << "\n";
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Set before the logging starts, so that log lines go to standard error and do not mix with
    // the dump on standard output.
    FLAGS_logtostderr = true;
    google::InitGoogleLogging(argv[0]);
    if (argc != 2) return usage();
    const std::string path = argv[1];
    if (path == "--help" || path == "-h") {
        std::cout << usage_text;
        return 0;
    }
    // Any other option is a mistake, not a file name to write.
    if (path.size() > 1 && path[0] == '-') return usage();
    // Whether the path exists picks the mode, so an existing file is printed rather than replaced:
    // the same command run twice writes the sample, then prints it.
    return file_exists(path) ? print(path) : write_sample(path);
}
