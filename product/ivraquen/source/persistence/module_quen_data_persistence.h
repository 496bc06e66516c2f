// cModuleQuenDataPersistence: the running project's table of persistent script values, its
// local file and the four script functions that read and write it locally and remotely.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/module.h"
#include "values/quen_types.h"

namespace Ivra {

class cApiWeb;
class cQuenContextStated;
class cQuenFunction;
class cQuenVarFunction;
struct cQuenWebRequest;

class cModuleQuenDataPersistence : public iModule {
public:
    IVRA_MODULE_ID("Quen Data Persistence")
    // Hands a pending web request over to its new owner, which completes it (on the main thread).
    using tRequestSink = std::function<void(std::unique_ptr<cQuenWebRequest>)>;
    // Seconds of the frame that has just passed.
    using tFrameTime = std::function<float()>;

    // The version word that begins the local file and every remote payload.
    static constexpr std::uint32_t data_version = 100010001;
    // Seconds of collected changes before the periodic save writes them.
    static constexpr float save_period = 3.0f;

    explicit cModuleQuenDataPersistence(cApplication& application);
    ~cModuleQuenDataPersistence() override;

    int get_priority() const override { return 6000; }
    void pre_init() override {}
    void init() override {}
    // The periodic save.
    bool update() override;

    // Attaches a project and loads its file; the table is replaced by the file's content.
    // `owner` names the project's folder: projects of one folder name in other places share the
    // file, so Functions are read only from a file that this owner wrote (the file's
    // owner_path records who did). Empty: every file is the project's own (one-project tools).
    void set_project(cQuenContextStated* context, std::vector<std::string> name_parts, tRequestSink request_sink,
                     std::string owner = {});
    // Detaches: nothing more is read, written or sent for the project. The table stays.
    void clear_project();
    // Writes the file now when a project is attached.
    void flush();

    // Replaces the table by the file's content; any failure leaves it empty.
    void read_local();
    // Writes the table to the file; false when a project is attached but the write failed.
    bool write_local();
    // "local/" + the name parts joined by "/" + ".dat", creating the folders on the way.
    std::string local_path() const;
    // The record of the folder that last wrote the file: its path + ".owner".
    static std::string owner_path(const std::string& data_path) { return data_path + ".owner"; }
    // The service address of a remote key: only its ASCII letters and digits, lower-cased.
    std::string remote_url(const std::string& remote_key) const;

    // read_local, write_local, read_remote and write_remote, in that order. Needs the web
    // service: without it nothing is registered and the platform module's error comes out.
    void register_script_functions(cQuenContextStated& context);
    // A script time-out in seconds as milliseconds, truncated toward zero and clamped to the
    // 32-bit range; a negative or NaN one is refused as parameter 3.
    static std::int32_t timeout_milliseconds(double seconds);

    bool is_attached() const { return _context != nullptr; }
    bool is_dirty() const { return _dirty; }
    // How many times the file was written: what the benchmarks count.
    std::uint64_t get_save_count() const { return _save_count; }
    void set_frame_time(tFrameTime frame_time);
    // The key-value service's host, from the setting "kvshost" at registration.
    const std::string& get_remote_host() const { return _remote_host; }

    // The script functions' bodies.
    tQuenVarPtr read_value(cQuenContextStated& context, const std::string& key, const tQuenVarPtr& fallback) const;
    void write_value(cQuenContextStated& context, const std::string& key, const tQuenVarPtr& value);
    void read_remote(cApiWeb& web, const std::string& key, const tQuenVarPtr& fallback,
                     const std::shared_ptr<cQuenVarFunction>& callback, double timeout);
    void write_remote(cQuenContextStated& context, cApiWeb& web, const std::string& key, const tQuenVarPtr& value,
                      const std::shared_ptr<cQuenVarFunction>& callback, double timeout);

private:
    void read_entries(const std::string& path, const std::string& content);
    bool holds_function(const std::string& value);
    void write_owner(const std::string& path);
    bool set_bad_file_aside(const std::string& path);
    std::string remote_address(const std::string& key) const;
    void submit(std::unique_ptr<cQuenWebRequest> request);
    void on_remote_value(const std::vector<std::uint8_t>& bytes, const tQuenVarPtr& fallback,
                         const std::shared_ptr<cQuenFunction>& callback);
    void call_back(const std::shared_ptr<cQuenFunction>& callback, const tQuenVarPtr& argument);

    cQuenContextStated* _context = nullptr;
    std::vector<std::string> _name_parts;
    tRequestSink _request_sink;
    // Each value as its bytes in the value stream: a private copy that no script can reach.
    std::map<std::string, std::string> _data;
    bool _dirty = false;
    float _timer = 0.0f;
    // The file on disk could not be read: it is set aside before it is written over.
    bool _bad_file = false;
    std::string _owner;
    // What the file's owner record held when read, or was last written with.
    std::string _owner_on_disk;
    std::uint64_t _save_count = 0;
    tFrameTime _frame_time;
    std::string _remote_host;
};

}  // namespace Ivra
