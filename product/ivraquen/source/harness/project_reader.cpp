// The project reader's walk over folders and the handling of each file kind.
#include "harness/project_reader.h"

#include <glog/logging.h>
#include <sys/stat.h>

#include <map>
#include <set>
#include <utility>

#include "api/api_asset_manager.h"
#include "asset/asset_manifest.h"
#include "asset/brenn_resource_exception.h"
#include "context/quen_context.h"
#include "harness/exception_guard.h"
#include "module/module_hobbin.h"
#include "util/files.h"
#include "util/read_bounds.h"
#include "util/strings.h"
#include "values/quen_types.h"

namespace Ivra {

namespace {

using tFolderIds = std::set<std::pair<dev_t, ino_t>>;

// Advances the context's root along a scope path and retreats it again on the way out,
// whatever leaves the reader.
class cRootWalk {
public:
    cRootWalk(cQuenContextStated& context, const std::vector<std::string>& path) : _context(context) {
        for (const std::string& name : path) {
            _context.advance_root(name);
            ++_depth;
        }
    }
    // The test sees the depth before it is decremented, so a depth of 2 gives two retreats and 0
    // gives none.
    ~cRootWalk() {
        while (_depth-- > 0) _context.retreat_root();
    }
    // A copy would retreat the same advances a second time.
    cRootWalk(const cRootWalk&) = delete;
    cRootWalk& operator=(const cRootWalk&) = delete;

private:
    cQuenContextStated& _context;
    std::size_t _depth = 0;
};

// The state of one load. read_folder recurses through the tree and passes each folder's files to
// read_files, which sends scripts to run_script and content to add_content. A non-empty string
// returned from any of the first three is a failure that ends the walk; an empty one means go on.
struct cReader {
    cQuenContextStated& context;
    cModuleHobbin& platform;
    cAssetManifestDynamic& manifest;
    cApiAssetManager& assets;
    tFolderIds seen;
    // The project file that gave each asset id, to name both files of a clash.
    std::map<std::string, std::string> file_of_id;
    // Reports of clashes; the walk goes on past them.
    std::vector<std::string> clashes;

    std::string read_folder(const std::string& folder, const std::vector<std::string>& scope_path);
    std::string read_files(const std::string& folder, const std::string& relative);
    std::string run_script(const std::string& folder, const std::string& file);
    void add_content(const std::string& folder, const std::string& file, const std::string& relative,
                     std::set<std::string>& model_stems);
};

// The folder's path below the project, with its trailing "/"; empty for the project itself.
std::string relative_folder(const std::vector<std::string>& scope_path) {
    std::string text;
    // {"a", "b"} gives "a/b/", so a file name can be appended directly.
    for (const std::string& name : scope_path) text += name + "/";
    return text;
}

// False when the folder was read before (a symbolic-link loop or a second link to it).
bool first_visit(tFolderIds& seen, const std::string& folder) {
    struct stat status {};
    // stat follows links, so a link and its target give the same device and inode pair. A folder
    // that cannot be examined counts as new and is not recorded.
    if (::stat(folder.c_str(), &status) != 0) return true;
    return seen.emplace(status.st_dev, status.st_ino).second;
}

std::string cReader::read_folder(const std::string& folder, const std::vector<std::string>& scope_path) {
    LOG(INFO) << "Project folder: " << folder;
    // The folder is recorded before its sub-folders are walked, so a link back to a folder still
    // being read stops here too.
    if (!first_visit(seen, folder)) {
        LOG(WARNING) << "Project folder read before, skipped: " << folder;
        return {};
    }
    const std::string refused = refuse_reading_folder(folder);
    if (!refused.empty()) {
        LOG(WARNING) << "Project folder skipped, " << refused << ": " << folder;
        // A skipped folder is no failure: its sub-folders are left out with it, while its siblings
        // are still read.
        return {};
    }
    for (const std::string& name : get_folders_in_folder(folder)) {
        if (name == "." || name == "..") continue;
        std::vector<std::string> child_path = scope_path;
        child_path.push_back(name);
        std::string result = read_folder(folder + "/" + name, child_path);
        // The first failure unwinds the whole recursion, so the files of the enclosing folders are
        // not read.
        if (!result.empty()) return result;
    }
    // Advanced only after the sub-folders are done, because scope_path is the full path from the
    // starting root. Held during the recursion, it would make the child {"a", "b"} of {"a"} land
    // under a, a, b.
    const cRootWalk walk(context, scope_path);
    return read_files(folder, relative_folder(scope_path));
}

std::string cReader::read_files(const std::string& folder, const std::string& relative) {
    const std::vector<std::string> files = get_files_in_folder(folder, ".*");
    LOG(INFO) << "Found files: " << describe_found_files(files);
    // Starts empty for each folder, so a model hides only files of its own folder that come after
    // it in the list.
    std::set<std::string> model_stems;
    for (const std::string& file : files) {
        const std::string extension = to_lower(get_extension(file), false);
        // Passed over before the bounds check, so a text file causes no warning whatever its size.
        if (extension == "txt") continue;
        const std::string refused = refuse_reading_file(folder + "/" + file);
        if (!refused.empty()) {
            LOG(WARNING) << "Project file skipped, " << refused << ": " << folder << "/" << file;
            continue;
        }
        if (extension == "quen") {
            std::string result = run_script(folder, file);
            if (!result.empty()) return result;
            continue;
        }
        try {
            if (extension == "man")
                assets.add_manifest_file(folder, file);
            else
                add_content(folder, file, relative, model_stems);
        } catch (const exBrennResourceException& error) {
            // Ends the load, though what was bound before stays bound. Exceptions of other types
            // pass through to the caller.
            return "Resource Exception: " + error.message();
        }
    }
    return {};
}

std::string cReader::run_script(const std::string& folder, const std::string& file) {
    const std::string path = folder + "/" + file;
    LOG(INFO) << "Loading quenScript: " << path;
    // Stays npos when the file holds no zero byte; otherwise it is the offset that text_place
    // turns into a line and column.
    std::size_t zero_byte = std::string::npos;
    const std::string code = read_file(path, zero_byte);
    const std::string where = "Exception caught in script load process, Project:\"" + get_file_stem(folder) +
                              "\", File:\"" + path + "\"";
    if (zero_byte != std::string::npos) {
        // The text would end there unseen: a script is text, and a zero byte is none.
        const auto [line, column] = text_place(code, zero_byte);
        return where + " The script holds a NUL byte at line " + std::to_string(line) + ", column " +
               std::to_string(column);
    }
    // The script runs with the root at its folder's scope, since read_folder holds its cRootWalk
    // until read_files returns. An exception comes back as text that begins with where.
    return format_engine_exception([&] { context.load_string(code, nullptr, quen_type_wildcard); }, where);
}

// A file whose id another file holds already is not bound; the clash names both files and the
// other files of the project still load.
void cReader::add_content(const std::string& folder, const std::string& file, const std::string& relative,
                          std::set<std::string>& model_stems) {
    const std::string stem = get_file_stem(file);
    // Once "hero.fbx" is bound, a later "hero.png" beside it is passed over without a report.
    if (model_stems.count(stem) != 0) return;
    const std::string extension = to_lower(get_extension(file), false);
    if (!cAssetManifestDynamic::supports_extension(extension)) return;
    const std::string id = manifest.file_id(folder + "/" + file);
    const auto earlier = file_of_id.find(id);
    // Checked before add_file, so the file found first keeps the id. The map spans the whole load,
    // which lets files of different folders clash.
    if (earlier != file_of_id.end()) {
        clashes.push_back("Resource Exception: Resource entry already exists for " + id + ": " + earlier->second +
                          " and " + relative + file + " have the same name; " + relative + file + " is not loaded");
        return;
    }
    const std::shared_ptr<cAsset> asset = manifest.add_file(&platform, folder + "/" + file);
    // Recorded only once add_file has returned, so a file that throws there claims no id.
    file_of_id.emplace(id, relative + file);
    context.fetch_variable(get_file_stem(asset->get_file_name()), asset->create_script_variable());
    if (extension == "fbx") model_stems.insert(stem);
}

}  // namespace

std::string describe_found_files(const std::vector<std::string>& names) {
    constexpr std::size_t listed = 100;
    std::string text;
    for (std::size_t i = 0; i < names.size() && i < listed; ++i) {
        if (i > 0) text += ' ';
        text += names[i];
    }
    // Exactly 100 names are listed in full; with 101 the last one is replaced by the dots.
    if (names.size() > listed) text += " ...";
    return text;
}

std::string load_project_folder(cQuenContextStated& context, cModuleHobbin& platform,
                                cAssetManifestDynamic& manifest, const std::string& folder,
                                const std::vector<std::string>& scope_path) {
    // The three empty braces are seen, file_of_id and clashes: each load starts without memory of
    // the one before, so a reload reads every folder again.
    cReader reader{context, platform, manifest, platform.get_api<cApiAssetManager>(), {}, {}, {}};
    std::string report = reader.read_folder(folder, scope_path);
    // Going backwards while putting each clash in front keeps the order in which they were found:
    // clashes A and B with failure F give "B\nF", then "A\nB\nF". Clashes alone also make the
    // report non-empty, even though the walk reached its end.
    for (auto clash = reader.clashes.rbegin(); clash != reader.clashes.rend(); ++clash)
        report = report.empty() ? *clash : *clash + "\n" + report;
    return report;
}

}  // namespace Ivra
