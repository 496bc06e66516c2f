// The image limits, bounded file reading and the size checks shared by the plug-ins.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <glog/logging.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <exception>

#include "dov_value.h"
#include "plugin_image.h"

namespace Ivra::plugin_image {

namespace {

// Turns the path of an image file into a bitmap for a plug-in. load_bitmap copies the limits once,
// has read_image_file fetch the bytes within the file limit, picks a decoder by content and logs
// the one warning for a failure. The reason travels as text in `error`, next to a false or null
// result. The limits sit in atomics, so configuring them while another thread loads an image is no
// data race; that load keeps the copy it took.
std::atomic<std::uint32_t> max_side{cImageLimits{}.max_side};
std::atomic<std::uint64_t> max_file_size{cImageLimits{}.max_file_size};

// A missing, non-numeric, zero or negative value leaves the target as it was, so a second call
// without the key keeps the value of the first, not the default.
template <typename tNumber>
void read_positive(const cDovValue& settings, const char* key, std::atomic<tNumber>& target) {
    if (!settings.is_aggregate() || !settings.has_key(key)) return;
    const cDovValue& value = settings.at(key);
    if (!value.is_numeric()) return;
    const long long number = value.to_int();
    if (number > 0) target = static_cast<tNumber>(number);
}

// Closes the descriptor on every way out.
struct cDescriptor {
    int fd;
    ~cDescriptor() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

void configure_image_limits(const cDovValue& settings) {
    read_positive(settings, "maximageside", max_side);
    read_positive(settings, "maxfilesize", max_file_size);
}

cImageLimits image_limits() { return {max_side.load(), max_file_size.load()}; }

bool read_image_file(const std::string& path, std::uint64_t max_size, std::vector<std::uint8_t>& bytes,
                     std::string& error) {
    bytes.clear();
    // Non-blocking, so that opening a FIFO does not wait for a writer.
    const cDescriptor file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    struct stat status {};
    // The checks use the open descriptor, so they hold for the very file that is read, even if the
    // path is replaced meanwhile.
    if (file.fd < 0 || ::fstat(file.fd, &status) != 0) {
        error = std::strerror(errno);
        return false;
    }
    if (!S_ISREG(status.st_mode)) {
        error = "not a regular file";
        return false;
    }
    // Compared before the resize, so max_size also bounds the allocation.
    if (static_cast<std::uint64_t>(status.st_size) > max_size) {
        error = "larger than " + std::to_string(max_size) + " bytes";
        return false;
    }
    bytes.resize(static_cast<std::size_t>(status.st_size));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t count = ::read(file.fd, bytes.data() + done, bytes.size() - done);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) break;
        done += static_cast<std::size_t>(count);
    }
    bytes.resize(done);
    if (bytes.empty()) error = "empty file";
    return !bytes.empty();
}

cBitmap* load_bitmap(const char* plugin, const char* path, tDecodeOther other) {
    if (path == nullptr) return nullptr;
    const cImageLimits limits = image_limits();
    std::string error;
    try {
        std::vector<std::uint8_t> bytes;
        std::unique_ptr<cBitmap> bitmap;
        // Without `other`, bytes that are no PNG still go to decode_png, which refuses them with a
        // reason.
        if (read_image_file(path, limits.max_file_size, bytes, error))
            bitmap = other && !is_png(bytes.data(), bytes.size())
                         ? other(bytes, limits.max_side, error)
                         : decode_png(bytes.data(), bytes.size(), limits.max_side, error);
        if (bitmap) return bitmap.release();
    } catch (const std::exception& failure) {
        error = failure.what();
    }
    LOG(WARNING) << plugin << ": could not read the image " << path << ": " << error;
    return nullptr;
}

std::string check_sides(std::uint32_t width, std::uint32_t height, std::uint32_t max_side) {
    if (width == 0 || height == 0) return "the image has no pixels";
    // A side equal to the limit passes: with 16384, 16384 x 1 gives the empty string and 16385 x 1
    // the message.
    if (width <= max_side && height <= max_side) return {};
    return "the image is " + std::to_string(width) + " x " + std::to_string(height) + ", more than " +
           std::to_string(max_side) + " on a side";
}

}  // namespace Ivra::plugin_image
