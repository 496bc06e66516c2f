// Paths, folders and whole files on POSIX: /proc/self/exe, chdir, mkdir, opendir and rename.
#include "util/files.h"

#include "util/strings.h"

#include <glog/logging.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <new>
#include <stdexcept>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Ivra
{
namespace
{
// Wraps POSIX calls for paths, folders and whole files behind plain strings. Reading a whole file
// collects the raw bytes first and then turns them into text. Atomic writing goes through a
// temporary beside the target, which is synced, closed and only then renamed over it. Both kinds
// of listing share one folder walk that filters and sorts. Whole-file reading and the
// working-folder calls throw on failure, while atomic writing returns false and a folder that
// cannot be opened lists as empty.
bool path_too_long(const std::string& path)
{
    return path.size() > max_path_length;
}

std::string read_whole_stream(std::ifstream& in, const std::string& path)
{
    try
    {
        std::string data;
        char chunk[16384];
        // The last, short chunk sets the fail state although it delivered bytes, so gcount has to
        // be asked as well. A file of 20000 bytes gives 16384, then 3616 with the stream failed,
        // then 0, which ends the loop.
        while (in.read(chunk, sizeof chunk) || in.gcount() > 0)
            data.append(chunk, static_cast<std::size_t>(in.gcount()));
        return data;
    }
    catch (const std::bad_alloc&)
    {
        // Running out of memory is turned into a runtime_error, so it reaches callers in the same
        // form as a failed open and names the file.
        throw std::runtime_error(build_string("Can't new space for '", path, "'\n"));
    }
}

// What text-mode reading gives: CR LF becomes LF, and the text ends at its first zero byte.
std::string as_text(const std::string& raw, std::size_t& zero_byte)
{
    std::string text;
    text.reserve(raw.size());
    std::size_t i = 0;
    for (; i < raw.size() && raw[i] != '\0'; ++i)
    {
        // Only a carriage return directly before a line feed is skipped; a lone one is kept.
        if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n')
            continue;
        text.push_back(raw[i]);
    }
    // The position is counted in the converted text, not in the raw bytes. For the raw bytes a,
    // CR, LF, zero, b the text is two characters long and zero_byte is 2, although the zero sat at
    // index 3.
    zero_byte = i < raw.size() ? text.size() : std::string::npos;
    return text;
}

bool is_folder(const std::string& path)
{
    struct stat info;
    // stat follows symbolic links, so a link to a folder counts as a folder. A path that cannot be
    // examined counts as none.
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}
}  // namespace

std::string get_executable_path()
{
    char buffer[max_path_length + 1];
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer);
    // readlink neither terminates the result nor reports truncation. A completely filled buffer
    // may hold a cut path and is refused; otherwise the returned length alone marks the end.
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof buffer)
        throw std::runtime_error("Could not acquire executable directory");
    return std::string(buffer, static_cast<std::size_t>(length));
}

std::string get_working_directory()
{
    char buffer[max_path_length + 1];
    if (::getcwd(buffer, sizeof buffer) == nullptr)
        throw std::runtime_error("Could not acquire current working directory");
    return buffer;
}

void set_working_directory(const std::string& path)
{
    if (path_too_long(path) || ::chdir(path.c_str()) != 0)
        throw std::runtime_error("Could not set current working directory");
}

void change_to_executable_directory()
{
    set_working_directory(get_folder(get_executable_path()));
}

bool file_exists(const std::string& path)
{
    return !path_too_long(path) && ::access(path.c_str(), F_OK) == 0;
}

std::string read_file(const std::string& path)
{
    // Receives a position this overload has no use for.
    std::size_t zero_byte = 0;
    return read_file(path, zero_byte);
}

std::pair<std::size_t, std::size_t> text_place(const std::string& text, std::size_t offset)
{
    // An offset past the end is treated as the end of the text.
    offset = std::min(offset, text.size());
    const std::size_t line = 1 + static_cast<std::size_t>(std::count(text.begin(), text.begin() + offset, '\n'));
    const std::size_t newline = offset == 0 ? std::string::npos : text.rfind('\n', offset - 1);
    return {line, newline == std::string::npos ? offset + 1 : offset - newline};
}

std::string read_file(const std::string& path, std::size_t& zero_byte)
{
    // The stream stays closed for an over-long path or a folder, so both end in the same exception
    // as a missing file. The folder test is needed because POSIX lets a folder be opened for
    // reading and fails only on the read.
    std::ifstream in;
    if (!path_too_long(path) && !is_folder(path))
        in.open(path, std::ios::binary);
    if (!in.is_open())
        throw std::runtime_error(build_string("Can't open file '", path, "' for reading\n"));
    const std::string raw = read_whole_stream(in, path);
    if (VLOG_IS_ON(1))
        VLOG(1) << "File '" << path << "' is " << raw.size() << " long";
    return as_text(raw, zero_byte);
}

std::vector<std::string> read_lines(const std::string& path)
{
    std::vector<std::string> lines;
    std::ifstream in;
    if (!path_too_long(path) && !is_folder(path))
        in.open(path, std::ios::binary);
    std::string line;
    // A failed stream ends the loop as well as the end of the file.
    while (in.is_open() && in && !in.eof())
    {
        // A final line feed yields one more, empty line: "a\n" gives "a" and "", and an empty file
        // gives a single empty line.
        std::getline(in, line);
        if (in.bad())
            break;
        lines.push_back(line);
    }
    return lines;
}

void copy_file(const std::string& destination, const std::string& source)
{
    if (path_too_long(destination) || path_too_long(source))
        return;
    std::ifstream in(source, std::ios::binary);
    // A missing source leaves the destination as it was.
    if (!in.is_open())
        return;
    std::ofstream out(destination, std::ios::binary | std::ios::trunc);
    // The peek skips the copy for an empty source, because inserting a buffer that yields no
    // characters puts the output stream in a failed state. The destination has already been
    // truncated by then, so it ends up empty as well.
    if (out.is_open() && in.peek() != std::ifstream::traits_type::eof())
        out << in.rdbuf();
}

bool create_directory(const std::string& path)
{
    if (path.empty() || path_too_long(path))
        return false;
    std::string normal = path;
    std::replace(normal.begin(), normal.end(), '\\', '/');
    for (std::size_t i = 0; i + 1 < normal.size(); ++i)
    {
        if (normal[i] == '/' && normal[i + 1] == '/')
            normal.erase(i + 1, 1);
    }
    // The process umask removes bits from 0777. An existing name makes mkdir fail, hence false.
    return ::mkdir(normal.c_str(), 0777) == 0;
}

namespace
{
bool write_all(int fd, const std::string& content)
{
    std::size_t done = 0;
    while (done < content.size())
    {
        // write may accept fewer bytes than offered, so each round continues from what has been
        // done. An interrupted call is simply repeated.
        const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// A fresh file beside path, made with the default permissions; -1 when none can be made.
int open_temporary(const std::string& path, std::string& temporary)
{
    // Shared by all threads, so calls within one process get different names; the process id in
    // the name separates processes.
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        temporary = build_string(path, ".tmp.", ::getpid(), ".", counter++);
        // O_EXCL makes open fail on an existing name instead of reusing that file. Only that
        // failure is worth another attempt with the next counter value; any other is returned at
        // once.
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// Makes the rename itself survive a crash; a failure here loses nothing already written.
void sync_folder(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    // The folder to sync is "a" for "a/b.txt", "." for "b.txt" and "/" for "/b.txt".
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0)
    {
        ::fsync(fd);
        ::close(fd);
    }
}
}  // namespace

bool write_file_atomic(const std::string& path, const std::string& content)
{
    // Room for the temporary name's suffix.
    if (path.empty() || path.size() + 32 > max_path_length || is_folder(path))
        return false;
    std::string temporary;
    const int fd = open_temporary(path, temporary);
    if (fd < 0)
        return false;
    // The data must be on disk before the rename; otherwise a crash could leave the new name
    // pointing at incomplete content.
    const bool written = write_all(fd, content) && ::fsync(fd) == 0;
    // Closed whether or not the write succeeded, so the descriptor is never leaked, and a failed
    // close counts as a failed write.
    const bool closed = ::close(fd) == 0;
    // The rename comes last and replaces the target in one step. Every failure up to it leaves the
    // old file as it was, and only the temporary has to be removed.
    if (!written || !closed || ::rename(temporary.c_str(), path.c_str()) != 0)
    {
        ::unlink(temporary.c_str());
        return false;
    }
    sync_folder(path);
    return true;
}

std::string keep_file_aside(const std::string& path, std::string& error)
{
    for (int number = 0; number < 1000; ++number)
    {
        const std::string aside = path + ".bad" + (number == 0 ? std::string() : "." + std::to_string(number));
        struct stat status;
        // lstat does not follow links, so a dangling symbolic link also counts as a taken name.
        if (::lstat(aside.c_str(), &status) == 0)
            continue;
        // link + unlink rather than rename: a name taken meanwhile is never replaced.
        if (::link(path.c_str(), aside.c_str()) == 0)
        {
            ::unlink(path.c_str());
            sync_folder(path);
            return aside;
        }
        // errno still comes from link here: the name was taken after the lstat test, so the next
        // number is tried.
        if (errno == EEXIST)
            continue;
        // Folders and file systems without hard links: a rename, the name having been free.
        if (::rename(path.c_str(), aside.c_str()) == 0)
        {
            sync_folder(path);
            return aside;
        }
        error = std::strerror(errno);
        return {};
    }
    error = "every name up to .bad.999 is taken";
    return {};
}

namespace
{
// The folder part of the search pattern: separators unified, runs of '/' made one.
std::string listing_folder(const std::string& folder)
{
    // The added slash lets entry names be appended directly, and a doubled one is folded away:
    // both "a\b" and "a/b/" become "a/b/".
    std::string pattern = folder + "/";
    std::replace(pattern.begin(), pattern.end(), '\\', '/');
    pattern.erase(std::unique(pattern.begin(), pattern.end(),
                              [](char a, char b) { return a == '/' && b == '/'; }),
                  pattern.end());
    return pattern;
}

std::vector<std::string> extension_filters(const std::string& filter)
{
    std::vector<std::string> pieces;
    split(pieces, filter, ";");
    std::vector<std::string> filters;
    for (std::string& piece : pieces)
    {
        // Empty pieces are dropped and one leading dot is removed, so ".txt;;cpp" leaves the two
        // filters txt and cpp.
        if (piece.empty())
            continue;
        if (piece[0] == '.')
            piece.erase(0, 1);
        filters.push_back(to_lower(piece, false));
    }
    return filters;
}

// Name and filters go through the same to_lower call before they are compared. An empty filter
// list lets nothing through.
bool passes(const std::string& name, const std::vector<std::string>& filters)
{
    const std::string extension = to_lower(get_extension(name), false);
    for (const std::string& filter : filters)
    {
        if (filter == "*" || (name.size() >= filter.size() && filter == extension))
            return true;
    }
    return false;
}

bool entry_is_folder(const std::string& folder, const dirent& entry)
{
    // The type in the directory entry usually settles the matter without a stat call. Some file
    // systems report it as unknown, and a link has to be followed to see what it points to.
    if (entry.d_type == DT_DIR)
        return true;
    if (entry.d_type != DT_UNKNOWN && entry.d_type != DT_LNK)
        return false;
    return is_folder(folder + entry.d_name);
}

// Readdir order differs between filesystems, so listings are sorted by name.
std::vector<std::string> list_folder(const std::string& folder, bool want_folders,
                                     const std::vector<std::string>& filters)
{
    std::vector<std::string> names;
    const std::string path = listing_folder(folder);
    if (path_too_long(path))
        return names;
    DIR* dir = ::opendir(path.c_str());
    if (dir == nullptr)
        return names;
    while (const dirent* entry = ::readdir(dir))
    {
        const bool folder_entry = entry_is_folder(path, *entry);
        // Filters apply to files only. Whatever is not a folder counts as a file here, devices and
        // sockets included.
        if (want_folders ? folder_entry : !folder_entry && passes(entry->d_name, filters))
            names.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}
}  // namespace

std::vector<std::string> get_files_in_folder(const std::string& folder, const std::string& filter)
{
    return list_folder(folder, false, extension_filters(filter));
}

std::vector<std::string> get_folders_in_folder(const std::string& folder)
{
    return list_folder(folder, true, {});
}

std::string get_extension(const std::string& path)
{
    const std::size_t dot = path.rfind('.');
    return dot == std::string::npos ? std::string() : path.substr(dot + 1);
}

std::string get_file_stem(const std::string& path)
{
    // Folders are cut off before the dot is searched, so a dot in a folder name does no harm:
    // "a.b/c.tar.gz" gives "c.tar".
    std::string stem = path;
    const std::size_t backslash = stem.rfind('\\');
    if (backslash != std::string::npos)
        stem.erase(0, backslash + 1);
    const std::size_t slash = stem.rfind('/');
    if (slash != std::string::npos)
        stem.erase(0, slash + 1);
    const std::size_t dot = stem.rfind('.');
    if (dot != std::string::npos)
        stem.erase(dot);
    return stem;
}

std::string get_folder(const std::string& path)
{
    const std::size_t separator = path.find_last_of("\\/");
    // A path without a separator comes back whole, not empty.
    return separator == std::string::npos ? path : path.substr(0, separator);
}

bool ends_with(const std::string& text, const std::string& suffix)
{
    return text.size() >= suffix.size() + 2 &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string get_environment_variable(const std::string& name)
{
    const char* value = std::getenv(name.c_str());
    // getenv returns null for an unset variable, from which no string may be built. Unset and
    // empty therefore look the same to the caller.
    return value == nullptr ? std::string() : std::string(value);
}

std::string find_program(const std::string& name, const std::vector<std::string>& folders)
{
    std::vector<std::string> search = folders;
    const std::string path = get_environment_variable("PATH");
    if (!path.empty())
        split(search, path, ":");
    for (const std::string& folder : search)
    {
        // An empty PATH piece would mean the working folder; never search it implicitly.
        if (folder.empty())
            continue;
        const std::string candidate = folder + "/" + name;
        // The folder test is needed because X_OK also succeeds on a folder that may be searched.
        if (file_exists(candidate) && !is_folder(candidate) && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return "";
}
}  // namespace Ivra
