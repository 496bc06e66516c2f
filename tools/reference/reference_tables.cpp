// The project-file table, found by handing the project reader one file of each extension, and
// the constructors' String ids, read from the tables the constructors match against.
#include "reference_tables.h"

#include <fstream>
#include <iostream>
#include <sstream>

#include "asset/asset.h"
#include "asset/asset_manifest.h"
#include "classes/gradient.h"
#include "classes/material.h"
#include "context/quen_context.h"
#include "engine/quen_var_matrix.h"
#include "engine/quen_var_quaternion.h"
#include "engine/quen_var_vector.h"
#include "util/read_bounds.h"
#include "util/strings.h"
#include "values/quen_var.h"

namespace Ivra {

namespace {

// The extensions asked about: those the engine and its extensions register, and a few common
// ones they do not, so the table says the reader leaves them.
const char* const probed_extensions[] = {"wav", "ogg", "mid", "xm", "mp3", "flac", "png", "jpg", "jpeg", "bmp",
                                         "gif", "tif", "tiff", "webp", "pqm", "fbx", "obj", "dov", "cso", "lcl",
                                         "prog", "ptc", "spt", "tst"};

// Files of the kinds the headless plug-in reads, for the probes it cannot read.
const char* const stand_ins[] = {"probe_png.png", "probe_wav.wav"};

// The files the reader handles itself rather than as assets.
const char* const own_files[][2] = {
    {"quen", "a script: run when the reader reaches it"},
    {"man", "a manifest: each member of its root object is an asset (its `type` and `path`)"},
    {"txt", "skipped (a Sprite reads the `.txt` of its name when it has no `.spt`)"},
};

template <class V>
std::string shown(const V& value) {
    std::ostringstream out;
    out << value;
    std::string text = out.str();
    while (!text.empty() && text.front() == ' ') text.erase(0, 1);
    return text;
}

std::string listed_names(const auto& names) {
    std::string text;
    for (const auto& name : names) text += (text.empty() ? "\"" : ", \"") + std::string(name) + "\"";
    return text;
}

}  // namespace

void write_probe_files(const std::filesystem::path& folder) {
    for (const char* name : stand_ins) std::ofstream(folder / name);
    for (const char* extension : probed_extensions)
        std::ofstream(folder / (std::string("probe_") + extension + "." + extension));
    // A shader is its levels' definitions: the least one has a level.
    std::ofstream(folder / "probe_prog.prog") << "Low {}\n";
}

// The factory the project reader uses for the extension makes the asset. A plug-in that cannot
// read the file itself (headless reads PNG, WAV and OGG only) is given a stand-in of the same
// asset kind: the type of the script value does not hang on the file.
std::map<std::string, std::string> probed_types(cModuleHobbin& platform, const std::filesystem::path& folder) {
    std::map<std::string, std::string> types;
    const cDovValue definition;
    const std::string path = folder.string() + "/";
    // The probes lie outside the project: let them be read for the probing only.
    const cReadBounds bounds = get_read_bounds();
    cReadBounds probing = bounds;
    probing.roots.push_back(folder.string());
    set_read_bounds(probing);
    for (const char* extension : probed_extensions) {
        std::string& type = types[extension];
        if (!cAssetManifestDynamic::supports_extension(extension)) continue;
        const std::string own = std::string("probe_") + extension, id = "probe";
        std::string failure;
        for (const std::string& name : {own, std::string("probe_png"), std::string("probe_wav")}) {
            try {
                std::shared_ptr<cAsset> asset(tAssetFactory::create_from(
                    hash64("FILE:" + to_upper(extension)), cAsset::AssetParam{&platform, definition, nullptr, path, name, id}));
                if (asset) type = asset->create_script_variable()->get_type_name();
                break;
            } catch (const std::exception& error) {
                failure = error.what();
            }
        }
        if (type.empty()) std::cerr << "the probe of ." << extension << " made no asset: " << failure << "\n";
        if (type.empty()) type = "?";
    }
    set_read_bounds(bounds);
    return types;
}

void write_project_files(std::ostream& out, const std::map<std::string, std::string>& types) {
    out << "## Project files\n\nWhat the project reader makes of a file by its extension (case ignored). An asset is bound\n"
           "to a global (in a sub-folder: a member of the folder's dictionary) named by the file's name\n"
           "up to its first dot.\n\n| extension | becomes |\n|---|---|\n";
    for (const auto& [extension, meaning] : own_files) out << "| `." << extension << "` | " << meaning << " |\n";
    for (const char* extension : probed_extensions) {
        const std::string& type = types.at(extension);
        out << "| `." << extension << "` | " << (type.empty() ? "skipped" : "a " + type + " value") << " |\n";
    }
    out << "\n";
}

void write_constructor_names(std::ostream& out, cQuenContextStated& context) {
    out << "## Constructor names\n\nThe Strings the `_Ctor(String ...)` forms take (case ignored); any other text is an error.\n\n"
           "| name | Vector2D, IntegerVector2D | Vector3D, IntegerVector3D |\n|---|---|---|\n";
    for (const char* name : quen_direction_names_3d()) {
        bool in_2d = false;
        for (const char* name_2d : quen_direction_names_2d()) in_2d = in_2d || std::string(name_2d) == name;
        out << "| \"" << name << "\" | " << (in_2d ? "`" + shown(quen_direction_vector2d(context, name)) + "`" : "none")
            << " | `" << shown(quen_direction_vector3d(context, name)) << "` |\n";
    }
    out << "\nNote that `Vector2D(\"up\")` is (0, 1) while `math.v2up` is (0, -1), up on the screen.\n\n"
        << "Matrix and Quaternion: " << listed_names(quen_matrix_names()) << " (Matrix), "
        << listed_names(quen_quaternion_names()) << " (Quaternion).\n\n"
        << "Gradient (`eval` takes 0 to 1): " << listed_names(cGradient::get_preset_names()) << ".\n\n"
        << "Material presets (`Material(name)`, or a name where a RenderConfig takes a Material), with\n"
           "their colours as hex codes and their shininess:\n\n"
           "| name | ambient | diffuse | specular | emission | shininess |\n|---|---|---|---|---|---|\n";
    for (const std::string& name : cMaterial::get_preset_names()) {
        const cMaterial& material = *cMaterial::get_named(name);
        out << "| \"" << name << "\" | " << material.get_ambient().to_hex() << " | " << material.get_diffuse().to_hex()
            << " | " << material.get_specular().to_hex() << " | " << material.get_emission().to_hex() << " | "
            << material.get_shininess() << " |\n";
    }
    out << "\n";
}

}  // namespace Ivra
