#include "model/TextFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace zelvaro {

namespace {

std::string describe(const std::filesystem::path& path, int error) {
    return path.string() + ": " + std::strerror(error);
}

// Closes the descriptor on every path out of a function.
class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // Closes now, giving errno on failure (a late write error can surface here).
    int close() {
        int result = ::close(fd_);
        fd_ = -1;
        return result == 0 ? 0 : errno;
    }

  private:
    int fd_;
};

}  // namespace

std::optional<std::size_t> TextFile::firstInvalidUtf8(std::string_view text) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    std::size_t i = 0;
    while (i < size) {
        const unsigned char lead = bytes[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0) low = 0xA0;   // overlong
            if (lead == 0xED) high = 0x9F;  // surrogates
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0) low = 0x90;   // overlong
            if (lead == 0xF4) high = 0x8F;  // above U+10FFFF
        } else {
            return i;
        }
        if (i + length > size) return i;
        if (bytes[i + 1] < low || bytes[i + 1] > high) return i;
        for (std::size_t k = 2; k < length; ++k) {
            if (bytes[i + k] < 0x80 || bytes[i + k] > 0xBF) return i;
        }
        i += length;
    }
    return std::nullopt;
}

std::variant<std::string, TextFile::ReadError> TextFile::read(const std::filesystem::path& path) {
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid()) return ReadError{describe(path, errno)};
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) return ReadError{describe(path, errno)};
    if (S_ISDIR(info.st_mode)) return ReadError{describe(path, EISDIR)};

    std::string text;
    char buffer[65536];
    for (;;) {
        ssize_t count = ::read(fd.get(), buffer, sizeof buffer);
        if (count < 0) {
            if (errno == EINTR) continue;
            return ReadError{describe(path, errno)};
        }
        if (count == 0) break;
        text.append(buffer, static_cast<std::size_t>(count));
    }
    if (auto bad = firstInvalidUtf8(text)) {
        return ReadError{path.string() + ": the text is not valid UTF-8 (byte " +
                         std::to_string(*bad) + ")"};
    }
    return text;
}

std::optional<std::string> TextFile::replace(const std::filesystem::path& path,
                                             std::string_view text) {
    static std::atomic<unsigned> counter{0};
    const std::filesystem::path folder = path.parent_path();
    // Built by appending: GCC 12 at -O3 warns falsely (-Wrestrict) on a chain of `+`.
    std::string name = ".";
    name += path.filename().string();
    name += ".tmp-";
    name += std::to_string(::getpid());
    name += "-";
    name += std::to_string(counter++);
    const std::filesystem::path temporary = folder / name;

    FileDescriptor fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                             S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH));
    if (!fd.valid()) return describe(temporary, errno);

    auto fail = [&](int error) {
        std::string description = describe(path, error);
        ::unlink(temporary.c_str());
        return description;
    };

    // The new file keeps the old one's permissions.
    struct stat old {};
    if (::stat(path.c_str(), &old) == 0) ::fchmod(fd.get(), old.st_mode & 07777);

    const char* next = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        ssize_t written = ::write(fd.get(), next, left);
        if (written < 0) {
            if (errno == EINTR) continue;
            return fail(errno);
        }
        next += written;
        left -= static_cast<std::size_t>(written);
    }
    if (::fsync(fd.get()) != 0) return fail(errno);
    if (int error = fd.close()) return fail(error);
    if (::rename(temporary.c_str(), path.c_str()) != 0) return fail(errno);

    // Makes the rename itself durable; a failure here leaves a complete file either way.
    FileDescriptor directory(
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.valid()) ::fsync(directory.get());
    return std::nullopt;
}

}  // namespace zelvaro
