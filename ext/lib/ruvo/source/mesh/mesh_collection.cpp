// crMeshCollection: loading, importing, exporting and looking members up by name.
#include "mesh/mesh_collection.h"

#include <fstream>
#include <sstream>

#include <glog/logging.h>

#include "mesh/record_stream.h"
#include "module/module_hobbin.h"
#include "util/binary_stream.h"
#include "util/files.h"
#include "util/strings.h"

namespace Ivra::Ruvo {

namespace {

// The list form is a 32-bit count followed by the records back to back, with no length or tag per
// record. A null entry throws when the loop reaches it, after the count and the earlier records
// have gone out, so the caller has to discard the stream's contents on an exception.
template <class List>
void write_list(std::ostream& out, const List& list) {
    write_binary<std::uint32_t>(out, static_cast<std::uint32_t>(list.size()));
    for (const auto& member : list) {
        if (!member) throw cxSerialize(null_entry_message);
        member->serialize(out);
    }
}

// The smallest records: a mesh (name, P, S, flags, element flag, deformer count), a key tree
// (name, child count) and a skeleton (name, root flag, index count).
constexpr std::uint64_t min_mesh_bytes = 4 + 4 + 4 + 1 + 2 + 4;
constexpr std::uint64_t min_key_tree_bytes = 4 + 4;
constexpr std::uint64_t min_skeleton_bytes = 4 + 1 + 4;

// Reads what write_list wrote. Each member decodes itself from the reader's own stream, so the
// records have to be taken strictly in order, and one failure ends the whole list because the
// start of the next record is then unknown.
template <class T, class List>
void read_list(cRecordReader& r, List& list, const char* what, std::uint64_t min_bytes) {
    const std::string field = build_string(what, " count");
    const std::uint32_t count = r.u32(field.c_str());
    // The count comes from the file, so it is tested against the smallest possible record before
    // the loop builds anything: 1000 meshes ask for at least 1000 * 19 = 19000 bytes.
    r.need(count, min_bytes, field.c_str());
    for (std::uint32_t i = 0; i < count; ++i) {
        auto member = std::make_shared<T>();
        try {
            member->deserialize(r.stream());
            r.check(what);
        } catch (const std::exception& error) {
            // Keeps the reader's own text, adding which record it was.
            std::string text = error.what();
            // A nested reader may already have put its offset in the text; adding one only when it
            // is absent keeps the more exact position and avoids two offsets in one message.
            if (text.find(" at byte ") == std::string::npos) text = build_string(text, " at byte ", r.offset());
            throw cxSerialize(build_string(what, " ", i, ": ", text));
        }
        list.push_back(std::move(member));
    }
}

}  // namespace

crMeshCollection::crMeshCollection(cModuleHobbin* platform, const std::string& file_name) : _pPlatform(platform) {
    load(file_name);
}

// The three lists follow each other without tags, so this order is part of the file format and
// must stay the same as in read_set.
void crMeshCollection::write_set(std::ostream& out) const {
    write_list(out, _meshes);
    write_list(out, _keyTrees);
    write_list(out, _skeletons);
}

void crMeshCollection::read_set(std::istream& in) {
    cRecordReader r(in);
    // All three lists are read into locals and moved over only after the last one succeeds, so an
    // exception leaves the members as they were. The name maps are not touched here; load rebuilds
    // them afterwards.
    Meshes meshes;
    KeyTrees trees;
    Skeletons skeletons;
    read_list<crMesh>(r, meshes, "mesh", min_mesh_bytes);
    read_list<cKeyTree>(r, trees, "key tree", min_key_tree_bytes);
    read_list<crSkeleton>(r, skeletons, "skeleton", min_skeleton_bytes);
    _meshes = std::move(meshes);
    _keyTrees = std::move(trees);
    _skeletons = std::move(skeletons);
}

// Replaces the whole contents. The old members go first, so a missing or malformed file leaves an
// empty collection, and both ways out pass through _index so that no name still finds a member of
// the previous file.
void crMeshCollection::load(const std::string& file_name) {
    _meshes.clear();
    _keyTrees.clear();
    _skeletons.clear();
    if (!file_exists(file_name)) {
        LOG(ERROR) << "ASSERT: " << "File does not exist " << file_name
                   << " (ext/lib/ruvo/source/crMeshCollection:24)";
        _index();
        return;
    }
    // Upper case makes "pqm" and "PQM" the same kind and also forms the plug-in tag: "model.obj"
    // looks for "IMPORT-OBJ".
    const std::string extension = to_upper(get_extension(file_name));
    if (extension == "PQM") {
        std::ifstream in(file_name, std::ios::binary);
        try {
            read_set(in);
        } catch (const std::exception& error) {
            LOG(ERROR) << "ASSERT: " << file_name << ": " << error.what();
            _meshes.clear();
            _keyTrees.clear();
            _skeletons.clear();
        }
    } else {
        _import(file_name, extension);
    }
    _index();
}

// Uses the first library that carries the tag. The plug-in fills _meshes and _keyTrees directly
// but hands back bare root limbs, which are wrapped into skeletons here.
void crMeshCollection::_import(const std::string& file_name, const std::string& extension) {
    ImportFunction* import = nullptr;
    if (_pPlatform) {
        const auto libraries = _pPlatform->find_libraries_with_tag("IMPORT-" + extension);
        // A library that claims the tag without the entry point counts as none.
        if (!libraries.empty())
            import = reinterpret_cast<ImportFunction*>(libraries.front()->get_function("import_mesh_set"));
    }
    if (!import) {
        LOG(WARNING) << file_name << " could not load model data from the format " << extension;
        return;
    }
    Limbs roots;
    try {
        import(file_name, _meshes, _keyTrees, roots);
    } catch (const std::exception& error) {
        // An importer that fails on a bad file leaves an empty collection, as a bad ".pqm" does.
        LOG(ERROR) << "ASSERT: " << file_name << ": the importer for " << extension << " failed: " << error.what();
        // The importer may have filled these two partly before it threw. _skeletons needs no
        // clearing, since it gains entries only after a successful import.
        _meshes.clear();
        _keyTrees.clear();
        return;
    }
    // Nulls have to go before the loops below and _index, which dereference every entry unchecked.
    auto drop_nulls = [&](auto& list, const char* what) {
        const auto before = list.size();
        std::erase(list, nullptr);
        if (list.size() != before)
            LOG(WARNING) << file_name << ": the importer gave " << before - list.size() << " null " << what;
    };
    drop_nulls(_meshes, "meshes");
    drop_nulls(_keyTrees, "key trees");
    drop_nulls(roots, "root limbs");
    for (const auto& root : roots) _skeletons.push_back(std::make_shared<crSkeleton>(root));
    // Only imported meshes are normalized; those of a ".pqm" file keep their normals as stored.
    for (const auto& mesh : _meshes) mesh->normalize_normals();
}

// Maps the hash of each name to its member. For a repeated name the last one in load order wins.
// The maps are a snapshot: a member added or renamed after load is not found under its new name
// until the next load.
void crMeshCollection::_index() {
    _meshesByName.clear();
    _keyTreesByName.clear();
    _skeletonsByName.clear();
    for (const auto& mesh : _meshes) _meshesByName[hash64(mesh->get_name())] = mesh;
    for (const auto& tree : _keyTrees) _keyTreesByName[hash64(tree->get_name())] = tree;
    for (const auto& skeleton : _skeletons) _skeletonsByName[hash64(skeleton->get_name())] = skeleton;
}

bool crMeshCollection::export_file(const std::string& file_name) const {
    if (to_upper(get_extension(file_name)) != "PQM") {
        LOG(WARNING) << " skipping export - only supports pqm format " << file_name;
        return false;
    }
    // The set is built in memory first, so a null entry or a record that fails to serialize is
    // reported before the target file is touched.
    std::ostringstream out(std::ios::binary);
    try {
        write_set(out);
    } catch (const std::exception& error) {
        LOG(ERROR) << "ASSERT: " << file_name << ": " << error.what();
        return false;
    }
    if (!write_file_atomic(file_name, out.str())) {
        LOG(ERROR) << "ASSERT: " << "could not write " << file_name;
        return false;
    }
    return true;
}

namespace {

// Tries the name as given, then with the "Model::" prefix, so "Hull" also finds a member stored as
// "Model::Hull". An exact match wins over a prefixed one, and a name found neither way gives null.
template <class Map>
typename Map::mapped_type find_named(const Map& map, const std::string& name) {
    auto it = map.find(hash64(name));
    if (it == map.end()) it = map.find(hash64("Model::" + name));
    return it == map.end() ? nullptr : it->second;
}

}  // namespace

std::shared_ptr<crMesh> crMeshCollection::get_mesh(const std::string& name) const {
    return find_named(_meshesByName, name);
}

std::shared_ptr<crSkeleton> crMeshCollection::get_skeleton(const std::string& name) const {
    return find_named(_skeletonsByName, name);
}

// Compares pointers, not names, so the index agrees with get_mesh: if meshes 0 and 2 share a name,
// the map holds the later one and the result is 2.
int crMeshCollection::get_mesh_index(const std::string& name) const {
    const auto mesh = get_mesh(name);
    for (size_t i = 0; i < _meshes.size(); ++i)
        if (_meshes[i] == mesh) return static_cast<int>(i);
    return -1;
}

}  // namespace Ivra::Ruvo
