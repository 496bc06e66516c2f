// The persistence module: attaching projects, the periodic save and the local file.
#include "persistence/module_quen_data_persistence.h"

#include <glog/logging.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include "app/application.h"
#include "context/quen_context.h"
#include "util/binary_stream.h"
#include "util/files.h"

namespace Ivra {

namespace {

const char* const corrupted_text = "Local persistent data was corrupted and has been ignored";

// The smallest entry: a key length, a type-name length and the flag word.
constexpr std::size_t smallest_entry = 12;

// The file's bytes, unchanged; false (with the reason) when it is no regular file or cannot be read.
bool read_whole_file(const std::string& path, std::string& content, std::string& reason) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        reason = error ? error.message() : "it is no regular file";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        reason = std::strerror(errno);
        return false;
    }
    try {
        content.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } catch (const std::exception& failure) {
        reason = failure.what();
        return false;
    }
    if (in.bad()) reason = "a read failed";
    return !in.bad();
}

std::size_t remaining(std::istringstream& in, const std::string& content) {
    const auto position = in.tellg();
    if (position < 0) return 0;
    return content.size() - static_cast<std::size_t>(position);
}

}  // namespace

cModuleQuenDataPersistence::cModuleQuenDataPersistence(cApplication& application)
    : iModule(application), _remote_host("localhost:8443") {
    set_frame_time(nullptr);
}

cModuleQuenDataPersistence::~cModuleQuenDataPersistence() = default;

void cModuleQuenDataPersistence::set_frame_time(tFrameTime frame_time) {
    if (!frame_time) {
        cApplication& application = get_application();
        frame_time = [&application] { return application.get_elapsed(); };
    }
    _frame_time = std::move(frame_time);
}

void cModuleQuenDataPersistence::set_project(cQuenContextStated* context, std::vector<std::string> name_parts,
                                             tRequestSink request_sink, std::string owner) {
    _context = context;
    _name_parts = std::move(name_parts);
    _request_sink = std::move(request_sink);
    _owner = std::move(owner);
    read_local();
    _dirty = false;
    _timer = 0.0f;
}

void cModuleQuenDataPersistence::clear_project() {
    _context = nullptr;
    _name_parts.clear();
    _request_sink = nullptr;
    _owner.clear();
}

void cModuleQuenDataPersistence::flush() {
    if (_context) write_local();
}

bool cModuleQuenDataPersistence::update() {
    _timer += _frame_time();
    if (_context && _dirty && _timer > save_period) {
        // A failed write keeps the changes dirty: the next period tries again.
        if (write_local()) _dirty = false;
        _timer = 0.0f;
    }
    return true;
}

std::string cModuleQuenDataPersistence::local_path() const {
    std::string path = "local";
    for (const auto& part : _name_parts) {
        create_directory(path);
        path += "/" + part;
    }
    return path + ".dat";
}

void cModuleQuenDataPersistence::read_local() {
    _data.clear();
    _bad_file = false;
    _owner_on_disk.clear();
    if (!_context) return;
    const std::string path = local_path();
    if (!_owner.empty()) {
        std::string reason;
        if (!read_whole_file(owner_path(path), _owner_on_disk, reason)) _owner_on_disk.clear();
    }
    std::error_code missing;
    if (!std::filesystem::exists(std::filesystem::symlink_status(path, missing))) return;
    std::string content;
    std::string reason;
    if (!read_whole_file(path, content, reason)) {
        // Kept aside like any unreadable file: a save must not replace what we could not read.
        LOG(ERROR) << "Could not read local persistent data from " << path << " (" << reason
                   << "); the project starts without it";
        _bad_file = true;
        return;
    }
    std::istringstream in(content);
    std::uint32_t version = 0;
    if (!read_binary(in, version)) {
        LOG(ERROR) << corrupted_text;
    } else if (version > data_version) {
        LOG(ERROR) << "Local persistent data was of a higher version than quen and has been ignored";
    } else if (version < data_version) {
        LOG(ERROR) << "Local persistent data was of a lower version than quen and has been ignored (we may fix "
                      "this later with migrations/backwards compat)";
    } else {
        // The entries read before a bad one are kept; the file is kept aside all the same.
        read_entries(path, content);
        return;
    }
    _data.clear();
    _bad_file = true;
}

// The entries after the version word; the first that cannot be read marks the file bad.
void cModuleQuenDataPersistence::read_entries(const std::string& path, const std::string& content) {
    std::istringstream in(content);
    in.seekg(sizeof(data_version));
    std::int32_t entry = -1;  // none yet: the header
    try {
        std::int32_t count = 0;
        if (!read_binary(in, count) || count < 0 ||
            static_cast<std::size_t>(count) > remaining(in, content) / smallest_entry) {
            throw std::runtime_error("the entry count " + std::to_string(count) + " does not fit the file");
        }
        // Another folder's file (or one that does not say whose it is) may hold its code.
        const bool own = _owner.empty() || _owner_on_disk == _owner;
        // Files are written in key order: each entry goes at the end, with no search.
        auto position = _data.end();
        for (entry = 0; entry < count; ++entry) {
            std::string key;
            if (!read_string(in, key)) throw std::runtime_error("truncated key");
            const auto start = static_cast<std::size_t>(in.tellg());
            // Only for its end and its checks: a Nil value reads as no value, which is fine here.
            _context->deserialize_variable(in, eQuenStreamTrust::trusted);
            if (!in) throw std::runtime_error("truncated value");
            const auto end = static_cast<std::size_t>(in.tellg());
            std::string value = content.substr(start, end - start);
            if (!own && holds_function(value)) {
                LOG(WARNING) << path << ", entry " << (entry + 1) << " (\"" << key
                             << "\"): a Function stored by a project in another folder is not loaded";
                continue;
            }
            position = _data.insert_or_assign(position, std::move(key), std::move(value));
            ++position;
        }
    } catch (const std::exception& error) {
        LOG(ERROR) << corrupted_text;
        LOG(ERROR) << path << (entry < 0 ? std::string() : ", entry " + std::to_string(entry + 1)) << ": "
                   << error.what();
        _bad_file = true;
    }
}

// Whether the value's bytes hold a Function anywhere: untrusted reading refuses them.
bool cModuleQuenDataPersistence::holds_function(const std::string& value) {
    std::istringstream in(value);
    try {
        _context->deserialize_variable(in, eQuenStreamTrust::untrusted);
    } catch (const std::exception&) {
        return true;
    }
    return false;
}

// After the data file: a crash between the two leaves a file that loads no Functions.
void cModuleQuenDataPersistence::write_owner(const std::string& path) {
    if (_owner.empty() || _owner_on_disk == _owner) return;
    if (write_file_atomic(owner_path(path), _owner))
        _owner_on_disk = _owner;
    else
        LOG(ERROR) << "Could not write " << owner_path(path) << "; the project's Functions are not loaded next time";
}

bool cModuleQuenDataPersistence::set_bad_file_aside(const std::string& path) {
    std::error_code missing;
    if (std::filesystem::exists(std::filesystem::symlink_status(path, missing))) {
        std::string error;
        const std::string aside = keep_file_aside(path, error);
        if (aside.empty()) {
            LOG(ERROR) << "Could not keep the unreadable local persistent data " << path << " aside: " << error;
            return false;
        }
        LOG(WARNING) << "The unreadable local persistent data " << path << " is kept as " << aside;
    }
    _bad_file = false;
    return true;
}

bool cModuleQuenDataPersistence::write_local() {
    if (!_context || _data.empty()) return true;
    const std::string path = local_path();
    if (_bad_file && !set_bad_file_aside(path)) return false;
    std::ostringstream out;
    write_binary(out, data_version);
    write_binary(out, static_cast<std::int32_t>(_data.size()));
    for (const auto& [key, value] : _data) {
        write_string(out, key);
        out.write(value.data(), static_cast<std::streamsize>(value.size()));
    }
    if (!write_file_atomic(path, out.str())) {
        LOG(ERROR) << "Could not write local persistent data to " << path;
        return false;
    }
    write_owner(path);
    ++_save_count;
    return true;
}

}  // namespace Ivra
